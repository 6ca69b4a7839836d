#pragma once
// wp_about: the about box. It shows the product, company and version of the running program,
// falling back to g_app_name (for an empty product or "application" in any case), "by Pemdra"
// and "Version:  " + what follows the first backslash after the application's name in
// g_registry_root; the copyright line's "2019" becomes the year of the server's date. The title
// bar reads "About " + the product shown.
// cb_sys opens the system information window, in administrator mode for a user with access key
// 16, or brings the open one to the front. cb_ok closes the information windows and the box.
// It closes when another window is activated, unless an information window is open.

#include "ancestor/w_popup_anc.h"

namespace rt {
class CommandButton;
class Picture;
class StaticText;
}

class wp_about : public w_popup_anc {
    Q_OBJECT
public:
    explicit wp_about(QWidget* parent = nullptr);

    rt::Picture* p_company;
    rt::Picture* p_copyright;
    rt::StaticText* st_version;
    rt::StaticText* st_cr;
    rt::StaticText* st_co;
    rt::StaticText* st_app;
    rt::CommandButton* cb_sys;
    rt::CommandButton* cb_ok;

    void open() override;
    void deactivate() override;

    // The version line derived from the registry root when the program gives none.
    static QString versionFromRegistryRoot(const QString& registryRoot, const QString& appName);
};
