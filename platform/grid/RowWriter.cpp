#include "platform/grid/RowWriter_p.h"

#include "platform/grid/DataGridEvents.h"
#include "platform/grid/DataGrid_p.h"
#include "platform/grid/RowLoader_p.h"
#include "platform/sql/Transaction.h"

namespace grid {

namespace {

// The transaction stores an empty text as null: read back, the two are one value.
bool readsNull(const rt::Value& v)
{
    return v.isNull() || (v.type() == rt::ValueType::String && v.stringValue().isEmpty());
}

RowWriter::Failure rowChanged(const QString& statement)
{
    // The engine's own finding, not the database's: no kind of database failure but Other.
    return { sql::DbError::of(
                 sql::Condition::RowChanged, QStringLiteral("Row changed between retrieve and update")),
        statement };
}

bool sameAsRead(const rt::Value& now, const rt::Value& read)
{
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
    return QVariant();
}

rt::Value RowWriter::original(std::uint32_t r, int column) const
{
    const auto c = std::size_t(column);
    const auto& slotMap = m_grid.m_rows->originalSlots[c];
    const auto it = slotMap.find(r);
    return it != slotMap.end() ? m_grid.readValue(m_grid.m_rows->originals[c], it->second)
                               : m_grid.readValue(m_grid.m_rows->columns[c], r);
}

bool RowWriter::run(const QString& text, const QVariantList& values)
{
    if (m_trans.execute(text, values))
        return true;
    m_failure = { m_trans.lastError(), text };
    return false;
}

bool RowWriter::remove(std::uint32_t r)
{
    return write(r, nullptr, {});
}

bool RowWriter::insert(std::uint32_t r)
{
    QVariantList values;
    for (int c : m_statements.updatableColumns())
        values << bindable(m_grid.readValue(m_grid.m_rows->columns[std::size_t(c)], r));
    return run(m_statements.insertText(), values);
}

bool RowWriter::update(std::uint32_t r, bool& sent)
{
    std::vector<int> changed;
    QVariantList values;
    for (int c : m_statements.updatableColumns())
        if (m_grid.itemModified(r, c)) {
            changed.push_back(c);
            values << bindable(m_grid.readValue(m_grid.m_rows->columns[std::size_t(c)], r));
        }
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
    QVariantList byKey = leading;
    for (int c : m_statements.keyColumns())
        byKey << bindable(original(r, c));
    const std::vector<int>& compared = m_statements.comparedColumns();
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
    const Reread now = m_trans.AutoCommit ? Reread::Changed : reread(r);
    if (now == Reread::Failed)
        return false;
    if (now == Reread::Unchanged) {
        if (!run(text(sets, UpdateSql::Find::ByKey, {}), byKey))
            return false;
        if (m_trans.SQLNRows > 0)
            return true;
    }
    m_failure = rowChanged(matched);
    return false;
}

RowWriter::Reread RowWriter::reread(std::uint32_t r)
{
    const std::vector<int>& compared = m_statements.comparedColumns();
    if (!m_reread) {
        auto def = std::make_shared<Definition>();
        def->name = m_grid.m_def->name;
        // Bare columns of their own: the scratch grid only converts what it reads, so it takes none
        // of the grid's properties (validation rules among them).
        for (int c : compared) {
            ColumnDef column = m_grid.m_def->columns[std::size_t(c)];
            column.object = int(def->objects.size());
            def->objects.push_back(ObjectDef { column.name, QStringLiteral("column"), {} });
            def->columns.push_back(std::move(column));
        }
        m_reread = std::make_unique<DataGrid>();
        m_reread->setDefinition(std::move(def));
    }
    QVariantList keys;
    for (int c : m_statements.keyColumns())
        keys << bindable(original(r, c));
    const QString select = m_statements.rereadText(m_trans.isPostgres());
    const std::unique_ptr<sql::RowCursor> cursor = m_trans.retrieve(select, keys);
    if (!cursor) {
        m_failure = { m_trans.lastError(), select };
        return Reread::Failed;
    }
    m_reread->beginLoad(1);
    RowLoader loader(*m_reread, *cursor);
    const RowLoader::Step step = loader.columnsMatch() ? loader.load() : RowLoader::Step::Failed;
    if (step == RowLoader::Step::Failed && cursor->failed()) {
        m_failure = { cursor->error(), select };
        return Reread::Failed;
    }
    // A value that no longer converts to its column was changed by someone too.
    if (step == RowLoader::Step::Failed || m_reread->RowCount() != 1)
        return Reread::Changed;
    for (std::size_t i = 0; i < compared.size(); ++i)
        if (!sameAsRead(m_reread->getItem(1, int(i) + 1), original(r, compared[i])))
            return Reread::Changed;
    return Reread::Unchanged;
}

} // namespace grid
