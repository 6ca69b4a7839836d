/*
 * Parses typed date and time text by hand into QDate and QTime. readDateTime trims blanks, caps
 * the length and hands the start of the text to readDate, which reads three numeric fields in the
 * workstation order. Whatever follows a run of blanks or one "T" goes to readTime. The public
 * readers share these helpers, so Date, DateTimeParts and DateTime accept exactly the same texts,
 * and Date keeps only the date of a text that also carries a time.
 */
#include "platform/core/DateTimeText.h"

#include "platform/core/DateFunctions.h"
#include "platform/core/ShortDateFormat.h"

namespace rt {

namespace {

constexpr int kTwoDigitYearPivot = 50; // 00-49 -> 2000-2049, 50-99 -> 1950-1999

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

QStringView trimBlanks(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.sliced(b, e - b);
}

// Reads up to maxDigits digits at pos; -1 when there is none or there are more.
int readField(QStringView text, qsizetype& pos, int maxDigits, int* digitCount = nullptr)
{
    int value = 0;
    int n = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        if (++n > maxDigits)
            return -1;
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
    }
    if (digitCount)
        *digitCount = n;
    return n == 0 ? -1 : value;
}

bool skipNonDigits(QStringView text, qsizetype& pos)
{
    const qsizetype start = pos;
    while (pos < text.size() && !isDigit(text[pos]))
        ++pos;
    return pos > start;
}

// The date at the start of text; pos ends after the third field.
std::optional<QDate> readDate(QStringView text, qsizetype& pos)
{
    pos = 0;
    int digits[3] = {};
    int fields[3] = {};
    // Every field after the first needs at least one separator and a digit after it, so "12/31"
    // and "12/31/" both fail.
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && (!skipNonDigits(text, pos) || pos >= text.size()))
            return std::nullopt;
        fields[i] = readField(text, pos, 4, &digits[i]);
        if (fields[i] < 0)
            return std::nullopt;
    }
    DateFieldOrder order = shortDateOrder();
    // A four-digit first field overrides the workstation order, so "2020-12-31" is read
    // year-month-day even on a day-month-year workstation.
    if (digits[0] == 4)
        order = DateFieldOrder::YearMonthDay;
    int y = 0, m = 0, d = 0, yearDigits = 0;
    switch (order) {
    case DateFieldOrder::MonthDayYear:
        m = fields[0], d = fields[1], y = fields[2], yearDigits = digits[2];
        if (digits[0] > 2 || digits[1] > 2)
            return std::nullopt;
        break;
    case DateFieldOrder::DayMonthYear:
        d = fields[0], m = fields[1], y = fields[2], yearDigits = digits[2];
        if (digits[0] > 2 || digits[1] > 2)
            return std::nullopt;
        break;
    case DateFieldOrder::YearMonthDay:
        y = fields[0], m = fields[1], d = fields[2], yearDigits = digits[0];
        if (digits[1] > 2 || digits[2] > 2)
            return std::nullopt;
        break;
    }
    // Only one- and two-digit years are pivoted. In month-day-year order "1/2/49" gives 2049-01-02
    // and "1/2/50" gives 1950-01-02, while "0049" stays year 49. "000" and "0000" give year 0 and
    // fail below.
    if (yearDigits <= 2)
        y += y < kTwoDigitYearPivot ? 2000 : 1900;
    if (y < 1)
        return std::nullopt;
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> readTime(QStringView text)
{
    qsizetype pos = 0;
    const int h = readField(text, pos, 2);
    if (h < 0 || pos >= text.size() || text[pos] != u':')
        return std::nullopt;
    ++pos;
    const int m = readField(text, pos, 2);
    if (m < 0)
        return std::nullopt;
    int s = 0;
    int ms = 0;
    if (pos < text.size() && text[pos] == u':') {
        ++pos;
        s = readField(text, pos, 2);
        if (s < 0)
            return std::nullopt;
        if (pos < text.size() && text[pos] == u'.') {
            ++pos;
            int n = 0;
            // Place values run 100, 10, 1 and then 0, so digits after the third add nothing:
            // ".1234" gives 123 ms. A seventh digit refuses the text.
            int scale = 100;
            while (pos < text.size() && isDigit(text[pos])) {
                if (++n > 6)
                    return std::nullopt;
                ms += (text[pos].unicode() - u'0') * scale;
                scale /= 10;
                ++pos;
            }
            if (n == 0)
                return std::nullopt;
        }
    }
    int hour = h;
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    // Whatever follows must be exactly AM or PM in any case, and the blanks before it are
    // optional. 12 AM maps to hour 0, 12 PM stays 12 and 1 PM becomes 13.
    if (pos < text.size()) {
        const QStringView suffix = text.sliced(pos);
        const bool am = suffix.compare(u"AM", Qt::CaseInsensitive) == 0;
        const bool pm = suffix.compare(u"PM", Qt::CaseInsensitive) == 0;
        if ((!am && !pm) || h < 1 || h > 12)
            return std::nullopt;
        hour = (h % 12) + (pm ? 12 : 0);
    }
    if (hour > 23 || m > 59 || s > 59)
        return std::nullopt;
    return QTime(hour, m, s, ms);
}

std::optional<DateAndTime> readDateTime(QStringView text)
{
    text = trimBlanks(text);
    // Requiring a leading digit refuses texts such as "T10:00" or "-1/2/3" before any field is
    // read.
    if (text.isEmpty() || text.size() > kMaxDateTimeTextLength || !isDigit(text[0]))
        return std::nullopt;
    qsizetype pos = 0;
    const auto date = readDate(text, pos);
    if (!date)
        return std::nullopt;
    if (pos == text.size())
        return DateAndTime { *date, QTime(0, 0) };
    // A "T" counts only when a digit follows it directly; otherwise at least one blank must
    // separate date and time. So "2020-12-31x" and "2020-12-31T" both fail.
    if (text[pos] == u'T' && pos + 1 < text.size() && isDigit(text[pos + 1])) {
        ++pos;
    } else {
        if (text[pos] != u' ')
            return std::nullopt;
        while (pos < text.size() && text[pos] == u' ')
            ++pos;
    }
    const auto time = readTime(text.sliced(pos));
    if (!time)
        return std::nullopt;
    return DateAndTime { *date, *time };
}

} // namespace

std::optional<QDate> Date(QStringView text)
{
    const auto dt = readDateTime(text);
    if (!dt)
        return std::nullopt;
    return dt->date;
}

std::optional<DateAndTime> DateTimeParts(QStringView text)
{
    return readDateTime(text);
}

std::optional<QDateTime> DateTime(QStringView text)
{
    const auto dt = readDateTime(text);
    if (!dt)
        return std::nullopt;
    return rt::DateTime(dt->date, dt->time);
}

std::optional<QTime> Time(QStringView text)
{
    text = trimBlanks(text);
    // Applies the same trimming and length cap as readDateTime but no leading-digit check;
    // readTime itself still needs a digit first.
    if (text.isEmpty() || text.size() > kMaxDateTimeTextLength)
        return std::nullopt;
    return readTime(text);
}

bool IsDate(QStringView text)
{
    return Date(text).has_value();
}

bool IsTime(QStringView text)
{
    return Time(text).has_value();
}

} // namespace rt
