#include "platform/grid/RowLoader_p.h"

#include "platform/grid/CoreBridge.h"

#include <QDate>

namespace grid {

namespace {

int digitsAt(std::string_view s, std::size_t at, std::size_t n)
{
    if (at + n > s.size())
        return -1;
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// "YYYY-MM-DD" (years 1..9999): the Julian day, or -1.
std::int64_t isoDay(std::string_view s)
{
    const int y = digitsAt(s, 0, 4), m = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
    if (y < 1 || m < 1 || m > 12 || d < 1 || s[4] != '-' || s[7] != '-')
        return -1;
    static constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0))
        return -1;
    // Gregorian date to Julian day number (the proleptic calendar QDate uses).
    const int a = (14 - m) / 12;
    const std::int64_t yy = std::int64_t(y) + 4800 - a;
    const int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

// "HH:MM:SS[.f{1,3}]" from `at` to the end: milliseconds, or -1.
std::int64_t isoTime(std::string_view s, std::size_t at)
{
    const int h = digitsAt(s, at, 2), mi = digitsAt(s, at + 3, 2), se = digitsAt(s, at + 6, 2);
    if (h < 0 || mi < 0 || se < 0 || s[at + 2] != ':' || s[at + 5] != ':' || h > 23 || mi > 59 || se > 59)
        return -1;
    std::int64_t ms = ((h * 60 + mi) * 60 + se) * 1000;
    std::size_t i = at + 8;
    if (i == s.size())
        return ms;
    if (s[i] != '.' || i + 1 == s.size() || s.size() - i - 1 > 3)
        return -1;
    int frac = 0, n = 0;
    for (++i; i < s.size(); ++i, ++n) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        frac = frac * 10 + (s[i] - '0');
    }
    for (; n < 3; ++n)
        frac *= 10;
    return ms + frac;
}

// A plain decimal text ("-12.345") as a mantissa of `scale` fraction digits, rounded half away
// from zero; false for anything else (exponents, blanks, too many digits).
bool plainDecimal(std::string_view s, int scale, std::int64_t& out)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    if (i == s.size())
        return false;
    std::int64_t m = 0;
    int frac = -1, digits = 0;
    bool roundUp = false, anyDigit = false;
    for (; i < s.size(); ++i) {
        const char ch = s[i];
        if (ch == '.' && frac < 0) {
            frac = 0;
            continue;
        }
        if (ch < '0' || ch > '9')
            return false;
        anyDigit = true;
        if (frac >= 0 && frac >= scale) {
            if (frac == scale)
                roundUp = ch >= '5';
            ++frac;
            continue;
        }
        if (++digits > 18)
            return false;
        m = m * 10 + (ch - '0');
        if (frac >= 0)
            ++frac;
    }
    for (int f = frac < 0 ? 0 : std::min(frac, scale); f < scale; ++f) {
        if (++digits > 18)
            return false;
        m *= 10;
    }
    if (!anyDigit)
        return false;
    if (roundUp)
        ++m;
    out = negative ? -m : m;
    return true;
}

} // namespace

RowLoader::RowLoader(DataGrid& grid, sql::RowCursor& cursor)
    : m_grid(grid)
    , m_cursor(cursor)
{
    const int n = grid.columnCount();
    m_ok = cursor.columnCount() >= n;
    for (int c = 0; c < n; ++c) {
        ColumnStore& store = grid.m_columns[std::size_t(c)];
        const ColumnType t = store.type();
        const sql::ColumnKind kind = m_ok ? cursor.columnKind(c) : sql::ColumnKind::Unknown;
        const bool number = kind == sql::ColumnKind::Integer || kind == sql::ColumnKind::Real;
        Read read = Read::Other;
        switch (t.kind) {
        case ColKind::Number:
            if (kind == sql::ColumnKind::Integer)
                read = Read::Whole;
            break;
        case ColKind::Decimal:
            if (kind == sql::ColumnKind::Integer && t.size == 0)
                read = Read::WholeNullable;
            else if (!number)
                read = Read::DecimalText;
            break;
        case ColKind::Real:
            if (number)
                read = Read::Real;
            break;
        case ColKind::Char:
            read = Read::Text;
            break;
        case ColKind::Date:
            read = Read::DateText;
            break;
        case ColKind::DateTime:
            read = Read::DateTimeText;
            break;
        case ColKind::Time:
            break;
        }
        m_columns.push_back({ &store, read });
    }
}

// Appends the value of `column` to its store as row m_row. A value the direct readers do not
// take goes to slowValue.
// Inlined into the row loop: the call per value cost more than most values' work.
[[gnu::always_inline]] inline bool RowLoader::loadValue(int column)
{
    const Column& col = m_columns[std::size_t(column)];
    ColumnStore& store = *col.store;
    std::string_view text;
    switch (col.read) {
    case Read::Whole: {
        qint64 v = 0;
        if (m_cursor.toWhole(column, v)) {
            store.pushI64(v);
            return true;
        }
        if (m_cursor.isNull(column)) {
            store.pushNull();
            return true;
        }
        return slowValue(column); // a fraction (or text) in a column declared whole
    }
    case Read::WholeNullable:
        if (m_cursor.isNull(column))
            store.pushNull();
        else
            store.pushI64(m_cursor.toInt64(column));
        return true;
    case Read::Real:
        if (m_cursor.isNull(column))
            store.pushNull();
        else
            store.pushReal(m_cursor.toDouble(column));
        return true;
    case Read::Other:
        if (m_cursor.isNull(column)) {
            store.pushNull();
            return true;
        }
        return slowValue(column);
    case Read::Text:
    case Read::DecimalText:
    case Read::DateText:
    case Read::DateTimeText:
        // Values read as text ask whether they are null only when the text is empty: one call
        // to the backend per value instead of two.
        text = m_cursor.utf8(column);
        if (text.empty() && m_cursor.isNull(column)) {
            store.pushNull();
            return true;
        }
        break;
    }
    const std::string_view s = text;
    switch (col.read) {
    case Read::Text: {
        // ASCII (the usual case) widens straight into the column's pool; other texts take the
        // UTF-8 decoder.
        for (const char ch : s)
            if (static_cast<unsigned char>(ch) >= 0x80)
                return slowText(column, s);
        char16_t* out = store.pushTextSlot(std::uint32_t(s.size()));
        if (!out)
            return false;
        for (const char ch : s)
            *out++ = char16_t(static_cast<unsigned char>(ch));
        return true;
    }
    case Read::DecimalText: {
        std::int64_t m = 0;
        if (plainDecimal(s, store.type().size, m)) {
            store.pushI64(m);
            return true;
        }
        break;
    }
    case Read::DateText:
        if (s.size() == 10 || (s.size() >= 19 && (s[10] == ' ' || s[10] == 'T') && isoTime(s, 11) >= 0)) {
            if (const std::int64_t day = isoDay(s); day >= 0) {
                store.pushI64(day);
                return true;
            }
        }
        break;
    case Read::DateTimeText: {
        const std::int64_t day = s.size() >= 10 ? isoDay(s) : -1;
        if (day >= 0 && s.size() == 10) {
            store.pushI64(day * bridge::kMsPerDay);
            return true;
        }
        if (day >= 0 && s.size() >= 19 && (s[10] == ' ' || s[10] == 'T')) {
            if (const std::int64_t ms = isoTime(s, 11); ms >= 0) {
                store.pushI64(day * bridge::kMsPerDay + ms);
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return slowValue(column);
}

RowLoader::Step RowLoader::load(std::uint32_t rows)
{
    if (!m_ok)
        return Step::Failed;
    auto& primary = m_grid.m_buffers[0];
    const int n = int(m_columns.size());
    for (std::uint32_t done = 0; rows == 0 || done < rows; ++done) {
        if (!m_cursor.next())
            return m_cursor.failed() ? Step::Failed : Step::Done;
        m_row = m_grid.newRowMeta();
        for (int c = 0; c < n; ++c)
            if (!loadValue(c)) {
                if (m_error.isEmpty())
                    m_error
                        = QStringLiteral("Row %1: the value of column %2 does not convert to %3")
                              .arg(m_read + 1)
                              .arg(m_grid.columnName(c + 1), m_columns[std::size_t(c)].store->type().text());
                return Step::Failed;
            }
        primary.push_back(m_row);
        ++m_read;
    }
    return Step::More;
}

bool RowLoader::slowText(int column, std::string_view s)
{
    ColumnStore& store = *m_columns[std::size_t(column)].store;
    store.pushNull();
    return store.setText(m_row, QString::fromUtf8(s.data(), qsizetype(s.size())));
}

// Kinds the direct readers do not cover: the value as text, read as the run time reads it.
bool RowLoader::slowValue(int column)
{
    const QVariant v = m_cursor.value(column);
    rt::Value value;
    switch (v.typeId()) {
    case QMetaType::LongLong:
        value = rt::Value::fromLongLong(v.toLongLong());
        break;
    case QMetaType::Double:
        value = rt::Value::fromDouble(v.toDouble());
        break;
    case QMetaType::Bool:
        value = rt::Value::fromLongLong(v.toBool() ? 1 : 0);
        break;
    case QMetaType::QDate:
        value = rt::Value::fromDate(v.toDate());
        break;
    case QMetaType::QDateTime:
        value = rt::Value::fromDateTime(v.toDateTime());
        break;
    case QMetaType::QTime:
        value = rt::Value::fromTime(v.toTime());
        break;
    default:
        value = rt::Value::fromString(v.toString());
        break;
    }
    if (value.isNull())
        return false; // a date text the readers refused
    ColumnStore& store = *m_columns[std::size_t(column)].store;
    store.pushNull();
    return m_grid.storeValue(store, m_row, value);
}

} // namespace grid
