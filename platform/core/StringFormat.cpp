/*
 * Turns values into display text, either plain or through a run-time mask. Dates, times and
 * date-times go through formatDateTimeMask, which walks the mask and reads runs of the same
 * letter. Numbers are made Decimal and go through formatNumberMask, which picks a ;-separated
 * section, parses it into a NumberSection and renders the magnitude. "[General]" and "[ShortDate]"
 * are resolved before either, the latter from the process-wide short date setting. The Value
 * overloads dispatch on the value's type to these.
 */
#include "platform/core/StringFormat.h"

#include "platform/core/ShortDateFormat.h"

#include <charconv>
#include <cmath>

namespace rt {

namespace {

// Any date letter in a time's mask prints this date.
const QDate kDateOfATime(1900, 1, 1); // the date part a time of day is formatted with

// Text of a float or double: fixed notation, the fewest digits that read back the same.
template <class F> QString shortestFixed(F v)
{
    if (!std::isfinite(v))
        return std::isnan(v) ? QStringLiteral("NaN")
                             : (v < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity"));
    // The shortest fixed text of the smallest subnormal double runs to a little over 320
    // characters and the largest double has 309 digits, so 400 holds any finite value.
    char buffer[400];
    const auto res = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    // If the conversion fails, 17 significant digits in general form still read back as the same
    // double.
    if (res.ec != std::errc())
        return QString::number(double(v), 'g', 17);
    QString text = QString::fromLatin1(buffer, res.ptr - buffer);
    // Negative zero prints "-0"; it is shown as "0".
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

// Appends a number with at least minDigits digits, without a temporary string: date masks run
// once per displayed grid cell.
void appendNumber(QString& out, int v, int minDigits)
{
    // Negated before the digit loop, which works only on non-negative values.
    if (v < 0) { // years before 1 only
        out += u'-';
        v = -v;
    }
    char16_t digits[12];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0 && n < 12);
    // Digits are collected lowest first, and the padding goes in before them: 7 with minDigits 2
    // gives "07".
    for (int i = n; i < minDigits; ++i)
        out += u'0';
    while (n > 0)
        out += QChar(digits[--n]);
}

const char* const kMonthNames[] = { "January", "February", "March", "April", "May", "June", "July", "August",
    "September", "October", "November", "December" };
const char* const kDayNames[]
    = { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday" };

// The mask with "[ShortDate]" replaced by the workstation's format.
QString expandDisplayFormats(QStringView format)
{
    // The mask is cut before expansion, so the expanded text may be longer than the cap.
    QString mask = format.left(kMaxFormatLength).toString();
    const QString token = QStringLiteral("[shortdate]");
    qsizetype at = mask.indexOf(token, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        const QString shortDate = shortDateFormat();
        while (at >= 0) {
            mask.replace(at, token.size(), shortDate);
            // Searching resumes after the inserted format, so a format that itself holds the token
            // is not expanded again and the loop always ends.
            at = mask.indexOf(token, at + shortDate.size(), Qt::CaseInsensitive);
        }
    }
    return mask;
}

bool isGeneral(QStringView format)
{
    return format.compare(u"[general]", Qt::CaseInsensitive) == 0;
}

qsizetype runLength(QStringView mask, qsizetype i)
{
    // Letter case is ignored, so "Mm" is a run of 2.
    const QChar c = mask[i].toLower();
    qsizetype n = 1;
    while (i + n < mask.size() && mask[i + n].toLower() == c)
        ++n;
    return n;
}

// Index of the next date/time letter after position i, skipping literals; -1 when none.
QChar nextLetter(QStringView mask, qsizetype i)
{
    // Used by the minute rule: gives the next date or time letter, or a null QChar when none
    // follows.
    for (; i < mask.size(); ++i) {
        const QChar c = mask[i].toLower();
        if (c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u's')
            return c;
    }
    return QChar();
}

bool matchesAmPm(QStringView mask, qsizetype i, qsizetype* length)
{
    if (mask.sliced(i).startsWith(u"am/pm", Qt::CaseInsensitive)) {
        *length = 5;
        return true;
    }
    if (mask.sliced(i).startsWith(u"a/p", Qt::CaseInsensitive)) {
        *length = 3;
        return true;
    }
    return false;
}

QString formatDateTimeMask(QDate date, QTime time, QStringView mask)
{
    bool twelveHour = false;
    // The whole mask is scanned first because the hour letters may come before the marker, as in
    // "h:mm AM/PM".
    for (qsizetype i = 0; i < mask.size(); ++i) {
        qsizetype len = 0;
        if (matchesAmPm(mask, i, &len)) {
            twelveHour = true;
            break;
        }
    }

    QString out;
    out.reserve(mask.size() + 8);
    bool afterHour = false;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i];
        const QChar lc = c.toLower();
        qsizetype amPmLength = 0;
        // A trailing backslash copies nothing.
        if (c == u'\\') {
            if (i + 1 < mask.size())
                out += mask[i + 1];
            i += 2;
            continue;
        }
        if (c == u'"') {
            // An unclosed quote copies the rest of the mask.
            qsizetype end = mask.indexOf(u'"', i + 1);
            if (end < 0)
                end = mask.size();
            out += mask.sliced(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (matchesAmPm(mask, i, &amPmLength)) {
            const bool pm = time.hour() >= 12;
            QString marker = amPmLength == 5 ? (pm ? QStringLiteral("PM") : QStringLiteral("AM"))
                                             : (pm ? QStringLiteral("P") : QStringLiteral("A"));
            // The marker's case follows the mask's first letter: "am/pm" gives "pm", while "AM/PM"
            // or "A/p" gives upper case.
            if (c.isLower())
                marker = marker.toLower();
            out += marker;
            i += amPmLength;
            continue;
        }
        if (lc != u'y' && lc != u'm' && lc != u'd' && lc != u'h' && lc != u's' && lc != u'f') {
            out += c;
            ++i;
            continue;
        }
        const qsizetype n = runLength(mask, i);
        if (lc == u'y') {
            // Four or more y's print the full year padded to 4 digits ("0005"); fewer print the
            // last two digits, so 2024 under "yy" is "24".
            appendNumber(out, n >= 4 ? date.year() : date.year() % 100, n >= 4 ? 4 : 2);
            afterHour = false;
        } else if (lc == u'm') {
            // A run of one or two m's is a minute when it comes right after an hour with only
            // literals between, or when the next letter is s. So "h:mm" and "mm:ss" give minutes,
            // and "mm/dd" gives the month.
            const bool minute = n <= 2 && (afterHour || nextLetter(mask, i + n) == u's');
            if (minute)
                appendNumber(out, time.minute(), int(n));
            else if (n >= 4)
                out += QLatin1String(kMonthNames[date.month() - 1]);
            else if (n == 3)
                out += QLatin1String(kMonthNames[date.month() - 1]).left(3);
            else
                appendNumber(out, date.month(), int(n));
            afterHour = false;
        } else if (lc == u'd') {
            // QDate counts Monday as 1, matching the table's order.
            if (n >= 4)
                out += QLatin1String(kDayNames[date.dayOfWeek() - 1]);
            else if (n == 3)
                out += QLatin1String(kDayNames[date.dayOfWeek() - 1]).left(3);
            else
                appendNumber(out, date.day(), int(n));
            afterHour = false;
        } else if (lc == u'h') {
            int hour = time.hour();
            // Hour 0 shows as 12, and hour 13 as 1.
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            appendNumber(out, hour, n >= 2 ? 2 : 1);
            afterHour = true;
        } else if (lc == u's') {
            appendNumber(out, time.second(), n >= 2 ? 2 : 1);
            afterHour = false;
        } else { // fraction of a second
            // Milliseconds are written as six digits of microseconds and cut to the run length: 45
            // ms gives "045000", so "ff" shows "04".
            const QString micro = QString::number(time.msec() * 1000).rightJustified(6, u'0');
            out += micro.left(std::min<qsizetype>(n, 6));
        }
        i += n;
    }
    return out;
}

// --- number masks ---

struct NumberSection {
    QString prefix;
    QString suffix;
    // Count of '0' placeholders before the point.
    int minWhole = 0;
    // Position of the last '0' after the point: ".#0" gives 2, so a '#' before that '0' still
    // prints.
    int minFraction = 0;
    // Count of placeholders after the point; the value is rounded to this many places.
    int maxFraction = 0;
    bool grouping = false;
    // False when the section has no '#' or '0'; the section is then printed as literal text only.
    bool hasNumber = false;
    bool percent = false; // a "%" outside quotes shows the value times 100
};

bool isPlaceholder(QChar c)
{
    return c == u'#' || c == u'0';
}

// Drops unescaped quote marks and keeps the character after a backslash.
QString unquote(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size())
            out += text[++i];
        else if (text[i] != u'"')
            out += text[i];
    }
    return out;
}

bool hasPercentSign(QStringView text)
{
    // An escaped or quoted "%" is only text and does not scale the value.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\')
            ++i;
        else if (text[i] == u'"')
            quoted = !quoted;
        else if (text[i] == u'%' && !quoted)
            return true;
    }
    return false;
}

NumberSection parseSection(QStringView section)
{
    NumberSection s;
    s.percent = hasPercentSign(section);
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        if (isPlaceholder(section[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        s.prefix = unquote(section);
        return s;
    }
    s.hasNumber = true;
    // A point just before the first placeholder belongs to the number (".00").
    if (first > 0 && section[first - 1] == u'.')
        --first;
    s.prefix = unquote(section.left(first));
    s.suffix = unquote(section.sliced(last + 1));
    bool fraction = false;
    // Characters between placeholders other than ',' and '.' are dropped. For "#,##0.00" this
    // gives grouping, minWhole 1, maxFraction 2 and minFraction 2.
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = section[i];
        if (c == u'.') {
            fraction = true;
        } else if (c == u',') {
            // A comma after the point is ignored.
            if (!fraction)
                s.grouping = true;
        } else if (isPlaceholder(c)) {
            if (fraction) {
                ++s.maxFraction;
                if (c == u'0')
                    s.minFraction = s.maxFraction;
            } else if (c == u'0') {
                ++s.minWhole;
            }
        }
    }
    return s;
}

QString formatNumberSection(const Decimal& magnitudeValue, const NumberSection& s, bool negativeSign)
{
    if (!s.hasNumber)
        return s.prefix;
    // With "%", 0.125 is shown as 12.5 before rounding.
    const Decimal shown = s.percent ? magnitudeValue * Decimal::fromInt64(100) : magnitudeValue;
    const Decimal rounded = shown.round(s.maxFraction);
    const QString plain = rounded.toString(); // no sign: the caller passes the magnitude
    const qsizetype point = plain.indexOf(u'.');
    QString whole = point < 0 ? plain : plain.left(point);
    QString fraction = point < 0 ? QString() : plain.sliced(point + 1);
    while (fraction.size() < s.minFraction)
        fraction += u'0';
    // A lone zero is dropped when a fraction follows and no '0' is required before the point: 0.5
    // under "#.##" gives ".5".
    if (whole == u"0" && s.minWhole == 0 && !fraction.isEmpty())
        whole.clear();
    while (whole.size() < s.minWhole)
        whole.prepend(u'0');
    if (s.grouping) {
        // Commas go in every three digits from the right, so "1234567" becomes "1,234,567"; no
        // comma is ever inserted at position 0.
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, u',');
    }
    QString out;
    // The sign depends on the rounded value, so -0.004 under "0.00" prints "0.00" without "-".
    if (negativeSign && !rounded.isZero())
        out += u'-';
    out += s.prefix;
    out += whole;
    if (!fraction.isEmpty()) {
        out += u'.';
        out += fraction;
    }
    out += s.suffix;
    return out;
}

QList<QStringView> splitSections(QStringView mask)
{
    // A ';' inside quotes or after a backslash does not split.
    QList<QStringView> sections;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (mask[i] == u'\\') {
            ++i;
        } else if (mask[i] == u'"') {
            quoted = !quoted;
        } else if (mask[i] == u';' && !quoted) {
            sections.append(mask.sliced(start, i - start));
            start = i + 1;
        }
    }
    sections.append(mask.sliced(start));
    return sections;
}

QString formatNumberMask(const Decimal& v, QStringView mask)
{
    const QList<QStringView> sections = splitSections(mask);
    const Decimal magnitudeValue = v.sign() < 0 ? -v : v;
    // Zero takes the third section only when there are three; with two sections it uses the first.
    // A negative value in the second section gets no "-", so the mask supplies any sign.
    if (v.isZero() && sections.size() >= 3)
        return formatNumberSection(magnitudeValue, parseSection(sections[2]), false);
    if (v.sign() < 0 && sections.size() >= 2)
        return formatNumberSection(magnitudeValue, parseSection(sections[1]), false);
    return formatNumberSection(magnitudeValue, parseSection(sections[0]), v.sign() < 0);
}

} // namespace

QString String(qint64 v)
{
    return QString::number(v);
}

QString String(double v)
{
    return shortestFixed(v);
}

QString String(float v)
{
    return shortestFixed(v);
}

QString String(const Decimal& v)
{
    return v.toString();
}

QString String(QDate d)
{
    if (!d.isValid())
        return QString();
    return formatDateTimeMask(d, QTime(0, 0), shortDateFormat());
}

QString String(QTime t)
{
    if (!t.isValid())
        return QString();
    // Milliseconds are shown only when nonzero, so a whole-second time reads as "hh:mm:ss".
    return formatDateTimeMask(kDateOfATime, t, QStringView(t.msec() ? u"hh:mm:ss.fff" : u"hh:mm:ss"));
}

// Date and time are passed apart: a date-time is a wall-clock reading, printed as it reads
// whatever zone its QDateTime carries.
static QString dateTimeText(QDate date, QTime time)
{
    // Uses the same date format as String(QDate), followed by the time, so the date part of a
    // date-time reads like a plain date.
    const QString mask
        = shortDateFormat() + QString::fromUtf16(time.msec() ? u" hh:mm:ss.fff" : u" hh:mm:ss");
    return formatDateTimeMask(date, time, mask);
}

static QString dateTimeText(QDate date, QTime time, QStringView format)
{
    // "[General]" takes the plain date-time text, not a mask.
    if (isGeneral(format))
        return dateTimeText(date, time);
    return formatDateTimeMask(date, time, expandDisplayFormats(format));
}

QString String(const QDateTime& dt)
{
    if (!dt.date().isValid() || !dt.time().isValid())
        return QString();
    return dateTimeText(dt.date(), dt.time());
}

QString String(const Value& v)
{
    if (v.isNull())
        return QString();
    switch (v.type()) {
    case ValueType::String:
        return v.stringValue();
    case ValueType::Integer:
    case ValueType::Long:
    case ValueType::ULong:
    case ValueType::LongLong:
        return String(v.intValue());
    case ValueType::Decimal:
        return String(v.decimalValue());
    case ValueType::Double:
        return String(v.doubleValue());
    case ValueType::Real:
        return String(v.realValue());
    case ValueType::Boolean:
        return v.boolValue() ? QStringLiteral("true") : QStringLiteral("false");
    case ValueType::Date:
        return String(v.dateValue());
    case ValueType::Time:
        return String(v.timeValue());
    case ValueType::DateTime:
        return dateTimeText(v.dateValue(), v.timeValue());
    }
    return QString();
}

QString String(QDate d, QStringView format)
{
    if (!d.isValid())
        return QString();
    if (isGeneral(format))
        return String(d);
    return formatDateTimeMask(d, QTime(0, 0), expandDisplayFormats(format));
}

QString String(QTime t, QStringView format)
{
    if (!t.isValid())
        return QString();
    if (isGeneral(format))
        return String(t);
    return formatDateTimeMask(kDateOfATime, t, expandDisplayFormats(format));
}

QString String(const QDateTime& dt, QStringView format)
{
    if (!dt.date().isValid() || !dt.time().isValid())
        return QString();
    return dateTimeText(dt.date(), dt.time(), format);
}

QString String(const Decimal& v, QStringView format)
{
    if (isGeneral(format))
        return String(v);
    // The mask is capped here because number masks do not pass through expandDisplayFormats.
    return formatNumberMask(v, format.left(kMaxFormatLength));
}

QString String(double v, QStringView format)
{
    if (isGeneral(format))
        return String(v);
    // When the double has no decimal form, the format is ignored and the plain text is returned.
    const auto d = Decimal::fromDouble(v);
    if (!d)
        return String(v);
    return formatNumberMask(*d, format.left(kMaxFormatLength));
}

QString String(qint64 v, QStringView format)
{
    if (isGeneral(format))
        return String(v);
    return formatNumberMask(Decimal::fromInt64(v), format.left(kMaxFormatLength));
}

QString String(const Value& v, QStringView format)
{
    if (v.isNull())
        return QString();
    switch (v.type()) {
    case ValueType::String:
        return v.stringValue();
    case ValueType::Integer:
    case ValueType::Long:
    case ValueType::ULong:
    case ValueType::LongLong:
        return String(v.intValue(), format);
    case ValueType::Decimal:
        return String(v.decimalValue(), format);
    case ValueType::Double:
        return String(v.doubleValue(), format);
    case ValueType::Real:
        // Kept as a float for the plain text, since a float widened to double would print the
        // longer double digits (0.1f as 0.10000000149011612).
        if (isGeneral(format))
            return String(v.realValue());
        return String(double(v.realValue()), format);
    case ValueType::Boolean:
        // A boolean ignores the format.
        return String(v);
    case ValueType::Date:
        return String(v.dateValue(), format);
    case ValueType::Time:
        return String(v.timeValue(), format);
    case ValueType::DateTime:
        return dateTimeText(v.dateValue(), v.timeValue(), format);
    }
    return QString();
}

} // namespace rt
