#pragma once
// A DataGrid's rows as the engine keeps them, out of the grid's face: the typed columns
// (ColumnStore), the three buffers of storage row indexes, each storage row's status and selection,
// the items' modified flags and the originals of changed items. DataGrid keeps their rules
// (DataGrid.h); the engine's own files (DataGrid*.cpp, RowLoader, RowWriter) reach them here, and
// so do the steps of those files that run once per row and therefore stay inline.

#include "platform/grid/ColumnStore_p.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/PodBuffer_p.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace grid {

struct DataGrid::Rows {
    std::vector<ColumnStore> columns;
    RowList buffers[3];
    PodBuffer<std::uint8_t> meta; // bits 0-1 status, bit 2 selected
    std::vector<std::uint64_t> itemFlags;
    std::size_t flagWords = 1;
    // Originals of changed items: per column, storage row -> slot in the column's store.
    std::vector<ColumnStore> originals;
    std::vector<std::unordered_map<std::uint32_t, std::uint32_t>> originalSlots;
};

// A row an Update(false) wrote, as its snapshot keeps it to find it again in the database: how it
// was written, its key (as read; an inserted row's as inserted), and per compared column (the
// updatable columns that are no key and that the Update compared the row by or changed) the value
// the grid had read and the one it wrote. Not comparable: the grid cannot find it by what it knows
// (inserted without a key, which the database made then, or its key changed by the Update).
struct WrittenRow {
    enum class How : unsigned char { Updated, Inserted, Deleted };
    How how = How::Updated;
    std::uint32_t storage = 0;
    bool comparable = true;
    std::vector<rt::Value> keys;
    std::vector<int> columns;
    std::vector<rt::Value> read;
    std::vector<rt::Value> written;
};

// The rows as an Update(false) left them: every row of Primary and Filter with its status and
// values, and the rows of Delete, while the rows' storage is the same (epoch); and the rows it
// wrote, whole, to be found again in the database whatever happens to the grid's rows since.
struct DataGrid::UpdateSnapshot {
    std::uint64_t epoch = 0;
    std::vector<std::uint32_t> rows;
    std::vector<Status> statuses;
    std::vector<ColumnStore> values; // one per column; value i belongs to rows[i]
    std::vector<std::uint32_t> deleted;
    std::vector<WrittenRow> written;
};

inline bool DataGrid::validRow(int row, Buffer b) const
{
    return row >= 1 && row <= int(m_rows->buffers[int(b)].size());
}

inline std::uint32_t DataGrid::newRowMeta()
{
    Rows& rows = *m_rows;
    rows.meta.push_back(0);
    if (!rows.itemFlags.empty())
        rows.itemFlags.resize(rows.meta.size() * rows.flagWords, 0);
    return std::uint32_t(rows.meta.size() - 1);
}

inline Status DataGrid::rowStatus(std::uint32_t r) const
{
    return Status(m_rows->meta[r] & 3u);
}

inline void DataGrid::setRowStatus(std::uint32_t r, Status s)
{
    std::uint8_t& meta = m_rows->meta[r];
    meta = std::uint8_t((meta & ~3u) | unsigned(s));
}

} // namespace grid
