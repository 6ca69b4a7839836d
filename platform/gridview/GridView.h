#pragma once
// The grid control of windows: a Qt table view over a grid engine (owned here) and its Primary
// buffer, raising the grid's events by name on itself so a window's grid class (a descendant
// with Q_INVOKABLE events) answers them. TypeOf answers DataWindow for it and its descendants,
// and GetFocus answers the grid while its in-place editor has the focus.
//
// Rules kept:
// - Rows and columns are 1-based; GetRow answers 0 when there is no row. SetRow makes a row
//   current and raises rowfocuschanged(row) once; a row already on the page is not scrolled,
//   one off the page is brought into view. ScrollToRow scrolls the row to the top of the page
//   and makes it current. Changing the column raises itemfocuschanged(row, column name).
// - FirstRowOnPage/LastRowOnPage answer the first and last row drawn on the visible page.
// - A retrieval keeps the current cell's row number (within the rows it read) and column, and
//   raises rowfocuschanged for that row once the rows are there.
// - SetRedraw(false) only stops drawing; the grid stays usable and SetRedraw(true) redraws.
// - Every key pressed while the grid or its in-place editor has the focus raises
//   ue_key(virtual key, flags) before the grid or the editor handles it, and the key is not
//   swallowed: it reaches the editor afterwards.
// - Leaving an edited cell (or AcceptText) takes the typed or pasted text on one line (tabs and
//   line breaks inside as blanks, none at its ends; no blanks around a number or date), converts
//   it to the column's type, holds a text column to its length and tests the column's validation
//   rule (DataGrid::checkEntry); the events below are handed the text as taken. Text that holds a
//   control character or a bidirectional control, does not convert (a fraction in a whole-number
//   column among it), is longer than its char(n) column or fails the rule raises itemerror(row,
//   column, text): 0 rejects it with the engine's message box (the column's "validationmsg" when
//   the rule refused it, else the text isolated in "Item '...' does not pass validation test.", or
//   "Item '...' holds U+202E (right-to-left override), which a cell does not take."), 1 rejects it
//   silently, 2 accepts
//   it (a text that is no value stores null), 3 rejects it silently and lets the focus move.
//   Text that passes raises itemchanged(row, column, text) BEFORE the value is stored: 0 stores
//   it (status as SetItem), 1 rejects it, 2 rejects it and lets the focus move. A rejected
//   entry keeps the focus in the cell with its editor open again, its text as it was, except
//   where the result lets the focus move, and keeps the current cell where the editor is: the
//   key, click, SetRow or SetColumn that would have moved it moves nothing (SetRow and SetColumn
//   answer -1), and a press in the grid that took the focus from the entry is swallowed with its
//   release (no clicked). One attempt, one message.
//   An entry left as it was opened raises nothing and changes no status. Escape in an open entry
//   cancels it at once (the cell shows its value again), however its last attempt ended. A
//   refused entry kept in its cell that holds a control character (which shows nothing of itself)
//   stays with the first of them selected, and what the user types into it then is told by
//   refusedEntryEdited(row, column, text). An
//   entry stored (itemchanged's 0, or itemerror's 2) is told by entryTaken(row, column); one
//   refused that stayed in its cell and was then given up with Escape, or put back as it was
//   opened, by refusedEntryEnded(row, column). An entry whose value the item holds already (a
//   blank in an empty number cell, "07" over 7: DataGrid::Entry::unchanged) is one left as it was
//   opened.
// - A paste into the cell, by Paste or in the open entry (its paste keys, its context menu's
//   Paste), comes in as the one line the cell takes (CellEditActions.h): the editor shows what
//   the entry is, line breaks, control characters and length included.
// - A cell shows its value as stored (GridModel): a control character or a bidirectional control
//   in it shows as its abbreviation ("<RLO>"), on the screen and on paper.
// - Mouse: clicked(x, y, row, object) for a left press (row 0 on the header, the object the
//   column or its header text "<col>_t"), rbuttondown(x, y, row, object) for a right press,
//   buttonclicked(row, 0, button) for a press on a button object of the header band. A press on
//   the header moves neither the current row nor the current column.
// - Focus: getfocus() when the focus enters the grid or its editor from elsewhere, losefocus()
//   when a widget outside both takes it (no widget holding the focus, as while windows change,
//   is no loss). An open edit is not applied when the focus leaves the grid: it stays pending
//   for losefocus, whose handler applies it with AcceptText (the grid ancestor does); when that
//   refuses it, the focus comes back to the cell from a widget of the grid's own window (its
//   sheet); another window that took it (a sheet, a dialog, a message box) keeps it, and the
//   entry waits in its cell, as typed. The focus going to a message box while an entry is applied
//   is no loss of focus.
// - Drop-down and code-table columns edit in a list of their entries (the child list's rows, the
//   code table's entries); the data value of the picked entry goes through the pipeline.
// - Drawing objects of the detail band (rectangle, line) are drawn on every row under the
//   cells, at their x, y, width and height: rectangles filled in their background colour, lines
//   in their colour.
// - Tab and Shift+Tab walk the cells (an open entry applied first) and leave the grid for the
//   window's next or previous control at its last and first cell, instead of starting again at
//   the other end. Enter is the window's (its default button) unless an entry is open.
// - A header height of 0 hides the header; a detail height sets the rows' height.
// - While "DataWindow.Print.Preview" is "yes" the print preview (PrintPreview) covers the rows,
//   at the zoom and with the rulers of "DataWindow.Print.Preview.Zoom" and ".Rulers".

#include "platform/grid/DataGrid.h"

#include <QPointer>
#include <QTableView>

#include <memory>

class QPainter;
class QPushButton;

namespace gridview {

class GridModel;
class PrintPreview;
class RetrieveProgress;

class GridView : public QTableView {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "DataWindow")
public:
    explicit GridView(QWidget* parent = nullptr);
    ~GridView() override;

    grid::DataGrid& engine() { return m_grid; }
    const grid::DataGrid& engine() const { return m_grid; }
    GridModel* gridModel() const { return m_model; }
    // Shows the rows while the engine retrieves them and offers to cancel (see RetrieveProgress).
    RetrieveProgress* retrieveProgress() const { return m_retrieveProgress; }
    // Assigns the data object (the engine's setDataObject) and rebuilds the columns and buttons.
    int setDataObject(const QString& name);
    // After changing the engine's properties directly (engine().Modify): the columns, headings,
    // buttons and print preview follow. Rows and items the engine announces itself.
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
    // The row focus indicator: Off! or Hand! (a pointing hand beside the current row).
    enum class RowFocusIndicator { Off, Hand };
    int SetRowFocusIndicator(RowFocusIndicator indicator);
    // Applies the open edit: 1 when stored or nothing was open, -1 when refused.
    int AcceptText();
    // The engine's Modify, after which the view follows (columns, buttons, print preview).
    QString Modify(const QString& assignments);

    // Printing (GridPrinter): Print to the session's or the system's default printer, PrintTo
    // the named printer for this job only; PrintSetup shows the printer set-up dialog.
    int Print();
    int PrintTo(const QString& printer);
    // The name of what the grid prints (its print job and PDF file); empty: its data object's.
    void setDocumentName(const QString& name) { m_documentName = name; }
    const QString& documentName() const { return m_documentName; }
    // Lines that head every printed page (and the print preview's) above the header band, for
    // what the paper must say about the rows it shows; empty: none. Read as the pages are laid
    // out: a grid class adds what its state then says.
    void setPrintNotice(const QString& notice);
    virtual QString printNotice() const { return m_printNotice; }
    static int PrintSetup();
    // The print preview, nullptr until it was first switched on.
    PrintPreview* printPreview() const { return m_preview; }
    // Copy, Cut and Paste of the current cell's edit (CellEditActions).
    long Copy();
    long Cut();
    long Paste();

    // The open in-place editor, nullptr when none.
    QWidget* currentEditor() const { return m_editor; }
    // Typed keys belong to the current cell: its editor is open, or the cell is editable, so
    // a typed character opens its editor.
    bool cellTakesKeys() const;
    // The edit pipeline, also run when the in-place editor commits.
    int acceptEdit(int row, int section, const QString& text);

signals:
    // An entry went through the pipeline and is stored in item (row, column) (column by number).
    void entryTaken(int row, int column);
    // An entry that was refused and stayed in its cell ended without being stored: given up with
    // Escape, or put back as it was opened. What was said of its refusal no longer holds.
    void refusedEntryEnded(int row, int column);
    // The user changed the text of an entry that was refused and stayed in its cell: its text now.
    void refusedEntryEdited(int row, int column, const QString& text);

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What the engine's message box says of a refused entry: the column's validation message when
    // its rule refused the value, else the run time's own words.
    QString refusalText(const QString& column, const QString& text, grid::DataGrid::EntryCheck check) const;
    // The refused entry of the open editor ended without being stored (refusedEntryEnded).
    void refusedEntryEnds();
    // A refused entry that holds a control character stays with the first one selected.
    void selectHiddenControl();
    void entryEdited(const QString& text); // a key typed into the open editor
    friend class CellDelegate;
    friend class GridSelectionModel;
    friend class RetrieveProgress;
    // A retrieval replaces the rows: the current cell keeps its row number (within the rows) and
    // column, and rowfocuschanged is raised for it, so its highlight comes back with the rows.
    void retrieveBegins();
    void retrieveEnded();
    // An editor is open (a closed one stays hidden until it is deleted).
    bool entryOpen() const { return m_editor && !m_editor->isHidden(); }
    bool leavesEntryFor(const QModelIndex& target); // false: a refused entry keeps the cell
    bool tabLeavesGrid(bool next) const; // Tab (Shift+Tab) on the last (first) cell
    void layoutButtons();
    void pressed(const QPoint& viewportPos, Qt::MouseButton button, bool header);
    bool raiseKey(QObject* receiver, QEvent* event);
    bool swallowed(QObject* watched, QEvent* event);
    bool holds(const QWidget* w) const; // the grid, its editor or a popup the editor opened
    void focusMoved(QWidget* old, QWidget* now);
    void focusEntry(); // a refused entry kept in its cell takes the focus back, within its window
    void keepCurrentRow(); // after rows went: the current row's number again, within the rows
    void followCurrentRow(); // the hand beside the current row, wherever the rows moved it
    void drawDetailObjects(QPainter& painter);
    void syncPreview();

    grid::DataGrid m_grid;
    GridModel* m_model = nullptr;
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_editorIndex; // the cell m_editor edits
    std::vector<QPushButton*> m_buttons;
    QWidget* m_band = nullptr; // header band: holds the button objects
    // The key event last raised: a key that an editor passes on to the grid is one event.
    const QEvent* m_lastKey = nullptr;
    ulong m_lastKeyTime = 0;
    // Where that key event was seen first and last: its way on from there is the same key.
    QPointer<QWidget> m_lastKeyFirst;
    QPointer<QWidget> m_lastKeyReceiver;
    RowFocusIndicator m_indicator = RowFocusIndicator::Off;
    bool m_restoringCurrent = false; // keepCurrentRow() putting the current cell back
    QModelIndex m_keptCurrent; // the current cell while its row is being removed
    std::pair<int, int> m_currentBeforeRetrieve { -1, -1 }; // row and section, -1: none
    bool m_inPipeline = false; // acceptEdit running
    bool m_entryRefused = false; // the open entry was refused and stays in its cell
    bool m_hasFocus = false; // the grid or its editor holds the focus
    // A press in the grid took the focus from an entry that was then refused: that press and
    // its release are swallowed.
    bool m_swallowPress = false;
    bool m_swallowRelease = false;
    PrintPreview* m_preview = nullptr;
    RetrieveProgress* m_retrieveProgress = nullptr;
    QString m_documentName;
    QString m_printNotice;
};

} // namespace gridview
