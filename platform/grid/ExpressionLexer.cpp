/*
 * Turns the expression text into tokens one at a time, on demand. next() skips whitespace, records
 * the token's 0-based start offset in pos and moves m_i past the token. parenFollows() looks ahead
 * from m_i without moving it. Anything unexpected yields an Error token instead of stopping, and
 * the parser reports it.
 */
#include "platform/grid/ExpressionLexer_p.h"

namespace grid {

namespace {

bool isIdentStart(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isIdentPart(char16_t c)
{
    // Digits, $, # and % may follow the first character, so total$2 or rate% is a single name.
    return isIdentStart(c) || (c >= u'0' && c <= u'9') || c == u'$' || c == u'#' || c == u'%';
}

} // namespace

ExpressionLexer::Token ExpressionLexer::next()
{
    while (m_i < m_t.size() && (m_t[m_i].isSpace()))
        ++m_i;
    Token tok;
    tok.pos = m_i;
    // Past the last character, the token keeps only its position and its default kind.
    if (m_i >= m_t.size())
        return tok;
    const char16_t c = m_t[m_i].unicode();
    auto single = [&](Token::Kind k) {
        tok.kind = k;
        ++m_i;
        return tok;
    };
    if (isIdentStart(c)) {
        const qsizetype s = m_i;
        while (m_i < m_t.size() && isIdentPart(m_t[m_i].unicode()))
            ++m_i;
        tok.kind = Token::Ident;
        tok.text = m_t.mid(s, m_i - s);
        return tok;
    }
    if (c >= u'0' && c <= u'9') {
        const qsizetype s = m_i;
        // Only ASCII digits are taken, and there is no sign or exponent, so -5 arrives as Minus
        // and then Number.
        while (m_i < m_t.size() && m_t[m_i].isDigit() && m_t[m_i].unicode() < 0x80)
            ++m_i;
        // A fraction is taken only when a digit follows the dot: 3.5 is one number, while in 3.
        // the dot is left over and lexes as an Error token.
        if (m_i + 1 < m_t.size() && m_t[m_i] == u'.' && m_t[m_i + 1].unicode() >= u'0'
            && m_t[m_i + 1].unicode() <= u'9') {
            ++m_i;
            while (m_i < m_t.size() && m_t[m_i].unicode() >= u'0' && m_t[m_i].unicode() <= u'9')
                ++m_i;
        }
        tok.kind = Token::Number;
        tok.text = m_t.mid(s, m_i - s);
        return tok;
    }
    // Either quote opens a text that only the same quote closes. ~ escapes the next character: ~t,
    // ~r and ~n give tab, carriage return and newline, and anything else stands for itself, so ~'
    // or ~~ puts a quote or a tilde in the text. The decoded characters go to value, not text.
    if (c == u'\'' || c == u'"') {
        ++m_i;
        while (m_i < m_t.size()) {
            const char16_t d = m_t[m_i].unicode();
            if (d == c) {
                ++m_i;
                tok.kind = Token::String;
                return tok;
            }
            if (d == u'~') {
                // A ~ as the last character leaves the text unterminated.
                if (m_i + 1 >= m_t.size())
                    break;
                const char16_t e = m_t[m_i + 1].unicode();
                tok.value.append(e == u't' ? u'\t' : e == u'r' ? u'\r' : e == u'n' ? u'\n' : e);
                m_i += 2;
                continue;
            }
            tok.value.append(QChar(d));
            ++m_i;
        }
        tok.kind = Token::Error;
        return tok;
    }
    switch (c) {
    case u'(':
        return single(Token::LParen);
    case u')':
        return single(Token::RParen);
    case u',':
        return single(Token::Comma);
    case u'+':
        return single(Token::Plus);
    case u'-':
        return single(Token::Minus);
    case u'*':
        return single(Token::Star);
    case u'/':
        return single(Token::Slash);
    // Only a single = exists, so == lexes as two comparison tokens and fails to parse.
    case u'=':
        tok.cmp = CmpOp::Eq;
        return single(Token::Cmp);
    // <> is not-equal; there is no !=, since ! lexes as an Error token.
    case u'<':
        tok.kind = Token::Cmp;
        ++m_i;
        if (m_i < m_t.size() && m_t[m_i] == u'>') {
            tok.cmp = CmpOp::Ne;
            ++m_i;
        } else if (m_i < m_t.size() && m_t[m_i] == u'=') {
            tok.cmp = CmpOp::Le;
            ++m_i;
        } else {
            tok.cmp = CmpOp::Lt;
        }
        return tok;
    case u'>':
        tok.kind = Token::Cmp;
        ++m_i;
        if (m_i < m_t.size() && m_t[m_i] == u'=') {
            tok.cmp = CmpOp::Ge;
            ++m_i;
        } else {
            tok.cmp = CmpOp::Gt;
        }
        return tok;
    default:
        break;
    }
    tok.kind = Token::Error;
    return tok;
}

bool ExpressionLexer::parenFollows() const
{
    // While the current token is an identifier, m_i is already past it, so this checks whether (
    // comes next, allowing spaces.
    qsizetype i = m_i;
    while (i < m_t.size() && m_t[i].isSpace())
        ++i;
    return i < m_t.size() && m_t[i] == u'(';
}

} // namespace grid
