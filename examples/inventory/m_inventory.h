#pragma once
// m_inventory: the inventory application's frame menu. It shows what the application offers on
// the menu ancestor's items and wires each choice to the framework: File (Save, Print, Log Out
// and Exit), Data (Filter, Sort, Refresh of the supplies sheet, and the Scanner Interface window)
// and Help (About, System Information, What's New). The items are enabled while a user is logged
// in (mf_set_logged_in).
//
// Scanner Interface opens the scanner interface window once, on the port of the workstation's
// scanner settings (the registry's "scannerport", its COM port mapped to a device), and shows it
// rather than leaving it minimized, at its own size within the client area over the maximized
// supplies sheet, so the user sees each scan and what it resolved to; its minimize box puts it
// back, and chosen again it comes to the front. A port that does not open, or lists of barcodes,
// NDCs and lots that cannot be read from the database, are reported and leave no window behind:
// the next choice opens it afresh.

#include "ancestor/m_frame_anc.h"

#include <functional>

class m_inventory : public m_frame_anc {
    Q_OBJECT
public:
    explicit m_inventory(QObject* parent = nullptr);

    void mf_set_logged_in(bool on);

    rt::MenuItem* m_save;
    rt::MenuItem* m_print;
    rt::MenuItem* m_logout_exit;
    rt::MenuItem* m_filter;
    rt::MenuItem* m_sort;
    rt::MenuItem* m_find;
    rt::MenuItem* m_refresh;
    rt::MenuItem* m_scanner;
    rt::MenuItem* m_about;
    rt::MenuItem* m_system_information;
    rt::MenuItem* m_whats_new;
};

// A menu item that runs one action when chosen.
class InventoryMenuItem : public rt::MenuItem {
    Q_OBJECT
public:
    InventoryMenuItem(
        rt::MenuItem* parent, const QString& name, const QString& text, std::function<void()> action);
    void clicked() override;

private:
    std::function<void()> m_action;
};
