#pragma once
// The bound form of an expression, shared by its three phases: the lexer produces tokens
// (ExpressionLexer), the compiler parses them and binds names, types and constants into a vector
// of nodes (ExpressionCompiler), and the evaluator walks those nodes for a row
// (ExpressionEvaluator). A node refers to its operands by index into the same vector; an operand
// index of -1 means none. Nothing outside these files sees a node.

#include "platform/grid/ColumnStore_p.h"
#include "platform/grid/Expression.h"
#include "platform/grid/Pattern_p.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace grid {

enum class Op : unsigned char {
    // Leaves: no operand is evaluated through the node tree.
    Const,
    Column,
    Compute,
    CmpColumnInt, // int64-backed column against a constant already in the column's units
    Today, // the workstation's date
    PageNumber, // the page being printed, and the number of pages (the scope's; null when none)
    PageCount,
    // Null-aware: a null operand does not make the result null by itself.
    And,
    Or,
    IsNull,
    // Strict: any null operand makes the result null.
    Neg,
    Add,
    Sub,
    Mul,
    Div,
    Concat,
    Cmp,
    CmpFoldText, // Upper/Lower(text) against a constant text, folding character by character
    Not,
    Match,
    MatchConst, // the pattern compiled at bind time (no second operand)
    Upper,
    Lower,
    String1,
    String2,
    DateOf,
    DateTimeOf,
    DateTimeOf2,
    TimeOf,
};

enum class CmpOp : unsigned char { Eq, Ne, Lt, Gt, Le, Ge };

struct Expression::Node {
    Op op = Op::Const;
    VType type = VType::Bool;
    CmpOp cmp = CmpOp::Eq;
    Pattern::Fold fold = Pattern::Fold::None;
    int a = -1, b = -1;
    int index = -1;
    const ColumnStore* column = nullptr;
    std::int64_t constInt = 0;
    Val k;
    QString str; // owned constant text (k.s points into it)
    std::shared_ptr<Pattern> pattern;
    mutable QString scratch;
};

} // namespace grid
