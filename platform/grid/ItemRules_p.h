#pragma once
// The validation rules of a grid's columns (the "validation" property of a column object), bound
// once to a one-row copy of the row an entry is typed into: the item being entered holds the
// typed value there, every other column the row's own item, so a rule reads the column's own name
// as the value typed and any other column as the row holds it. Only columns are names here: a
// rule naming a computed field does not compile.
//
// A rule passes only when it is TRUE; FALSE and null refuse the entry, and so does a rule that
// did not compile (a column whose rule is broken takes no typed entry rather than any). Nothing
// here throws.

#include "platform/grid/ColumnStore_p.h"
#include "platform/grid/Expression.h"

#include <QString>

#include <memory>
#include <vector>

namespace grid {

struct Definition;

class ItemRules final : public ExpressionScope {
public:
    // The scratch row takes the stored columns' types; no rule yet.
    ItemRules(const Definition& def, const std::vector<ColumnStore>& columns);

    // Column `column`'s (0-based) rule; "" takes it away. False when the text does not compile
    // (the column then refuses every entry until a rule that compiles replaces it).
    bool setRule(int column, const QString& text);
    bool hasRule(int column) const { return m_rules[std::size_t(column)].state != State::None; }
    // Whether `text` compiles as a rule of this grid, without setting it.
    bool compiles(const QString& text) const;

    // The scratch row, filled with storage row `r` of the grid's columns: the caller then writes
    // the typed value into the column entered and asks passes().
    std::vector<ColumnStore>& copyRow(const std::vector<ColumnStore>& columns, std::uint32_t r) const;
    bool passes(int column) const;

    // ExpressionScope
    int columnIndex(QStringView name) const override;
    const ColumnStore* columnStore(int index) const override;
    int computeIndex(QStringView) const override { return -1; }
    const Expression* computeExpression(int) const override { return nullptr; }

private:
    enum class State : unsigned char { None, Compiled, Broken };
    struct Rule {
        State state = State::None;
        std::unique_ptr<Expression> expression;
    };

    const Definition& m_def;
    // Sized once: the compiled rules keep the addresses of its columns.
    mutable std::vector<ColumnStore> m_row;
    std::vector<Rule> m_rules;
};

} // namespace grid
