#pragma once
// m_frame_anc: the menu ancestor of the applications' frames. Eight top-level items in a fixed
// order, every one disabled, Edit, Data and Reports also hidden; the applications' menus enable and
// show what they offer and add the sub-items and clicks. Each item's MicroHelp is its caption without
// the "&"; Maintenance's access key is A because M is Management's.
//
// mf_run_macro starts a macro file through the outside macro runner (MacroCommand_p.h) below the
// install folder g_app_path, and does not wait for it. A name holding a folder separator is refused
// and a runner that cannot be started is logged (level "1", category "Macro"); the caller is never
// told and no message is shown.

#include "platform/window/Menu.h"

class m_frame_anc : public rt::MenuItem {
    Q_OBJECT
public:
    explicit m_frame_anc(QObject* parent = nullptr);

    rt::MenuItem* m_file;
    rt::MenuItem* m_edit;
    rt::MenuItem* m_data;
    rt::MenuItem* m_management;
    rt::MenuItem* m_maintenance;
    rt::MenuItem* m_reports;
    rt::MenuItem* m_window;
    rt::MenuItem* m_help;

    Q_INVOKABLE void mf_run_macro(const QString& name);
};
