#pragma once
// wr_date_range: the date-range picker. Opened with "window name,begin,end[,title][,flag]"
// (DateRangeLogic_p.h); answers "begin,end,Y|N" from an accepted OK, "" from Cancel and every other
// close. The window and its actions: DateRangeWindow.h. Help topics: 100 for the inventory
// application's "Discrepancy Resolution", 40 for its other windows, 180 for application types 11
// and 28, 472 otherwise. F1 on any button asks for the same help (u_cb).

#include "sorvane/DateRangeWindow.h"

class u_cb;

class wr_date_range : public DateRangeWindow {
    Q_OBJECT
public:
    explicit wr_date_range(QWidget* parent = nullptr);

    u_cb* cb_help;
    u_cb* cb_defaults;
    u_cb* cb_cancel;
    u_cb* cb_ok;

    void ue_cancel() override;
};
