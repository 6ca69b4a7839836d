#pragma once
// wp_getfreeresources: the system information popup. At open it makes the install folder
// (g_app_path) the current directory and shows, measured once, the total and free physical
// memory and the free space of the current drive (ResourceFigures.h), and the two options of
// section "system": "refresh" (box on only for exactly "1") and "whatsnew" (only for exactly
// "Y"). The title is g_app_name + " System Information". It stays open when another window is
// activated.
// Only with the parameter "ADMINISTRATE" (any letter case) can the options be changed; OK then
// writes each option that differs from the stored text ("1"/"0", "Y"/"N"), and a written
// "refresh" sets the running switch g_auto_refresh from the new value. In any other mode the
// boxes are disabled and OK writes nothing and touches no switch. Cancel stores nothing.
// cb_graph opens the resources graph, or brings the open one to the front.

#include "ancestor/w_popup_anc.h"

namespace rt {
class CheckBox;
class CommandButton;
class GroupBox;
class StaticText;
}

class wp_getfreeresources : public w_popup_anc {
    Q_OBJECT
public:
    explicit wp_getfreeresources(QWidget* parent = nullptr);

    rt::CommandButton* cb_graph;
    rt::CommandButton* cb_cancel;
    rt::CommandButton* cb_ok;
    rt::CheckBox* cbx_whatsnew;
    rt::CheckBox* cbx_refresh;
    rt::StaticText* st_totphymem;
    rt::StaticText* st_1;
    rt::StaticText* st_memory;
    rt::StaticText* st_diskspace;
    rt::StaticText* st_mem_label;
    rt::StaticText* st_ds_label;
    rt::GroupBox* gb_resources;
    rt::GroupBox* gb_options;

    QString is_saved_refresh;
    QString is_saved_whatsnew;

    void open() override;
    void ok_clicked();

private:
    bool m_administrate = false;
};
