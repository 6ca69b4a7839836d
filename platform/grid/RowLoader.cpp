#include "platform/grid/RowLoader.h"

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
        m_stores.push_back(&grid.m_columns[std::size_t(c)]);
        m_kinds.push_back(m_ok ? cursor.columnKind(c) : sql::ColumnKind::Unknown);
    }
}

bool RowLoader::loadAll()
{
    if (!m_ok)
        return false;
    auto& primary = m_grid.m_buffers[0];
    while (m_cursor.next()) {
        m_row = m_grid.newStorageRow();
        for (int c = 0; c < int(m_stores.size()); ++c)
            if (!loadValue(c)) {
                if (m_error.isEmpty())
                    m_error = QStringLiteral("Row %1: the value of column %2 does not convert to %3")
                                  .arg(primary.size() + 1)
                                  .arg(m_grid.columnName(c + 1), m_stores[std::size_t(c)]->type().text());
                return false;
            }
        primary.push_back(m_row);
    }
    return !m_cursor.failed();
}

bool RowLoader::loadValue(int column)
{
    ColumnStore& store = *m_stores[std::size_t(column)];
    const sql::ColumnKind kind = m_kinds[std::size_t(column)];
    const ColumnType t = store.type();
    // Values read as text ask whether they are null only when the text is empty: one call to
    // the backend per value instead of two.
    const bool asText = t.kind == ColKind::Char || t.kind == ColKind::Date || t.kind == ColKind::DateTime
        || (t.kind == ColKind::Decimal && kind != sql::ColumnKind::Integer && kind != sql::ColumnKind::Real);
    std::string_view text;
    if (asText) {
        text = m_cursor.utf8(column);
        if (text.empty() && m_cursor.isNull(column))
            return true; // newStorageRow made it null
    } else if (kind == sql::ColumnKind::Integer && t.kind == ColKind::Number) {
        // A null reads as 0: only a 0 needs the second question.
        const std::int64_t v = m_cursor.toInt64(column);
        if (v != 0 || !m_cursor.isNull(column))
            store.setI64(m_row, v);
        return true;
    } else if (m_cursor.isNull(column)) {
        return true;
    }
    switch (t.kind) {
    case ColKind::Number:
        if (kind == sql::ColumnKind::Integer) {
            store.setI64(m_row, m_cursor.toInt64(column));
            return true;
        }
        break;
    case ColKind::Decimal: {
        if (kind == sql::ColumnKind::Integer && t.size == 0) {
            store.setI64(m_row, m_cursor.toInt64(column));
            return true;
        }
        if (!asText)
            break;
        std::int64_t m = 0;
        if (plainDecimal(text, t.size, m)) {
            store.setI64(m_row, m);
            return true;
        }
        break;
    }
    case ColKind::Real:
        if (kind == sql::ColumnKind::Integer || kind == sql::ColumnKind::Real) {
            store.setReal(m_row, m_cursor.toDouble(column));
            return true;
        }
        break;
    case ColKind::Char: {
        const std::string_view s = text;
        // ASCII (the usual case) widens in place; other texts take the UTF-8 decoder.
        m_scratch.resize(s.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            const auto ch = static_cast<unsigned char>(s[i]);
            if (ch >= 0x80)
                return store.setText(m_row, QString::fromUtf8(s.data(), qsizetype(s.size())));
            m_scratch[i] = char16_t(ch);
        }
        return store.setText(m_row, QStringView(m_scratch.data(), qsizetype(m_scratch.size())));
    }
    case ColKind::Date: {
        const std::string_view s = text;
        if (s.size() == 10 || (s.size() >= 19 && (s[10] == ' ' || s[10] == 'T') && isoTime(s, 11) >= 0)) {
            if (const std::int64_t day = isoDay(s); day >= 0) {
                store.setI64(m_row, day);
                return true;
            }
        }
        break;
    }
    case ColKind::DateTime: {
        const std::string_view s = text;
        const std::int64_t day = s.size() >= 10 ? isoDay(s) : -1;
        if (day >= 0 && s.size() == 10) {
            store.setI64(m_row, day * bridge::kMsPerDay);
            return true;
        }
        if (day >= 0 && s.size() >= 19 && (s[10] == ' ' || s[10] == 'T')) {
            if (const std::int64_t ms = isoTime(s, 11); ms >= 0) {
                store.setI64(m_row, day * bridge::kMsPerDay + ms);
                return true;
            }
        }
        break;
    }
    case ColKind::Time:
        break;
    }
    return slowValue(column);
}

// Kinds the direct readers do not cover: the value as text, read as the run time reads it.
bool RowLoader::slowValue(int column)
{
    const QVariant v = m_cursor.value(column);
    rt::Value value;
    switch (v.typeId()) {
    case QMetaType::LongLong: value = rt::Value::fromLongLong(v.toLongLong()); break;
    case QMetaType::Double: value = rt::Value::fromDouble(v.toDouble()); break;
    case QMetaType::Bool: value = rt::Value::fromLongLong(v.toBool() ? 1 : 0); break;
    case QMetaType::QDate: value = rt::Value::fromDate(v.toDate()); break;
    case QMetaType::QDateTime: value = rt::Value::fromDateTime(v.toDateTime()); break;
    case QMetaType::QTime: value = rt::Value::fromTime(v.toTime()); break;
    default: value = rt::Value::fromString(v.toString()); break;
    }
    if (value.isNull())
        return false; // a date text the readers refused
    return m_grid.storeValue(*m_stores[std::size_t(column)], m_row, value);
}

} // namespace grid
