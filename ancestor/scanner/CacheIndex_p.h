#pragma once
// A lookup index over one scanner cache (a data store of barcodes, NDCs or lots): the first row
// whose text column equals a text (and, for lots, whose number column equals a whole number),
// with the number columns a resolution reads, copied out of the store once. A lookup then hashes
// the text and compares it with the copy: no allocation, no expression, no parse of the text, so
// a scanned text can match nothing but a row that holds exactly that text.
//
// Rules kept (those of a Find over rows 1 to the row count of the Primary buffer):
// - The first matching row wins (the index keeps the lowest row of equal keys).
// - Texts compare exactly (code units, case-sensitive). A null text or number never matches; a
//   number that is not whole never equals a whole number. A column the store lacks (or of another
//   type) is null in every row, so a missing search column finds nothing.
// - Values are read as the system stores them in its long fields: rounded to a whole number
//   (half away from zero) and held to the 32-bit range; null stays null.
//
// Keeping in step: attach() makes the index the store's change observer (grid::ChangeObserver);
// every change the store announces (a load, Reset, an inserted, changed, removed or re-ordered
// row, a filter) marks the index stale, and the next lookup, or prepare(), rebuilds it from the
// store. A store has one change observer: attach() refuses a store that already has another
// (answers false), and the index must be detached (attach(nullptr)) before the store is
// destroyed; the destructor detaches.

#include "platform/core/Nullable.h"
#include "platform/grid/ChangeObserver.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace grid {
class DataGrid;
}

class CacheIndex : private grid::ChangeObserver {
public:
    // textColumn: the column searched by text; numberColumn: searched by number as well ("" for
    // none); valueColumns: the number columns value() reads, by position.
    CacheIndex(QString textColumn, QString numberColumn, std::vector<QString> valueColumns);
    ~CacheIndex() override;
    CacheIndex(const CacheIndex&) = delete;
    CacheIndex& operator=(const CacheIndex&) = delete;

    // nullptr: the cache does not exist. False when the store already has another observer.
    bool attach(grid::DataGrid* store);
    grid::DataGrid* store() const { return m_store; }
    bool exists() const { return m_store != nullptr; }
    // The store's row count (Primary); 0 when it does not exist.
    int rowCount() const;

    // Rebuilds now when stale (to take the cost off the first scan after a load).
    void prepare();
    bool stale() const { return m_stale; }

    // The first match as an entry number for value(), or -1. The number form is for an index
    // with a number column; the text form for one without.
    int find(QStringView text);
    int find(QStringView text, std::int64_t number);
    rt::Nullable<std::int32_t> value(int entry, int valueColumn) const;

private:
    void rebuild();
    int lookup(QStringView text, bool withNumber, std::int64_t number) const;
    void markStale() { m_stale = true; }

    void rowsChanged(int, int) override { markStale(); }
    void rowsInserted(int, int) override { markStale(); }
    void rowsRemoved(int, int) override { markStale(); }
    void rowsRearranging() override { markStale(); }
    void rowsRearranged() override { markStale(); }
    void rowsReset() override { markStale(); }

    QString m_textColumn;
    QString m_numberColumn;
    std::vector<QString> m_valueColumns;
    grid::DataGrid* m_store = nullptr;
    bool m_stale = true;

    // The copy: entry i holds the text m_chars[m_textStart[i] .. m_textStart[i+1]), its search
    // number, and value v at m_values[i * valueCount + v] (kNull for null).
    std::vector<char16_t> m_chars;
    std::vector<std::uint32_t> m_textStart;
    std::vector<std::int64_t> m_numbers;
    std::vector<std::int64_t> m_values;
    // Open addressing, a power of two in size: the hash's upper 32 bits (to skip most text
    // compares) above entry + 1; 0 = empty. One array, so a probe touches one cache line.
    std::vector<std::uint64_t> m_slots;
};
