#pragma once
// The table model the grid control shows: the rows of the engine's Primary buffer and, as its
// columns, the definition's columns and computed fields of the detail band that are not hidden
// (visible "0"), in definition order. Cells show their display format through the run time's
// String(value, format), the same formatter scripts use; header texts come from the header text
// object "<name>_t" (the name itself when there is none). Selected rows are highlighted.
//
// Rules kept:
// - A drop-down grid column (edit style dddw) shows the display column of the child list's
//   first row whose data column holds the stored value; a choice column with a code table
//   (ddlb, or any column given one through SetValue) shows the display text of the first entry
//   whose data value equals the stored value. A value found in neither shows as itself.
// - A column's Visible may be 0, 1 or an expression: an expression is evaluated per row and a
//   row where it is not 1 shows the cell empty (the column keeps its place).
// - Background.Color and Color are colours in the run time's encoding (red + 256 x green +
//   65536 x blue); values above 0xFFFFFF are the system's own colours and draw as the view's
//   default. A selected row is highlighted over the column's colours.
// - The row focus indicator (Hand!) shows as a pointing hand beside the current row.
// - What a cell shows is what is stored: a control character or a bidirectional control in its
//   text (one another program stored) shows as its abbreviation in angle brackets ("<RLO>",
//   "<ESC>", rt::withHiddenControlsShown), here and on paper; its editor gets the text as it is.
//
// The model never writes to the engine: edits go through the view's pipeline (itemchanged /
// itemerror) and scripts call SetItem directly. The model hears the engine's changes to the
// rows (grid::ChangeObserver) and announces them as Qt models do: changed rows as dataChanged,
// inserted and removed rows as such (a move within Primary as removed and then inserted; while
// either is announced, every row answers as it stood before, though the engine has changed
// already), Filter and Sort as a layout change that keeps every persistent index on its row
// (one whose row left Primary keeps its number, within the rows), and a reset only where the
// rows were replaced as a whole (a new data object, a load). The current cell, an open editor
// and the selection so stay on their rows. Properties changed by Modify are re-read with
// refresh().

#include "platform/grid/ChangeObserver.h"
#include "platform/grid/DataGrid.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QPixmap>
#include <optional>
#include <vector>

namespace gridview {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // One entry a choice column offers: what is shown and the data value stored.
    struct Choice {
        QString display;
        QString data;
    };

    explicit GridModel(grid::DataGrid& grid, QObject* parent = nullptr);
    ~GridModel() override; // the engine must still be there

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The fields shown, re-read from the definition (after Modify): columns that came or went are
    // announced as such, and every cell and heading is drawn again.
    void refresh();
    // A retrieval in steps (RetrieveProgress): the rows shown are those announced so far, since
    // the engine's Primary buffer grows between two announcements.
    void beginRetrieve(); // the old rows go
    void announceRows(); // the rows that arrived since the last call join the end
    void endRetrieve(bool reread); // reread: the filter or sort changed the rows shown so far
    // The engine is changing the rows (a ChangeObserver call is being announced): the moves of
    // the current cell that Qt makes meanwhile are no moves of the user.
    bool announcing() const { return m_announcing > 0; }
    // Engine column number (1-based; computed fields follow the columns) and name of a shown field.
    int gridColumn(int section) const;
    QString fieldName(int section) const;
    int sectionOf(QStringView name) const; // -1 when not shown
    bool isComputed(int section) const;

    // The entries a drop-down or code-table column offers, in list order; empty for other
    // columns. A drop-down column lists the child's Primary rows (after its filter).
    bool isChoiceColumn(int section) const;
    std::vector<Choice> choices(int section) const;
    // Whether typed text that matches no entry is taken as the data value itself.
    bool choiceAllowsTyping(int section) const;

    // A colour property in the run time's encoding; nothing for "?", text or system colours.
    static std::optional<QColor> colorOf(const std::optional<QString>& text);

    // Row focus indicator: 0 none; the row (1-based) beside which the hand is drawn.
    void setIndicatorRow(int row);
    int indicatorRow() const { return m_indicatorRow; }
    static QPixmap handPixmap();

private:
    struct Field {
        QString name;
        int gridColumn;
        bool computed;
        int alignment; // -1 by type, else 0 left, 1 right, 2 centre
        int object; // index in the definition's objects: the fields are in this order
    };
    // Hears the engine (grid::ChangeObserver) for the model; its names would hide the model's
    // signals of the same names.
    class EngineWatch : public grid::ChangeObserver {
    public:
        explicit EngineWatch(GridModel& model)
            : m_model(model)
        {
        }
        void rowsChanged(int first, int last) override { m_model.changed(first, last); }
        void rowsInserted(int first, int count) override { m_model.inserted(first, count); }
        void rowsRemoved(int first, int count) override { m_model.removed(first, count); }
        void rowsRearranging() override { m_model.rearranging(); }
        void rowsRearranged() override { m_model.rearranged(); }
        void rowsReset() override { m_model.replaced(); }

    private:
        GridModel& m_model;
    };
    std::vector<Field> readFields() const;
    // While rows are announced the view still sees them as they were: `count` rows at view row
    // `removedAt` are going (-1: none) and `count` rows at engine row `insertedAt` are new to it
    // (-1: none; both for the rows a move within Primary took elsewhere). 0-based.
    struct Shift {
        int removedAt;
        int insertedAt;
        int count;
    };
    // The engine row (0-based) that view row `row` shows; -1 for a row on its way out.
    int engineRow(int row) const;
    void announceInsert(int at, int count);
    void announceRemove(const Shift& shift);
    void changed(int first, int last);
    void inserted(int first, int count);
    void removed(int first, int count);
    void rearranging();
    void rearranged();
    void replaced();
    void resetRows(int rows);
    QString displayText(int row, const Field& f) const;
    bool shownOnRow(int row, const Field& f) const;

    grid::DataGrid& m_grid;
    EngineWatch m_watch { *this };
    const grid::Definition* m_def = nullptr; // the definition m_fields were read from
    std::vector<Field> m_fields;
    int m_indicatorRow = 0;
    // Rows shown: all of Primary, except while a retrieval in steps announces them.
    int m_rows = 0;
    bool m_retrieving = false;
    int m_announcing = 0;
    std::optional<Shift> m_shift; // rows being announced
    // Rows a move within Primary took out: told before the engine tells where they went.
    std::optional<Shift> m_movedOut;
    // Between rearranging and rearranged: the persistent indexes and their storage rows.
    QModelIndexList m_kept;
    std::vector<std::int64_t> m_keptRows;
};

} // namespace gridview
