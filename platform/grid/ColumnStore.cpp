/*
 * Implements one typed column: rows are appended during a load and then addressed by index with
 * the set functions, which write the typed array and clear the row's null bit. Null bits are
 * packed 64 to a word. Whether a number column uses the 32-bit or the 64-bit array is fixed at
 * construction. The per-row scale bytes appear on the first fractional setNumber. Text writes only
 * ever append to the pool.
 */
#include "platform/grid/ColumnStore_p.h"

#include "platform/core/Decimal.h"

#include <algorithm>

namespace grid {

static_assert(ColumnStore::kMaxNumberScale < 19, "a scaled number's power of ten fits 64 bits");

int compareScaledNumbers(std::int64_t a, int aScale, std::int64_t b, int bScale)
{
    // Both at the larger scale: at most 19 + 18 digits, inside 128 bits.
    const int scale = std::max(aScale, bScale);
    // Widening to 128 bits before multiplying avoids overflow, since a mantissa times 10^18 can
    // exceed int64. Example: 125 at scale 2 (1.25) against 13 at scale 1 (1.3) gives x=125 and
    // y=130, so the answer is -1.
    const rt::Int128 x = rt::Int128(a) * std::int64_t(rt::kPowersOfTen[std::size_t(scale - aScale)]);
    const rt::Int128 y = rt::Int128(b) * std::int64_t(rt::kPowersOfTen[std::size_t(scale - bScale)]);
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::int64_t floorNumber(std::int64_t mantissa, int scale)
{
    if (scale == 0)
        return mantissa;
    const std::int64_t p = std::int64_t(rt::kPowersOfTen[std::size_t(scale)]);
    const std::int64_t q = mantissa / p;
    // Division truncates toward zero, so a negative remainder means the floor is one lower.
    // Mantissa -125 at scale 2 gives q=-1 and remainder -25, so the result is -2, the floor of
    // -1.25.
    return (mantissa % p < 0) ? q - 1 : q;
}

ColumnStore::ColumnStore(ColumnType type)
    : m_type(type)
    , m_narrow(type.storage() == ColStorage::Int32)
{
}

void ColumnStore::reserve(std::uint32_t rows, std::uint64_t poolChars)
{
    // One 64-bit word of null bits per 64 rows, rounded up: 65 rows need 2 words.
    m_nulls.reserve((rows + 63) / 64);
    switch (m_type.storage()) {
    case ColStorage::Text:
        m_spans.reserve(rows);
        m_pool.reserve(poolChars);
        break;
    case ColStorage::Real:
        m_reals.reserve(rows);
        break;
    case ColStorage::Int32:
        m_ints32.reserve(rows);
        break;
    case ColStorage::Int64:
        m_ints.reserve(rows);
        break;
    }
}

void ColumnStore::appendNull()
{
    const std::uint32_t r = m_size++;
    // A fresh word is added when the row index starts a new group of 64.
    if ((r & 63) == 0)
        m_nulls.push_back(0);
    m_nulls[r >> 6] |= std::uint64_t(1) << (r & 63);
    switch (m_type.storage()) {
    case ColStorage::Text:
        m_spans.push_back({ 0, 0 });
        break;
    case ColStorage::Real:
        m_reals.push_back(0.0);
        break;
    case ColStorage::Int32:
    case ColStorage::Int64:
        if (m_narrow)
            m_ints32.push_back(0);
        else
            m_ints.push_back(0);
        // Once scale bytes exist there must be one per row, so every appended row adds a byte.
        if (!m_scales.empty())
            m_scales.push_back(0);
        break;
    }
}

void ColumnStore::clear()
{
    m_size = 0;
    m_nulls.release();
    m_ints.release();
    m_ints32.release();
    m_scales.release();
    m_reals.release();
    m_spans.release();
    m_pool.release();
}

void ColumnStore::clearKeepingCapacity()
{
    m_size = 0;
    m_nulls.clear();
    m_ints.clear();
    m_ints32.clear();
    m_scales.clear();
    m_reals.clear();
    m_spans.clear();
    m_pool.clear();
}

void ColumnStore::squeeze()
{
    // realloc shrinks in place: no copy.
    m_nulls.shrink_to_fit();
    m_ints.shrink_to_fit();
    m_ints32.shrink_to_fit();
    m_scales.shrink_to_fit();
    m_reals.shrink_to_fit();
    m_spans.shrink_to_fit();
    m_pool.shrink_to_fit();
}

void ColumnStore::markNull(std::uint32_t r, bool null)
{
    // Row r is bit r&63 of word r>>6; row 70, for example, is bit 6 of word 1.
    const std::uint64_t bit = std::uint64_t(1) << (r & 63);
    if (null)
        m_nulls[r >> 6] |= bit;
    else
        m_nulls[r >> 6] &= ~bit;
}

void ColumnStore::setNull(std::uint32_t r)
{
    markNull(r, true);
    // A null text also resets its span to (0,0), so text() returns an empty view; the old
    // characters stay in the pool until the column is cleared.
    if (m_type.isText())
        m_spans[r] = { 0, 0 };
}

void ColumnStore::setI64(std::uint32_t r, std::int64_t v)
{
    if (m_narrow)
        m_ints32[r] = std::int32_t(v); // Julian days of years 1..9999 and ms of a day fit
    else
        m_ints[r] = v;
    // A whole value resets the scale left by an earlier fraction, which would otherwise divide the
    // new number.
    if (!m_scales.empty())
        m_scales[r] = 0;
    markNull(r, false);
}

void ColumnStore::setNumber(std::uint32_t r, std::int64_t mantissa, int scale)
{
    if (scale == 0) {
        setI64(r, mantissa);
        return;
    }
    // On the first fractional value, scale bytes are created for every existing row and set to 0,
    // so the earlier rows still read as whole numbers.
    if (m_scales.empty()) {
        m_scales.resize(m_size);
        std::fill_n(m_scales.data(), m_size, std::uint8_t(0));
    }
    m_ints[r] = mantissa;
    // Clamping keeps the scale within 0..18, the range the kPowersOfTen lookups and the
    // static_assert assume.
    m_scales[r] = std::uint8_t(std::clamp(scale, 0, kMaxNumberScale));
    markNull(r, false);
}

void ColumnStore::setReal(std::uint32_t r, double v)
{
    m_reals[r] = v;
    markNull(r, false);
}

bool ColumnStore::setText(std::uint32_t r, QStringView v)
{
    const std::uint64_t start = m_pool.size();
    // Refuses before growing when the new end would pass 2^32-1 characters, the largest end a
    // 32-bit span can reach; the row is then left unchanged.
    if (start + std::uint64_t(v.size()) > kMaxPoolChars)
        return false;
    // The text may come from this pool (a row copied within one grid): copy by offset after
    // growing, never from a pointer that the growth may have moved.
    const char16_t* src = reinterpret_cast<const char16_t*>(v.utf16());
    // The pointer comparison detects a view into this pool; if it is one, only its offset is kept,
    // because resize may move the pool.
    const bool inside = !m_pool.empty() && src >= m_pool.data() && src < m_pool.data() + m_pool.size();
    const std::size_t from = inside ? std::size_t(src - m_pool.data()) : 0;
    m_pool.resize(start + std::size_t(v.size()));
    std::copy_n(inside ? m_pool.data() + from : src, v.size(), m_pool.data() + start);
    m_spans[r] = { std::uint32_t(start), std::uint32_t(v.size()) };
    markNull(r, false);
    return true;
}

bool ColumnStore::copyFrom(std::uint32_t r, const ColumnStore& other, std::uint32_t from)
{
    // A null copies as a null whatever the column type.
    if (other.isNull(from)) {
        setNull(r);
        return true;
    }
    switch (m_type.storage()) {
    case ColStorage::Text:
        return setText(r, other.text(from));
    case ColStorage::Real:
        setReal(r, other.real(from));
        return true;
    case ColStorage::Int32:
    case ColStorage::Int64:
        // scale() is 0 for a source without scale bytes, and setNumber then takes the setI64 path.
        setNumber(r, other.i64(from), other.scale(from));
        return true;
    }
    return false;
}

std::size_t ColumnStore::bytes() const
{
    return m_nulls.capacity() * sizeof(std::uint64_t) + m_ints.capacity() * sizeof(std::int64_t)
        + m_ints32.capacity() * sizeof(std::int32_t) + m_scales.capacity()
        + m_reals.capacity() * sizeof(double) + m_spans.capacity() * sizeof(Span)
        + m_pool.capacity() * sizeof(char16_t);
}

} // namespace grid
