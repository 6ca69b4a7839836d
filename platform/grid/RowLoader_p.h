#pragma once
// Moves the rows of a statement into a grid's column stores: each value is read with the cursor's
// typed readers and written straight into the store of its column, so that no QVariant and no
// run-time value is built for the common kinds (whole numbers, plain decimal texts, reals, texts,
// ISO dates and date-times). Anything else goes through the run time's readers.
//
// The statement's columns match the grid's columns by position; extra statement columns are
// ignored. A value that does not convert to its column's type fails the load. Rows may be read
// in steps (a long retrieval lets the window run between them); each row joins the end of the
// Primary buffer as soon as it is complete.

#include "platform/grid/DataGrid.h"
#include "platform/sql/RowCursor.h"

#include <QString>
#include <string_view>
#include <vector>

namespace grid {

class RowLoader {
public:
    RowLoader(DataGrid& grid, sql::RowCursor& cursor);
    // False when the statement has fewer columns than the grid.
    bool columnsMatch() const { return m_ok; }
    enum class Step { More, Done, Failed };
    // Reads up to `rows` more rows (0: every row left). Failed when a value does not convert
    // (see error()) or reading failed (the cursor's failed()).
    Step load(std::uint32_t rows = 0);
    qint32 rowsRead() const { return m_read; }
    const QString& error() const { return m_error; }

private:
    // How a column's values are read: chosen once from the column's type and what the
    // statement gives for it.
    enum class Read : unsigned char {
        Whole,
        WholeNullable,
        Real,
        Text,
        DecimalText,
        DateText,
        DateTimeText,
        Other
    };
    struct Column {
        ColumnStore* store;
        Read read;
    };
    bool loadValue(int column);
    bool slowValue(int column);

    DataGrid& m_grid;
    sql::RowCursor& m_cursor;
    bool m_ok = false;
    std::uint32_t m_row = 0;
    qint32 m_read = 0;
    std::vector<Column> m_columns;
    QString m_error;
};

} // namespace grid
