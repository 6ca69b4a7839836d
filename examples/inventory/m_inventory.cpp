#include "examples/inventory/m_inventory.h"

#include "examples/inventory/w_inventory_frame.h"
#include "examples/inventory/w_supplies.h"

#include "ancestor/scanner/scanner_globals.h"
#include "ancestor/scanner/w_scanner_interface.h"
#include "util/globals.h"
#include "util_windows/WindowControls.h"

#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/serial/PortMapping.h"
#include "platform/window/WindowOpen.h"

#include <QMdiArea>
#include <QMdiSubWindow>

RT_REGISTER_CLASS(m_inventory);

namespace {

w_inventory_frame* frame()
{
    return qobject_cast<w_inventory_frame*>(g_frame.data());
}

// Runs `step` on the supplies sheet when one is open.
std::function<void()> onSheet(std::function<void(w_supplies*)> step)
{
    return [step = std::move(step)] {
        if (w_inventory_frame* f = frame(); f && f->supplies())
            step(f->supplies());
    };
}

// Opens an information window by its class name, with its parameter.
std::function<void()> openWindow(const QString& className, const QString& parm = {})
{
    return [className, parm] {
        if (auto* window = rt::Factory::createAs<rt::Window>(className))
            rt::OpenWithParm(window, parm, frame());
    };
}

// The scanner interface window, shown; see the header.
void openScanner()
{
    w_inventory_frame* f = frame();
    if (!f)
        return;
    auto* window = qobject_cast<w_scanner_interface*>(g_scanner_window.data());
    if (!window) {
        window = new w_scanner_interface;
        g_scanner_window = window;
        rt::OpenSheet(window, f); // at its own size
        if (window->uo_scan->il_open_result <= 0) {
            const QString port = window->uo_scan->is_port;
            rt::Close(window);
            g_scanner_window.clear();
            informUser(QStringLiteral("Scanner Interface"),
                QStringLiteral("The scanner on COM%1 (%2) could not be opened, so no scan can be read. The "
                               "scanner's port is set in the workstation's scanner settings.")
                    .arg(port, serial::DevicePathForPort(port.toInt())));
            return;
        }
        if (!window->wf_caches_read()) {
            // Its lists could not be read: a window that shows scans it cannot resolve would only
            // look alive. The port goes with it; the next choice of the menu item reads them again.
            window->uo_scan->ue_close();
            rt::Close(window);
            g_scanner_window.clear();
            informUser(QStringLiteral("Scanner Interface"),
                QStringLiteral("The scanner's lists of barcodes, NDCs and lots could not be read from the "
                               "database, so no scan can be resolved. Choose Scanner Interface again once "
                               "the database answers."));
            return;
        }
        g_scanner_in_use = true;
        // Its opening took every box away, as from every sheet here: the minimize box puts it
        // back where it stays otherwise.
        window->SetMinBox(true);
    }
    window->SetWindowState(rt::WindowState::Normal);
    auto* sub = qobject_cast<QMdiSubWindow*>(window->placementWidget());
    if (!sub || !sub->mdiArea())
        return;
    // Within the client area, however small the frame is.
    const QRect area = sub->mdiArea()->viewport()->rect();
    QRect place(sub->pos(), sub->size().boundedTo(area.size()));
    place.moveTo(qBound(0, place.x(), area.width() - place.width()),
        qBound(0, place.y(), area.height() - place.height()));
    sub->setGeometry(place);
    sub->mdiArea()->setActiveSubWindow(sub);
}

} // namespace

InventoryMenuItem::InventoryMenuItem(
    rt::MenuItem* parent, const QString& name, const QString& text, std::function<void()> action)
    : rt::MenuItem(parent, name, text)
    , m_action(std::move(action))
{
    SetMicroHelp(QString(text).remove(u'&').remove(QStringLiteral("...")));
}

void InventoryMenuItem::clicked()
{
    rt::MenuItem::clicked();
    if (m_action)
        m_action();
}

m_inventory::m_inventory(QObject* parent)
    : m_frame_anc(parent)
    , m_save(new InventoryMenuItem(
          m_file, QStringLiteral("m_save"), QStringLiteral("&Save"), onSheet([](w_supplies* sheet) {
              if (sheet->ue_save() == 1)
                  sheet->ue_refresh(); // every lot row of a changed supply shows what was stored
          })))
    , m_print(new InventoryMenuItem(m_file, QStringLiteral("m_print"), QStringLiteral("&Print"),
          onSheet([](w_supplies* sheet) { sheet->wf_print(); })))
    , m_logout_exit(
          new InventoryMenuItem(m_file, QStringLiteral("m_logout_exit"), QStringLiteral("Log &Out and Exit"),
              [] {
                  if (w_inventory_frame* f = frame())
                      f->ue_attempt_to_exit();
              }))
    , m_filter(new InventoryMenuItem(
          m_data, QStringLiteral("m_filter"), QStringLiteral("&Filter..."), onSheet([](w_supplies* sheet) {
              if (sheet->wf_open_filter_dialog() == 1)
                  sheet->wf_show_row_count();
          })))
    , m_sort(new InventoryMenuItem(m_data, QStringLiteral("m_sort"), QStringLiteral("&Sort..."),
          onSheet([](w_supplies* sheet) { sheet->wf_open_sort_dialog(); })))
    , m_find(new InventoryMenuItem(m_data, QStringLiteral("m_find"), QStringLiteral("F&ind..."),
          onSheet([](w_supplies* sheet) { sheet->wf_open_find_dialog(); })))
    , m_refresh(new InventoryMenuItem(m_data, QStringLiteral("m_refresh"), QStringLiteral("&Refresh"),
          onSheet([](w_supplies* sheet) { sheet->wf_refresh(); })))
    , m_scanner(new InventoryMenuItem(
          m_data, QStringLiteral("m_scanner"), QStringLiteral("S&canner Interface..."), openScanner))
    , m_about(new InventoryMenuItem(m_help, QStringLiteral("m_about"), QStringLiteral("&About..."),
          openWindow(QStringLiteral("wp_about"))))
    , m_system_information(new InventoryMenuItem(m_help, QStringLiteral("m_system_information"),
          QStringLiteral("&System Information..."), openWindow(QStringLiteral("wp_getfreeresources"))))
    , m_whats_new(new InventoryMenuItem(m_help, QStringLiteral("m_whats_new"),
          QStringLiteral("&What's New..."), openWindow(QStringLiteral("wp_whats_new"))))
{
    m_data->SetVisible(true);
    m_file->SetEnabled(true); // Log Out and Exit is there before a login too
    m_save->SetEnabled(false);
    m_print->SetEnabled(false);
    m_help->SetEnabled(true);
}

void m_inventory::mf_set_logged_in(bool on)
{
    m_save->SetEnabled(on);
    m_print->SetEnabled(on);
    m_data->SetEnabled(on);
}
