#include "examples/inventory/InventoryFlow.h"

#include "examples/inventory/w_inventory_frame.h"
#include "examples/inventory/w_supplies.h"

#include "ancestor/u_cb.h"
#include "ancestor/u_cbox.h"
#include "sorvane/wr_filter.h"
#include "sorvane/wr_find.h"
#include "sorvane/wr_sort.h"
#include "util/globals.h"
#include "util/windows/LoginPanel.h"
#include "util/windows/wr_change_pw.h"

#include "platform/core/Value.h"
#include "platform/grid/DataGrid.h"
#include "platform/object/Events.h"
#include "platform/object/MessageBox.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>

namespace {

// The offline file's records ("[errorlog]" sections) not yet replayed.
int offlineRecords()
{
    QFile file(QDir(g_offline_log_folder).filePath(g_offline_log_file.value_or(QString())));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(file.readAll().count("[errorlog]"));
}

// Replaces the rows of a criteria dialog's grid with the user's rows (field name, text).
void enterCriteria(grid::DataGrid& g, const std::vector<std::vector<std::pair<const char*, QString>>>& rows)
{
    while (g.RowCount() > 0)
        g.DeleteRow(1);
    for (const auto& fields : rows) {
        const int r = g.InsertRow(0);
        for (const auto& [field, text] : fields)
            g.SetItem(r, QString::fromLatin1(field), rt::Value::fromString(text));
    }
}

// Types a text into a control key by key, as the keyboard would.
void typeKeys(QWidget* control, const QString& text)
{
    for (const QChar c : text) {
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(control, &release);
    }
}

} // namespace

int pdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}

InventoryFlow::InventoryFlow(InventoryFlowSettings settings, Sink sink)
    : m_settings(std::move(settings))
    , m_sink(std::move(sink))
{
}

InventoryFlow::~InventoryFlow()
{
    if (m_frame)
        rt::discardPostedEvents(m_frame.get());
}

bool InventoryFlow::run()
{
    using Step = bool (InventoryFlow::*)(QString&);
    // The steps in the order a user goes through them. The scan step (the scanner window fed by a
    // simulated serial scanner) belongs after find once that window is part of the build.
    const std::pair<const char*, Step> steps[] = {
        { "start", &InventoryFlow::start },
        { "login", &InventoryFlow::login },
        { "retrieve", &InventoryFlow::retrieve },
        { "filter", &InventoryFlow::filter },
        { "sort", &InventoryFlow::sort },
        { "find", &InventoryFlow::find },
        { "print", &InventoryFlow::print },
        { "log-out", &InventoryFlow::logOut },
    };
    // A window the steps do not expect (an error window, say) is closed through its close box
    // rather than waiting for a user who is not there; the step then fails on what it finds.
    rt::ScriptedResponseWindows unexpected;
    for (const auto& [name, step] : steps) {
        QString line;
        const bool ok = (this->*step)(line);
        m_sink(QStringLiteral("%1: %2%3")
                   .arg(QLatin1String(name), ok ? QString() : QStringLiteral("FAILED "), line));
        if (!ok)
            return false;
    }
    return true;
}

bool InventoryFlow::start(QString& line)
{
    const int offlineBefore = offlineRecords();
    rt::ScriptedMessageBoxes boxes;
    m_frame = std::make_unique<w_inventory_frame>();
    rt::Open(m_frame.get());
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
    rt::ScriptedMessageBoxes boxes { 1, 1, 1 };
    rt::ScriptedResponseWindows script;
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
    rt::processPostedEvents();
    if (!m_frame->sessionStarted() || !m_frame->supplies()) {
        line = QStringLiteral("%1 was not let in").arg(m_settings.userId);
        for (const rt::MessageBoxRequest& box : boxes.asked())
            line += QStringLiteral("; ") + box.text;
        return false;
    }
    line = QStringLiteral("%1 logged in%2")
               .arg(g_user_id, changed ? QStringLiteral(" after changing the password") : QString());
    return true;
}

bool InventoryFlow::retrieve(QString& line)
{
    w_supplies* sheet = m_frame->supplies();
    m_figures.retrieved = sheet->retrieved();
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
    rt::ScriptedResponseWindows script { [](rt::Window* w) {
        auto* d = qobject_cast<wr_filter*>(w);
        if (!d)
            return;
        enterCriteria(d->dw_anc->engine(),
            { { { "column", QStringLiteral("deaschedule") }, { "oper", QStringLiteral("=") },
                { "value", QStringLiteral("2") } } });
        d->cbx_save->SetChecked(true);
        rt::trigger_event(d->cb_ok, "clicked");
    } };
    if (sheet->wf_open_filter_dialog() != 1) {
        line = QStringLiteral("the filter dialog did not apply the filter");
        return false;
    }
    m_figures.filtered = sheet->dw_anc->engine().RowCount();
    line = QStringLiteral("schedule 2 -> %1 of %2 rows shown, criteria saved for the window")
               .arg(m_figures.filtered)
               .arg(m_figures.retrieved);
    return m_figures.filtered > 0 && m_figures.filtered < m_figures.retrieved;
}

bool InventoryFlow::sort(QString& line)
{
    w_supplies* sheet = m_frame->supplies();
    rt::ScriptedMessageBoxes boxes { 1 };
    rt::ScriptedResponseWindows script { [](rt::Window* w) {
        auto* d = qobject_cast<wr_sort*>(w);
        if (!d)
            return;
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
    m_figures.firstLotAfterSort = g.GetItemString(1, u"lotnumber").value_or(QString());
    line = QStringLiteral("by expiration date, first lot %1 (expires %2)")
               .arg(m_figures.firstLotAfterSort,
                   g.GetItemDate(1, u"expirationdate").value_or(QDate()).toString(Qt::ISODate));
    return !m_figures.firstLotAfterSort.isEmpty();
}

bool InventoryFlow::find(QString& line)
{
    w_supplies* sheet = m_frame->supplies();
    const QString typed = QStringLiteral("ox");
    rt::ScriptedMessageBoxes boxes { 1 }; // Yes: keep the search field for the window
    rt::ScriptedResponseWindows script { [&typed](rt::Window* w) {
        auto* d = qobject_cast<wr_find*>(w);
        if (!d)
            return;
        d->ddlb_col->setCurrentIndex(d->ddlb_col->findText(QStringLiteral("Lot")));
        rt::processPostedEvents();
        typeKeys(d->sle_find, typed);
        d->cbx_saved->SetChecked(true);
        rt::trigger_event(d->cb_close, "clicked");
    } };
    sheet->wf_open_find_dialog();
    const grid::DataGrid& g = sheet->dw_anc->engine();
    const int row = sheet->dw_anc->GetRow();
    m_figures.foundLot = g.GetItemString(row, u"lotnumber").value_or(QString());
    line = QStringLiteral("lot \"%1\" -> row %2 of %3, lot %4 (%5)")
               .arg(typed)
               .arg(row)
               .arg(g.RowCount())
               .arg(m_figures.foundLot, g.GetItemString(row, u"supplydescription").value_or(QString()));
    return m_figures.foundLot.startsWith(typed, Qt::CaseInsensitive);
}

bool InventoryFlow::print(QString& line)
{
    QFile::remove(m_settings.pdfPath);
    const QByteArray before = qgetenv("QUORVANTA_PRINT_PDF");
    qputenv("QUORVANTA_PRINT_PDF", QFile::encodeName(m_settings.pdfPath));
    rt::ScriptedMessageBoxes boxes;
    m_frame->supplies()->wf_print();
    qputenv("QUORVANTA_PRINT_PDF", before);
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
    const QString user = g_user_id;
    rt::ScriptedMessageBoxes boxes { 1 };
    m_frame->ue_attempt_to_exit();
    rt::processPostedEvents();
    if (m_frame->isVisible()) {
        line = QStringLiteral("the frame stayed open");
        return false;
    }
    line = QStringLiteral("%1 logged out, the application closed").arg(user);
    return true;
}
