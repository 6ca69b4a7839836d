#include "platform/grid/CoreBridge.h"

#include "platform/core/DateFunctions.h"
#include "platform/core/DateTimeText.h"
#include "platform/core/HiddenControls.h"
#include "platform/core/StringFormat.h"
#include "platform/core/TextFunctions.h"

#include <algorithm>

namespace grid::bridge {

QDateTime decodeDateTime(std::int64_t v)
{
    return rt::DateTime(decodeDate(v), decodeTime(v));
}

std::optional<QDate> readDate(QStringView text)
{
    return rt::Date(text);
}
std::optional<QDateTime> readDateTime(QStringView text)
{
    return rt::DateTime(text);
}
std::optional<QTime> readTime(QStringView text)
{
    return rt::Time(text);
}
std::optional<rt::Decimal> readDecimal(QStringView text)
{
    return rt::Decimal::parse(text);
}

QString textOf(const rt::Decimal& v, QStringView format)
{
    return format.isEmpty() ? rt::String(v) : rt::String(v, format);
}
QString textOf(double v, QStringView format)
{
    return format.isEmpty() ? rt::String(v) : rt::String(v, format);
}
QString textOf(const QDate& v, QStringView format)
{
    return format.isEmpty() ? rt::String(v) : rt::String(v, format);
}
QString textOf(const QDateTime& v, QStringView format)
{
    return format.isEmpty() ? rt::String(v) : rt::String(v, format);
}
QString textOf(const QTime& v, QStringView format)
{
    return format.isEmpty() ? rt::String(v) : rt::String(v, format);
}
QString textOf(QStringView v, QStringView format)
{
    return rt::String(rt::Value::fromString(v.toString()), format);
}

QString upper(QStringView text)
{
    return rt::Upper(text);
}
QString lower(QStringView text)
{
    return rt::Lower(text);
}

rt::Value nullOf(const ColumnType& t)
{
    return rt::Value::null(traitsOf(t.kind).nullType);
}

std::optional<rt::Value> valueFromText(const ColumnType& t, QStringView text)
{
    if (t.kind == ColKind::Char)
        return rt::Value::fromString(text.toString());
    if (text.trimmed().isEmpty())
        return nullOf(t);
    switch (t.kind) {
    case ColKind::Number:
    case ColKind::Decimal:
    case ColKind::Real: {
        const auto d = rt::Decimal::parse(text);
        if (!d)
            return std::nullopt;
        if (t.kind == ColKind::Real)
            return rt::Value::fromDouble(d->toDouble());
        return rt::Value::fromDecimal(*d);
    }
    case ColKind::Date:
        if (const auto d = rt::Date(text))
            return rt::Value::fromDate(*d);
        return std::nullopt;
    case ColKind::DateTime:
        if (const auto d = rt::DateTimeParts(text))
            return rt::Value::fromDateTime(d->date, d->time);
        return std::nullopt;
    case ColKind::Time:
        if (const auto d = rt::Time(text))
            return rt::Value::fromTime(*d);
        return std::nullopt;
    case ColKind::Char:
        break;
    }
    return std::nullopt;
}

std::optional<rt::Value> typedValue(const ColumnType& t, QStringView text)
{
    // An entry that shows nothing (a zero-width space, say) is as empty as one of blanks.
    if (!t.isText() && rt::showsNothing(text))
        return nullOf(t);
    std::optional<rt::Value> v = valueFromText(t, text);
    if (v && !v->isNull() && t.kind == ColKind::Number && !t.fractions) {
        const std::optional<rt::Decimal> d = v->toDecimal();
        if (!d || d->normalized().scale() > 0)
            return std::nullopt;
    }
    return v;
}

namespace {

bool breaksLine(QChar c)
{
    switch (c.unicode()) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x85: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// What becomes of the blanks and line breaks at one end of a text made one line.
enum class AtEnd : unsigned char {
    Line, // as inside the text: a line break is a blank, blanks stay
    Blanks, // the line breaks go, the blanks stay
    Nothing, // both go
};

// The text on one line: each line break inside it (a CR LF pair counting as one) is a blank, and
// the blanks and line breaks at its ends are kept or dropped as asked. A text of nothing but
// blanks and line breaks is both ends at once: the end that keeps less decides.
QString oneLine(QStringView text, AtEnd front, AtEnd back)
{
    const auto blankOrBreak = [](QChar c) { return c == u' ' || breaksLine(c); };
    qsizetype begin = 0;
    while (begin < text.size() && blankOrBreak(text[begin]))
        ++begin;
    qsizetype end = text.size();
    while (end > begin && blankOrBreak(text[end - 1]))
        --end;
    if (begin == text.size())
        front = std::max(front, back);
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const AtEnd rule = i < begin ? front : i >= end ? back : AtEnd::Line;
        if (!breaksLine(c)) {
            if (c != u' ' || rule != AtEnd::Nothing)
                line += c;
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (rule == AtEnd::Line)
            line += u' ';
    }
    return line;
}

} // namespace

QString entryText(const ColumnType& t, QStringView text)
{
    return t.isText() ? oneLine(text, AtEnd::Blanks, AtEnd::Blanks)
                      : oneLine(text, AtEnd::Nothing, AtEnd::Nothing);
}

QString pastedLine(QStringView text, bool startsEntry, bool endsEntry)
{
    return oneLine(rt::withoutHiddenControls(text), startsEntry ? AtEnd::Nothing : AtEnd::Line,
        endsEntry ? AtEnd::Nothing : AtEnd::Line);
}

qsizetype characterCount(QStringView text)
{
    qsizetype n = text.size();
    for (qsizetype i = 1; i < text.size(); ++i)
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            --n;
    return n;
}

} // namespace grid::bridge
