#pragma once
// wr_new_date_range: the date-range picker with automation command buttons for its actions
// (olecb_ok, olecb_cancel, olecb_defaults, olecb_help). The plain cb_ok and cb_cancel only press
// olecb_ok and olecb_cancel; they stay hidden (Enter presses olecb_ok, the dialog's default
// button; Escape and the close box end in olecb_cancel through ue_cancel).
// Against wr_date_range: ue_init (after the registration) moves each automation button's caption
// from its "textdescrct" descriptor to "textdescrcaption" and empties "textdescrct"; the refusal
// of a begin date later than the end date has no final period; help topics 1202 for the
// inventory application's "Discrepancy Resolution", 1309 for its "Medication Tracking", 2 for
// its other windows (180 and 472 as there); F1 on an automation button asks for no help.

#include "sorvane/DateRangeWindow.h"

class u_cb;
namespace rt {
class OleCommandButton;
}

class wr_new_date_range : public DateRangeWindow {
    Q_OBJECT
public:
    explicit wr_new_date_range(QWidget* parent = nullptr);

    u_cb* cb_cancel;
    rt::OleCommandButton* olecb_help;
    rt::OleCommandButton* olecb_defaults;
    rt::OleCommandButton* olecb_cancel;
    rt::OleCommandButton* olecb_ok;
    u_cb* cb_ok;

    void ue_init() override;
    void ue_cancel() override;
};
