#pragma once
// The grid's one expression language, used by Find, Filter, computed fields and the Protect and
// Visible expressions of columns. A text is parsed and bound once: names are resolved to column
// indexes (case-insensitive), types fixed, constant sub-expressions folded, and comparisons of a
// column with a constant and Upper/Lower(text) with a constant turned into direct compares that
// build no string. Evaluating a row then walks the bound tree without parsing or allocating.
// The phases have their own files: ExpressionLexer (tokens), ExpressionCompiler (parse and bind)
// and ExpressionEvaluator (a row's value).
//
// Language:
//   literals   12, 12.50 (exact decimals), 'text' and "text"; inside a literal ~' ~" ~~ ~t ~r ~n
//              stand for ' " ~ tab CR LF and ~ before any other character stands for that
//              character. Values from data or users enter an expression through quoted().
//   names      columns and computed fields; only AND, OR, NOT are reserved, and a name followed
//              by "(" is a function, so columns named column, value, order, data... stay usable.
//   operators  by precedence: function call; unary minus; * /; + - (+ also joins texts);
//              = <> < > <= >=; NOT; AND; OR (keywords in any letter case).
//   functions  IsNull(x), Match(text, pattern) (see Pattern), Upper(s), Lower(s), String(x),
//              String(x, format), Date(text|datetime), DateTime(text|date), DateTime(date, time),
//              Time(text|datetime), Today() (the workstation's date, read at each evaluation),
//              Page() and PageCount() (the page being printed and the number of pages, as the
//              scope answers them; null where nothing is printed); names in any letter case,
//              blanks allowed before "(".
// Types: both sides of a comparison must be of one kind (text, number, date, datetime, time);
// whole numbers, decimals and reals compare with each other. Text compares by code point.
// Nulls: comparisons, Match, Upper, Lower, String and arithmetic with a null operand are null,
// NOT null is null, AND/OR are three-valued, IsNull is the only test for null.
// Failures: a text that does not parse, an unknown name or function, mixed types, or an invalid
// constant pattern fail at compile time; an invalid pattern taken from data fails the evaluation.
// Nothing here throws.

#include "platform/core/Decimal.h"
#include "platform/core/Value.h"
#include "platform/grid/ColumnType.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace grid {

// One value during evaluation. Text is a view into grid storage, a constant or a node's
// scratch buffer; it stays valid until the expression is evaluated again.
struct Val {
    VType type = VType::Bool;
    bool null = true;
    bool b = false;
    std::int64_t i = 0; // date: Julian day; datetime: ms from Julian day 0; time: ms after midnight
    double d = 0.0;
    rt::Decimal dec;
    QStringView s;
};

class ColumnStore;
class Expression;

// What an expression's names are resolved against (the grid's columns and computed fields).
class ExpressionScope {
public:
    virtual ~ExpressionScope() = default;
    virtual int columnIndex(QStringView name) const = 0; // -1 when unknown
    virtual const ColumnStore* columnStore(int index) const = 0;
    virtual int computeIndex(QStringView name) const = 0; // -1 when unknown
    virtual const Expression* computeExpression(int index) const = 0;
    // The page being printed and the number of pages; 0 where nothing is printed.
    virtual int pageNumber() const { return 0; }
    virtual int pageCount() const { return 0; }
};

class Expression {
public:
    static constexpr int kMaxTextLength = 65536;
    static constexpr int kMaxDepth = 200;
    static constexpr int kMaxNodes = 20000;
    static constexpr int kMaxComputeNesting = 32;

    enum class Truth : signed char { False, True, Null, Error };

    // Nullptr and *error set when the text cannot be compiled.
    static std::unique_ptr<Expression> compile(
        QStringView text, const ExpressionScope& scope, QString* error = nullptr);
    ~Expression();

    const QString& text() const { return m_text; }
    VType type() const;
    // The expression reads a row (a column or a computed field): it needs a row to be evaluated.
    bool readsRows() const;

    // For Find and Filter: the truth of a boolean expression on storage row `row`.
    // A non-boolean expression answers Error.
    Truth test(std::uint32_t row) const;
    // The value on storage row `row`; false when the evaluation failed.
    bool evaluate(std::uint32_t row, Val& out) const;

    // Used by computed fields inside other expressions.
    bool evaluateNested(std::uint32_t row, Val& out, int depth) const;

    struct Node;

private:
    Expression();
    QString m_text;
    // The bound form (ExpressionNode_p.h): only the expression's own files see a node, so this
    // face compiles without the column storage.
    std::vector<Node> m_nodes;
    int m_root = -1;
    const ExpressionScope* m_scope = nullptr;
    friend class ExpressionCompiler;
    friend class ExpressionEvaluator;
};

// The run time's value of an evaluated expression (a typed null for a null).
rt::Value toValue(const Val& v);

// `value` as an expression string literal: in single quotes, with ~ ' " written ~~ ~' ~".
// Whatever the value holds, the literal stands for exactly that text.
QString quoted(QStringView value);

// Compares two texts by Unicode code point (the order of Sort and of expression comparisons).
int compareCodePoints(QStringView a, QStringView b);

// A UTF-16 unit mapped so that comparing mapped units orders texts by code point: surrogates
// (U+D800..U+DFFF) move above U+E000..U+FFFF, which moves down to make room.
constexpr char16_t codePointOrder(char16_t c)
{
    if (c >= 0xE000)
        return char16_t(c - 0x800);
    if (c >= 0xD800)
        return char16_t(c + 0x2000);
    return c;
}

} // namespace grid
