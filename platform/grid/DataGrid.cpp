/*
 * Keeps a grid's rows column by column and moves them between three buffers of storage-row
 * numbers. setDefinition builds one ColumnStore per column plus a store of original values, code
 * tables, child-grid slots, computed expressions and validation rules, then loads the definition's
 * own rows through beginLoad, appendLoadedRow and endLoad. A row is addressed by its 1-based
 * position in a buffer, which maps to a storage row holding its values, a metadata byte with its
 * selection bit and optional per-item modified bits. Every value entering a column goes through
 * storeValue, which converts or refuses it, and readValue turns it back into a run-time value. A
 * ChangeObserver, when set, hears of inserted, removed, changed and reset rows.
 */
#include "platform/grid/DataGrid.h"

#include "platform/core/DateFunctions.h"
#include "platform/core/HiddenControls.h"
#include "platform/grid/ChangeObserver.h"
#include "platform/grid/CoreBridge.h"
#include "platform/grid/DataGrid_p.h"
#include "platform/grid/ItemRules_p.h"

#include <algorithm>
#include <utility>

namespace grid {

namespace {

// Only a string value counts as text; storeValue reads such a value into a non-text column through
// the column's own text reader.
bool isTextual(rt::ValueType t)
{
    return t == rt::ValueType::String;
}

} // namespace

DataGrid::DataGrid()
    : m_rows(std::make_unique<Rows>())
{
}

DataGrid::~DataGrid()
{
    // Code that shares this flag can tell afterwards that the grid is gone.
    if (m_destroyedFlag)
        *m_destroyedFlag = true;
}

// --- definition ------------------------------------------------------------------------------

int DataGrid::setDataObject(const QString& name)
{
    auto def = DefinitionRegistry::find(name);
    // An unknown name still clears the grid's definition and rows, so the grid never keeps an old
    // definition after a failed change.
    if (!def) {
        setDefinition(nullptr);
        return -1;
    }
    return setDefinition(std::move(def));
}

int DataGrid::setDefinition(std::shared_ptr<const Definition> definition)
{
    // Everything built from the old definition goes first, so a null definition leaves an empty
    // grid with no columns.
    m_def = std::move(definition);
    m_rows->columns.clear();
    m_rows->originals.clear();
    m_rows->originalSlots.clear();
    m_filter.reset();
    m_filterText.clear();
    m_sort.clear();
    m_sortText.clear();
    m_objectProps.clear();
    m_gridProps.clear();
    m_computes.clear();
    m_computeTexts.clear();
    m_rules.reset();
    m_filterRefused = false;
    m_codeTables.clear();
    m_children.clear();
    if (!m_def) {
        clearRows();
        return -1;
    }
    for (const ColumnDef& c : m_def->columns) {
        m_rows->columns.emplace_back(c.type);
        m_rows->originals.emplace_back(c.type);
        m_codeTables.push_back(c.codeTable);
    }
    m_children.resize(m_def->columns.size());
    m_rows->originalSlots.resize(m_rows->columns.size());
    // One 64-bit word of item flags per 64 columns, at least one: 70 columns take 2 words, 64 take
    // 1.
    m_rows->flagWords = (m_rows->columns.size() + 63) / 64;
    if (m_rows->flagWords == 0)
        m_rows->flagWords = 1;
    for (const ObjectDef& o : m_def->objects)
        m_objectProps.push_back(o.props);
    m_gridProps = m_def->gridProps;
    for (const ComputeDef& c : m_def->computes)
        m_computeTexts.push_back(
            m_def->objects[std::size_t(c.object)].props.value(QStringLiteral("expression")));
    compileComputes();
    compileRules();
    // The rows are cleared only after the columns exist, so the observer's reset comes when the
    // new columns are in place.
    clearRows();
    // A definition's own sort or filter that does not compile is left out (the grid still works).
    if (!m_def->sort.isEmpty())
        SetSort(m_def->sort);
    if (!m_def->filter.isEmpty())
        SetFilter(m_def->filter);
    // The definition's own rows are loaded like retrieved ones, so endLoad applies the filter and
    // sort just set.
    if (!m_def->rows.empty()) {
        beginLoad(std::uint32_t(m_def->rows.size()));
        for (const auto& row : m_def->rows)
            appendLoadedRow(row);
        endLoad();
    }
    return 1;
}

void DataGrid::compileComputes()
{
    // Computed fields may use earlier ones; each is compiled against the fields before it.
    m_computes.clear();
    // The vector is sized before compiling, so while field i compiles, computeExpression gives
    // null for field i itself and every later one.
    m_computes.resize(m_computeTexts.size());
    for (std::size_t i = 0; i < m_computeTexts.size(); ++i)
        m_computes[i] = Expression::compile(m_computeTexts[i], *this);
}

void DataGrid::compileRules()
{
    // Most definitions have no rule: their grids hold no scratch row.
    m_rules.reset();
    for (std::size_t c = 0; c < m_def->columns.size(); ++c) {
        const QString rule
            = m_objectProps[std::size_t(m_def->columns[c].object)].value(QStringLiteral("validation"));
        // rules() builds the ItemRules only here, when a column has a non-blank rule, so a grid
        // whose columns have none keeps m_rules empty.
        if (!rule.trimmed().isEmpty() && !rules().setRule(int(c), rule))
            qWarning(
                "grid definition %s: the validation rule of %s does not compile; the column takes no entry",
                qPrintable(m_def->name), qPrintable(m_def->columns[c].name));
    }
}

ItemRules& DataGrid::rules()
{
    // The ItemRules is made on first use from the definition and the current column stores.
    if (!m_rules)
        m_rules = std::make_unique<ItemRules>(*m_def, m_rows->columns);
    return *m_rules;
}

QString DataGrid::dataObject() const
{
    return m_def ? m_def->name : QString();
}

int DataGrid::columnCount() const
{
    return int(m_rows->columns.size());
}

int DataGrid::columnNumber(QStringView name) const
{
    const int c = columnIndex(name);
    return c < 0 ? 0 : c + 1;
}

QString DataGrid::columnName(int column) const
{
    // Columns are numbered from 1; computed fields follow the stored ones, so with 5 columns,
    // number 6 is computed field 0.
    if (column >= 1 && column <= columnCount())
        return m_def->columns[std::size_t(column - 1)].name;
    const int k = column - columnCount() - 1;
    if (m_def && k >= 0 && k < int(m_def->computes.size()))
        return m_def->computes[std::size_t(k)].name;
    return QString();
}

ColumnType DataGrid::columnType(int column) const
{
    if (column >= 1 && column <= columnCount())
        return m_rows->columns[std::size_t(column - 1)].type();
    // A computed field or an out-of-range number gets a default ColumnType, an unbounded Char.
    return {};
}

int DataGrid::columnIndex(QStringView name) const
{
    return m_def ? m_def->columnIndex(name) : -1;
}
const ColumnStore* DataGrid::columnStore(int index) const
{
    return &m_rows->columns[std::size_t(index)];
}
int DataGrid::computeIndex(QStringView name) const
{
    return m_def ? m_def->computeIndex(name) : -1;
}
const Expression* DataGrid::computeExpression(int index) const
{
    if (index < 0 || std::size_t(index) >= m_computes.size())
        return nullptr;
    return m_computes[std::size_t(index)].get();
}

int DataGrid::resolveColumn(QStringView name) const
{
    const int c = columnIndex(name);
    if (c >= 0)
        return c + 1;
    const int k = computeIndex(name);
    // Stored columns win over computed fields of the same name; 0 means neither exists.
    return k >= 0 ? columnCount() + k + 1 : 0;
}

// --- storage ---------------------------------------------------------------------------------

void DataGrid::clearRows()
{
    // Each replacement of the rows advances the epoch, as beginLoad does.
    ++m_rowsEpoch;
    for (int b = 0; b < 3; ++b)
        m_rows->buffers[b] = {};
    m_rows->meta = {};
    m_rows->itemFlags = {};
    for (ColumnStore& c : m_rows->columns)
        c.clear();
    for (ColumnStore& c : m_rows->originals)
        c.clear();
    for (auto& m : m_rows->originalSlots)
        m = {};
    if (m_changes)
        m_changes->rowsReset();
}

std::uint32_t DataGrid::newStorageRow()
{
    // Every column gets a null at the new storage row, so all stores keep the same row count as
    // the metadata.
    for (ColumnStore& c : m_rows->columns)
        c.appendNull();
    return newRowMeta();
}

namespace {

// A number keeps its value: whole numbers exactly to 64 bits; a fraction to as many places (at
// most ColumnStore::kMaxNumberScale) as a 64-bit mantissa holds beside its whole part, rounded
// half away from zero. False when the whole part needs more than 64 bits.
bool storeNumber(ColumnStore& c, std::uint32_t r, const rt::Decimal& value)
{
    // Normalizing first drops trailing zeros, so 2.50 counts as one place and is not rounded
    // needlessly.
    rt::Decimal d = value.normalized();
    if (d.scale() > ColumnStore::kMaxNumberScale)
        d = d.round(ColumnStore::kMaxNumberScale).normalized();
    // Drops one place at a time until the mantissa fits 64 bits: the whole part is kept and only
    // the last fraction digits are given up.
    for (;;) {
        const rt::Decimal::Mantissa m = d.mantissa();
        if (m <= rt::Decimal::Mantissa(INT64_MAX) && m >= rt::Decimal::Mantissa(INT64_MIN)) {
            c.setNumber(r, std::int64_t(m), d.scale());
            return true;
        }
        // At no places left, the whole part itself overflows 64 bits and the number is refused.
        if (d.scale() == 0)
            return false;
        d = d.round(d.scale() - 1).normalized();
    }
}

} // namespace

bool DataGrid::storeValue(ColumnStore& c, std::uint32_t r, const rt::Value& v) const
{
    if (v.isNull()) {
        c.setNull(r);
        return true;
    }
    const ColumnType t = c.type();
    // A text value for a non-text column is read as that column's type and stored again; a text
    // the column cannot read, or one that reads back as text, is refused.
    if (t.kind != ColKind::Char && isTextual(v.type())) {
        const auto read = bridge::valueFromText(t, v.stringValue());
        return read && (read->isNull() || !isTextual(read->type())) && storeValue(c, r, *read);
    }
    switch (t.kind) {
    case ColKind::Char:
        // A boolean never goes into a text column; other non-text values are stored as their
        // default text.
        if (v.type() == rt::ValueType::Boolean)
            return false;
        return c.setText(r, isTextual(v.type()) ? v.stringValue() : v.toString());
    case ColKind::Number:
    case ColKind::Decimal: {
        const auto d = v.toDecimal();
        if (!d)
            return false;
        if (t.fractions)
            return storeNumber(c, r, *d);
        // A whole-number or decimal column keeps a mantissa scaled to its places: 1.5 in a
        // decimal(2) is rounded, then multiplied up to 150, read back as 1.50.
        const int scale = t.kind == ColKind::Decimal ? t.size : 0;
        const rt::Decimal rounded = d->round(scale);
        rt::Decimal::Mantissa m = rounded.mantissa();
        for (int s = rounded.scale(); s < scale; ++s)
            m *= 10;
        // A value whose scaled mantissa leaves 64 bits is refused rather than wrapped.
        if (m > rt::Decimal::Mantissa(INT64_MAX) || m < rt::Decimal::Mantissa(INT64_MIN))
            return false;
        c.setI64(r, std::int64_t(m));
        return true;
    }
    case ColKind::Real: {
        const auto d = v.toDouble();
        if (!d)
            return false;
        c.setReal(r, *d);
        return true;
    }
    case ColKind::Date: {
        qint64 day = 0;
        if (v.type() == rt::ValueType::Date)
            day = v.dateValue().toJulianDay();
        else if (v.type() == rt::ValueType::DateTime)
            day = v.dateValue().toJulianDay();
        else
            return false;
        // A Julian day below 0 or past INT32_MAX does not fit the 32-bit date storage and is
        // refused.
        if (day < 0 || day > INT32_MAX) // dates are kept in 32 bits
            return false;
        c.setI64(r, day);
        return true;
    }
    case ColKind::DateTime:
        if (v.type() == rt::ValueType::DateTime)
            c.setI64(r, bridge::encodeDateTime(v.dateValue(), v.timeValue()));
        else if (v.type() == rt::ValueType::Date)
            c.setI64(r, v.dateValue().toJulianDay() * bridge::kMsPerDay);
        else
            return false;
        return true;
    case ColKind::Time:
        if (v.type() == rt::ValueType::Time)
            c.setI64(r, v.timeValue().msecsSinceStartOfDay());
        else if (v.type() == rt::ValueType::DateTime)
            c.setI64(r, v.timeValue().msecsSinceStartOfDay());
        else
            return false;
        return true;
    }
    return false;
}

rt::Value DataGrid::readValue(const ColumnStore& c, std::uint32_t r) const
{
    const ColumnType t = c.type();
    if (c.isNull(r))
        return bridge::nullOf(t);
    switch (t.kind) {
    case ColKind::Char:
        return rt::Value::fromString(c.text(r).toString());
    case ColKind::Number:
        // A fraction-holding number keeps its own places per row: scale 0 reads back as a whole
        // number, any other as a decimal.
        if (const int scale = c.scale(r))
            return rt::Value::fromDecimal(*rt::Decimal::fromParts(c.i64(r), scale));
        return rt::Value::fromLongLong(c.i64(r));
    case ColKind::Decimal:
        // A mantissa that fromParts cannot turn into a decimal reads as the column's null.
        if (const auto d = rt::Decimal::fromParts(c.i64(r), t.size))
            return rt::Value::fromDecimal(*d);
        return bridge::nullOf(t);
    case ColKind::Real:
        return rt::Value::fromDouble(c.real(r));
    case ColKind::Date:
        return rt::Value::fromDate(QDate::fromJulianDay(c.i64(r)));
    case ColKind::DateTime:
        return rt::Value::fromDateTime(bridge::decodeDate(c.i64(r)), bridge::decodeTime(c.i64(r)));
    case ColKind::Time:
        return rt::Value::fromTime(QTime::fromMSecsSinceStartOfDay(int(c.i64(r))));
    }
    return rt::Value();
}

rt::Value DataGrid::computeValue(int compute, std::uint32_t r) const
{
    const Expression* e = computeExpression(compute);
    Val v;
    // A missing expression or a failed evaluation gives an untyped default value, not a typed
    // null.
    if (!e || !e->evaluate(r, v))
        return rt::Value();
    return toValue(v);
}

bool DataGrid::itemModified(std::uint32_t r, int column) const
{
    // No flag array means no item was changed since the flags were last dropped.
    if (m_rows->itemFlags.empty())
        return false;
    // The row's words start at r times flagWords; the column picks a word and a bit, so column 65
    // is bit 1 of the row's second word.
    return (m_rows->itemFlags[r * m_rows->flagWords + std::size_t(column) / 64] >> (column % 64)) & 1u;
}

void DataGrid::setItemModified(std::uint32_t r, int column, bool on)
{
    // Item flags are kept only once some item was changed: retrieved rows need none.
    if (m_rows->itemFlags.empty()) {
        if (!on)
            return;
        // The first flag set creates a zeroed word block for every storage row then known.
        m_rows->itemFlags.assign(m_rows->meta.size() * m_rows->flagWords, 0);
    }
    std::uint64_t& w = m_rows->itemFlags[r * m_rows->flagWords + std::size_t(column) / 64];
    const std::uint64_t bit = std::uint64_t(1) << (column % 64);
    w = on ? (w | bit) : (w & ~bit);
}

bool DataGrid::anyItemModified(std::uint32_t r) const
{
    if (m_rows->itemFlags.empty())
        return false;
    // A row has a changed item when any of its flag words is non-zero.
    for (std::size_t k = 0; k < m_rows->flagWords; ++k)
        if (m_rows->itemFlags[r * m_rows->flagWords + k])
            return true;
    return false;
}

void DataGrid::clearItemFlags(std::uint32_t r)
{
    if (m_rows->itemFlags.empty())
        return;
    std::fill_n(m_rows->itemFlags.begin() + std::ptrdiff_t(r * m_rows->flagWords), m_rows->flagWords, 0);
}

void DataGrid::rememberOriginal(int column, std::uint32_t r)
{
    auto& slotMap = m_rows->originalSlots[std::size_t(column)];
    // Only the first change of an item since the last resetUpdate stores its value, so later
    // changes keep the value it had before them.
    if (slotMap.count(r))
        return;
    ColumnStore& o = m_rows->originals[std::size_t(column)];
    // The original value goes into a new slot at the end of the column's originals store, and the
    // map remembers which slot belongs to storage row r.
    const std::uint32_t slot = o.size();
    o.appendNull();
    o.copyFrom(slot, m_rows->columns[std::size_t(column)], r);
    slotMap.emplace(r, slot);
}

std::size_t DataGrid::storageBytes() const
{
    // An estimate of the memory held, capacities included.
    std::size_t n = m_rows->meta.capacity() + m_rows->itemFlags.capacity() * sizeof(std::uint64_t);
    for (const auto& b : m_rows->buffers)
        n += b.capacity() ? pod::blockBytes(b.capacity() * sizeof(std::uint32_t)) : 0;
    for (const ColumnStore& c : m_rows->columns)
        n += c.bytes();
    for (const ColumnStore& c : m_rows->originals)
        n += c.bytes();
    for (const auto& m : m_rows->originalSlots)
        n += m.size() * (sizeof(std::uint32_t) * 2 + 2 * sizeof(void*));
    return n;
}

// --- rows ------------------------------------------------------------------------------------

int DataGrid::count(Buffer b) const
{
    return int(m_rows->buffers[int(b)].size());
}

std::uint32_t DataGrid::storageRow(int row, Buffer b) const
{
    // Positions are 1-based: row 1 is the first entry of the buffer.
    return m_rows->buffers[int(b)][std::size_t(row - 1)];
}

int DataGrid::ModifiedCount() const
{
    int n = 0;
    // Only the first two buffers are counted; rows in the third, where DeleteRow puts rows, are
    // not.
    for (int b = 0; b < 2; ++b)
        for (std::uint32_t r : m_rows->buffers[b])
            n += rowStatus(r) == Status::DataModified || rowStatus(r) == Status::NewModified;
    return n;
}

int DataGrid::GetNextModified(int row, Buffer b) const
{
    // The search starts after the given row; 0 or a negative row starts at row 1, and 0 means no
    // modified row follows.
    for (int k = std::max(row, 0) + 1; k <= count(b); ++k) {
        const Status s = rowStatus(storageRow(k, b));
        if (s == Status::DataModified || s == Status::NewModified)
            return k;
    }
    return 0;
}

int DataGrid::FindRequired(Buffer b, int row, int& column, bool updateOnly) const
{
    if (!m_def)
        return -1;
    // On the starting row the search resumes after the given column, so calling again with the
    // returned row and column finds the next missing item.
    for (int k = std::max(row, 1); k <= count(b); ++k) {
        const std::uint32_t r = storageRow(k, b);
        const Status s = rowStatus(r);
        // With updateOnly, rows that are not modified or new-modified are never reported.
        if (updateOnly && s != Status::DataModified && s != Status::NewModified)
            continue;
        for (int c = (k == row ? column + 1 : 1); c <= columnCount(); ++c) {
            const int obj = m_def->columns[std::size_t(c - 1)].object;
            const ColumnStore& store = m_rows->columns[std::size_t(c - 1)];
            // The transaction writes an empty text as NULL, and a text of blanks or other
            // invisible characters only shows no value: both are as missing as a null.
            if (m_objectProps[std::size_t(obj)].value(QStringLiteral("edit.required")) == u"yes"
                && (store.isNull(r) || (store.type().isText() && rt::showsNothing(store.text(r))))) {
                column = c;
                return k;
            }
        }
    }
    // 0 with column 0 means no required item is missing; -1 means the grid has no definition.
    column = 0;
    return 0;
}

int DataGrid::SetValue(int column, int index, const QString& entry)
{
    if (column < 1 || column > columnCount())
        return -1;
    QStringList& table = m_codeTables[std::size_t(column - 1)];
    // An index one past the end appends: with 3 entries, index 4 adds one and index 5 is refused.
    if (index < 1 || index > table.size() + 1)
        return -1;
    if (index == table.size() + 1)
        table.append(entry);
    else
        table[index - 1] = entry;
    // Every row may show a code from the table, so all rows are reported changed.
    if (m_changes && RowCount() > 0)
        m_changes->rowsChanged(1, RowCount());
    return 1;
}

QStringList DataGrid::codeTable(int column) const
{
    if (column < 1 || column > columnCount())
        return {};
    return m_codeTables[std::size_t(column - 1)];
}

DataGrid* DataGrid::GetChild(QStringView column)
{
    const int c = columnIndex(column);
    if (c < 0)
        return nullptr;
    const ColumnDef& cd = m_def->columns[std::size_t(c)];
    // Only a dddw column with a child object has a child grid.
    if (cd.editStyle != u"dddw" || cd.childObject.isEmpty())
        return nullptr;
    auto& child = m_children[std::size_t(c)];
    if (!child) {
        auto g = std::make_unique<DataGrid>();
        // A child that fails to load is not cached, so the next call tries again.
        if (g->setDataObject(cd.childObject) != 1)
            return nullptr;
        child = std::move(g);
    }
    return child.get();
}

int DataGrid::InsertRow(int before)
{
    if (!m_def || before < 0 || before > RowCount() + 1)
        return -1;
    const std::uint32_t r = newStorageRow();
    // A new row starts from each column's initial value, and its status is New, not modified.
    for (std::size_t c = 0; c < m_rows->columns.size(); ++c)
        storeValue(m_rows->columns[c], r, m_def->columns[c].initial);
    setRowStatus(r, Status::New);
    auto& p = m_rows->buffers[0];
    // 0 appends at the end; any other position inserts before that row, and the new row's position
    // is returned.
    const std::size_t at = before == 0 ? p.size() : std::size_t(before - 1);
    p.insert(p.begin() + std::ptrdiff_t(at), r);
    if (m_changes)
        m_changes->rowsInserted(int(at) + 1, 1);
    return int(at) + 1;
}

int DataGrid::DeleteRow(int row)
{
    if (!validRow(row, Buffer::Primary))
        return -1;
    auto& p = m_rows->buffers[0];
    const std::uint32_t r = p[std::size_t(row - 1)];
    p.erase(p.begin() + row - 1);
    // A deleted row loses its selection, so it does not come back selected.
    m_rows->meta[r] &= std::uint8_t(~kSelectedBit);
    // A row that never reached the database, or a store that is never updated, has nothing
    // to delete there.
    if (!m_def->updateTable.isEmpty() && rowStatus(r) != Status::New && rowStatus(r) != Status::NewModified)
        m_rows->buffers[2].push_back(r);
    if (m_changes)
        m_changes->rowsRemoved(row, 1);
    return 1;
}

void DataGrid::Reset()
{
    clearRows();
}

int DataGrid::RowsDiscard(int start, int end, Buffer buffer)
{
    // The rows leave the buffer without going to the delete buffer; the observer hears only of
    // rows leaving the primary buffer.
    if (start < 1 || end < start || end > count(buffer))
        return -1;
    auto& b = m_rows->buffers[int(buffer)];
    b.erase(b.begin() + start - 1, b.begin() + end);
    if (m_changes && buffer == Buffer::Primary)
        m_changes->rowsRemoved(start, end - start + 1);
    return 1;
}

int DataGrid::RowsCopy(int start, int end, Buffer from, DataGrid& target, int before, Buffer to)
{
    return transferRows(start, end, from, target, before, to, false);
}

int DataGrid::RowsMove(int start, int end, Buffer from, DataGrid& target, int before, Buffer to)
{
    return transferRows(start, end, from, target, before, to, true);
}

int DataGrid::transferRows(
    int start, int end, Buffer from, DataGrid& target, int before, Buffer to, bool move)
{
    // before may be 0 for the end, or any position up to one past the target buffer's last row.
    if (start < 1 || end < start || end > count(from) || before < 0 || before > target.count(to) + 1)
        return -1;
    std::vector<std::uint32_t> moved(
        m_rows->buffers[int(from)].begin() + start - 1, m_rows->buffers[int(from)].begin() + end);
    const int n = int(moved.size());
    // Moving within one grid moves only storage-row numbers: values, statuses and flags go with
    // the rows unchanged.
    if (move && &target == this) {
        auto& src = m_rows->buffers[int(from)];
        src.erase(src.begin() + start - 1, src.begin() + end);
        auto& dst = m_rows->buffers[int(to)];
        std::size_t at = before == 0 ? dst.size() : std::size_t(before - 1);
        // With rows a b c d e, moving rows 1 and 2 before row 5 gives at 4 minus 2, so they land
        // before e: c d a b e.
        if (from == to && before > end)
            at -= moved.size(); // the rows before the insertion point moved up
        at = std::min(at, dst.size());
        dst.insert(dst.begin() + std::ptrdiff_t(at), moved.begin(), moved.end());
        if (m_changes && from == Buffer::Primary)
            m_changes->rowsRemoved(start, n);
        if (m_changes && to == Buffer::Primary)
            m_changes->rowsInserted(int(at) + 1, n);
        return 1;
    }
    // Between grids, each column must have the same kind in the same place; otherwise nothing is
    // copied.
    if (target.columnCount() != columnCount())
        return -1;
    for (int c = 0; c < columnCount(); ++c)
        if (target.m_rows->columns[std::size_t(c)].type().kind != m_rows->columns[std::size_t(c)].type().kind)
            return -1;
    // Copies carry values set here: they are NewModified with every item modified, so an
    // Update inserts them.
    std::vector<std::uint32_t> copies;
    copies.reserve(moved.size());
    for (std::uint32_t r : moved) {
        const std::uint32_t t = target.newStorageRow();
        for (int c = 0; c < columnCount(); ++c) {
            ColumnStore& dst = target.m_rows->columns[std::size_t(c)];
            if (!dst.copyFrom(t, m_rows->columns[std::size_t(c)], r))
                return -1;
            // Decimals of different places are read as values and stored again, so a 1.50 kept as
            // 150 becomes 15 in a decimal(1) column.
            if (dst.type().kind == ColKind::Decimal
                && dst.type().size != m_rows->columns[std::size_t(c)].type().size && !dst.isNull(t))
                target.storeValue(dst, t, readValue(m_rows->columns[std::size_t(c)], r));
            target.setItemModified(t, c, true);
        }
        target.setRowStatus(t, Status::NewModified);
        copies.push_back(t);
    }
    auto& dst = target.m_rows->buffers[int(to)];
    const std::size_t at = before == 0 ? dst.size() : std::size_t(before - 1);
    dst.insert(dst.begin() + std::ptrdiff_t(at), copies.begin(), copies.end());
    if (target.m_changes && to == Buffer::Primary)
        target.m_changes->rowsInserted(int(at) + 1, n);
    // A move between grids copies first and then removes the source rows, which stay in this
    // grid's storage without a buffer.
    if (move) {
        auto& src = m_rows->buffers[int(from)];
        src.erase(src.begin() + start - 1, src.begin() + end);
        if (m_changes && from == Buffer::Primary)
            m_changes->rowsRemoved(start, n);
    }
    return 1;
}

// --- retrieval and update seams -------------------------------------------------------------

void DataGrid::beginLoad(std::uint32_t expectedRows)
{
    // The rows go but the column memory stays: a grid mostly retrieves about as many rows again
    // (a refresh), and memory already in use fills far faster than new memory.
    ++m_rowsEpoch;
    for (auto& b : m_rows->buffers)
        b.clear();
    m_rows->meta.clear();
    m_rows->itemFlags = {};
    for (ColumnStore& c : m_rows->columns)
        c.clearKeepingCapacity();
    for (ColumnStore& c : m_rows->originals)
        c.clear();
    for (auto& m : m_rows->originalSlots)
        m = {};
    if (expectedRows) {
        // Text columns reserve about 8 bytes of text per expected row.
        for (ColumnStore& c : m_rows->columns)
            c.reserve(expectedRows, c.type().isText() ? std::uint64_t(expectedRows) * 8 : 0);
        m_rows->meta.reserve(expectedRows);
        m_rows->buffers[0].reserve(expectedRows);
    }
    if (m_changes)
        m_changes->rowsReset();
}

bool DataGrid::appendLoadedRow(const std::vector<rt::Value>& values)
{
    if (values.size() != m_rows->columns.size())
        return false;
    const std::uint32_t r = newStorageRow();
    for (std::size_t c = 0; c < m_rows->columns.size(); ++c) {
        if (!storeValue(m_rows->columns[c], r, values[c])) {
            // The row is kept out of every buffer; its storage is reclaimed by the next reset.
            return false;
        }
    }
    m_rows->buffers[0].push_back(r);
    return true;
}

void DataGrid::endLoad()
{
    for (ColumnStore& c : m_rows->columns)
        c.squeeze();
    for (auto* v : { &m_rows->buffers[0], &m_rows->buffers[1] })
        if ((v->capacity() - v->size()) * 4 > v->capacity())
            v->shrink_to_fit();
    m_rows->meta.shrink_to_fit();
    // The filter stays in force across retrieval, and the rows arrive in the current sort: the
    // observer hears of the loaded rows once, as they are at the end.
    ChangeObserver* const changes = std::exchange(m_changes, nullptr);
    if (m_filter)
        Filter();
    if (!m_sort.empty())
        Sort();
    m_changes = changes;
    if (m_changes)
        m_changes->rowsReset();
}

void DataGrid::resetUpdate()
{
    // Afterwards no row is pending: the delete buffer is empty, every row is NotModified with no
    // item flags, and the originals are dropped.
    m_rows->buffers[2].clear();
    for (int b = 0; b < 2; ++b)
        for (std::uint32_t r : m_rows->buffers[b]) {
            setRowStatus(r, Status::NotModified);
            clearItemFlags(r);
        }
    for (std::size_t c = 0; c < m_rows->originals.size(); ++c) {
        m_rows->originals[c].clear();
        m_rows->originalSlots[c] = {};
    }
}

// --- items -----------------------------------------------------------------------------------

rt::Value DataGrid::getItem(int row, int column, Buffer b, bool original) const
{
    if (!validRow(row, b) || column < 1)
        return rt::Value();
    const std::uint32_t r = storageRow(row, b);
    // Columns past the stored ones are computed fields; asking for an original of one gives its
    // current computed value.
    if (column <= columnCount())
        return original ? originalValue(r, column - 1)
                        : readValue(m_rows->columns[std::size_t(column - 1)], r);
    const int k = column - columnCount() - 1;
    if (k < int(m_computes.size()))
        return computeValue(k, r);
    return rt::Value();
}

rt::Value DataGrid::getItem(int row, QStringView column, Buffer b, bool original) const
{
    return getItem(row, resolveColumn(column), b, original);
}

std::optional<QString> DataGrid::GetItemString(int row, QStringView column, Buffer b, bool original) const
{
    return GetItemString(row, resolveColumn(column), b, original);
}

std::optional<QString> DataGrid::GetItemString(int row, int column, Buffer b, bool original) const
{
    const rt::Value v = getItem(row, column, b, original);
    // Only a non-null text value gives a string; a number or a date column gives nothing.
    if (v.isNull() || v.type() != rt::ValueType::String)
        return std::nullopt;
    return v.stringValue();
}

std::optional<rt::Decimal> DataGrid::GetItemDecimal(
    int row, QStringView column, Buffer b, bool original) const
{
    return GetItemDecimal(row, resolveColumn(column), b, original);
}

std::optional<rt::Decimal> DataGrid::GetItemDecimal(int row, int column, Buffer b, bool original) const
{
    return getItem(row, column, b, original).toDecimal();
}

std::optional<double> DataGrid::GetItemNumber(int row, QStringView column, Buffer b, bool original) const
{
    return GetItemNumber(row, resolveColumn(column), b, original);
}

std::optional<double> DataGrid::GetItemNumber(int row, int column, Buffer b, bool original) const
{
    return getItem(row, column, b, original).toDouble();
}

std::optional<QDate> DataGrid::GetItemDate(int row, QStringView column, Buffer b, bool original) const
{
    return GetItemDate(row, resolveColumn(column), b, original);
}

std::optional<QDate> DataGrid::GetItemDate(int row, int column, Buffer b, bool original) const
{
    const rt::Value v = getItem(row, column, b, original);
    if (v.isNull())
        return std::nullopt;
    // A date-time gives its date part.
    if (v.type() == rt::ValueType::Date)
        return v.dateValue();
    if (v.type() == rt::ValueType::DateTime)
        return v.dateValue();
    return std::nullopt;
}

std::optional<QDateTime> DataGrid::GetItemDateTime(int row, QStringView column, Buffer b, bool original) const
{
    return GetItemDateTime(row, resolveColumn(column), b, original);
}

std::optional<QDateTime> DataGrid::GetItemDateTime(int row, int column, Buffer b, bool original) const
{
    const rt::Value v = getItem(row, column, b, original);
    if (v.isNull())
        return std::nullopt;
    if (v.type() == rt::ValueType::DateTime)
        return v.dateTimeValue();
    // A plain date gives a date-time at the start of that day.
    if (v.type() == rt::ValueType::Date)
        return rt::DateTime(v.dateValue());
    return std::nullopt;
}

std::optional<QTime> DataGrid::GetItemTime(int row, QStringView column, Buffer b, bool original) const
{
    return GetItemTime(row, resolveColumn(column), b, original);
}

std::optional<QTime> DataGrid::GetItemTime(int row, int column, Buffer b, bool original) const
{
    const rt::Value v = getItem(row, column, b, original);
    if (v.isNull())
        return std::nullopt;
    if (v.type() == rt::ValueType::Time)
        return v.timeValue();
    // A date-time gives its time part.
    if (v.type() == rt::ValueType::DateTime)
        return v.timeValue();
    return std::nullopt;
}

int DataGrid::SetItem(int row, int column, const rt::Value& value, Buffer b)
{
    // Items of deleted rows and computed fields are never set.
    if (b == Buffer::Delete || !validRow(row, b) || column < 1 || column > columnCount())
        return -1;
    const std::uint32_t r = storageRow(row, b);
    const int c = column - 1;
    ColumnStore& store = m_rows->columns[std::size_t(c)];
    // Convert into a scratch row first, so a refused value leaves the item untouched.
    ColumnStore probe(store.type());
    probe.appendNull();
    if (!storeValue(probe, 0, value))
        return -1;
    // The item's value before this change is saved before it is overwritten.
    rememberOriginal(c, r);
    if (!store.copyFrom(r, probe, 0))
        return -1;
    setItemModified(r, c, true);
    const Status s = rowStatus(r);
    // A new row stays an insert; any other row becomes DataModified.
    setRowStatus(
        r, (s == Status::New || s == Status::NewModified) ? Status::NewModified : Status::DataModified);
    if (m_changes && b == Buffer::Primary)
        m_changes->rowsChanged(row, row);
    return 1;
}

int DataGrid::SetItem(int row, QStringView column, const rt::Value& value, Buffer b)
{
    return SetItem(row, columnNumber(column), value, b);
}

Status DataGrid::GetItemStatus(int row, int column, Buffer b) const
{
    if (!validRow(row, b) || column < 0 || column > columnCount())
        return Status::NotModified;
    const std::uint32_t r = storageRow(row, b);
    // Column 0 asks for the row's status; any other column is DataModified only when its item flag
    // is set.
    if (column == 0)
        return rowStatus(r);
    return itemModified(r, column - 1) ? Status::DataModified : Status::NotModified;
}

bool DataGrid::holdsValue(int row, int column, const rt::Value& value) const
{
    // The value as the item would keep it (rounded to a decimal column's places, a date-time's
    // milliseconds), compared with what it keeps: a null only with a null.
    const ColumnStore& store = m_rows->columns[std::size_t(column - 1)];
    ColumnStore probe(store.type());
    probe.appendNull();
    // A value the column would refuse never counts as held.
    if (!storeValue(probe, 0, value))
        return false;
    const rt::Value held = readValue(store, storageRow(row, Buffer::Primary));
    const rt::Value kept = readValue(probe, 0);
    // Both are compared after the column's own conversion: in a decimal(2) column holding 1.00, an
    // entry of 1.004 is kept as 1.00 and counts as held.
    return held.isNull() || kept.isNull() ? held.isNull() && kept.isNull() : rt::equals(held, kept);
}

DataGrid::Entry DataGrid::checkEntry(int row, int column, QStringView text) const
{
    Entry entry;
    if (!validRow(row, Buffer::Primary) || column < 1 || column > columnCount()) {
        // For a bad row or column the text comes back as given, with the check the Entry was built
        // with.
        entry.text = text.toString();
        return entry;
    }
    const ColumnType type = columnType(column);
    entry.text = bridge::entryText(type, text);
    // A text still holding a hidden control after being made one line is refused before it is read
    // as a value.
    if (rt::holdsHiddenControl(entry.text)) {
        entry.check = EntryCheck::HiddenControl;
        return entry;
    }
    const std::optional<rt::Value> value = bridge::typedValue(type, entry.text);
    // A text the column cannot read returns with the check the Entry was built with, and without a
    // value.
    if (!value)
        return entry;
    entry.value = *value;
    // An entry equal to what the item holds is taken before the length and rule checks, so an
    // unchanged item is never refused.
    if (holdsValue(row, column, *value)) {
        entry.unchanged = true;
        entry.check = EntryCheck::Taken;
        return entry;
    }
    // Length is counted in characters, a surrogate pair as one; size 0 means unbounded.
    if (type.isText() && type.size > 0 && bridge::characterCount(entry.text) > type.size) {
        entry.check = EntryCheck::TooLong;
        return entry;
    }
    if (m_rules && m_rules->hasRule(column - 1)) {
        std::vector<ColumnStore>& scratch
            = m_rules->copyRow(m_rows->columns, storageRow(row, Buffer::Primary));
        if (!storeValue(scratch[std::size_t(column - 1)], 0, *value))
            return entry;
        if (!m_rules->passes(column - 1)) {
            entry.check = EntryCheck::RuleFailed;
            return entry;
        }
    }
    entry.check = EntryCheck::Taken;
    return entry;
}

int DataGrid::SetItemStatus(int row, int column, Buffer b, Status status)
{
    if (!validRow(row, b) || column < 0 || column > columnCount())
        return -1;
    const std::uint32_t r = storageRow(row, b);
    const Status before = rowStatus(r);
    const bool isNew = before == Status::New || before == Status::NewModified;
    if (column == 0) {
        // Marking a row NotModified or New drops its item flags.
        if (status == Status::NotModified || status == Status::New)
            clearItemFlags(r);
        // A row that was never stored stays an insert when it is marked changed: as an update
        // it would match nothing and its values would be lost.
        if (status == Status::DataModified && isNew)
            status = Status::NewModified;
        setRowStatus(r, status);
        return 1;
    }
    // An item cannot be marked new; only DataModified or NotModified applies to one column.
    if (status == Status::New || status == Status::NewModified)
        return -1;
    setItemModified(r, column - 1, status == Status::DataModified);
    if (status == Status::DataModified)
        setRowStatus(r, isNew ? Status::NewModified : Status::DataModified);
    else if (!anyItemModified(r))
        setRowStatus(r, isNew ? Status::New : Status::NotModified);
    return 1;
}

// --- selection -------------------------------------------------------------------------------

int DataGrid::SelectRow(int row, bool select)
{
    // Row 0 selects or clears every row of the primary buffer at once.
    if (row == 0) {
        for (std::uint32_t r : m_rows->buffers[0])
            m_rows->meta[r] = select ? std::uint8_t(m_rows->meta[r] | kSelectedBit)
                                     : std::uint8_t(m_rows->meta[r] & ~kSelectedBit);
        if (m_changes && RowCount() > 0)
            m_changes->rowsChanged(1, RowCount());
        return 1;
    }
    if (!validRow(row, Buffer::Primary))
        return -1;
    std::uint8_t& m = m_rows->meta[storageRow(row, Buffer::Primary)];
    m = select ? std::uint8_t(m | kSelectedBit) : std::uint8_t(m & ~kSelectedBit);
    if (m_changes)
        m_changes->rowsChanged(row, row);
    return 1;
}

bool DataGrid::IsSelected(int row) const
{
    return validRow(row, Buffer::Primary) && (m_rows->meta[storageRow(row, Buffer::Primary)] & kSelectedBit);
}

int DataGrid::GetSelectedRow(int after) const
{
    // The search starts after the given row; 0 means no selected row follows.
    for (int row = std::max(after, 0) + 1; row <= RowCount(); ++row)
        if (m_rows->meta[storageRow(row, Buffer::Primary)] & kSelectedBit)
            return row;
    return 0;
}

} // namespace grid
