// The grid's filter, find and flag expressions (the rest of DataGrid is in DataGrid.cpp). The rules
// of Filter and Find are in DataGrid.h; kept here besides:
// - a SetFilter text that does not compile leaves no filter in force, and the next Filter() fails
//   instead of applying the older one;
// - a condition that fails on a row fails the whole Filter, which then moves no row;
// - a row the filter keeps out is no longer selected.
#include "platform/grid/DataGrid.h"

#include "platform/grid/ChangeObserver.h"
#include "platform/grid/DataGrid_p.h"

#include <algorithm>

namespace grid {

std::unique_ptr<Expression> DataGrid::compileCondition(const QString& text) const
{
    auto e = Expression::compile(text, *this);
    if (e && e->type() != VType::Bool)
        e.reset();
    return e;
}

int DataGrid::SetFilter(const QString& expression)
{
    m_filterRefused = false;
    if (expression.trimmed().isEmpty()) {
        m_filter.reset();
        m_filterText.clear();
        return 1;
    }
    m_filter = compileCondition(expression);
    m_filterText = expression;
    // Callers often ignore this answer: the older filter must not stay in force and let
    // Filter() report success for a text that was refused.
    m_filterRefused = !m_filter;
    return m_filterRefused ? -1 : 1;
}

int DataGrid::Filter()
{
    const RearrangingNotice notice(m_changes);
    auto& primary = m_rows->buffers[0];
    auto& filtered = m_rows->buffers[1];
    if (m_filterRefused)
        return -1;
    if (!m_filter) {
        primary.insert(primary.end(), filtered.begin(), filtered.end());
        filtered = {};
        return 1;
    }
    RowList keep, out;
    keep.reserve(primary.size() + filtered.size());
    for (const auto* buf : { &primary, &filtered })
        for (std::uint32_t r : *buf) {
            const Expression::Truth t = m_filter->test(r);
            if (t == Expression::Truth::Error)
                return -1;
            (t == Expression::Truth::True ? keep : out).push_back(r);
        }
    for (std::uint32_t r : out)
        m_rows->meta[r] &= std::uint8_t(~kSelectedBit);
    primary.swap(keep);
    filtered.swap(out);
    return 1;
}

int DataGrid::Find(const QString& expression, int start, int end) const
{
    if (expression.trimmed().isEmpty())
        return -1;
    const auto e = compileCondition(expression);
    if (!e)
        return -1;
    const int n = RowCount();
    if (start > n)
        return 0;
    start = std::max(start, 1);
    end = std::clamp(end, 1, std::max(n, 1));
    if (n == 0)
        return 0;
    const auto& p = m_rows->buffers[0];
    const int step = start <= end ? 1 : -1;
    for (int row = start;; row += step) {
        const Expression::Truth t = e->test(p[std::size_t(row - 1)]);
        if (t == Expression::Truth::True)
            return row;
        if (t == Expression::Truth::Error)
            return -1;
        if (row == end)
            break;
    }
    return 0;
}

int DataGrid::evaluateFlag(const QString& text, int row) const
{
    const QString t = text.trimmed();
    if (t == u"0" || t == u"1")
        return t == u"1" ? 1 : 0;
    if (!validRow(row, Buffer::Primary))
        return -1;
    // A flag expression answers a number (0/1 or any non-zero) or a true/false value.
    const auto e = Expression::compile(t, *this);
    if (!e)
        return -1;
    Val v;
    if (!e->evaluate(storageRow(row, Buffer::Primary), v))
        return -1;
    if (v.null)
        return 0;
    if (v.type == VType::Bool)
        return v.b ? 1 : 0;
    if (v.type == VType::Number)
        return v.dec.isZero() ? 0 : 1;
    if (v.type == VType::Real)
        return v.d != 0.0 ? 1 : 0;
    return -1;
}

} // namespace grid
