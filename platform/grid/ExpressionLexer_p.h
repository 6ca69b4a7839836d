#pragma once
// Splits an expression text into tokens: names, numbers, quoted texts with the ~ escapes,
// parentheses, commas and the operators. The lexer knows no keywords and no functions: AND, OR,
// NOT and calls are told apart by the compiler (a name followed by "(" is a call). A character
// the language does not use gives an Error token, as does a text literal without its closing
// quote.

#include "platform/grid/ExpressionNode_p.h"

#include <QString>
#include <QStringView>

namespace grid {

class ExpressionLexer {
public:
    struct Token {
        enum Kind { End, Ident, Number, String, LParen, RParen, Comma, Plus, Minus, Star, Slash, Cmp, Error };
        Kind kind = End;
        CmpOp cmp = CmpOp::Eq;
        qsizetype pos = 0; // where the token starts in the text
        QStringView text; // identifier or number text
        QString value; // string literal value, escapes resolved
    };

    explicit ExpressionLexer(QStringView text)
        : m_t(text)
    {
    }

    Token next();
    // True when the next non-blank character is "(" (a name before it is a function).
    bool parenFollows() const;

private:
    QStringView m_t;
    qsizetype m_i = 0;
};

} // namespace grid
