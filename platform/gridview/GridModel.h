#pragma once
// The table model the grid control shows: the rows of the engine's Primary buffer and, as its
// columns, the definition's columns and computed fields of the detail band that are not hidden
// (visible "0"), in definition order. Cells show their display format through the run time's
// String(value, format), the same formatter scripts use; header texts come from the header text
// object "<name>_t" (the name itself when there is none). Selected rows are highlighted.
//
// The model never writes to the engine: edits go through the view's pipeline (itemchanged /
// itemerror) and scripts call SetItem directly; callers announce their changes with refresh().

#include "platform/grid/DataGrid.h"

#include <QAbstractTableModel>
#include <vector>

namespace gridview {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(grid::DataGrid& grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The fields shown, re-read from the definition (after setDataObject or Modify).
    void refresh();
    // Engine column number (1-based; computed fields follow the columns) and name of a shown field.
    int gridColumn(int section) const;
    QString fieldName(int section) const;
    int sectionOf(QStringView name) const; // -1 when not shown
    bool isComputed(int section) const;

private:
    struct Field {
        QString name;
        int gridColumn;
        bool computed;
    };
    grid::DataGrid& m_grid;
    std::vector<Field> m_fields;
};

} // namespace gridview
