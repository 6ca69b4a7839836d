#pragma once
// u_dw: the ancestor of every grid control of the applications, over the platform's grid control
// (gridview::GridView and its engine). It keeps the settings that windows and dialogs read and
// write in the grid (titles, registry section, find columns, selection mode, helper objects), and
// gives every grid one behaviour:
//
// Keys (ue_key, raised for every key before the grid or its editor handles it):
// - While both scanner switches are TRUE each key goes to the decoder g_scanner_decoder first. On
//   the key that starts a code, the current item is captured (row > 0, a column, ".Protect"
//   exactly "0"): row, column, type key ("char", "numb", "deci", "date", "datetime"), item status
//   and present value. The value is kept whole and a null as a null, so 12.7, -998 or "" come back
//   as they were. When the code completes: the captured item is put back (an entry still open on
//   it is dropped first) with its status, and "ue_keyboard_barcode_scanned" is triggered on the
//   grid's parent; the parent hears of every completed code, captured or not. Only a code whose
//   start this grid captured puts anything back, and the capture is used once: a later code that
//   starts on a protected column or in another control never puts an old item back.
// - Keys the decoder does not take: F1 fires ue_help_key; Enter fires ue_enter_key when
//   ibool_enter_event is TRUE (never the quick find); any other key goes to the quick find when
//   ibool_quick_find is TRUE, after which the grid takes the focus. Keys the current cell takes
//   (its entry is open, or it is editable, so a character opens one) are typed into the cell
//   and never reach the quick find: the type-ahead searches only from cells that edit nothing.
// - A null switch counts as off. A missing decoder while both switches are on skips the decoder
//   step (logged once at level "1").
//
// Settings: uf_set_selection_mode (first letter "s" single, "m" multiple, else no selection;
// title, registry section and description trimmed), then uf_find_spec (type-ahead switch; find
// columns "c1/c2/c3" and value name from the caller's "columns;valuename", overridden by the saved
// "columns;auto" in the registry section; the auto-open flag is only ever switched on).
//
// Quick find (uf_quick_find): the type-ahead text grows by the typed key (QuickFind.h), or is
// replaced by a text, or stays for find next; Find then searches from row 1 (find next: from the
// row below the current one, a missing current row counting as 1) for the first row where a find
// column begins with the text, case-blind; an empty text finds the first row where a find column
// is null. A found row becomes current (scrolled into view only when off the page); a typed
// character that finds nothing is taken off again. Escape clears the text and searches nothing.
// A grid without rows clears the text and answers 0.
//
// Events of the grid: itemfocuschanged shows the column's tag, else its header text, else its
// name on the frame's status line; retrievestart/updatestart show "Retrieving " / "Saving " +
// is_description + "...", retrieveend/updateend "Ready" (no frame: nothing shown); losefocus
// applies the pending edit; itemchanged marks a typed text with blanks around it in a character
// column for trimming when ibool_char_checks is on (ibool_check_required: only ".Edit.Required"
// "yes" columns) and posts uf_trim_changed_item, which trims it once the value is stored;
// itemerror answers 3 (refuse without a message box, let the focus move), emptying a character,
// number or decimal item and nulling a date or date-time item, and sets ibool_item_error for a
// non-empty entry, whose refusal the frame's status line then names with its reason once the
// focus has moved: "<label>: "<text>" is not a number; the entry was not taken." (the label as
// itemfocuschanged shows it; a date's refusal ends "...and the cell is empty."; a fraction in a
// column of whole numbers "is not a whole number"), or, for a value the column's validation rule
// refused, "<label>: "<text>" was not taken. " and the rule's validation message. The text is the
// one the cell took (one line, a number without blanks), isolated (rt::isolated): whichever way
// its letters run, the sentence around it reads as written. A text longer than its char(n) column
// is not dropped: itemerror answers 1, so it stays in its cell, whatever the user did to leave it,
// to be shortened or given up with Escape (the old text shows again), and the status line says
// "<label>: the entry of <count> characters was not taken. The column holds at most <n>: shorten
// it, or press Escape to keep the old text." So too an entry of any column that holds a control
// character or a bidirectional control (typed through an input method; a paste comes without
// them), each named where it sits: "<label>: the entry holds U+202E (right-to-left override) after
// "Heparin 10 ", which a cell does not take: take it out, or press Escape to keep the old text."
// (the first of them selected in the entry); as the user takes them out, the line follows, and
// gives the column's help again once none is left. Neither changes the item (a date column's is
// not emptied). Once an entry is taken (the view's entryTaken),
// the status line shows that column's help again: a refusal it told, of an entry or of a save,
// no longer holds. So too when a refused entry kept in its cell is given up with Escape or put
// back as it was opened (the view's refusedEntryEnded).
//
// Selection (rowfocuschanged, clicked): single mode selects exactly the current row; multiple mode
// selects the new row alone, toggles it with Ctrl, or selects from the anchor row (32-bit) to it
// with Shift when some row was selected. A click on a row makes it current, or re-selects the
// current row when it lost its selection.
//
// Header buttons: a press on a button object of the grid, when its toggle entry exists and the
// toggle helper is on, first switches the button's caption and tag and the two objects shown;
// then, with the sort helper on, the grid is sorted through u_sort by the button's tag, the quick
// find is set to that column with an empty text, and the row that was current is found again by
// the value of is_sort_column (quoted, dates year first: ExpressionLiteral.h) or, failing that,
// row 1 is taken; it becomes current and, with row selection on, the one selected row. Our grid
// control raises buttonclicked for a press on a button object; clicked does the toggle step for a
// button object it is handed and passes cb_ buttons (and toggle buttons) on to buttonclicked once.
//
// Database errors (dberror): DbErrorReport_p.h, on the transaction the grid is bound to, with the
// failure the engine's event carried, whole (a read kept waiting by another workstation is told
// as such, naming the rows as is_description does); then the grid takes the focus and scrolls to
// the reported row. Answers 1 (the engine shows no box).
// A retrieve that fails is told on the frame's status line ("Retrieving " + is_description +
// " failed.") and leaves retrieveFailed() TRUE until a retrieve ends well: whatever rows the grid
// still shows are not what the database holds now, and the window says so; meanwhile every page
// the grid prints is headed "The retrieve failed, rows shown are not current." (its print notice).
// A grid that saves to a table (its definition names an update table) and holds changed, new or
// deleted rows that are not saved yet heads every page it prints with "Rows shown hold changes
// that are not saved." (under the retrieve's notice when both hold), as its sheet would ask to
// save them on closing.
//
// Saving: the save of the grid's changes, and what its user is told of it, is gridSave()
// (ancestor/GridSave.h). While a save's outcome is not known, or the rows shown are older than
// the window's own last save, retrieveend and updateend say so in place of "Ready".
//
// Helper objects: uf_set_filter_helper / uf_set_sort_helper / uf_set_toggle_helper with TRUE
// create a new helper (an earlier one is destroyed), with FALSE or null only switch off;
// uf_destroy_helpers destroys all three. A switch left on without its helper skips the helper's
// step (logged once at level "1").
//
// Single GUI thread. The grid's rows and items are the engine's (engine()); the grid control
// functions below (SetSort, Sort, SelectRow, SetItem, SetItemStatus) change the engine and redraw.

#include "ancestor/GridAncestor.h"
#include "ancestor/GridEventInt.h"
#include "platform/core/Decimal.h"
#include "platform/core/Nullable.h"
#include "platform/grid/ColumnType.h"
#include "platform/grid/DataGrid.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

class GridSave;
class u_filter;
class u_sort;
class u_toggle;

class u_dw : public GridAncestor, private grid::DataGridEvents {
    Q_OBJECT
public:
    explicit u_dw(QWidget* parent = nullptr, const QString& name = QString());
    ~u_dw() override;

    struct str_changed_item {
        qint32 row = 0;
        QString column;
    };

    std::unique_ptr<u_filter> iuo_filter;
    std::unique_ptr<u_sort> iuo_sort;
    std::unique_ptr<u_toggle> iuo_toggle;
    str_changed_item istr_changed_item;
    QString is_description;
    QString is_title;
    QString is_registry_section;
    QString is_find_column_1;
    QString is_find_column_2;
    QString is_find_column_3;
    QString is_find_column_list; // read by the find dialog; no member of u_dw sets it
    QString is_quick_find_text;
    QString is_sort_column;
    QString is_filter_mode; // "presaved" or "normal", set by the sheet for the filter dialog
    QString is_sort_mode; // the same for the sort dialog
    QString is_find_value_name;
    // The item captured when a code started ("" column: none).
    QString is_scan_column;
    qint32 il_scan_row = 0;
    QString is_scan_coltype;
    grid::Status ie_scan_status = grid::Status::NotModified;
    rt::Nullable<QString> is_scan_value;
    rt::Nullable<rt::Decimal> il_scan_value; // a number item's whole value, fraction included
    rt::Nullable<rt::Decimal> idc_scan_value;
    rt::Nullable<QDate> id_scan_value;
    rt::Nullable<QDateTime> idt_scan_value;
    qint32 ii_anchor_row = 0;
    bool ibool_filter_helper = false;
    bool ibool_sort_helper = false;
    bool ibool_toggle_helper = false;
    bool ibool_multi_select = false;
    bool ibool_row_select = false;
    bool ibool_item_error = false;
    bool ibool_char_checks = false;
    bool ibool_check_required = false;
    bool ibool_quick_find = false;
    bool ibool_enter_event = false;
    bool ibool_find_auto_open = false;
    bool ibool_key_scanned = false;
    bool ibool_scan_capture = false;

    // --- user events and functions -----------------------------------------------------------
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
    // A null row, column number or name counts as 0, 0, "". The fourth argument is not used.
    void uf_scroll_to_row(rt::Nullable<qint32> row, rt::Nullable<qint16> column,
        const rt::Nullable<QString>& name, rt::Nullable<bool> unused);
    Q_INVOKABLE virtual void uf_trim_changed_item();
    Q_INVOKABLE virtual void ue_help_key();
    Q_INVOKABLE virtual void ue_enter_key();
    virtual void ue_restore_item_string(
        qint32 row, const QString& column, const rt::Nullable<QString>& value, grid::Status status);
    virtual void ue_restore_item_decimal(
        qint32 row, const QString& column, const rt::Nullable<rt::Decimal>& value, grid::Status status);
    virtual void ue_restore_item_number(
        qint32 row, const QString& column, const rt::Nullable<rt::Decimal>& value, grid::Status status);
    virtual void ue_restore_item_date(
        qint32 row, const QString& column, const rt::Nullable<QDate>& value, grid::Status status);
    virtual void ue_restore_item_datetime(
        qint32 row, const QString& column, const rt::Nullable<QDateTime>& value, grid::Status status);
    Q_INVOKABLE virtual void ue_scan_keep_focus();
    Q_INVOKABLE virtual void ue_setfocus();
    qint16 uf_set_selection_mode(const rt::Nullable<QString>& mode, const rt::Nullable<QString>& title,
        const rt::Nullable<QString>& section, const rt::Nullable<QString>& description);
    qint16 uf_set_filter_helper(rt::Nullable<bool> on);
    qint16 uf_set_sort_helper(rt::Nullable<bool> on, const rt::Nullable<QString>& column);
    qint16 uf_find_spec(rt::Nullable<bool> quick_find, const rt::Nullable<QString>& find_text);
    qint16 uf_quick_find(qint32 key, const rt::Nullable<QString>& text, rt::Nullable<bool> find_next);
    void uf_destroy_helpers();
    qint16 uf_set_toggle_helper(rt::Nullable<bool> on);
    // How the grid names a column to its user: its tag, else its header text, else its name.
    QString columnLabel(const QString& column) const;

    // --- events of the grid control ------------------------------------------------------------
    // 0: the entered value is stored (the ancestor never refuses one).
    Q_INVOKABLE virtual qint32 itemchanged(qint32 row, const QString& dwo, const QString& data);
    Q_INVOKABLE virtual void itemfocuschanged(qint32 row, const QString& dwo);
    Q_INVOKABLE virtual void losefocus();
    // 0: the retrieve or update goes ahead.
    Q_INVOKABLE virtual qint32 retrievestart();
    Q_INVOKABLE virtual void retrieveend(qint32 rows);
    Q_INVOKABLE virtual qint32 updatestart();
    Q_INVOKABLE virtual void updateend(qint32 inserted, qint32 updated, qint32 deleted);
    Q_INVOKABLE virtual void rowfocuschanged(qint32 currentrow);
    // Raised by name without a row: the row is the message object's LongParm.
    Q_INVOKABLE void rowfocuschanged();
    Q_INVOKABLE virtual void clicked(qint32 xpos, qint32 ypos, qint32 row, const QString& dwo);
    Q_INVOKABLE void clicked();
    virtual qint32 dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax,
        grid::Buffer buffer, qint32 row);
    Q_INVOKABLE virtual void buttonclicked(qint32 row, qint32 actionreturncode, const QString& dwo);
    Q_INVOKABLE virtual qint32 itemerror(qint32 row, const QString& dwo, const QString& data);

    // --- grid control functions ----------------------------------------------------------------
    int SetSort(const QString& sort);
    int Sort();
    int GroupCalc();
    int SelectRow(int row, bool select);
    int SetItem(int row, const QString& column, const rt::Value& value);
    int SetItemStatus(int row, const QString& column, grid::Status status);

    // The save of this grid's changes (GridSave.h).
    GridSave& gridSave() { return *m_save; }
    const GridSave& gridSave() const { return *m_save; }

    // The last retrieve failed: the rows shown (if any) are not current.
    bool retrieveFailed() const { return m_retrieve == Retrieve::Failed; }
    // What a printed page says of the rows: the retrieve's notice, and "Rows shown hold changes
    // that are not saved." while a grid that saves to a table has changed or deleted rows.
    QString printNotice() const override;

private:
    // grid::DataGridEvents: the engine's database events become the grid's events.
    GridEventInt retrieveStart() override;
    GridEventInt retrieveEnd(GridEventInt rows) override;
    GridEventInt updateStart() override;
    GridEventInt updateEnd(GridEventInt inserted, GridEventInt updated, GridEventInt deleted) override;
    GridEventInt dbError(
        const sql::DbError& error, const QString& statement, grid::Buffer buffer, int row) override;

    void captureItem();
    void restoreCapturedItem();
    void finishRestore(const QString& column, qint32 row, grid::Status status);
    // The kind of a column or computed field (its ".coltype"); nothing for another name.
    std::optional<grid::ColKind> kindOf(const QString& column) const;
    QString columnTypeKey(const QString& column, bool withDateTime) const;
    void tellRefusal(const QString& column, const QString& data, grid::DataGrid::EntryCheck check);
    // An entry was taken (the view's entryTaken): the status line shows the column's help again.
    void refusalNoLongerHolds(int row, int column);
    // So too when a refused entry kept in its cell is given up or put back (refusedEntryEnded).
    void showColumnHelp(int row, int column);
    // The user changed a refused entry kept in its cell (refusedEntryEdited).
    void followRefusedEntry(int row, int column, const QString& text);
    bool toggleButton(const QString& name);
    void pressButton(qint32 row, const QString& dwo);
    void sortByButton(const QString& dwo);
    // Entries taken so far: a refusal told after one of them was taken is no longer told.
    quint64 m_entriesTaken = 0;
    // The status line names the control characters of a refused entry kept in its cell.
    bool m_controlsTold = false;
    // The capture belongs to the code now being read (cleared once it was put back).
    bool m_captureCurrent = false;
    // clicked is passing a press on to buttonclicked (its toggle step is done).
    bool m_pressFromClick = false;
    enum class Retrieve { None, Running, Done, Failed };
    Retrieve m_retrieve = Retrieve::None;
    std::unique_ptr<GridSave> m_save;
    // The failure the engine's dbError carries, whole, for the original's dberror event, which
    // has arguments for its code and text only (none when dberror is raised otherwise).
    std::optional<sql::DbError> m_dbError;
};
