#pragma once
// Evaluates a bound expression on one storage row by walking its nodes. Leaves read a column,
// a constant or a computed field; AND, OR and IsNull look at null operands themselves; every
// other operator is strict: its operands are evaluated first and a null among them is the
// result, so each operator's own code sees only values. Texts are views into grid storage,
// constants or a node's scratch buffer: evaluating a row allocates nothing once the buffers have
// grown. A failure (an invalid pattern from data, an overflow, a division by zero, computed fields
// nested too deeply) answers false.

#include "platform/grid/ExpressionNode_p.h"

#include <cstdint>

namespace grid {

class ExpressionEvaluator {
public:
    // `depth`: how many computed fields this evaluation is already nested in.
    ExpressionEvaluator(const Expression& e, int depth)
        : m_e(e)
        , m_depth(depth)
    {
    }

    // The value of node `n` on storage row `row`; false when the evaluation failed.
    bool eval(int n, std::uint32_t row, Val& out) const;

private:
    using Node = Expression::Node;
    bool column(const Node& nd, std::uint32_t row, Val& out) const;
    bool compute(const Node& nd, std::uint32_t row, Val& out) const;
    bool logical(const Node& nd, std::uint32_t row, Val& out) const;
    // A strict operator on operands that are not null.
    bool apply(const Node& nd, const Val& x, const Val& y, Val& out) const;
    bool arithmetic(const Node& nd, const Val& x, const Val& y, Val& out) const;
    bool textOf(const Node& nd, const Val& x, const Val& format, Val& out) const;
    void dateTimePart(const Node& nd, const Val& x, Val& out) const;
    static bool compare(const Val& x, const Val& y, int& c);

    const Expression& m_e;
    int m_depth;
};

} // namespace grid
