/*
 * Drives the inventory application's frame through its steps in one process. runThrough calls each
 * step method from a fixed table; each step fills one line and answers pass or fail, and the loop
 * sends that line to the sink and stops at the first failure. The steps share m_frame, which start
 * creates and every later step relies on, and m_figures, where each step records what it measured.
 * Dialogs and message boxes are answered by scripted handlers that each step sets up before the
 * call that opens them. Key and mouse input is sent synchronously to the widgets.
 */
#include "examples/inventory/InventoryFlow.h"

#include "examples/inventory/ScannerLine.h"
#include "examples/inventory/m_inventory.h"
#include "examples/inventory/w_inventory_frame.h"
#include "examples/inventory/w_supplies.h"

#include "ancestor/scanner/BarcodeParse.h"
#include "ancestor/scanner/scanner_globals.h"
#include "ancestor/scanner/w_scanner_interface.h"
#include "ancestor/u_cb.h"
#include "ancestor/u_cbox.h"
#include "sorvane/wr_filter.h"
#include "sorvane/wr_find.h"
#include "sorvane/wr_sort.h"
#include "util/errors/RoutedErrors.h"
#include "util/globals.h"
#include "util_windows/LoginPanel.h"
#include "util_windows/wr_change_pw.h"

#include "platform/core/HiddenControls.h"
#include "platform/core/Value.h"
#include "platform/grid/DataGrid.h"
#include "platform/gridview/GridModel.h"
#include "platform/object/Events.h"
#include "platform/object/MessageBox.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/Frame.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>

namespace {

// The offline file's records ("[errorlog]" sections) not yet replayed.
int offlineRecords()
{
    QFile file(QDir(g_offline_log_folder).filePath(g_offline_log_file.value_or(QString())));
    // An absent or unreadable file counts as 0, so start can subtract the counts taken before and
    // after the frame opens whether or not a file exists.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Every occurrence of the section text counts, wherever it stands in the file.
    return int(file.readAll().count("[errorlog]"));
}

// Replaces the rows of a criteria dialog's grid with the user's rows (field name, text).
void enterCriteria(grid::DataGrid& g, const std::vector<std::vector<std::pair<const char*, QString>>>& rows)
{
    // DeleteRow(1) removes the first row each time (rows count from 1, as sort's read of row 1
    // also relies on), so the loop empties the grid.
    while (g.RowCount() > 0)
        g.DeleteRow(1);
    for (const auto& fields : rows) {
        const int r = g.InsertRow(0);
        for (const auto& [field, text] : fields)
            g.SetItem(r, QString::fromLatin1(field), rt::Value::fromString(text));
    }
}

// Presses a key on a control.
void pressKey(QWidget* control, int key, const QString& text = QString())
{
    // Press and release both go through sendEvent, which delivers synchronously, so the control
    // has handled the key before this returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(control, &release);
}

// Types a text into a control key by key, as the keyboard would.
void typeKeys(QWidget* control, const QString& text)
{
    // The key code is the upper-case character's code point, matching Qt's letter key codes, while
    // the event text keeps the original case; e.g. 'o' sends Qt::Key_O with text "o".
    for (const QChar c : text)
        pressKey(control, c.toUpper().unicode(), QString(c));
}

// Where the keyboard's keys go: the widget that has the focus (an editor a key opened takes the
// keys after it), else `control`.
QWidget* keyTarget(QWidget* control)
{
    // This is evaluated anew for every key, so once a key has opened an editor, the keys after it
    // go into that editor.
    return QApplication::focusWidget() ? QApplication::focusWidget() : control;
}

// Waits in the event loop until `done` answers true, checked whenever `wake` fires, or until the
// limit passes. Answers `done()`.
template <typename Sender, typename Signal>
bool waitFor(Sender* sender, Signal wake, const std::function<bool()>& done, int limitMs = 10000)
{
    // When the condition is already met, this returns without starting a loop or the timer.
    if (done())
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // The single-shot limit ends the loop even if `wake` never fires; the final done() then
    // decides the result.
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The lambda captures locals by reference, but its context object is `loop`, so the connection
    // ends when `loop` is destroyed at return.
    QObject::connect(sender, wake, &loop, [&] {
        if (done())
            loop.quit();
    });
    limit.start(limitMs);
    loop.exec();
    return done();
}

// The flow's receiver of scans, registered with the scanner window as a response window would
// register itself: it is handed each scan by the window's timer.
class ScanReceiver : public QObject {
    Q_OBJECT
public:
    int scans = 0;
    // Q_INVOKABLE makes this callable through the meta-object system. Each call counts one scan
    // and emits scanned, which wakes the waitFor in scan.
    Q_INVOKABLE void ue_barcode_scanned()
    {
        ++scans;
        emit scanned();
    }
signals:
    void scanned();
};

} // namespace

int pdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Counts "/Type /Page" entries not followed by a letter, so "/Type /Pages" tree nodes are left
    // out; e.g. two pages under one Pages node give 2. The pattern allows any whitespace, or none,
    // between the names, and it is static so it compiles once.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    // fromLatin1 maps every byte to one character, so binary content cannot stop the conversion.
    return int(QString::fromLatin1(file.readAll()).count(page));
}

InventoryFlow::InventoryFlow(InventoryFlowSettings settings, Sink sink)
    : m_settings(std::move(settings))
    , m_sink(std::move(sink))
{
}

InventoryFlow::~InventoryFlow()
{
    // Events still posted to the frame are discarded while it exists; the unique_ptr member
    // destroys it only after this body has run.
    if (m_frame)
        rt::discardPostedEvents(m_frame.get());
}

bool InventoryFlow::run()
{
    // An empty name matches no step, so every step runs.
    return runThrough(QString());
}

bool InventoryFlow::runThrough(const QString& last)
{
    using Step = bool (InventoryFlow::*)(QString&);
    // The steps in the order a user goes through them.
    const std::pair<const char*, Step> steps[] = {
        { "start", &InventoryFlow::start },
        { "login", &InventoryFlow::login },
        { "retrieve", &InventoryFlow::retrieve },
        { "filter", &InventoryFlow::filter },
        { "sort", &InventoryFlow::sort },
        { "find", &InventoryFlow::find },
        { "edit", &InventoryFlow::edit },
        { "scan", &InventoryFlow::scan },
        { "print", &InventoryFlow::print },
        { "log-out", &InventoryFlow::logOut },
    };
    // A window the steps do not expect (an error window, say) is closed through its close box
    // rather than waiting for a user who is not there. A step in which a database error was
    // reported fails on it, whatever else it saw: the router has written the error in full to
    // standard error.
    rt::ScriptedResponseWindows unexpected;
    // The `unexpected` handler declared above stays alive across all the steps. After the sink
    // gets a step's line, a failure stops the run, and a match with `last` stops it after that
    // step.
    for (const auto& [name, step] : steps) {
        // The report count is taken before each step, so only errors reported during this step
        // turn it into a failure; the step's own line is kept in parentheses.
        const int reportsBefore = RoutedErrors::count();
        QString line;
        bool ok = (this->*step)(line);
        if (RoutedErrors::count() > reportsBefore) {
            ok = false;
            // When no report is recorded, an empty Report supplies the summary.
            line = QStringLiteral("a database error was reported: %1 (%2)")
                       .arg(RoutedErrors::last().value_or(RoutedErrors::Report {}).summary, line);
        }
        // e.g. a passing login writes "login: nurse logged in", and a failing filter writes
        // "filter: FAILED the filter dialog did not apply the filter".
        m_sink(QStringLiteral("%1: %2%3")
                   .arg(QLatin1String(name), ok ? QString() : QStringLiteral("FAILED "), line));
        if (!ok)
            return false;
        // This is checked only after the step passed, so `last` itself runs; a name that is not in
        // the table runs every step.
        if (last == QLatin1String(name))
            break;
    }
    return true;
}

bool InventoryFlow::start(QString& line)
{
    // The count is taken before the frame opens; the drop in records afterwards is reported as the
    // number of entries replayed.
    const int offlineBefore = offlineRecords();
    // The boxes object exists before the frame, so message boxes raised while it opens are
    // recorded and their texts are added to the failure line.
    rt::ScriptedMessageBoxes boxes;
    m_frame = std::make_unique<w_inventory_frame>();
    m_frame->setWorkstation(m_settings.workstation);
    rt::Open(m_frame.get());
    // The step needs both the global connection and a frame status of 1.
    if (!sqlca.isConnected() || m_frame->ii_status != 1) {
        line = QStringLiteral("the frame did not connect (%1)").arg(sqlca.SQLErrText);
        for (const rt::MessageBoxRequest& box : boxes.asked())
            line += QStringLiteral("; ") + box.text;
        return false;
    }
    m_figures.offlineReplayed = offlineBefore - offlineRecords();
    line = QStringLiteral("\"%1\" on %2, application key %3, %4 offline log entries replayed")
               .arg(m_frame->windowTitle(), sqlca.DBMS)
               .arg(g_application_key)
               .arg(m_figures.offlineReplayed);
    return true;
}

bool InventoryFlow::login(QString& line)
{
    bool changed = false;
    // Message boxes raised during the login are answered with 1.
    rt::ScriptedMessageBoxes boxes { 1, 1, 1 };
    rt::ScriptedResponseWindows script;
    // Every window that opens is offered to each handler; each handler checks the window's type
    // and ignores any other, so one fills the login panel and the other fills the password-change
    // dialog.
    script.add([this](rt::Window* w) {
        auto* panel = dynamic_cast<LoginPanel*>(w);
        if (!panel)
            return;
        panel->sle_userid->setText(m_settings.userId);
        panel->sle_password->setText(m_settings.password);
        rt::trigger_event(panel->cb_ok, "clicked");
    });
    // Played only when the login asks for a new password.
    script.add([this, &changed](rt::Window* w) {
        auto* change = qobject_cast<wr_change_pw*>(w);
        if (!change)
            return;
        change->sle_newpw->setText(m_settings.newPassword);
        change->sle_confirmpw->setText(m_settings.newPassword);
        rt::trigger_event(change->cb_ok, "clicked");
        changed = true;
    });
    // No call above opens the login panel, so the posted events are processed here to bring up the
    // windows and play the handlers before the checks below.
    rt::processPostedEvents();
    // A session alone is not enough: every later step works on the supplies sheet, so it must
    // exist too.
    if (!m_frame->sessionStarted() || !m_frame->supplies()) {
        line = QStringLiteral("%1 was not let in").arg(m_settings.userId);
        for (const rt::MessageBoxRequest& box : boxes.asked())
            line += QStringLiteral("; ") + box.text;
        return false;
    }
    // The line names g_user_id, the application's own record of who logged in, rather than the
    // setting.
    line = QStringLiteral("%1 logged in%2")
               .arg(g_user_id, changed ? QStringLiteral(" after changing the password") : QString());
    return true;
}

bool InventoryFlow::retrieve(QString& line)
{
    w_supplies* sheet = m_frame->supplies();
    // The sheet's retrieved count is kept as the base that filter compares against.
    m_figures.retrieved = sheet->retrieved();
    // Zero or a negative count fails, and SQLErrText gives the reason.
    if (m_figures.retrieved <= 0) {
        line = QStringLiteral("no rows (%1)").arg(sqlca.SQLErrText);
        return false;
    }
    line = QStringLiteral("%1 rows of supplies and lots").arg(m_figures.retrieved);
    return true;
}

bool InventoryFlow::filter(QString& line)
{
    w_supplies* sheet = m_frame->supplies();
    rt::ScriptedMessageBoxes boxes { 1 }; // Yes: save the filter for the window
    // The handler records the dialog's title, replaces the criteria with one row (deaschedule =
    // 2), ticks save and clicks OK, all before wf_open_filter_dialog returns.
    rt::ScriptedResponseWindows script { [this](rt::Window* w) {
        auto* d = qobject_cast<wr_filter*>(w);
        if (!d)
            return;
        m_figures.dialogTitles << d->Title();
        enterCriteria(d->dw_anc->engine(),
            { { { "column", QStringLiteral("deaschedule") }, { "oper", QStringLiteral("=") },
                { "value", QStringLiteral("2") } } });
        d->cbx_save->SetChecked(true);
        rt::trigger_event(d->cb_ok, "clicked");
    } };
    // Any value other than 1 means the filter was not applied.
    if (sheet->wf_open_filter_dialog() != 1) {
        line = QStringLiteral("the filter dialog did not apply the filter");
        return false;
    }
    m_figures.filtered = sheet->dw_anc->engine().RowCount();
    line = QStringLiteral("schedule 2 -> %1 of %2 rows shown, criteria saved for the window")
               .arg(m_figures.filtered)
               .arg(m_figures.retrieved);
    // The filter must narrow the rows without emptying them: e.g. 120 retrieved and 35 shown pass,
    // while 0 or 120 shown fail.
    return m_figures.filtered > 0 && m_figures.filtered < m_figures.retrieved;
}

bool InventoryFlow::sort(QString& line)
{
    w_supplies* sheet = m_frame->supplies();
    rt::ScriptedMessageBoxes boxes { 1 };
    // This follows the same pattern as filter, with one criterion: expiration date, order "a",
    // saved for the window.
    rt::ScriptedResponseWindows script { [this](rt::Window* w) {
        auto* d = qobject_cast<wr_sort*>(w);
        if (!d)
            return;
        m_figures.dialogTitles << d->Title();
        enterCriteria(d->dw_anc->engine(),
            { { { "column", QStringLiteral("expirationdate") }, { "order", QStringLiteral("a") } } });
        d->cbx_save->SetChecked(true);
        rt::trigger_event(d->cb_ok, "clicked");
    } };
    if (sheet->wf_open_sort_dialog() != 1) {
        line = QStringLiteral("the sort dialog did not apply the sort");
        return false;
    }
    const grid::DataGrid& g = sheet->dw_anc->engine();
    // After the sort, row 1 holds the lot with the earliest expiration date. A missing value gives
    // an empty string, and the step then fails.
    m_figures.firstLotAfterSort = g.GetItemString(1, u"lotnumber").value_or(QString());
    line = QStringLiteral("by expiration date, first lot %1 (expires %2)")
               .arg(m_figures.firstLotAfterSort,
                   g.GetItemDate(1, u"expirationdate").value_or(QDate()).toString(Qt::ISODate));
    return !m_figures.firstLotAfterSort.isEmpty();
}

bool InventoryFlow::find(QString& line)
{
    w_supplies* sheet = m_frame->supplies();
    // The handler below captures this by reference; that works because the handler runs before
    // this function returns.
    const QString typed = QStringLiteral("ox");
    rt::ScriptedMessageBoxes boxes { 1 }; // Yes: keep the search field for the window
    rt::ScriptedResponseWindows script { [this, &typed](rt::Window* w) {
        auto* d = qobject_cast<wr_find*>(w);
        if (!d)
            return;
        m_figures.dialogTitles << d->Title();
        // The column is chosen first, and the posted events are processed, so the dialog reacts to
        // the change before any key is typed.
        d->ddlb_col->setCurrentIndex(d->ddlb_col->findText(QStringLiteral("Lot")));
        rt::processPostedEvents();
        // Typed key by key rather than set with setText, so the field's per-key handling runs as
        // it would at the keyboard.
        typeKeys(d->sle_find, typed);
        d->cbx_saved->SetChecked(true);
        // The dialog is closed rather than confirmed; the row it moved to stays current in the
        // sheet's grid, which is read below.
        rt::trigger_event(d->cb_close, "clicked");
    } };
    // The return value is not used; the step judges by the current row instead.
    sheet->wf_open_find_dialog();
    const grid::DataGrid& g = sheet->dw_anc->engine();
    const int row = sheet->dw_anc->GetRow();
    m_figures.foundLot = g.GetItemString(row, u"lotnumber").value_or(QString());
    line = QStringLiteral("lot \"%1\" -> row %2 of %3, lot %4 (%5)")
               .arg(typed)
               .arg(row)
               .arg(g.RowCount())
               .arg(m_figures.foundLot, g.GetItemString(row, u"supplydescription").value_or(QString()));
    // The step passes when the current row's lot begins with "ox" in any case, e.g. "OX2291".
    return m_figures.foundLot.startsWith(typed, Qt::CaseInsensitive);
}

bool InventoryFlow::edit(QString& line)
{
    w_supplies* sheet = m_frame->supplies();
    u_dw& grid = *sheet->dw_anc;
    const int row = grid.GetRow();
    // The supply key is read before the edit so that the database can be checked for this supply
    // after the save.
    const qint64 supply = grid.engine().getItem(row, u"supplykey").intValue();
    const QString typed = QStringLiteral("Oxycodone HCl 5 mg tablet");
    // A click on the row's description, the new text typed over it and Return, then File > Save.
    m_frame->activateWindow(); // the keyboard's keys go to the active window
    QCoreApplication::processEvents();
    const int section = grid.gridModel()->sectionOf(u"supplydescription");
    // GetRow counts from 1 and the view's rows from 0, hence row - 1 (row 3 is view row 2). The
    // point sits 5 pixels inside the cell's top-left corner so the click lands in the cell.
    const QPoint at(grid.columnViewportPosition(section) + 5, grid.rowViewportPosition(row - 1) + 5);
    // Press, then release, are sent synchronously to the viewport; the release carries no held
    // buttons.
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent click(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid.viewport(), &click);
    }
    // keyTarget is asked again for every key, since the click or the first key may open an editor
    // that then holds the focus.
    for (const QChar c : typed)
        pressKey(keyTarget(&grid), c.toUpper().unicode(), QString(c));
    pressKey(keyTarget(&grid), Qt::Key_Return);
    QCoreApplication::processEvents(); // the entry is applied once Return has been handled
    // Message boxes raised by the save are collected for the failure line.
    rt::ScriptedMessageBoxes boxes;
    // The save goes through the frame's menu action; with no such menu nothing is saved, and the
    // check below fails.
    if (auto* menu = qobject_cast<m_inventory*>(m_frame->MenuID()))
        menu->m_save->trigger();
    rt::processPostedEvents();
    QVariant stored;
    // The value is read back from the supply table, not from the grid, so the step shows that it
    // reached the database.
    sqlca.selectInto(QStringLiteral("SELECT supplydescription FROM supply WHERE supplykey = :key"),
        { supply }, { &stored });
    m_figures.savedDescription = stored.toString();
    // The stored text must equal what was typed, and the grid must have no modified rows left; if
    // either check fails, so does the step.
    if (m_figures.savedDescription != typed || grid.engine().ModifiedCount() != 0) {
        line = QStringLiteral("\"%1\" typed into row %2 was not stored (the supply table holds \"%3\")")
                   .arg(typed)
                   .arg(row)
                   .arg(m_figures.savedDescription);
        for (const rt::MessageBoxRequest& box : boxes.asked())
            line += QStringLiteral("; ") + box.text;
        return false;
    }
    line = QStringLiteral(
        "\"%1\" typed into the description of supply %2 and saved: the supply table holds it")
               .arg(typed)
               .arg(supply);
    return true;
}

bool InventoryFlow::scan(QString& line)
{
    // The workstation's scanner hangs on COM7, which the port mapping sends to the pseudo-terminal.
    ScannerLine scanner;
    // Without a pseudo-terminal nothing can play the scanner, so the step fails before any window
    // opens.
    if (!scanner.isOpen()) {
        line = QStringLiteral("no pseudo-terminal for the scanner");
        return false;
    }
    scanner.plugIn();

    rt::ScriptedMessageBoxes boxes;
    auto* window = new w_scanner_interface;
    // The global is set to the new window, and closeWindow clears it again, so it does not go on
    // pointing at a closed window.
    g_scanner_window = window;
    rt::OpenSheet(window, m_frame.get(), rt::ArrangeOpen::Layered);
    rt::processPostedEvents();
    // Closed directly rather than through its two-step shut-down (a second on the timer): the
    // destroyed window's scanner object releases the port.
    const auto closeWindow = [window] {
        rt::Close(window);
        g_scanner_window.clear();
    };
    // A result of 0 or less means the window's scanner object did not open the port; the window is
    // still closed, which releases the port and the global.
    if (window->uo_scan->il_open_result <= 0) {
        line = QStringLiteral("the scanner window could not open COM7 (%1)").arg(scanner.devicePath());
        for (const rt::MessageBoxRequest& box : boxes.asked())
            line += QStringLiteral("; ") + box.text;
        closeWindow();
        return false;
    }
    ScanReceiver receiver;
    // The receiver is registered before anything is written, so the window has somewhere to hand
    // the scan.
    window->uo_scan->wf_register_window_for_scanning(
        &receiver, QStringLiteral("Inventory Flow"), QStringLiteral("SOLERECEIVER;response"));

    // GS1-128: GTIN of NDC 0409189001, lot 2511C (variable length, ended by a group separator),
    // expiry 2028-01-31, framed as the scanner sends it.
    const QString data
        = QStringLiteral("0100304091890015102511C") + kGroupSeparator + QStringLiteral("17280131");
    // The symbology identifier ]C1 comes before the data, and CR LF ends it.
    const QByteArray bytes = "\x02]C1" + data.toLatin1() + "\r\n";
    // waitFor returns as soon as the receiver has counted one scan, or after its 10-second
    // default; a failed write skips the wait.
    if (!scanner.write(bytes)
        || !waitFor(&receiver, &ScanReceiver::scanned, [&] { return receiver.scans > 0; })) {
        line = QStringLiteral("the scan was not delivered");
        closeWindow();
        return false;
    }
    // These are read before closeWindow destroys the window; the lot key is optional and reads 0
    // when none was resolved.
    m_figures.scannedSupply = window->il_ravelbay_supplykey;
    m_figures.scannedLot = window->il_lotkey.value_or(0);
    const QString shown = rt::withHiddenControlsShown(data); // its group separator as <GS>
    line = QStringLiteral("]C1%1 resolved to supply %2, lot %3 (%4)")
               .arg(shown)
               .arg(m_figures.scannedSupply)
               .arg(m_figures.scannedLot)
               .arg(window->is_lot_number);
    closeWindow();
    // This is checked after the window is closed, so both outcomes leave it closed; the failure
    // line replaces the one built above.
    if (m_figures.scannedSupply <= 0 || m_figures.scannedLot <= 0) {
        line = QStringLiteral("]C1%1 resolved to no supply or lot").arg(shown);
        return false;
    }
    return true;
}

bool InventoryFlow::print(QString& line)
{
    // Any earlier file is removed first, so a PDF found afterwards must come from this print.
    QFile::remove(m_settings.pdfPath);
    // The variable's previous value is saved and put back after the print, so the redirect to
    // pdfPath lasts only for this call.
    const QByteArray before = qgetenv("QUORVANTA_PRINT_PDF");
    qputenv("QUORVANTA_PRINT_PDF", QFile::encodeName(m_settings.pdfPath));
    rt::ScriptedMessageBoxes boxes;
    m_frame->supplies()->wf_print();
    qputenv("QUORVANTA_PRINT_PDF", before);
    // pdfPageCount gives -1 for an unreadable file and 0 for a file without page objects; both
    // fail.
    m_figures.pages = pdfPageCount(m_settings.pdfPath);
    if (m_figures.pages < 1) {
        line = QStringLiteral("no PDF at %1").arg(m_settings.pdfPath);
        for (const rt::MessageBoxRequest& box : boxes.asked())
            line += QStringLiteral("; ") + box.text;
        return false;
    }
    line = QStringLiteral("a PDF of %1 page(s): %2").arg(m_figures.pages).arg(m_settings.pdfPath);
    return true;
}

bool InventoryFlow::logOut(QString& line)
{
    // The user id is copied first, so the line names the user even if the exit changes the global.
    const QString user = g_user_id;
    // A message box raised during the exit is answered with 1.
    rt::ScriptedMessageBoxes boxes { 1 };
    m_frame->ue_attempt_to_exit();
    rt::processPostedEvents();
    // A frame still visible after the posted events have run means the exit did not close it.
    if (m_frame->isVisible()) {
        line = QStringLiteral("the frame stayed open");
        return false;
    }
    line = QStringLiteral("%1 logged out, the application closed").arg(user);
    return true;
}

#include "InventoryFlow.moc"
