/*
 * Implements the sheet ancestor: an MDI child window around one grid, dw_anc, whose u_dw_sheet
 * subclass sends help keys, database errors and right clicks back to the sheet. Open records the
 * title and picks the state and style by application type. Activation may refresh the sheet
 * through the timer steps of SheetRefresh_p.h, with g_refresh_busy raised while the refresh runs.
 * Closing asks about unsaved changes, stores the placement under is_section and posts
 * ue_sheet_closed to the frame. Save, filter and close first apply the grid's pending entry
 * through wf_accept_text, and filter and sort return to the row holding the same key.
 */
#include "ancestor/w_sheet_anc.h"

#include "ancestor/EditActions_p.h"
#include "ancestor/EntryWait.h"
#include "ancestor/GridSave.h"
#include "ancestor/MissingObjectLog_p.h"
#include "ancestor/WindowHelp.h"
#include "ancestor/globals.h"
#include "ancestor/sheet/SheetCriteria_p.h"
#include "ancestor/sheet/SheetPlacement_p.h"
#include "ancestor/sheet/SheetRefresh_p.h"
#include "util/database/f_check_database_connection.h"
#include "util/globals.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/TextFunctions.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/object/ObjectIdentity.h"
#include "platform/object/Pointer.h"
#include "platform/object/Yield.h"
#include "platform/registry/RegistryFunctions.h"
#include "platform/sql/Transaction.h"
#include "platform/window/Frame.h"
#include "platform/window/Menu.h"
#include "platform/window/WindowOpen.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// The read status and the numeric output are discarded, so callers see only the text, which starts
// empty.
QString registryText(const QString& section, const QString& name)
{
    QString text;
    qint16 number = 0;
    f_get_registry_setting(section, name, QStringLiteral("string"), text, number);
    return text;
}

// Clears the busy flag when the refresh returns, however it ends.
class RefreshBusy {
public:
    // The flag is raised in the constructor and lowered in the destructor, so an early return or
    // an exception during ue_refresh still clears g_refresh_busy.
    RefreshBusy() { g_refresh_busy = true; }
    ~RefreshBusy() { g_refresh_busy = false; }
    RefreshBusy(const RefreshBusy&) = delete;
    RefreshBusy& operator=(const RefreshBusy&) = delete;
};

} // namespace

// --- the sheet's grid ------------------------------------------------------------------------------

u_dw_sheet::u_dw_sheet(w_sheet_anc* sheet)
    : u_dw(sheet, QStringLiteral("dw_anc"))
    , m_sheet(sheet)
{
}

void u_dw_sheet::ue_help_key()
{
    // The help key on the grid runs the sheet's ue_help, so the sheet's help context applies.
    rt::trigger_event(m_sheet, "ue_help");
}

qint32 u_dw_sheet::dberror(
    qint32 sqldbcode, const QString& sqlerrtext, const QString& sqlsyntax, grid::Buffer buffer, qint32 row)
{
    // Whatever the base handling did to g_window_title, the sheet's own title is put back
    // afterwards.
    const qint32 answer = u_dw::dberror(sqldbcode, sqlerrtext, sqlsyntax, buffer, row);
    g_window_title = m_sheet->is_title;
    return answer;
}

qint32 u_dw_sheet::rbuttondown(qint32, qint32, qint32, const QString&)
{
    // The menu shows unless ib_right_click_menu is FALSE, so a null switch still shows it.
    if (!rt::isFalse(m_sheet->ib_right_click_menu))
        m_sheet->wf_popup_menu(is_registry_section, rt::ClassName(this), QString());
    return rt::Message().ReturnValue;
}

// --- create, open, activate ------------------------------------------------------------------------

w_sheet_anc::w_sheet_anc(QWidget* parent)
    : w_sheet_anc(parent, [](w_sheet_anc* sheet) { return new u_dw_sheet(sheet); })
{
}

// The grid maker lets a descendant supply its own grid subclass; the default constructor makes a
// u_dw_sheet.
w_sheet_anc::w_sheet_anc(QWidget* parent, GridMaker makeGrid)
    : rt::Window(parent)
    , dw_anc(makeGrid(this))
    , m_refreshTimer(this, [this] { refreshTick(); })
    , m_missing(std::make_unique<MissingObjectLog>())
{
    SetType(rt::WindowType::Child);
    // Designed with both boxes beside its control menu; application type 19 takes all three
    // away (ue_init).
    SetMinBox(true);
    SetMaxBox(true);
    addControl(dw_anc);
    // A title that shows the row count says too while a save of the grid is open (GridSave.h).
    dw_anc->gridSave().onChange([this] {
        // Only a title already showing the row count is rewritten; an untouched title stays as it
        // was set.
        if (m_rowCountShown)
            wf_show_row_count();
    });
}

w_sheet_anc::~w_sheet_anc() = default;

w_sheet_anc::SheetMenuSetup& w_sheet_anc::f_setup_sheet_menu()
{
    // One function object is shared by every sheet, and ue_init calls it only when it holds a
    // target.
    static SheetMenuSetup setup;
    return setup;
}

void w_sheet_anc::open()
{
    rt::Window::open();
    is_title = Title();
    g_window_title = is_title;
    // Type 19 opens sheets maximized and layered, with minimizing not allowed; every other type
    // opens them normal and original.
    const bool layered = g_app_type == 19;
    is_window_state = layered ? QStringLiteral("maximized") : QStringLiteral("normal");
    is_window_style = layered ? QStringLiteral("layered") : QStringLiteral("original");
    ib_allow_minimize = !layered;
    if (g_check_connection_on_open) {
        bool reconnected = false;
        // The answer and the reconnected flag are not used here.
        f_check_database_connection(is_title, reconnected);
    }
}

void w_sheet_anc::ue_init()
{
    // Type 28 hides the toolbar. Type 19 shows it only when the system setting menutoolbar was
    // read and is Y in either case, and it also removes the control menu and the two boxes set in
    // the constructor.
    if (g_app_type == 28) {
        SetToolbarVisible(false);
    } else if (g_app_type == 19) {
        QString text;
        qint16 number = 0;
        const qint16 read = f_get_registry_setting(
            QStringLiteral("system"), QStringLiteral("menutoolbar"), QStringLiteral("string"), text, number);
        SetToolbarVisible(read == 1 && rt::Upper(text) == u"Y");
        SetControlMenu(false);
        SetMaxBox(false);
        SetMinBox(false);
    }
    if (f_setup_sheet_menu())
        f_setup_sheet_menu()(MenuID(), is_section, is_class_name);
    // Any state text other than normal or minimized ends maximized.
    if (is_window_state == u"normal")
        SetWindowState(rt::WindowState::Normal);
    else if (is_window_state == u"minimized")
        SetWindowState(rt::WindowState::Minimized);
    else
        SetWindowState(rt::WindowState::Maximized);
}

void w_sheet_anc::ue_after_open()
{
    // Sections are appended separated by commas, so a second section follows the first after ", ".
    if (ib_log_function_access) {
        if (!g_functions_accessed.isEmpty())
            g_functions_accessed += QStringLiteral(", ");
        g_functions_accessed += is_section;
    }
    ib_opened = true;
}

void w_sheet_anc::activate()
{
    rt::Window::activate();
    // The result tells activateRefreshStep whether this sheet was already the one named in
    // g_window_title. That step combines it with g_auto_refresh, the tick count and the busy flag
    // to stop, wait or refresh.
    const bool unchanged = g_window_title == is_title;
    if (!unchanged)
        g_window_title = is_title;
    switch (activateRefreshStep(unchanged, g_auto_refresh, ii_refresh_count, g_refresh_busy)) {
    case ActivateStep::Stop:
        break;
    case ActivateStep::Wait:
        // Waiting restarts the tick count and ticks every kRefreshWaitMs until refreshTickStep
        // says to refresh or to give up.
        ii_refresh_count = 0;
        m_refreshTimer.start(kRefreshWaitMs);
        break;
    case ActivateStep::Refresh:
        // A refresh started by activation yields first; the timer path refreshes without yielding.
        runRefresh(true);
        break;
    }
}

void w_sheet_anc::refreshTick()
{
    switch (refreshTickStep(ii_refresh_count, g_refresh_busy)) {
    case TickStep::Ignore:
    case TickStep::KeepWaiting:
        break;
    case TickStep::GiveUp:
        m_refreshTimer.stop();
        break;
    case TickStep::Refresh:
        m_refreshTimer.stop();
        runRefresh(false);
        break;
    }
}

void w_sheet_anc::runRefresh(bool yieldFirst)
{
    // The grid's connection was lost and not re-established: a refresh could only fail and report
    // again what the user has just been told, each time the sheet comes to the front.
    if (const sql::Transaction* transaction = dw_anc->engine().transObject();
        transaction && !transaction->isConnected())
        return;
    // The busy flag is raised before the yield, so a close requested during the yield is refused
    // by closequery.
    RefreshBusy busy;
    if (yieldFirst) {
        QPointer<w_sheet_anc> self(this);
        rt::Yield();
        // The yield can process a close of this sheet. QPointer catches its deletion, and isClosed
        // catches a close that has not yet deleted it.
        if (!self || isClosed())
            return;
    }
    // The flag is raised again after the yield, because code run during the yield may have lowered
    // the shared flag.
    g_refresh_busy = true;
    rt::trigger_event(this, "ue_refresh");
}

void w_sheet_anc::ue_refresh() { }

// --- close -----------------------------------------------------------------------------------------

void w_sheet_anc::closequery()
{
    rt::Window::closequery();
    const EntryWait::Runs closing(EntryWait::Step::Close);
    ii_rc = 1;
    // A close during a refresh is refused with a message instead of closing the sheet under the
    // refresh.
    if (g_refresh_busy) {
        ii_rc = 0;
        rt::MessageBox(is_title,
            QStringLiteral(
                "This window is being refreshed. Please close it again when the refresh has finished."),
            rt::Icon::Information, rt::Buttons::OK);
    } else {
        ib_modified = false;
        // A refused or kept entry leaves ii_rc at 0, and that refuses the close below even when
        // nothing changed.
        wf_check_modified();
        if (ib_modified && ii_rc == 1) {
            // The sheet the question is about becomes the active one.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(placementWidget()); sub && sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
            setFocus();
            const int answer = rt::MessageBox(is_title, QStringLiteral("Do you want to save changes?"),
                rt::Icon::Question, rt::Buttons::YesNoCancel, 1);
            // Yes (1) closes only when ue_save answers 1. No (2) closes and drops the changes. Any
            // other answer keeps the sheet open.
            if (answer == 1)
                ii_rc = qint16(rt::trigger_event(this, "ue_save").value_or(0));
            else if (answer != 2)
                ii_rc = 0;
        }
    }
    // A ReturnValue of 1 is how the close is refused.
    if (ii_rc != 1)
        rt::Message().ReturnValue = 1;
}

void w_sheet_anc::close()
{
    rt::Window::close();
    // Stopping the timer keeps a pending tick from refreshing a closed sheet.
    m_refreshTimer.stop();
    dw_anc->uf_destroy_helpers();
    // placementToSave uses the geometry recorded at restore, the current geometry and whether the
    // sheet is normal to decide whether to write the position, the size, both or neither.
    const PlacementWrites writes
        = placementToSave({ il_saved_x, il_saved_y, il_saved_width, il_saved_height },
            { X(), Y(), Width(), Height() }, windowStateProperty() == rt::WindowState::Normal);
    if (writes.position)
        f_set_registry_setting(
            is_section, QStringLiteral("windowposition"), QStringLiteral("string"), *writes.position, 0);
    if (writes.size)
        f_set_registry_setting(
            is_section, QStringLiteral("windowsize"), QStringLiteral("string"), *writes.size, 0);
    // The frame hears of the close through a posted event, which runs after this close returns.
    if (g_frame)
        rt::post_event(g_frame, "ue_sheet_closed");
}

// --- save, accept, required columns ----------------------------------------------------------------

qint16 w_sheet_anc::wf_accept_text()
{
    // The flag is cleared first, so only an error raised by this AcceptText counts.
    dw_anc->ibool_item_error = false;
    dw_anc->AcceptText();
    // The changed item is trimmed only when AcceptText recorded one (a row above 0).
    if (dw_anc->istr_changed_item.row > 0)
        dw_anc->uf_trim_changed_item();
    if (!dw_anc->ibool_item_error)
        return 1;
    // An entry the grid keeps in its cell stops the action that wanted it applied: said, not
    // silent, so that nobody takes a Save or a close for done.
    EntryWait(*dw_anc).tell(is_title);
    return 0;
}

void w_sheet_anc::wf_check_modified()
{
    ib_modified = false;
    ii_rc = wf_accept_text();
    const int modified = dw_anc->engine().ModifiedCount();
    const int deleted = dw_anc->engine().DeletedCount();
    // Changed or deleted rows both count: for example, 0 modified and 2 deleted still sets
    // ib_modified. ii_rc carries the accept result to callers.
    ib_modified = modified > 0 || deleted > 0;
}

qint16 w_sheet_anc::wf_check_required()
{
    int column = 0;
    const int row = dw_anc->engine().FindRequired(grid::Buffer::Primary, 1, column, true);
    // A result of 0 or below means no row lacks a required value, so the save goes on.
    if (row <= 0)
        return 1;
    const QString name = dw_anc->engine().columnName(column);
    // The label falls back from the column's tag, to the text of its heading object <name>_t, to
    // the column name. An empty answer, ? or ! from Describe counts as no label.
    const auto noLabel = [](const QString& text) { return text.isEmpty() || text == u"?" || text == u"!"; };
    QString label = dw_anc->Describe(name + QStringLiteral(".tag"));
    if (noLabel(label))
        label = dw_anc->Describe(name + QStringLiteral("_t.text"));
    if (noLabel(label))
        label = name;
    rt::MessageBox(is_title,
        QStringLiteral("Please enter a value for '") + rt::Trim(label) + QStringLiteral("'."),
        rt::Icon::Information, rt::Buttons::OK);
    // The cursor goes to the offending cell so the user can type straight into it.
    dw_anc->uf_scroll_to_row(row, qint16(column), name, false);
    dw_anc->setFocus();
    return 0;
}

qint32 w_sheet_anc::ue_save()
{
    const EntryWait::Runs saving(EntryWait::Step::Save);
    ii_rc = 1;
    ii_rc = wf_accept_text();
    // Required columns are checked only after the typed entry was applied, so a value just typed
    // counts.
    if (ii_rc == 1)
        ii_rc = wf_check_required();
    return ii_rc;
}

qint32 w_sheet_anc::ue_accept_edit_1()
{
    // The three accept-edit events share this: they apply the typed entry and answer 1 or 0.
    ii_rc = 1;
    ii_rc = wf_accept_text();
    return ii_rc;
}

qint32 w_sheet_anc::ue_accept_edit_2()
{
    return ue_accept_edit_1();
}

qint32 w_sheet_anc::ue_accept_edit_3()
{
    return ue_accept_edit_1();
}

// --- help, print, edit -----------------------------------------------------------------------------

void w_sheet_anc::ue_help()
{
    showWindowHelp(il_help_context, is_title);
}

void w_sheet_anc::wf_print()
{
    QString printer;
    try {
        registry::RegistryGet(
            g_registry_root + QStringLiteral("\\system"), QStringLiteral("printer"), printer);
    } catch (const rt::RuntimeError&) {
        printer.clear(); // an unreadable switch prints, as a missing one does
    }
    // Only N, in either case, turns printing off.
    if (rt::Upper(printer) == u"N") {
        // A Print that prints nothing says why.
        rt::MessageBox(is_title,
            QStringLiteral("Nothing was printed: printing is turned off at this workstation."),
            rt::Icon::Information);
        return;
    }
    rt::PointerScope hourglass(rt::Pointer::HourGlass);
    dw_anc->setDocumentName(is_title); // the job and its file are named after the window printed
    // cb_end is hidden only while Print runs.
    dw_anc->Modify(QStringLiteral("cb_end.visible=0"));
    dw_anc->Print();
    dw_anc->Modify(QStringLiteral("cb_end.visible=1"));
}

void w_sheet_anc::ue_copy()
{
    editFocusedControl(EditAction::Copy, this);
}

void w_sheet_anc::ue_cut()
{
    editFocusedControl(EditAction::Cut, this);
}

void w_sheet_anc::ue_paste()
{
    editFocusedControl(EditAction::Paste, this);
}

// --- filter, sort, find ----------------------------------------------------------------------------

QString w_sheet_anc::openDialog(const QString& className, const QString& script)
{
    auto* dialog = rt::Factory::createAs<rt::Window>(className);
    // A dialog class the factory cannot create is logged with the calling routine's name, and the
    // call answers an empty text.
    if (!dialog) {
        m_missing->report(this, script, QStringLiteral("The dialog ") + className);
        return {};
    }
    // StringParm is cleared first, so a dialog that sets no answer leaves an empty text rather
    // than an earlier dialog's answer.
    rt::Message().StringParm.clear();
    rt::OpenWithParm(dialog, dw_anc, this);
    return rt::Message().StringParm;
}

qint16 w_sheet_anc::dialogKeepingRow(const QString& className, const QString& script, bool showCount)
{
    QString text;
    qint32 number = 0;
    QString type;
    il_found_row = 0;
    const QString key = dw_anc->is_sort_column;
    const int current = dw_anc->GetRow();
    // The current row's sort-key value is kept, as text or as a number depending on its column
    // type, so that row can be found again after the dialog.
    if (current > 0) {
        type = rt::Lower(dw_anc->Describe(key + QStringLiteral(".coltype")));
        if (isTextKeyType(type))
            text = dw_anc->engine().GetItemString(current, key).value_or(QString());
        else
            number = rt::Long(dw_anc->engine().GetItemDecimal(current, key).value_or(rt::Decimal()));
    }
    ii_rc = rt::Integer(openDialog(className, script));
    // Any answer other than 1 is returned as it is, and the row is left alone.
    if (ii_rc != 1)
        return ii_rc;
    const int rows = dw_anc->engine().RowCount();
    const QString expression = keyRefindExpression(key, type, text, number);
    // With no current row, or no expression from keyRefindExpression, il_found_row stays 0. A key
    // that is no longer found falls back to row 1.
    if (rows > 0 && !expression.isEmpty()) {
        il_found_row = dw_anc->engine().Find(expression, 1, rows);
        if (il_found_row <= 0)
            il_found_row = 1;
    }
    // In row-select mode the selection is cleared and rowfocuschanged is triggered by hand for the
    // found row.
    if (dw_anc->ibool_row_select) {
        dw_anc->SelectRow(0, false);
        rt::trigger_event(dw_anc, "rowfocuschanged", il_found_row);
    }
    dw_anc->uf_scroll_to_row(il_found_row, 0, QString(), false);
    if (showCount)
        wf_show_row_count();
    return ii_rc;
}

qint16 w_sheet_anc::wf_open_filter_dialog()
{
    ib_modified = false;
    wf_check_modified();
    // An entry kept in its cell waits (the accept step said so): a filter that hid its row would
    // throw it away. One refused and dropped does not stop the dialog.
    if (const QWidget* entry = dw_anc->currentEditor(); ii_rc != 1 && entry && !entry->isHidden())
        return 0;
    // Unsaved changes block the filter: the user is told to save first, and ii_rc 0 reports the
    // refusal.
    if (ib_modified && ii_rc == 1) {
        rt::MessageBox(
            is_title, QStringLiteral("Please save changes first."), rt::Icon::Exclamation, rt::Buttons::OK);
        ii_rc = 0;
        return 0;
    }
    return dialogKeepingRow(QStringLiteral("wr_filter"), QStringLiteral("wf_open_filter_dialog"), true);
}

qint16 w_sheet_anc::wf_open_sort_dialog()
{
    return dialogKeepingRow(QStringLiteral("wr_sort"), QStringLiteral("wf_open_sort_dialog"), false);
}

qint16 w_sheet_anc::wf_open_find_dialog()
{
    // Find keeps neither the row nor the count, and it always answers 1.
    openDialog(QStringLiteral("wr_find"), QStringLiteral("wf_open_find_dialog"));
    return 1;
}

qint16 w_sheet_anc::wf_load_saved_criteria()
{
    const QString filter = rt::Trim(registryText(is_section, QStringLiteral("filter")));
    const QString sort = rt::Trim(registryText(is_section, QStringLiteral("sort")));
    // Each non-empty saved criterion is replayed by opening its dialog in presaved mode. The mode
    // is set back to normal afterwards, whatever the dialog did.
    if (!filter.isEmpty()) {
        dw_anc->is_filter_mode = QStringLiteral("presaved");
        openDialog(QStringLiteral("wr_filter"), QStringLiteral("wf_load_saved_criteria"));
        dw_anc->is_filter_mode = QStringLiteral("normal");
    }
    if (!sort.isEmpty()) {
        dw_anc->is_sort_mode = QStringLiteral("presaved");
        openDialog(QStringLiteral("wr_sort"), QStringLiteral("wf_load_saved_criteria"));
        dw_anc->is_sort_mode = QStringLiteral("normal");
    }
    // A replay leaves the grid's redraw off for its caller: off, the grid would never be drawn
    // again while it still took the keys typed at it.
    if (!filter.isEmpty() || !sort.isEmpty())
        dw_anc->SetRedraw(true);
    return 1;
}

qint16 w_sheet_anc::wf_show_row_count()
{
    // The title is is_title with the count text rowCountTitle builds from the total rows, the
    // filtered rows and any failed retrieve, followed by the save note from GridSave.
    SetTitle(rowCountTitle(is_title, dw_anc->engine().RowCount(), dw_anc->engine().FilteredCount(),
                 dw_anc->retrieveFailed())
        + dw_anc->gridSave().titleNote());
    // From here on, a change to the grid's save rewrites the title (see the constructor).
    m_rowCountShown = true;
    return 1;
}

// --- popup -----------------------------------------------------------------------------------------

void w_sheet_anc::wf_popup_menu(const QString& section, const QString& kind, const QString& extra)
{
    if (rt::isFalse(ib_right_click_menu))
        return;
    // The menu is built from the m_popup class, with the frame as its owner, for the given section
    // and kind.
    rt::PopupMenuByClass(
        QStringLiteral("m_popup"), qobject_cast<rt::Frame*>(g_frame.data()), section, kind, extra);
}

void w_sheet_anc::rbuttondown(quint32 flags, qint32 xpos, qint32 ypos)
{
    rt::Window::rbuttondown(flags, xpos, ypos);
    if (!rt::isFalse(ib_right_click_menu))
        wf_popup_menu(is_section, QStringLiteral("window"), QString());
}

// --- placement -------------------------------------------------------------------------------------

void w_sheet_anc::wf_restore_position()
{
    // The first resize (which moves a sheet to 1,1) is handled before the stored placement goes
    // on, never after it.
    deliverFirstResize();
    // The current geometry is recorded first, so without a stored placement the saved values match
    // the sheet.
    il_saved_x = X();
    il_saved_y = Y();
    il_saved_width = Width();
    il_saved_height = Height();
    const Placement now { il_saved_x, il_saved_y, il_saved_width, il_saved_height };
    const Placement stored = placementToApply(now,
        parsePlacementPair(registryText(is_section, QStringLiteral("windowposition"))),
        parsePlacementPair(registryText(is_section, QStringLiteral("windowsize"))));
    // Only a stored placement that differs is applied. For example, a stored 10,20 against a
    // current 1,1 moves the sheet.
    if (stored.x != now.x || stored.y != now.y) {
        il_saved_x = stored.x;
        il_saved_y = stored.y;
        Move(stored.x, stored.y);
    }
    // The flag is raised only around the Resize call of the restore.
    ib_restoring_position = true;
    const bool sized = stored.width != now.width || stored.height != now.height;
    if (sized) {
        il_saved_width = stored.width;
        il_saved_height = stored.height;
        Resize(stored.width, stored.height);
    }
    ib_restoring_position = false;
    if (sized) {
        const rt::WindowState state = windowStateProperty();
        // The resize event is triggered by hand with the current size and a size type of 0 for
        // normal, 1 for minimized and 2 for maximized.
        const qint32 sizeType = state == rt::WindowState::Minimized ? 1
            : state == rt::WindowState::Maximized                   ? 2
                                                                    : 0;
        rt::trigger_event(this, "resize", sizeType, Width(), Height());
    }
}

void w_sheet_anc::ue_check_window_properties()
{
    // Only application type 28 resets the geometry, and never for a response window. Posting lets
    // the current event finish first.
    if (g_app_type == 28 && Type() != rt::WindowType::Response)
        rt::post_event(this, "ue_reset_window_properties");
}

void w_sheet_anc::ue_reset_window_properties()
{
    // Type 19 keeps sheets maximized and others return to normal. Each home value (il_home_*) is
    // then applied only where it differs.
    if (g_app_type == 19)
        SetWindowState(rt::WindowState::Maximized);
    else if (windowStateProperty() != rt::WindowState::Normal)
        SetWindowState(rt::WindowState::Normal);
    if (X() != il_home_x || Y() != il_home_y)
        Move(il_home_x, il_home_y);
    if (Width() != il_home_width)
        SetWidth(il_home_width);
    if (Height() != il_home_height)
        SetHeight(il_home_height);
}

void w_sheet_anc::ue_fix_windows()
{
    // The frame's sheets are arranged in layers, then this sheet is maximized.
    if (auto* frame = qobject_cast<rt::Frame*>(g_frame.data()))
        frame->ArrangeSheets(rt::ArrangeType::Layer);
    SetWindowState(rt::WindowState::Maximized);
}

void w_sheet_anc::ue_resize_user_object(const QString&, const QString&, const QString&, qint32, qint32) { }
