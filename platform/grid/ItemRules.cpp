/*
 * Holds one compiled Boolean rule per column and a one-row scratch copy of the grid's columns,
 * which this object exposes as the scope every rule reads. Evaluating a rule therefore always
 * looks at row 0. Callers go in order: copyRow, then their own write of the typed value, then
 * passes().
 */
#include "platform/grid/ItemRules_p.h"

#include "platform/grid/Definition.h"

namespace grid {

ItemRules::ItemRules(const Definition& def, const std::vector<ColumnStore>& columns)
    : m_def(def)
    , m_rules(columns.size())
{
    m_row.reserve(columns.size());
    for (const ColumnStore& c : columns) {
        m_row.emplace_back(c.type());
        // Each scratch column holds exactly one row from the start, so a rule tested before any
        // copyRow reads a null instead of an empty column.
        m_row.back().appendNull();
    }
}

bool ItemRules::setRule(int column, const QString& text)
{
    Rule& rule = m_rules[std::size_t(column)];
    rule = {};
    if (text.trimmed().isEmpty())
        return true;
    rule.expression = Expression::compile(text, *this);
    // A rule whose type is not Boolean counts as broken, like one that does not compile.
    if (!rule.expression || rule.expression->type() != VType::Bool) {
        rule.expression.reset();
        rule.state = State::Broken;
        return false;
    }
    rule.state = State::Compiled;
    return true;
}

bool ItemRules::compiles(const QString& text) const
{
    const auto e = Expression::compile(text, *this);
    return e && e->type() == VType::Bool;
}

std::vector<ColumnStore>& ItemRules::copyRow(const std::vector<ColumnStore>& columns, std::uint32_t r) const
{
    for (std::size_t c = 0; c < m_row.size(); ++c) {
        // Emptied each time, so texts copied in never pile up in the scratch row's pool.
        m_row[c].clearKeepingCapacity();
        m_row[c].appendNull();
        m_row[c].copyFrom(0, columns[c], r);
    }
    return m_row;
}

bool ItemRules::passes(int column) const
{
    const Rule& rule = m_rules[std::size_t(column)];
    if (rule.state == State::None)
        return true;
    return rule.state == State::Compiled && rule.expression->test(0) == Expression::Truth::True;
}

int ItemRules::columnIndex(QStringView name) const
{
    return m_def.columnIndex(name);
}

const ColumnStore* ItemRules::columnStore(int index) const
{
    return index >= 0 && index < int(m_row.size()) ? &m_row[std::size_t(index)] : nullptr;
}

} // namespace grid
