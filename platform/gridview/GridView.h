#pragma once
// The grid control of windows: a Qt table view over a grid engine (owned here) and its Primary
// buffer, raising the grid's events by name on itself so a window's grid class (a descendant
// with Q_INVOKABLE events) answers them.
//
// Rules kept:
// - Rows and columns are 1-based; GetRow answers 0 when there is no row. SetRow makes a row
//   current and raises rowfocuschanged(row) once; a row already on the page is not scrolled,
//   one off the page is brought into view. ScrollToRow scrolls the row to the top of the page
//   and makes it current. Changing the column raises itemfocuschanged(row, column name).
// - FirstRowOnPage/LastRowOnPage answer the first and last row drawn on the visible page.
// - SetRedraw(false) only stops drawing; the grid stays usable and SetRedraw(true) redraws.
// - Every key pressed while the grid or its in-place editor has the focus raises
//   ue_key(virtual key, flags) before the grid or the editor handles it, and the key is not
//   swallowed: it reaches the editor afterwards.
// - Leaving an edited cell (or AcceptText) converts the typed text to the column's type. Text
//   that does not convert raises itemerror(row, column, text): 0 rejects it with the engine's
//   message box, 1 rejects it silently, 2 accepts it (a text that is no value stores null),
//   3 rejects it silently and lets the focus move. Text that converts raises
//   itemchanged(row, column, text) BEFORE the value is stored: 0 stores it (status as SetItem),
//   1 rejects it, 2 rejects it and lets the focus move. A rejected entry keeps the focus in the
//   cell with its editor open again, except where the result lets the focus move.
// - Mouse: clicked(x, y, row, object) for a left press (row 0 on the header, the object the
//   column or its header text "<col>_t"), rbuttondown(x, y, row, object) for a right press,
//   buttonclicked(row, 0, button) for a press on a button object of the header band.

#include "platform/grid/DataGrid.h"

#include <QPointer>
#include <QTableView>

#include <memory>

class QPushButton;

namespace gridview {

class GridModel;

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    grid::DataGrid& engine() { return m_grid; }
    GridModel* gridModel() const { return m_model; }
    // Assigns the data object (the engine's setDataObject) and rebuilds the columns and buttons.
    int setDataObject(const QString& name);
    // After changing the engine directly (Retrieve, SetItem, InsertRow, Modify, SelectRow...).
    void refresh();

    int GetRow() const;
    int SetRow(int row);
    int ScrollToRow(int row);
    int GetColumn() const;
    QString GetColumnName() const;
    int SetColumn(int column);
    int SetColumn(const QString& name);
    int FirstRowOnPage() const;
    int LastRowOnPage() const;
    // "DataWindow.FirstRowOnPage"/"LastRowOnPage" answered here, everything else by the engine.
    QString Describe(const QString& request) const;
    int SetRedraw(bool on);
    // Applies the open edit: 1 when stored or nothing was open, -1 when refused.
    int AcceptText();

    // The open in-place editor, nullptr when none.
    QWidget* currentEditor() const { return m_editor; }
    // The edit pipeline, also run when the in-place editor commits.
    int acceptEdit(int row, int section, const QString& text);

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class CellDelegate;
    void layoutButtons();
    void pressed(const QPoint& viewportPos, Qt::MouseButton button, bool header);
    bool raiseKey(QObject* receiver, QEvent* event);

    grid::DataGrid m_grid;
    GridModel* m_model = nullptr;
    QPointer<QWidget> m_editor;
    std::vector<QPushButton*> m_buttons;
    QWidget* m_band = nullptr; // header band: holds the button objects
    // The key event last raised: a key that an editor passes on to the grid is one event.
    const QEvent* m_lastKey = nullptr;
    ulong m_lastKeyTime = 0;
};

} // namespace gridview
