#pragma once
// w_sheet_anc: the ancestor of every function window (an MDI sheet of the application's frame).
// One grid, dw_anc (a u_dw, the sheet's first control); descendants give it its data object and
// add their controls after it.
//
// Open sequence (pinned by the tests): the ancestor's open (is_title and the title global; state
// and style by application type: 19 maximized and "layered" without minimizing, else "normal"
// and "original"; the connection check when g_check_connection_on_open), then the descendant's
// settings, its triggered ue_init, its posted ue_after_open and its wf_restore_position. The
// first resize is always handled before a stored placement is applied: wf_restore_position
// delivers it first (the platform delivers it after open when the descendant never calls it),
// so the first resize's move to (1,1) can never overwrite the restored position.
//
// Auto refresh (ancestor/sheet/SheetRefresh_p.h): an activation after another window was used
// triggers "ue_refresh", or waits on the sheet's own refresh timer (never the window's timer,
// which stays the descendant's) while another refresh is busy. g_refresh_busy is set before the
// refresh and cleared when ue_refresh returns, however it ends. While the transaction of dw_anc
// has lost its connection and nothing has re-established it, neither refreshes: the sheet keeps
// its rows rather than report the same lost connection again (an error window coming up activates
// the sheet behind it); the user's own Refresh still reads, and its report reconnects.
//
// Close: closequery refuses while a refresh runs and says so; otherwise it applies the pending
// edit and, when the grid holds modified or deleted rows, asks "Do you want to save changes?"
// (Yes runs ue_save, which must answer 1 for the close to go on; No closes unsaved; Cancel
// stays). The close releases the grid's helpers, saves the placement that changed
// (ancestor/sheet/SheetPlacement_p.h) and posts "ue_sheet_closed" to g_frame.
//
// Save: the ancestor's ue_save applies the pending edit and checks the required columns; a
// descendant that stores its grid's changes then calls dw_anc's save step (ancestor/GridSave.h)
// and answers 1 when it stored them. The accept step (wf_accept_text, under the save, the close,
// the filter, the accept events and the frame's gate for its commands) stops at an entry the grid
// refuses; one the grid keeps in its cell (a text too long for its column, one holding a control
// character) is told in a message that names what waits (the command that runs, the save, closing
// the window: EntryWait.h), the row and the column, and says that it waits for the entry to be put
// right or given up with Escape. The filter step does not open its dialog while such an entry
// waits: a filter that hid its row would throw it away.
//
// wf_show_row_count puts the row count into the title (ancestor/sheet/SheetCriteria_p.h); after a
// retrieve of dw_anc that failed the title also says that the rows shown are not current, and
// while a save of dw_anc is open or the rows are older than the last save, it says that too
// (GridSave::titleNote), at once when that changes.
//
// wf_load_saved_criteria replays the filter and the sort saved for the window through the two
// dialogs in "presaved" mode, then turns the grid's redraw on again, which a replay leaves off.
//
// The filter, sort and find dialogs are opened by class name ("wr_filter", "wr_sort",
// "wr_find") with dw_anc as their parameter; a class that is not there is logged once
// (MissingObjectLog) and the step answers 0. The popup menu is the application's class
// "m_popup" (rt::PopupMenuByClass). Resize: ancestor/sheet/SheetResize_p.h, on the sheet's own
// area (see w_sheet_anc_resize.cpp); a layered sheet with a design size is laid out for its size
// at its first resize.
//
// Print (wf_print): the job and its file are named after the sheet's title; with the "printer"
// switch "N" nothing is printed and a message box says that printing is turned off. Help
// (ue_help, F1 in the grid): ancestor/WindowHelp.h with the sheet's title as the caption.

#include "ancestor/u_dw.h"
#include "platform/core/Nullable.h"
#include "platform/object/DutyTimer.h"
#include "platform/window/Window.h"

#include <QString>
#include <functional>
#include <memory>

namespace rt {
class MenuItem;
}

class MissingObjectLog;
class w_sheet_anc;

// dw_anc's class: F1 asks the sheet for help, a right click offers the sheet's popup menu. The
// error window that reports the grid's own database error is no other window the user went to:
// coming back from it does not auto-refresh the sheet (a refresh failing while the server is away
// would report again each time the user answered, and a failed save would lose its rows).
class u_dw_sheet : public u_dw {
    Q_OBJECT
public:
    explicit u_dw_sheet(w_sheet_anc* sheet);
    void ue_help_key() override;
    qint32 dberror(qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, grid::Buffer buffer,
        qint32 row) override;
    Q_INVOKABLE virtual qint32 rbuttondown(qint32 xpos, qint32 ypos, qint32 row, const QString& dwo);

private:
    w_sheet_anc* m_sheet;
};

class w_sheet_anc : public rt::Window {
    Q_OBJECT
public:
    explicit w_sheet_anc(QWidget* parent = nullptr);
    ~w_sheet_anc() override;

    // The applications' sheet-menu set-up (menu, section, class name); its result is not used.
    // Unset: no set-up.
    using SheetMenuSetup = std::function<qint32(rt::MenuItem*, const QString&, const QString&)>;
    static SheetMenuSetup& f_setup_sheet_menu();

    u_dw_sheet* dw_anc;

    QString is_title;
    QString is_section;
    QString is_class_name;
    QString is_window_state;
    QString is_window_style;
    qint16 ii_rc = 1; // the save, accept, filter and sort steps' shared result; 1 = go on
    qint16 ii_refresh_count = 0; // -1: no auto refresh for this sheet
    rt::Nullable<qint32> il_help_context;
    qint32 il_last_height = 0; // 0: no resize handled yet
    qint32 il_last_width = 0;
    qint32 il_grid_bottom_margin = 0;
    qint32 il_grid_right_margin = 0;
    qint32 il_saved_height = 0;
    qint32 il_saved_width = 0; // 0: no placement recorded, nothing saved at close
    qint32 il_saved_x = 0;
    qint32 il_saved_y = 0;
    qint32 il_found_row = 0;
    qint32 il_design_height = 0;
    qint32 il_design_width = 0;
    qint32 il_delta_height = 0;
    qint32 il_delta_width = 0;
    qint32 il_home_height = 0;
    qint32 il_home_width = 0;
    qint32 il_home_x = 0; // 0: no fixed place recorded yet (application type 28)
    qint32 il_home_y = 0;
    bool ib_modified = false;
    bool ib_resize_hidden = false;
    bool ib_restoring_position = false;
    rt::Nullable<bool> ib_right_click_menu = false; // only FALSE suppresses the popup; null is on
    bool ib_log_function_access = false;
    bool ib_opened = false;
    bool ib_allow_minimize = true;

    // The sheet's menu toolbar (shown by the frame for the active sheet).
    bool ToolbarVisible() const { return m_toolbarVisible; }
    void SetToolbarVisible(bool on) { m_toolbarVisible = on; }

    // --- user events and functions -----------------------------------------------------------
    Q_INVOKABLE virtual void ue_refresh();
    Q_INVOKABLE virtual qint32 ue_save();
    Q_INVOKABLE virtual void ue_help();
    void wf_check_modified();
    void wf_print();
    Q_INVOKABLE virtual void ue_copy();
    Q_INVOKABLE virtual void ue_cut();
    Q_INVOKABLE virtual void ue_paste();
    Q_INVOKABLE virtual void ue_after_open();
    Q_INVOKABLE virtual void ue_init();
    qint16 wf_accept_text();
    qint16 wf_check_required();
    Q_INVOKABLE virtual qint32 ue_accept_edit_1();
    Q_INVOKABLE virtual qint32 ue_accept_edit_2();
    Q_INVOKABLE virtual qint32 ue_accept_edit_3();
    qint16 wf_open_filter_dialog();
    qint16 wf_load_saved_criteria();
    qint16 wf_open_sort_dialog();
    qint16 wf_open_find_dialog();
    void wf_popup_menu(const QString& section, const QString& kind, const QString& extra);
    void wf_restore_position();
    Q_INVOKABLE virtual void ue_check_window_properties();
    Q_INVOKABLE virtual void ue_reset_window_properties();
    Q_INVOKABLE virtual void ue_fix_windows();
    Q_INVOKABLE virtual void ue_resize_user_object(const QString& kind, const QString& name,
        const QString& tag, qint32 heightChange, qint32 widthChange);
    qint16 wf_show_row_count();

    // --- window events ---------------------------------------------------------------------------
    void open() override;
    void activate() override;
    void closequery() override;
    void close() override;
    void resize(qint32 sizetype, qint32 newwidth, qint32 newheight) override;
    void rbuttondown(quint32 flags, qint32 xpos, qint32 ypos) override;
    using rt::Window::resize;

    const rt::DutyTimer& refreshTimer() const { return m_refreshTimer; }

protected:
    // For a descendant whose main grid extends the sheet grid's events, as a window's script
    // extends an event of its control: makes that grid in place of a u_dw_sheet.
    using GridMaker = u_dw_sheet* (*)(w_sheet_anc* sheet);
    w_sheet_anc(QWidget* parent, GridMaker makeGrid);

private:
    void refreshTick();
    void runRefresh(bool yieldFirst);
    void firstResize();
    // The dialog's answer ("" when the class is missing).
    QString openDialog(const QString& className, const QString& script);
    qint16 dialogKeepingRow(const QString& className, const QString& script, bool showCount);

    rt::DutyTimer m_refreshTimer;
    std::unique_ptr<MissingObjectLog> m_missing; // MissingObjectLog_p.h
    bool m_toolbarVisible = true;
    bool m_rowCountShown = false; // the title shows the row count (wf_show_row_count)
};
