#pragma once
// One column of the grid's row store, held by type: whole numbers, decimal mantissas (scaled
// to the column's fraction digits) and datetimes (milliseconds from Julian day 0, no time zone)
// in an int64 array; dates (Julian day) and times (milliseconds after midnight) in an int32 array; reals in a
// double array; texts as (offset, length) pairs into one UTF-16 pool. A bit array marks nulls, so "" stays
// distinct from null. A row is an index into every column of its table; rows never move in storage, the
// buffers hold row indexes.
//
// A number column ("number", ColumnType::fractions) keeps a fraction as a decimal: the int64 is
// the mantissa and a byte per row the scale (fraction digits, at most kMaxNumberScale), so the
// value is mantissa / 10^scale. The scale bytes exist only once a row holds a fraction: a column
// of whole numbers (every retrieval of keys and counts) costs nothing more.
//
// Replacing a text appends it to the pool; the old characters are reclaimed when the table is
// reset. Limits: 2^32 - 1 rows, 2^32 - 1 pool characters (appends beyond that fail).

#include "platform/grid/ColumnType.h"
#include "platform/grid/PodBuffer_p.h"

#include <QString>
#include <QStringView>

#include <cstdint>

namespace grid {

class ColumnStore {
public:
    static constexpr std::uint64_t kMaxPoolChars = 0xFFFFFFFFull;
    static constexpr int kMaxNumberScale = 18;

    explicit ColumnStore(ColumnType type = {});

    const ColumnType& type() const { return m_type; }
    std::uint32_t size() const { return m_size; }

    void appendNull();
    // Appending a value as a new row: what a retrieval does for each value it reads.
    void pushNull() { appendNull(); }
    void pushI64(std::int64_t v)
    {
        growNulls();
        if (!m_scales.empty())
            m_scales.push_back(0);
        if (m_narrow)
            m_ints32.push_back(std::int32_t(v));
        else
            m_ints.push_back(v);
    }
    void pushReal(double v)
    {
        growNulls();
        m_reals.push_back(v);
    }
    // Room for a text of `length` characters in a new row, for the caller to write in place;
    // nullptr (and no row) when the pool is full.
    char16_t* pushTextSlot(std::uint32_t length)
    {
        const std::uint64_t start = m_pool.size();
        if (start + length > kMaxPoolChars)
            return nullptr;
        growNulls();
        m_spans.push_back({ std::uint32_t(start), length });
        m_pool.resize(start + length);
        return m_pool.data() + start;
    }
    // Cuts the text of the last row, just written through pushTextSlot, to its first `length`
    // characters, giving the rest of its slot back to the pool.
    void shortenLastText(std::uint32_t length)
    {
        Span& last = m_spans[m_size - 1];
        m_pool.resize(last.offset + length);
        last.length = length;
    }
    void reserve(std::uint32_t rows, std::uint64_t poolChars = 0);
    void clear();
    // Empties the column but keeps its memory, for a reload of about as many rows: memory the
    // process already touched is filled again far faster than new memory.
    void clearKeepingCapacity();
    void squeeze(); // gives back spare capacity (after a load)

    bool isNull(std::uint32_t r) const { return (m_nulls[r >> 6] >> (r & 63)) & 1u; }
    std::int64_t i64(std::uint32_t r) const { return m_narrow ? std::int64_t(m_ints32[r]) : m_ints[r]; }
    // Fraction digits of row r's number (0: i64 is the whole value).
    int scale(std::uint32_t r) const { return m_scales.empty() ? 0 : m_scales[r]; }
    double real(std::uint32_t r) const { return m_reals[r]; }
    QStringView text(std::uint32_t r) const
    {
        const Span s = m_spans[r];
        return QStringView(m_pool.data() + s.offset, qsizetype(s.length));
    }

    void setNull(std::uint32_t r);
    void setI64(std::uint32_t r, std::int64_t v);
    // A number of `scale` fraction digits (0..kMaxNumberScale): mantissa / 10^scale.
    void setNumber(std::uint32_t r, std::int64_t mantissa, int scale);
    void setReal(std::uint32_t r, double v);
    bool setText(std::uint32_t r, QStringView v); // false when the pool is full
    // Copies row `from` of `other` (same type) into row r.
    bool copyFrom(std::uint32_t r, const ColumnStore& other, std::uint32_t from);

    // Bytes held for values (capacity, not size: what the process really keeps).
    std::size_t bytes() const;

private:
    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };
    void markNull(std::uint32_t r, bool null);
    // One more row, not null; the caller appends its value.
    void growNulls()
    {
        if ((m_size & 63) == 0)
            m_nulls.push_back(0);
        ++m_size;
    }

    ColumnType m_type;
    std::uint32_t m_size = 0;
    PodBuffer<std::uint64_t> m_nulls;
    bool m_narrow = false; // dates and times fit 32 bits
    PodBuffer<std::int64_t> m_ints;
    PodBuffer<std::int32_t> m_ints32;
    PodBuffer<std::uint8_t> m_scales; // empty until a row holds a fraction, then one per row
    PodBuffer<double> m_reals;
    PodBuffer<Span> m_spans;
    PodBuffer<char16_t> m_pool;
};

// Order of two numbers given as mantissa and scale (<0, 0, >0), exact.
int compareScaledNumbers(std::int64_t a, int aScale, std::int64_t b, int bScale);
inline int compareNumbers(std::int64_t a, int aScale, std::int64_t b, int bScale)
{
    if (aScale == bScale) // the usual case: whole numbers, or one column's decimals
        return a < b ? -1 : (a > b ? 1 : 0);
    return compareScaledNumbers(a, aScale, b, bScale);
}
// The largest whole number not above mantissa / 10^scale.
std::int64_t floorNumber(std::int64_t mantissa, int scale);

} // namespace grid
