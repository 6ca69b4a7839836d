#include "platform/grid/RowLoader_p.h"

#include "platform/grid/CoreBridge.h"
#include "platform/grid/DataGrid_p.h"

#include "platform/core/Decimal.h"

#include <QDate>
#include <QStringDecoder>

namespace grid {

namespace {

// The parsers below read the text a byte at a time (see the text case of loadValue) and test
// the fixed places of a date or time all at once: one branch for the usual, valid value.

// The digit at p as a number; above 9 for any other character.
inline unsigned digitAt(const char* p)
{
    return unsigned(static_cast<unsigned char>(*p)) - unsigned('0');
}

// "YYYY-MM-DD" in the first ten characters at p (years 1..9999): the Julian day, or -1.
inline std::int64_t isoDay(const char* p)
{
    const unsigned y0 = digitAt(p), y1 = digitAt(p + 1), y2 = digitAt(p + 2), y3 = digitAt(p + 3);
    const unsigned m0 = digitAt(p + 5), m1 = digitAt(p + 6), d0 = digitAt(p + 8), d1 = digitAt(p + 9);
    if ((y0 > 9) | (y1 > 9) | (y2 > 9) | (y3 > 9) | (m0 > 9) | (m1 > 9) | (d0 > 9) | (d1 > 9) | (p[4] != '-')
        | (p[7] != '-'))
        return -1;
    const int y = int(y0 * 1000 + y1 * 100 + y2 * 10 + y3), m = int(m0 * 10 + m1), d = int(d0 * 10 + d1);
    static constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if ((y < 1) | (m < 1) | (m > 12) | (d < 1))
        return -1;
    if (d > kDays[m - 1]) {
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        if (!(m == 2 && d == 29 && leap))
            return -1;
    }
    // Gregorian date to Julian day number (the proleptic calendar QDate uses).
    const int a = (14 - m) / 12;
    const std::int64_t yy = std::int64_t(y) + 4800 - a;
    const int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

// "HH:MM:SS[.f{1,3}]" from `at` to the end: milliseconds, or -1. The caller has made sure that
// the eight characters of "HH:MM:SS" are there.
inline std::int64_t isoTimeMs(std::string_view s, std::size_t at)
{
    const char* p = s.data() + at;
    const unsigned h0 = digitAt(p), h1 = digitAt(p + 1), m0 = digitAt(p + 3), m1 = digitAt(p + 4);
    const unsigned s0 = digitAt(p + 6), s1 = digitAt(p + 7);
    if ((h0 > 9) | (h1 > 9) | (m0 > 9) | (m1 > 9) | (s0 > 9) | (s1 > 9) | (p[2] != ':') | (p[5] != ':'))
        return -1;
    const unsigned h = h0 * 10 + h1, mi = m0 * 10 + m1, se = s0 * 10 + s1;
    if ((h > 23) | (mi > 59) | (se > 59))
        return -1;
    std::int64_t ms = std::int64_t((h * 60 + mi) * 60 + se) * 1000;
    std::size_t i = at + 8;
    if (i == s.size())
        return ms;
    if (s[i] != '.' || i + 1 == s.size() || s.size() - i - 1 > 3)
        return -1;
    int frac = 0, n = 0;
    for (++i; i < s.size(); ++i, ++n) {
        const unsigned digit = digitAt(s.data() + i);
        if (digit > 9)
            return -1;
        frac = frac * 10 + int(digit);
    }
    return ms + frac * std::int64_t(rt::kPowersOfTen[std::size_t(3 - n)]);
}

// A plain decimal text ("-12.345") as a mantissa of `scale` fraction digits, rounded half away
// from zero; false for anything else (exponents, blanks, more than 18 digits kept).
inline bool plainDecimal(std::string_view s, int scale, std::int64_t& out)
{
    const char* p = s.data();
    const char* const end = p + s.size();
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    const char* const whole = p;
    std::uint64_t m = 0; // wraps harmlessly on too many digits, which are refused below
    for (; p != end && digitAt(p) <= 9; ++p)
        m = m * 10 + digitAt(p);
    const auto wholeDigits = int(p - whole);
    bool anyDigit = wholeDigits > 0, roundUp = false;
    int frac = 0;
    if (p != end && *p == '.') {
        const char* const point = ++p;
        for (; p != end && frac < scale && digitAt(p) <= 9; ++p, ++frac)
            m = m * 10 + digitAt(p);
        if (p != end && digitAt(p) <= 9) {
            roundUp = *p >= '5';
            for (++p; p != end && digitAt(p) <= 9; ++p) { }
        }
        anyDigit = anyDigit || p != point;
    }
    if (p != end || !anyDigit || scale > 18 || wholeDigits + scale > 18)
        return false;
    m = m * std::uint64_t(rt::kPowersOfTen[std::size_t(scale - frac)]) + (roundUp ? 1 : 0);
    out = negative ? -std::int64_t(m) : std::int64_t(m);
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
        ColumnStore& store = grid.m_rows->columns[std::size_t(c)];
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
        // The text goes straight into the column's pool: widened byte by byte when it is ASCII (the
        // usual case), else decoded there (UTF-16 never needs more units than UTF-8 has bytes).
        // The bytes are read one at a time on purpose: the database has only just copied them with
        // overlapping wide stores, and a wide load across two such stores waits until every store
        // before it has reached the cache, our own stores to the column arrays included (that
        // wait took more time than the rest of the row).
        const auto length = std::uint32_t(s.size());
        char16_t* out = store.pushTextSlot(length);
        if (!out)
            return false;
        const volatile char* in = s.data();
        unsigned high = 0;
        for (std::uint32_t i = 0; i < length; ++i) {
            const auto ch = static_cast<unsigned char>(in[i]);
            high |= ch;
            out[i] = char16_t(ch);
        }
        if (high >= 0x80) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            QChar* end = utf8.appendToBuffer(
                reinterpret_cast<QChar*>(out), QByteArrayView(s.data(), qsizetype(length)));
            store.shortenLastText(std::uint32_t(reinterpret_cast<char16_t*>(end) - out));
        }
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
        if (s.size() == 10 || (s.size() >= 19 && (s[10] == ' ' || s[10] == 'T') && isoTimeMs(s, 11) >= 0)) {
            if (const std::int64_t day = isoDay(s.data()); day >= 0) {
                store.pushI64(day);
                return true;
            }
        }
        break;
    case Read::DateTimeText: {
        const std::int64_t day = s.size() >= 10 ? isoDay(s.data()) : -1;
        if (day >= 0 && s.size() == 10) {
            store.pushI64(day * bridge::kMsPerDay);
            return true;
        }
        if (day >= 0 && s.size() >= 19 && (s[10] == ' ' || s[10] == 'T')) {
            if (const std::int64_t ms = isoTimeMs(s, 11); ms >= 0) {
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
    auto& primary = m_grid.m_rows->buffers[0];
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
