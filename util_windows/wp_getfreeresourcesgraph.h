#pragma once
// wp_getfreeresourcesgraph: the resources as a graph, measured once at open: the total physical
// memory in megabytes, and one series "Resources" with the free shares "Memory" (purple) and
// "Disk Space" (teal), whole numbers 0..100 (ResourceFigures.h; a figure the system does not give
// shows 0). The install folder becomes the current directory first. It stays open when another
// window is activated; cb_ok closes it.

#include "ancestor/w_popup_anc.h"

namespace rt {
class CommandButton;
class Graph;
class StaticText;
}

class wp_getfreeresourcesgraph : public w_popup_anc {
    Q_OBJECT
public:
    explicit wp_getfreeresourcesgraph(QWidget* parent = nullptr);

    rt::CommandButton* cb_ok;
    rt::Graph* gr_1;
    rt::StaticText* st_totphymem;
    rt::StaticText* st_mem_label;

    void open() override;
};
