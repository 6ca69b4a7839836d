/*
 * Sends one row's DELETE, INSERT or UPDATE through the transaction, binding values in the order
 * the UpdateSql texts name their columns, and keeps the last failure with its statement text.
 * remove and update both go through write, which first looks for the row by its original key and
 * compared columns as read. When no row is affected, write may read the row again by key into a
 * scratch grid, so that a value the grid holds in a coarser form is told apart from a real change
 * before it retries by key alone. seen reads a row an Update wrote back through the same scratch
 * grid and judges it against both what was written and what was read. The scratch grid is rebuilt
 * only when the requested column list differs from the one it last held.
 */
#include "platform/grid/RowWriter_p.h"

#include "platform/grid/DataGridEvents.h"
#include "platform/grid/DataGrid_p.h"
#include "platform/grid/RowLoader_p.h"
#include "platform/sql/Transaction.h"

#include <algorithm>

namespace grid {

namespace {

// The transaction stores an empty text as null: read back, the two are one value.
bool readsNull(const rt::Value& v)
{
    // An empty text and a null both count as null here, so a value read as "" and a value now null
    // are taken as the same.
    return v.isNull() || (v.type() == rt::ValueType::String && v.stringValue().isEmpty());
}

// Built with the text of the statement that found no row, so the caller sees which statement
// missed.
RowWriter::Failure rowChanged(const QString& statement)
{
    // The engine's own finding, not the database's: no kind of database failure but Other.
    return { sql::DbError::of(
                 sql::Condition::RowChanged, QStringLiteral("Row changed between retrieve and update")),
        statement };
}

bool sameAsRead(const rt::Value& now, const rt::Value& read)
{
    // If either side reads null, the two match only when both do: "" against null matches, while
    // "" against "x" does not; otherwise rt::equals decides.
    if (readsNull(now) || readsNull(read))
        return readsNull(now) && readsNull(read);
    return rt::equals(now, read);
}

} // namespace

RowWriter::RowWriter(DataGrid& grid, const UpdateSql& statements, sql::Transaction& transaction)
    : m_grid(grid)
    , m_statements(statements)
    , m_trans(transaction)
{
}

RowWriter::~RowWriter() = default;

// Null becomes an invalid QVariant. Every integer kind binds as qlonglong from intValue, and
// decimals keep their own type rather than passing through double.
QVariant RowWriter::bindable(const rt::Value& v)
{
    if (v.isNull())
        return QVariant();
    switch (v.type()) {
    case rt::ValueType::String:
        return v.stringValue();
    case rt::ValueType::Integer:
    case rt::ValueType::Long:
    case rt::ValueType::ULong:
    case rt::ValueType::LongLong:
        return QVariant::fromValue<qlonglong>(v.intValue());
    case rt::ValueType::Decimal:
        return QVariant::fromValue(v.decimalValue());
    case rt::ValueType::Double:
    case rt::ValueType::Real:
        return v.doubleValue();
    case rt::ValueType::Boolean:
        return v.boolValue();
    case rt::ValueType::Date:
        return v.dateValue();
    case rt::ValueType::Time:
        return v.timeValue();
    case rt::ValueType::DateTime:
        return v.dateTimeValue();
    }
    // Any type the switch does not name binds as null.
    return QVariant();
}

// Keys and compared values always come from here, the values as first read, so a key edited in the
// grid still finds the stored row.
rt::Value RowWriter::original(std::uint32_t r, int column) const
{
    return m_grid.originalValue(r, column);
}

bool RowWriter::run(const QString& text, const QVariantList& values)
{
    // m_failure is written only when the statement fails; a success leaves any earlier failure in
    // place.
    if (m_trans.execute(text, values))
        return true;
    m_failure = { m_trans.lastError(), text };
    return false;
}

bool RowWriter::remove(std::uint32_t r)
{
    // Passing no SET columns makes write produce the DELETE text, with only key and compared
    // values bound.
    return write(r, nullptr, {});
}

bool RowWriter::insert(std::uint32_t r)
{
    QVariantList values;
    // Binds every updatable column's current value in updatableColumns order, the same order in
    // which the INSERT text lists its columns.
    for (int c : m_statements.updatableColumns())
        values << bindable(m_grid.readValue(m_grid.m_rows->columns[std::size_t(c)], r));
    return run(m_statements.insertText(), values);
}

bool RowWriter::update(std::uint32_t r, bool& sent)
{
    std::vector<int> changed;
    QVariantList values;
    // Only modified updatable columns enter the SET, and each value is pushed beside its column,
    // so the SET placeholders and the bound values stay in one order.
    for (int c : m_statements.updatableColumns())
        if (m_grid.itemModified(r, c)) {
            changed.push_back(c);
            values << bindable(m_grid.readValue(m_grid.m_rows->columns[std::size_t(c)], r));
        }
    // With nothing modified, no statement is sent and the call answers true with sent false.
    sent = !changed.empty();
    return !sent || write(r, &changed, values);
}

QString RowWriter::text(
    const std::vector<int>* sets, UpdateSql::Find find, const std::vector<bool>& nullRead) const
{
    return sets ? m_statements.updateText(*sets, find, nullRead) : m_statements.deleteText(find, nullRead);
}

bool RowWriter::write(std::uint32_t r, const std::vector<int>* sets, const QVariantList& leading)
{
    // Binding order is the SET values first, then the original keys, then (for AsRead) the
    // compared values that were not read null.
    QVariantList byKey = leading;
    for (int c : m_statements.keyColumns())
        byKey << bindable(original(r, c));
    const std::vector<int>& compared = m_statements.comparedColumns();
    // Without compared columns a single statement by key decides: zero affected rows means the row
    // is gone or its key changed, reported as RowChanged.
    if (compared.empty()) {
        const QString keyed = text(sets, UpdateSql::Find::ByKey, {});
        if (!run(keyed, byKey))
            return false;
        if (m_trans.SQLNRows > 0)
            return true;
        m_failure = rowChanged(keyed);
        return false;
    }
    QVariantList asRead = byKey;
    std::vector<bool> nullRead;
    // nullRead stays parallel to comparedColumns. For example, compared {name, qty} with name read
    // as "" gives nullRead {true, false}, and asRead gets only qty after the keys, because name is
    // matched with IS NULL.
    for (int c : compared) {
        const rt::Value v = original(r, c);
        nullRead.push_back(readsNull(v));
        if (!nullRead.back())
            asRead << bindable(v);
    }
    const QString matched = text(sets, UpdateSql::Find::AsRead, nullRead);
    if (!run(matched, asRead))
        return false;
    if (m_trans.SQLNRows > 0)
        return true;
    // With AutoCommit the miss is taken as a change without reading the row again; otherwise
    // reread decides whether the row really differs.
    const Reread now = m_trans.AutoCommit ? Reread::Changed : reread(r);
    if (now == Reread::Failed)
        return false;
    // Unchanged means the database compared a value the grid keeps more coarsely, so the row is
    // written by key alone. If that also affects no row, the code falls through to RowChanged.
    if (now == Reread::Unchanged) {
        if (!run(text(sets, UpdateSql::Find::ByKey, {}), byKey))
            return false;
        if (m_trans.SQLNRows > 0)
            return true;
    }
    // The failure carries the as-read statement, even when a by-key retry was also sent.
    m_failure = rowChanged(matched);
    return false;
}

RowWriter::Found RowWriter::readByKey(const std::vector<int>& columns, const QVariantList& keys, bool lock)
{
    // The scratch grid is reused only for the same column list. reread and seen ask for different
    // lists, so alternating between them rebuilds it each time.
    if (!m_reread || m_rereadColumns != columns) {
        auto def = std::make_shared<Definition>();
        def->name = m_grid.m_def->name;
        // Bare columns of their own: the scratch grid only converts what it reads, so it takes none
        // of the grid's properties (validation rules among them).
        for (int c : columns) {
            // Each copied column points at a new object of the scratch definition, so scratch
            // column i corresponds to columns[i].
            ColumnDef column = m_grid.m_def->columns[std::size_t(c)];
            column.object = int(def->objects.size());
            def->objects.push_back(ObjectDef { column.name, QStringLiteral("column"), {} });
            def->columns.push_back(std::move(column));
        }
        m_reread = std::make_unique<DataGrid>();
        m_reread->setDefinition(std::move(def));
        m_rereadColumns = columns;
    }
    const QString select = m_statements.readText(columns, lock);
    // With lock, readText appends FOR UPDATE to the SELECT.
    const std::unique_ptr<sql::RowCursor> cursor = m_trans.retrieve(select, keys);
    if (!cursor) {
        m_failure = { m_trans.lastError(), select };
        return Found::Failed;
    }
    m_reread->beginLoad(1);
    RowLoader loader(*m_reread, *cursor);
    // A result whose columns do not match the scratch grid is treated as a failed load without
    // reading any row.
    const RowLoader::Step step = loader.columnsMatch() ? loader.load() : RowLoader::Step::Failed;
    // A failed load counts as a database failure only when the cursor itself reports an error;
    // otherwise it is a conversion problem, answered as Other below.
    if (step == RowLoader::Step::Failed && cursor->failed()) {
        m_failure = { cursor->error(), select };
        return Found::Failed;
    }
    // A value that no longer converts to its column is no value the grid read or wrote.
    if (step == RowLoader::Step::Failed || m_reread->RowCount() > 1)
        return Found::Other;
    // Zero rows gives None and exactly one gives One; more than one was already answered as Other.
    return m_reread->RowCount() == 1 ? Found::One : Found::None;
}

rt::Value RowWriter::readValue(int i) const
{
    // getItem counts rows and columns from 1: the one row read is row 1, and the i-th column read
    // is column i + 1.
    return m_reread->getItem(1, i + 1);
}

RowWriter::Reread RowWriter::reread(std::uint32_t r)
{
    const std::vector<int>& compared = m_statements.comparedColumns();
    QVariantList keys;
    for (int c : m_statements.keyColumns())
        keys << bindable(original(r, c));
    // The row is locked only on Postgres; elsewhere the SELECT carries no FOR UPDATE.
    switch (readByKey(compared, keys, m_trans.isPostgres())) {
    case Found::Failed:
        return Reread::Failed;
    case Found::None:
    // A row that is gone, duplicated or no longer converts counts as changed.
    case Found::Other:
        return Reread::Changed;
    case Found::One:
        break;
    }
    // Because readByKey read exactly the compared columns, scratch column i holds compared[i], and
    // each is checked against its value as first read.
    for (std::size_t i = 0; i < compared.size(); ++i)
        if (!sameAsRead(readValue(int(i)), original(r, compared[i])))
            return Reread::Changed;
    return Reread::Unchanged;
}

// --- what an Update wrote, read again ------------------------------------------------------------

RowWriter::Seen RowWriter::seen(const WrittenRow& row)
{
    // The keys, then every updatable column that is no key: the row as the database holds it.
    std::vector<int> columns = m_statements.keyColumns();
    // Keys come first and updatable non-keys follow, with no duplicates. For example, keys {0} and
    // updatable {0, 1, 3} give columns {0, 1, 3}.
    for (int c : m_statements.updatableColumns())
        if (std::find(columns.begin(), columns.end(), c) == columns.end())
            columns.push_back(c);
    QVariantList keys;
    // The keys are bound in the order row.keys holds them, which the key WHERE of readText matches
    // to keyColumns.
    for (const rt::Value& key : row.keys)
        keys << bindable(key);
    const Found found = readByKey(columns, keys, false);
    if (found == Found::Failed)
        return Seen::Failed;
    // holds fails unless exactly one row was found. Otherwise it compares each of row.columns with
    // the value at that column's place in columns, where values is parallel to row.columns.
    const auto holds = [&](const std::vector<rt::Value>& values) {
        if (found != Found::One)
            return false;
        for (std::size_t i = 0; i < row.columns.size(); ++i) {
            const auto at = std::find(columns.begin(), columns.end(), row.columns[i]) - columns.begin();
            if (!sameAsRead(readValue(int(at)), values[i]))
                return false;
        }
        return true;
    };
    // Only None counts as gone; Other is neither gone nor holding any values.
    const bool gone = found == Found::None;
    bool asWritten = false;
    bool asRead = false;
    switch (row.how) {
    // A deleted row is as written when gone and as read when it still holds the read values; an
    // inserted row reverses the two.
    case WrittenRow::How::Deleted:
        asWritten = gone;
        asRead = holds(row.read);
        break;
    case WrittenRow::How::Inserted:
        asWritten = holds(row.written);
        asRead = gone;
        break;
    case WrittenRow::How::Updated:
        asWritten = holds(row.written);
        asRead = holds(row.read);
        break;
    }
    // Either arises when both tests pass, for example when an Update wrote the same values it had
    // read.
    if (asWritten && asRead)
        return Seen::Either;
    return asWritten ? Seen::AsWritten : asRead ? Seen::AsRead : Seen::Neither;
}

} // namespace grid
