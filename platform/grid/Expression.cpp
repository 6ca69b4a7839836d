/*
 * Compiles an expression text once through ExpressionCompiler, which fills the node vector and the
 * root index, and evaluates it with a fresh ExpressionEvaluator for each call. Also holds free
 * helpers: converting an evaluated Val to a run-time value, writing a text as a quoted literal,
 * and comparing texts by code point. Only compile creates an Expression, and a compiled one always
 * has a root node.
 */
#include "platform/grid/Expression.h"

#include "platform/grid/CoreBridge.h"
#include "platform/grid/ExpressionCompiler_p.h"
#include "platform/grid/ExpressionEvaluator_p.h"

namespace grid {

Expression::Expression() = default;
Expression::~Expression() = default;

std::unique_ptr<Expression> Expression::compile(
    QStringView text, const ExpressionScope& scope, QString* error)
{
    auto setError = [error](const QString& e) {
        if (error)
            *error = e;
    };
    if (text.size() > kMaxTextLength) {
        setError(QStringLiteral("expression too long"));
        return nullptr;
    }
    // The constructor is private, hence new. The compiler reads m_text, the expression's own copy,
    // not the caller's view.
    std::unique_ptr<Expression> e(new Expression);
    e->m_text = text.toString();
    // Only a pointer to the scope is kept, so the scope must outlive the expression.
    e->m_scope = &scope;
    ExpressionCompiler c(*e, e->m_text, scope);
    e->m_root = c.parseAll();
    // A negative root means the compiler refused the text; a generic message is used when it left
    // none.
    if (e->m_root < 0) {
        setError(c.error().isEmpty() ? QStringLiteral("invalid expression") : c.error());
        return nullptr;
    }
    return e;
}

VType Expression::type() const
{
    return m_nodes[std::size_t(m_root)].type;
}

Expression::Truth Expression::test(std::uint32_t row) const
{
    if (type() != VType::Bool)
        return Truth::Error;
    Val v;
    // Top-level evaluation starts at nesting depth 0; evaluateNested passes on the depth of the
    // enclosing computed field.
    if (!ExpressionEvaluator(*this, 0).eval(m_root, row, v))
        return Truth::Error;
    return v.null ? Truth::Null : (v.b ? Truth::True : Truth::False);
}

bool Expression::readsRows() const
{
    // True when any node reads a column, a column comparison or a computed field.
    for (const Node& n : m_nodes)
        if (n.op == Op::Column || n.op == Op::CmpColumnInt || n.op == Op::Compute)
            return true;
    return false;
}

bool Expression::evaluate(std::uint32_t row, Val& out) const
{
    return ExpressionEvaluator(*this, 0).eval(m_root, row, out);
}

bool Expression::evaluateNested(std::uint32_t row, Val& out, int depth) const
{
    return ExpressionEvaluator(*this, depth).eval(m_root, row, out);
}

rt::Value toValue(const Val& v)
{
    switch (v.type) {
    case VType::Bool:
        return v.null ? rt::Value::null(rt::ValueType::Boolean) : rt::Value::fromBoolean(v.b);
    case VType::Number:
        return v.null ? rt::Value::null(rt::ValueType::Decimal) : rt::Value::fromDecimal(v.dec);
    case VType::Real:
        return v.null ? rt::Value::null(rt::ValueType::Double) : rt::Value::fromDouble(v.d);
    case VType::Text:
        return v.null ? rt::Value::null(rt::ValueType::String) : rt::Value::fromString(v.s.toString());
    case VType::Date:
        // Date values hold a Julian day and times hold ms after midnight; datetimes are split by
        // the bridge's decoders.
        return v.null ? rt::Value::null(rt::ValueType::Date) : rt::Value::fromDate(QDate::fromJulianDay(v.i));
    case VType::DateTime:
        return v.null ? rt::Value::null(rt::ValueType::DateTime)
                      : rt::Value::fromDateTime(bridge::decodeDate(v.i), bridge::decodeTime(v.i));
    case VType::Time:
        return v.null ? rt::Value::null(rt::ValueType::Time)
                      : rt::Value::fromTime(QTime::fromMSecsSinceStartOfDay(int(v.i)));
    }
    return rt::Value();
}

QString quoted(QStringView value)
{
    QString out;
    out.reserve(value.size() + 2);
    out.append(u'\'');
    for (QChar c : value) {
        // Each ~, ' or " gets a ~ before it, so it's becomes 'it~'s'.
        if (c == u'~' || c == u'\'' || c == u'"')
            out.append(u'~');
        out.append(c);
    }
    out.append(u'\'');
    return out;
}

int compareCodePoints(QStringView a, QStringView b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        // Units are compared after mapping, which puts surrogates above U+E000..U+FFFF. For
        // example, U+FFFD maps to 0xF7FD while the high surrogate 0xD83D maps to 0xF83D, so
        // U+1F600 sorts after U+FFFD.
        if (x != y)
            return codePointOrder(x) < codePointOrder(y) ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter comes first: "ab" < "abc".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace grid
