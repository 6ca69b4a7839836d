#pragma once
// Parses an expression text and binds it into the expression's nodes in one pass (recursive
// descent over ExpressionLexer's tokens, by the precedence Expression.h lists). Binding resolves
// names to columns and computed fields of the scope, fixes each node's type and refuses mixed
// types, folds constant sub-expressions into constants, compiles constant Match patterns once,
// and turns the common comparisons into direct ones: an int64-backed column against a constant
// in the column's own units, and Upper/Lower(text) against a constant text. The first failure
// stops the parse; error() names it with its position. The limits of Expression (depth, nodes)
// are checked here.

#include "platform/grid/ExpressionLexer_p.h"
#include "platform/grid/ExpressionNode_p.h"

#include <QString>
#include <QStringView>

namespace grid {

class ExpressionCompiler {
public:
    ExpressionCompiler(Expression& e, QStringView text, const ExpressionScope& scope);

    // The root node, or -1 when the text does not compile (see error()).
    int parseAll();
    const QString& error() const { return m_error; }

private:
    using Node = Expression::Node;
    using Token = ExpressionLexer::Token;

    void advance() { m_tok = m_lex.next(); }
    int fail(const QString& why);
    bool isKeyword(QStringView word) const;
    int add(Node n);
    Node& at(int i) { return m_e.m_nodes[std::size_t(i)]; }
    int fold(int i);
    int depthGuard();

    int parseOr();
    int parseAnd();
    int parseNot();
    int parseComparison();
    int parseAdditive();
    int parseMultiplicative();
    int parseUnary();
    int parsePrimary();
    int parseCall(QStringView name);

    int logical(Op op, int l, int r);
    int comparison(CmpOp op, int l, int r);
    int arithmetic(Op op, int l, int r);
    int constant(Val v, QString text);

    Expression& m_e;
    ExpressionLexer m_lex;
    const ExpressionScope& m_scope;
    Token m_tok;
    int m_depth = 0;
    QString m_error;
};

} // namespace grid
