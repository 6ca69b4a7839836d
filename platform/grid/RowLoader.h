#pragma once
// Moves the rows of a statement into a grid's column stores: each value is read with the cursor's
// typed readers and written straight into the store of its column, so that no QVariant and no
// run-time value is built for the common kinds (whole numbers, plain decimal texts, reals, texts,
// ISO dates and date-times). Anything else goes through the run time's readers.
//
// The statement's columns match the grid's columns by position; extra statement columns are
// ignored. A value that does not convert to its column's type fails the load.

#include "platform/grid/DataGrid.h"
#include "platform/sql/RowCursor.h"

#include <QString>
#include <vector>

namespace grid {

class RowLoader {
public:
    RowLoader(DataGrid& grid, sql::RowCursor& cursor);
    // False when the statement has fewer columns than the grid.
    bool columnsMatch() const { return m_ok; }
    // Reads every row. False when a value does not convert (see error()) or reading failed
    // (the cursor's failed()).
    bool loadAll();
    const QString& error() const { return m_error; }

private:
    bool loadValue(int column);
    bool slowValue(int column);

    DataGrid& m_grid;
    sql::RowCursor& m_cursor;
    bool m_ok = false;
    std::uint32_t m_row = 0;
    std::vector<ColumnStore*> m_stores;
    std::vector<sql::ColumnKind> m_kinds;
    std::u16string m_scratch;
    QString m_error;
};

} // namespace grid
