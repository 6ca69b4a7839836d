/*
 * Indexes a scanner cache by copying each keyed row into flat arrays plus an open-addressed slot
 * table, then answers lookups from that copy. attach() registers the index as the store's change
 * observer; the overrides only set m_stale, and find() calls prepare(), so the next lookup
 * rebuilds. rebuild() walks rows in order and skips keys already present, which keeps the lowest
 * row of equal keys. lookup() probes linearly from the hash until it finds an empty slot.
 */
#include "ancestor/scanner/CacheIndex_p.h"

#include "platform/grid/DataGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// toKey holds values to the 32-bit range, so this value never collides with a real one.
constexpr std::int64_t kNull = std::numeric_limits<std::int64_t>::min();
constexpr std::size_t kMinSlots = 16;
// The upper half of a slot is the hash tag; the lower half is entry + 1, so 0 can mean empty.
constexpr std::uint64_t kTagMask = 0xffffffff00000000ull;

std::uint64_t mix(std::uint64_t h)
{
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    h ^= h >> 32;
    return h;
}

// Eight bytes at a time: the texts are short (barcodes, NDCs, lot numbers), and the hash runs
// once per lookup.
std::uint64_t hashText(const char16_t* p, std::size_t n, std::int64_t number)
{
    // The length is folded into the seed. Four UTF-16 units are mixed per step, the last 0 to 3
    // units are zero-padded into one word, and the number is mixed in at the end.
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ (n * 0x2545f4914f6cdd1dull);
    while (n >= 4) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        h = mix(h ^ w) + 0x9e3779b97f4a7c15ull;
        p += 4;
        n -= 4;
    }
    std::uint64_t w = 0;
    if (n > 0)
        std::memcpy(&w, p, n * sizeof(char16_t));
    h = mix(h ^ w ^ (std::uint64_t(number) * 0xff51afd7ed558ccdull));
    return h;
}

// A whole number held to the 32-bit range of the long fields; null stays null.
std::int64_t toKey(const std::optional<double>& v)
{
    // std::round goes half away from zero, so 2.5 gives 3 and -2.5 gives -3, and 5e9 is clamped to
    // 2147483647.
    if (!v || !std::isfinite(*v))
        return kNull;
    const double r = std::round(*v);
    return std::int64_t(std::clamp(r, double(std::numeric_limits<std::int32_t>::min()),
        double(std::numeric_limits<std::int32_t>::max())));
}

} // namespace

CacheIndex::CacheIndex(QString textColumn, QString numberColumn, std::vector<QString> valueColumns)
    : m_textColumn(std::move(textColumn))
    , m_numberColumn(std::move(numberColumn))
    , m_valueColumns(std::move(valueColumns))
{
}

CacheIndex::~CacheIndex()
{
    attach(nullptr);
}

bool CacheIndex::attach(grid::DataGrid* store)
{
    // The base is private, so the pointer is converted here, inside a member, to compare it with
    // the observer the store holds.
    grid::ChangeObserver* const self = this;
    if (store == m_store)
        return true;
    // A store held by another observer is refused, and the current attachment stays as it was.
    if (store && store->changeObserver() && store->changeObserver() != self)
        return false;
    // The old store's observer is cleared only if it is still this index.
    if (m_store && m_store->changeObserver() == self)
        m_store->setChangeObserver(nullptr);
    m_store = store;
    if (m_store)
        m_store->setChangeObserver(self);
    // Detaching also marks the index stale, so the next rebuild empties it and lookups answer -1.
    m_stale = true;
    return true;
}

int CacheIndex::rowCount() const
{
    return m_store ? m_store->RowCount() : 0;
}

void CacheIndex::prepare()
{
    if (m_stale)
        rebuild();
}

void CacheIndex::rebuild()
{
    // Everything is cleared first, so each early return leaves an empty index. m_textStart begins
    // with one 0, so entry i ends at m_textStart[i + 1].
    m_stale = false;
    m_chars.clear();
    m_textStart.assign(1, 0);
    m_numbers.clear();
    m_values.clear();
    m_slots.clear();
    if (!m_store)
        return;
    const int rows = m_store->RowCount();
    const int textColumn = m_store->columnNumber(m_textColumn);
    const int numberColumn = m_numberColumn.isEmpty() ? 0 : m_store->columnNumber(m_numberColumn);
    // A column number of 0 is treated as a missing column, which leaves the index empty.
    if (textColumn == 0 || (!m_numberColumn.isEmpty() && numberColumn == 0))
        return;
    std::vector<int> valueColumns;
    for (const QString& name : m_valueColumns)
        valueColumns.push_back(m_store->columnNumber(name));

    // The table is a power of two of at least twice the row count, so it is at most half full and
    // every probe reaches an empty slot. For example, 100 rows give 256 slots.
    std::size_t slotCount = kMinSlots;
    while (slotCount < std::size_t(rows) * 2)
        slotCount *= 2;
    m_slots.assign(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    m_textStart.reserve(std::size_t(rows) + 1);
    m_numbers.reserve(std::size_t(rows));
    m_values.reserve(std::size_t(rows) * valueColumns.size());

    for (int row = 1; row <= rows; ++row) {
        const std::optional<QString> text = m_store->GetItemString(row, textColumn);
        if (!text)
            continue;
        std::int64_t number = 0;
        if (numberColumn != 0) {
            const std::optional<double> v = m_store->GetItemNumber(row, numberColumn);
            // A number that is not whole never equals the whole number a lookup brings.
            if (!v || !std::isfinite(*v) || std::trunc(*v) != *v
                || std::abs(*v) > double(std::numeric_limits<std::int32_t>::max()) * 2)
                continue;
            number = std::int64_t(*v);
        }
        // The UTF-16 buffer of the copied QString is read directly, and it stays alive for this
        // iteration.
        const auto* chars = reinterpret_cast<const char16_t*>(text->utf16());
        const std::size_t length = std::size_t(text->size());
        const std::uint64_t h = hashText(chars, length, number);
        const std::uint64_t tag = h & kTagMask;
        std::size_t slot = h & mask;
        bool duplicate = false;
        // A probe that finds no duplicate stops at the empty slot where the new entry goes.
        for (; m_slots[slot] != 0; slot = (slot + 1) & mask) {
            const auto e = std::uint32_t(m_slots[slot]) - 1;
            if ((m_slots[slot] & kTagMask) == tag && m_textStart[e + 1] - m_textStart[e] == length
                && std::equal(chars, chars + length, m_chars.begin() + m_textStart[e])
                && m_numbers[e] == number) {
                duplicate = true; // the first row of equal keys wins
                break;
            }
        }
        if (duplicate)
            continue;
        // Entries are numbered densely, so skipped rows make entry numbers differ from row
        // numbers.
        const auto entry = std::uint32_t(m_numbers.size());
        m_chars.insert(m_chars.end(), chars, chars + length);
        m_textStart.push_back(std::uint32_t(m_chars.size()));
        m_numbers.push_back(number);
        for (const int column : valueColumns)
            m_values.push_back(column == 0 ? kNull : toKey(m_store->GetItemNumber(row, column)));
        m_slots[slot] = tag | (entry + 1);
    }
}

int CacheIndex::lookup(QStringView text, bool withNumber, std::int64_t number) const
{
    // With no slot table (no store, or a missing column) the answer is -1 without any hashing.
    if (m_slots.empty())
        return -1;
    const auto* chars = reinterpret_cast<const char16_t*>(text.utf16());
    const std::size_t length = std::size_t(text.size());
    // Without a number, 0 is hashed, which matches the 0 that rebuild uses when there is no number
    // column.
    const std::uint64_t h = hashText(chars, length, withNumber ? number : 0);
    const std::uint64_t tag = h & kTagMask;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = h & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        const auto e = std::uint32_t(m_slots[slot]) - 1;
        if ((m_slots[slot] & kTagMask) == tag && m_textStart[e + 1] - m_textStart[e] == length
            && std::equal(chars, chars + length, m_chars.begin() + m_textStart[e])
            && (!withNumber || m_numbers[e] == number))
            return int(e);
    }
    return -1;
}

int CacheIndex::find(QStringView text)
{
    prepare();
    // Calling the form that does not match the index's kind returns -1.
    return m_numberColumn.isEmpty() ? lookup(text, false, 0) : -1;
}

int CacheIndex::find(QStringView text, std::int64_t number)
{
    prepare();
    return m_numberColumn.isEmpty() ? -1 : lookup(text, true, number);
}

rt::Nullable<std::int32_t> CacheIndex::value(int entry, int valueColumn) const
{
    const std::size_t count = m_valueColumns.size();
    // The bounds reject any entry or column outside the copy, including the -1 that find returns.
    if (entry < 0 || valueColumn < 0 || std::size_t(valueColumn) >= count
        || std::size_t(entry) >= m_numbers.size())
        return std::nullopt;
    const std::int64_t v = m_values[std::size_t(entry) * count + std::size_t(valueColumn)];
    if (v == kNull)
        return std::nullopt;
    // The narrowing cannot lose data, because toKey already held the value to the 32-bit range.
    return std::int32_t(v);
}
