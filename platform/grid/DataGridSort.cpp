// The grid's sort (the rest of DataGrid is in DataGrid.cpp). Sort runs in three steps:
// - key building: one key per sort term, either a stored column as it is or a computed field
//   evaluated once for every Primary row (a failing evaluation fails the sort and moves nothing);
// - ordering: the Primary rows in their new order, by the keys in turn, nulls first when
//   ascending, texts by code point, decimals as decimals, equal rows in their old order;
// - moving rows: the order becomes the Primary buffer (rows carry their status and selection).
#include "platform/grid/DataGrid.h"

#include "platform/grid/ChangeObserver.h"
#include "platform/grid/DataGrid_p.h"

#include "platform/core/ThreeWay.h"

#include <algorithm>

namespace grid {

// One sort term's values, read by storage row.
struct DataGrid::SortKey {
    const ColumnStore* column = nullptr; // a stored column; nullptr: the values are in `computed`
    ColumnStore computed; // a computed field's values and nulls (a decimal's nulls only)
    std::vector<rt::Decimal> decimals; // a computed decimal field's values (every digit kept)
    bool ascending = true;

    const ColumnStore& values() const { return column ? *column : computed; }
    // <0, 0, >0 as row a sorts before, with or after row b under this term alone.
    int compare(std::uint32_t a, std::uint32_t b) const;
};

namespace {

// The column type that holds a computed field's values for the sort.
ColumnType keyType(VType t)
{
    switch (t) {
    case VType::Number:
        return { ColKind::Decimal, 0 }; // nulls only: the values go to SortKey::decimals
    case VType::Real:
        return { ColKind::Real, 0 };
    case VType::Text:
        return { ColKind::Char, 0 };
    case VType::Date:
        return { ColKind::Date, 0 };
    case VType::DateTime:
        return { ColKind::DateTime, 0 };
    case VType::Time:
    case VType::Bool:
        break;
    }
    return { ColKind::Time, 0 };
}

// Every kind but text and real keeps integers, which compareNumbers orders.
static_assert(std::ranges::all_of(kColKinds, [](const ColKindTraits& t) {
    return t.kind == ColKind::Char || t.kind == ColKind::Real || t.storage == ColStorage::Int64
        || t.storage == ColStorage::Int32;
}));

} // namespace

int DataGrid::SortKey::compare(std::uint32_t a, std::uint32_t b) const
{
    const ColumnStore& c = values();
    const bool na = c.isNull(a), nb = c.isNull(b);
    int r = 0;
    if (na || nb) {
        r = na == nb ? 0 : (na ? -1 : 1); // nulls first when ascending
    } else if (!decimals.empty()) {
        r = rt::threeWay(decimals[a], decimals[b]);
    } else {
        // Branches rather than a switch over every kind: this runs for each pair of rows the sort's
        // prefix leaves tied, and a switch's range check costs a sort several percent. The
        // static_assert below keeps the last branch true of every kind it takes.
        const ColKind kind = c.type().kind;
        if (kind == ColKind::Char)
            r = compareCodePoints(c.text(a), c.text(b));
        else if (kind == ColKind::Real)
            r = rt::threeWay(c.real(a), c.real(b));
        else
            r = compareNumbers(c.i64(a), c.scale(a), c.i64(b), c.scale(b));
    }
    return ascending ? r : -r;
}

bool DataGrid::parseSort(const QString& text, std::vector<SortTerm>& terms) const
{
    // Terms "name [A|D]" joined by ","; blanks around anything; no direction means ascending.
    terms.clear();
    if (text.trimmed().isEmpty())
        return true;
    const QStringList parts = text.split(u',');
    if (parts.size() > 100)
        return false;
    for (const QString& part : parts) {
        const QStringList words = part.simplified().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2)
            return false;
        bool asc = true;
        if (words.size() == 2) {
            const QString d = words[1].toLower();
            if (d != u"a" && d != u"d")
                return false;
            asc = d == u"a";
        }
        const int column = resolveColumn(words[0]);
        if (column == 0)
            return false;
        terms.push_back({ column - 1, asc });
    }
    return true;
}

int DataGrid::SetSort(const QString& sortText)
{
    std::vector<SortTerm> terms;
    if (!m_def || !parseSort(sortText, terms))
        return -1;
    m_sort = std::move(terms);
    // Table.Sort answers the terms in one form: "name A, qty D".
    QStringList out;
    for (const SortTerm& t : m_sort)
        out << columnName(t.column + 1) + (t.ascending ? QStringLiteral(" A") : QStringLiteral(" D"));
    m_sortText = out.join(QStringLiteral(", "));
    return 1;
}

QString DataGrid::sortText() const
{
    return m_sortText;
}

int DataGrid::Sort()
{
    if (m_sort.empty())
        return 1;
    std::vector<SortKey> keys;
    if (!buildSortKeys(keys))
        return -1;
    const RearrangingNotice notice(m_changes);
    moveRows(orderRows(m_rows->buffers[0], keys));
    return 1;
}

bool DataGrid::buildSortKeys(std::vector<SortKey>& keys) const
{
    const auto& rows = m_rows->buffers[0];
    std::uint32_t maxRow = 0;
    for (std::uint32_t r : rows)
        maxRow = std::max(maxRow, r + 1);
    keys.resize(m_sort.size());
    for (std::size_t k = 0; k < m_sort.size(); ++k) {
        const SortTerm& t = m_sort[k];
        SortKey& key = keys[k];
        key.ascending = t.ascending;
        if (t.column < columnCount()) {
            key.column = &m_rows->columns[std::size_t(t.column)];
            continue;
        }
        const Expression* e = computeExpression(t.column - columnCount());
        if (!e || e->type() == VType::Bool)
            return false;
        key.computed = ColumnStore(keyType(e->type()));
        ColumnStore& cs = key.computed;
        for (std::uint32_t r = 0; r < maxRow; ++r)
            cs.appendNull();
        if (e->type() == VType::Number)
            key.decimals.resize(maxRow);
        for (std::uint32_t r : rows) {
            Val v;
            if (!e->evaluate(r, v))
                return false;
            if (v.null)
                continue;
            switch (v.type) {
            case VType::Number:
                cs.setI64(r, 0);
                key.decimals[r] = v.dec;
                break;
            case VType::Real:
                cs.setReal(r, v.d);
                break;
            case VType::Text:
                cs.setText(r, v.s);
                break;
            default:
                cs.setI64(r, v.i);
                break;
            }
        }
    }
    return true;
}

DataGrid::RowList DataGrid::orderRows(const RowList& rows, const std::vector<SortKey>& keys)
{
    // A 128-bit prefix per row orders most pairs by the first key alone: a null flag, then for
    // texts the first seven characters (in code-point order), for whole numbers, stored decimals
    // and dates the value itself, for a number with a fraction its whole part. Equal prefixes
    // fall back to comparing every key in full, then the old position (stable).
    const SortKey& first = keys[0];
    const ColumnStore& firstValues = first.values();
    const ColKind firstKind = firstValues.type().kind;
    const bool firstInt = firstValues.type().isInt64Backed() && first.decimals.empty();
    struct Entry {
        std::uint64_t hi, lo;
        std::uint32_t pos;
        std::uint32_t row;
    };
    std::vector<Entry> entries(rows.size());
    auto unit = [](QStringView s, qsizetype k) -> std::uint64_t {
        return k < s.size() ? codePointOrder(s[k].unicode()) : 0;
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::uint32_t r = rows[i];
        std::uint64_t hi = 0, lo = 0;
        if (!firstValues.isNull(r)) {
            hi = std::uint64_t(1) << 63;
            if (firstKind == ColKind::Char) {
                const QStringView s = firstValues.text(r);
                hi |= (unit(s, 0) << 32) | (unit(s, 1) << 16) | unit(s, 2);
                lo = (unit(s, 3) << 48) | (unit(s, 4) << 32) | (unit(s, 5) << 16) | unit(s, 6);
            } else if (firstInt) {
                lo = (std::uint64_t(1) << 63)
                    ^ std::uint64_t(floorNumber(firstValues.i64(r), firstValues.scale(r)));
            }
        }
        if (!first.ascending) {
            hi = ~hi;
            lo = ~lo;
        }
        entries[i] = { hi, lo, std::uint32_t(i), r };
    }
    std::sort(entries.begin(), entries.end(), [&keys](const Entry& x, const Entry& y) {
        if (x.hi != y.hi)
            return x.hi < y.hi;
        if (x.lo != y.lo)
            return x.lo < y.lo;
        for (const SortKey& key : keys) {
            const int c = key.compare(x.row, y.row);
            if (c)
                return c < 0;
        }
        return x.pos < y.pos;
    });
    RowList order(rows.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        order[i] = entries[i].row;
    return order;
}

void DataGrid::moveRows(RowList order)
{
    m_rows->buffers[0] = std::move(order);
}

} // namespace grid
