/*
 * Walks a bound expression's nodes recursively from the node eval is given, producing one Val per
 * node for one storage row. eval handles leaves, AND/OR and IsNull itself and hands every other
 * node to apply only after its operands are known to be non-null. apply dispatches to arithmetic,
 * textOf, dateTimePart and compare. Texts built by Upper, Lower, Concat and String are written
 * into the node's scratch buffer and returned as views, so such a result stays valid only until
 * the same node is evaluated again.
 */
#include "platform/grid/ExpressionEvaluator_p.h"

#include "platform/grid/CoreBridge.h"

#include "platform/core/ThreeWay.h"

namespace grid {

namespace {

// c is a three-way result, negative, zero or positive, as compare and compareFolded give it.
bool cmpResult(CmpOp op, int c)
{
    switch (op) {
    case CmpOp::Eq:
        return c == 0;
    case CmpOp::Ne:
        return c != 0;
    case CmpOp::Lt:
        return c < 0;
    case CmpOp::Gt:
        return c > 0;
    case CmpOp::Le:
        return c <= 0;
    case CmpOp::Ge:
        return c >= 0;
    }
    return false;
}

// Shifts only ASCII letters, by 32 between cases: 'a' (97) becomes 'A' (65) when folding up, and
// every other code unit is left as it is.
inline char16_t asciiFold(char16_t c, Pattern::Fold f)
{
    if (f == Pattern::Fold::Upper)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

bool isAscii(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Folds `s` into `buf` (reusing its capacity) and answers a view of the result.
QStringView foldInto(QStringView s, Pattern::Fold f, QString& buf)
{
    // Non-ASCII text goes through bridge::upper/lower, which may change the length; ASCII text is
    // folded unit by unit into the existing buffer.
    if (!isAscii(s)) {
        buf = f == Pattern::Fold::Upper ? bridge::upper(s) : bridge::lower(s);
        return buf;
    }
    buf.resize(s.size());
    QChar* out = buf.data();
    for (qsizetype i = 0; i < s.size(); ++i)
        out[i] = QChar(asciiFold(s[i].unicode(), f));
    // The view is valid until buf changes, that is until the same node folds again.
    return QStringView(buf.constData(), s.size());
}

// compareCodePoints(fold(s), lit) without building fold(s) when s is ASCII.
[[gnu::always_inline]] inline int compareFolded(
    QStringView s, Pattern::Fold f, QStringView lit, QString& scratch)
{
    const qsizetype n = qMin(s.size(), lit.size());
    // The prefix is compared folded on the fly, and an ASCII difference decides alone. The first
    // non-ASCII unit switches to a full fold of the whole text, because shifting by 32 does not
    // cover it.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x80)
            return compareCodePoints(foldInto(s, f, scratch), lit);
        const char16_t fc = asciiFold(c, f);
        const char16_t lc = lit[i].unicode();
        if (fc != lc)
            return codePointOrder(fc) < codePointOrder(lc) ? -1 : 1;
    }
    // When s is longer than the literal, its remainder may still hold non-ASCII units whose full
    // fold could change the outcome.
    for (qsizetype i = n; i < s.size(); ++i)
        if (s[i].unicode() >= 0x80)
            return compareCodePoints(foldInto(s, f, scratch), lit);
    // When everything is ASCII and equal over the common prefix, the shorter text orders first:
    // 'abc' against 'AB' with Upper gives 1.
    return s.size() == lit.size() ? 0 : (s.size() < lit.size() ? -1 : 1);
}

bool decimalFromColumn(const ColumnStore& c, std::uint32_t row, rt::Decimal& out)
{
    // A Number column carries a scale per row, a Decimal column the fixed size of its type. The
    // stored integer counts units of that scale, for example 300 at scale 2 for 3.00.
    const int scale = c.type().kind == ColKind::Number ? c.scale(row) : c.type().size;
    if (scale == 0) {
        out = rt::Decimal::fromInt64(c.i64(row));
        return true;
    }
    // If fromParts refuses the pair, the evaluation fails.
    const auto d = rt::Decimal::fromParts(c.i64(row), scale);
    if (!d)
        return false;
    out = *d;
    return true;
}

} // namespace

// column, logical and apply (and compareFolded) are forced inline into eval: on the common nodes
// of a filter the calls cost more than the work.
[[gnu::always_inline]] inline bool ExpressionEvaluator::column(
    const Node& nd, std::uint32_t row, Val& out) const
{
    const ColumnStore& c = *nd.column;
    // Null is decided before the kind, so a null cell reads none of its storage.
    out.null = c.isNull(row);
    if (out.null)
        return true;
    switch (c.type().kind) {
    case ColKind::Char:
        // A view into the grid's storage; nothing is copied.
        out.s = c.text(row);
        return true;
    case ColKind::Real:
        out.d = c.real(row);
        return true;
    case ColKind::Number:
    case ColKind::Decimal:
        return decimalFromColumn(c, row, out.dec);
    case ColKind::Date:
    case ColKind::DateTime:
    case ColKind::Time:
        out.i = c.i64(row);
        return true;
    }
    // A kind not listed above fails the evaluation.
    return false;
}

bool ExpressionEvaluator::compute(const Node& nd, std::uint32_t row, Val& out) const
{
    const Expression* e = m_e.m_scope->computeExpression(nd.index);
    // Refuses a field that has lost its expression, whose type no longer matches the one bound at
    // compile time, or that sits kMaxComputeNesting levels deep. The depth check stops fields that
    // refer to each other from recursing without end.
    if (!e || e->type() != nd.type || m_depth >= Expression::kMaxComputeNesting)
        return false;
    if (!e->evaluateNested(row, out, m_depth + 1))
        return false;
    if (out.type == VType::Text && !out.null) {
        // The field's text lives in its own expression's buffers, which a second use of the
        // same field in this expression would overwrite: keep a copy here (capacity reused).
        nd.scratch.resize(0);
        nd.scratch.append(out.s);
        out.s = nd.scratch;
    }
    return true;
}

// Three-valued AND/OR: the first operand decides alone when it can (false AND ..., true OR ...).
[[gnu::always_inline]] inline bool ExpressionEvaluator::logical(
    const Node& nd, std::uint32_t row, Val& out) const
{
    Val x;
    if (!eval(nd.a, row, x))
        return false;
    const bool isAnd = nd.op == Op::And;
    // x.b != isAnd picks the deciding value, false for AND and true for OR. For AND, null and
    // false gives false because y decides, while true and null gives null.
    if (!x.null && x.b != isAnd) {
        out.null = false;
        out.b = x.b;
        return true;
    }
    Val y;
    if (!eval(nd.b, row, y))
        return false;
    if (!y.null && y.b != isAnd) {
        out.null = false;
        out.b = y.b;
        return true;
    }
    // When neither side decided, the result is null if either side is null; otherwise both equal
    // isAnd, so true AND true is true and false OR false is false.
    out.null = x.null || y.null;
    out.b = isAnd;
    return true;
}

[[gnu::always_inline]] inline bool ExpressionEvaluator::apply(
    const Node& nd, const Val& x, const Val& y, Val& out) const
{
    switch (nd.op) {
    case Op::Cmp: {
        int c = 0;
        // compare fails only for a type it does not handle.
        if (!compare(x, y, c))
            return false;
        out.b = cmpResult(nd.cmp, c);
        return true;
    }
    case Op::CmpFoldText:
        out.b = cmpResult(nd.cmp, compareFolded(x.s, nd.fold, nd.k.s, nd.scratch));
        return true;
    case Op::Not:
        out.b = !x.b;
        return true;
    case Op::MatchConst:
        // With a fold over non-ASCII text, the text is fully folded first. Otherwise the fold,
        // possibly None, is passed to the pattern, which applies it while matching.
        if (nd.fold != Pattern::Fold::None && !isAscii(x.s))
            out.b = nd.pattern->matches(foldInto(x.s, nd.fold, nd.scratch));
        else
            out.b = nd.pattern->matches(x.s, nd.fold);
        return true;
    case Op::Match: {
        // The pattern comes from row data, so it is compiled for each row, and an invalid one
        // fails this row's evaluation.
        const Pattern p(y.s);
        if (!p.valid())
            return false;
        out.b = p.matches(x.s);
        return true;
    }
    case Op::Upper:
    case Op::Lower:
        out.s = foldInto(x.s, nd.op == Op::Upper ? Pattern::Fold::Upper : Pattern::Fold::Lower, nd.scratch);
        return true;
    case Op::Neg:
        if (x.type == VType::Real)
            out.d = -x.d;
        else
            out.dec = -x.dec;
        return true;
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
        return arithmetic(nd, x, y, out);
    case Op::Concat:
        // resize(0) empties the buffer but keeps its capacity for the next row.
        nd.scratch.resize(0);
        nd.scratch.append(x.s).append(y.s);
        out.s = nd.scratch;
        return true;
    case Op::String1:
    case Op::String2:
        return textOf(nd, x, y, out);
    case Op::DateOf:
    case Op::DateTimeOf:
    case Op::TimeOf:
        dateTimePart(nd, x, out);
        return true;
    case Op::DateTimeOf2:
        // A datetime is the date's day number times kMsPerDay plus the time's milliseconds, the
        // same encoding dateTimePart gives a date alone.
        out.i = x.i * bridge::kMsPerDay + y.i;
        return true;
    default:
        return false;
    }
}

bool ExpressionEvaluator::eval(int n, std::uint32_t row, Val& out) const
{
    const Node& nd = m_e.m_nodes[std::size_t(n)];
    // The type is set first so that every branch returns a value tagged with the node's type.
    out.type = nd.type;
    switch (nd.op) {
    case Op::Const:
        out = nd.k;
        return true;
    case Op::Column:
        return column(nd, row, out);
    case Op::Compute:
        return compute(nd, row, out);
    case Op::CmpColumnInt: {
        const ColumnStore& c = *nd.column;
        // A null cell makes the comparison null, as it would for any strict operator.
        out.null = c.isNull(row);
        // The constant is at the column's own scale; only a number's fraction has one of its own.
        if (!out.null)
            out.b = cmpResult(nd.cmp, compareNumbers(c.i64(row), c.scale(row), nd.constInt, 0));
        return true;
    }
    case Op::Today:
        out.null = false;
        // The date is read at each evaluation, which is why fold() leaves Today alone.
        out.i = QDate::currentDate().toJulianDay();
        return true;
    case Op::PageNumber:
    case Op::PageCount: {
        const int number = nd.op == Op::PageNumber ? m_e.m_scope->pageNumber() : m_e.m_scope->pageCount();
        // A page number below 1 reads as null.
        out.null = number < 1;
        out.dec = rt::Decimal::fromInt64(number);
        return true;
    }
    case Op::And:
    case Op::Or:
        return logical(nd, row, out);
    case Op::IsNull: {
        Val x;
        if (!eval(nd.a, row, x))
            return false;
        out.null = false;
        // IsNull is itself never null and never looks at x's value.
        out.b = x.null;
        return true;
    }
    default:
        break;
    }
    // Every other operator is strict: a null operand makes the result null.
    Val x;
    if (!eval(nd.a, row, x))
        return false;
    if (nd.b < 0) {
        out.null = x.null;
        return out.null || apply(nd, x, x, out); // a unary operator reads its one operand only
    }
    Val y;
    if (!eval(nd.b, row, y))
        return false;
    // When either operand is null, apply is not called, so operator code never sees a null.
    out.null = x.null || y.null;
    return out.null || apply(nd, x, y, out);
}

bool ExpressionEvaluator::arithmetic(const Node& nd, const Val& x, const Val& y, Val& out) const
{
    if (nd.type == VType::Real) {
        // A Real node may have one Number operand, which is converted to double here.
        const double xd = x.type == VType::Real ? x.d : x.dec.toDouble();
        const double yd = y.type == VType::Real ? y.d : y.dec.toDouble();
        out.d = nd.op == Op::Add ? xd + yd
            : nd.op == Op::Sub   ? xd - yd
            : nd.op == Op::Mul   ? xd * yd
                                 : xd / yd;
        return true;
    }
    try {
        out.dec = nd.op == Op::Add ? x.dec + y.dec
            : nd.op == Op::Sub     ? x.dec - y.dec
            : nd.op == Op::Mul     ? x.dec * y.dec
                                   : x.dec / y.dec;
    } catch (...) { // overflow or division by zero: the evaluation fails
        return false;
    }
    return true;
}

// String(x) and String(x, format); `format` is read only for the second.
bool ExpressionEvaluator::textOf(const Node& nd, const Val& x, const Val& format, Val& out) const
{
    // Only String2 reads the format. String1 gets an empty one, so a text is returned as it is,
    // without a copy.
    const QStringView fmt = nd.op == Op::String2 ? format.s : QStringView();
    switch (x.type) {
    case VType::Text:
        if (fmt.isEmpty()) {
            out.s = x.s;
            return true;
        }
        // Each formatted result lives in the node's scratch buffer and is replaced on the next
        // evaluation of this node.
        nd.scratch = bridge::textOf(x.s, fmt);
        break;
    case VType::Number:
        nd.scratch = bridge::textOf(x.dec, fmt);
        break;
    case VType::Real:
        nd.scratch = bridge::textOf(x.d, fmt);
        break;
    case VType::Date:
        nd.scratch = bridge::textOf(QDate::fromJulianDay(x.i), fmt);
        break;
    case VType::DateTime:
        nd.scratch = bridge::textOf(bridge::decodeDateTime(x.i), fmt);
        break;
    case VType::Time:
        nd.scratch = bridge::textOf(QTime::fromMSecsSinceStartOfDay(int(x.i)), fmt);
        break;
    case VType::Bool:
        nd.scratch = x.b ? QStringLiteral("true") : QStringLiteral("false");
        break;
    }
    out.s = nd.scratch;
    return true;
}

// Date(x), DateTime(x) and Time(x) of a text, a date or a datetime.
void ExpressionEvaluator::dateTimePart(const Node& nd, const Val& x, Val& out) const
{
    if (x.type == VType::Text) {
        // Text that is no date reads as null: the comparison it feeds is then not true.
        if (nd.op == Op::DateOf) {
            const auto d = bridge::readDate(x.s);
            out.null = !d;
            // 0 is only a filler; out.null marks the value as absent.
            out.i = d ? d->toJulianDay() : 0;
        } else if (nd.op == Op::DateTimeOf) {
            const auto d = bridge::readDateTime(x.s);
            out.null = !d;
            out.i = d ? bridge::encodeDateTime(*d) : 0;
        } else {
            const auto t = bridge::readTime(x.s);
            out.null = !t;
            out.i = t ? t->msecsSinceStartOfDay() : 0;
        }
        return;
    }
    // out.null is already false, set by eval for non-null operands. A value of the target's own
    // type passes through unchanged, and a date becomes the start of that day as a datetime.
    const bool fromDateTime = x.type == VType::DateTime;
    if (nd.op == Op::DateOf)
        out.i = fromDateTime ? bridge::decodeDateTime(x.i).date().toJulianDay() : x.i;
    else if (nd.op == Op::DateTimeOf)
        out.i = fromDateTime ? x.i : x.i * bridge::kMsPerDay;
    else
        out.i = fromDateTime ? bridge::decodeDateTime(x.i).time().msecsSinceStartOfDay() : x.i;
}

bool ExpressionEvaluator::compare(const Val& x, const Val& y, int& c)
{
    switch (x.type) {
    case VType::Text:
        c = compareCodePoints(x.s, y.s);
        return true;
    case VType::Number:
        // Number against Real compares as doubles; two Numbers compare exactly as decimals.
        if (y.type == VType::Real) {
            const double xd = x.dec.toDouble();
            c = xd < y.d ? -1 : (xd > y.d ? 1 : 0);
        } else {
            const auto o = x.dec <=> y.dec;
            c = o < 0 ? -1 : (o > 0 ? 1 : 0);
        }
        return true;
    case VType::Real: {
        const double yd = y.type == VType::Real ? y.d : y.dec.toDouble();
        c = x.d < yd ? -1 : (x.d > yd ? 1 : 0);
        return true;
    }
    case VType::Date:
    case VType::DateTime:
    case VType::Time:
        // Dates, datetimes and times are all integers in their own units, so a plain integer
        // comparison orders them.
        c = rt::threeWay(x.i, y.i);
        return true;
    case VType::Bool:
        // false orders before true.
        c = int(x.b) - int(y.b);
        return true;
    }
    return false;
}

} // namespace grid
