#pragma once
// wr_rptcrit: the report-criteria dialog. Opened with "window name;days;hours;kind"; the user
// chooses the facility's criterion (days kept in the database) or local days and hours, and sees
// for each the date and time a report would reach back to. Answers "days;hours;L|F" from an
// accepted OK, "" from Cancel and every other close. Rules: ReportCriteria_p.h.
// - Opening: the title is the window name + " - " + the designed title; the local edits show the
//   texts as passed; "F" selects the facility's criterion, anything else the local one; ue_init
//   reads the facility's criterion once (a failure is reported through f_sqlerror with the title
//   as its source, and the criterion shown as 0) and fills both example lines; help topic 1300.
//   The focus goes to the group box, so no edit holds it.
// - Typing in the days or hours edit selects the local criteria and redraws their example line
//   once the edit's own event is over (ue_display_datetime, posted). Texts put in by the dialog
//   itself (the opening, OK's "0") redraw nothing.
// - OK fills an empty count with "0" and checks; a refusal of the local criteria shows its reason
//   in a box captioned with the title and puts the focus in the edit at fault.

#include "ancestor/w_resp_anc.h"

class u_cb;
class u_rb;
class u_sle;
namespace rt {
class GroupBox;
class StaticText;
}

class wr_rptcrit : public w_resp_anc {
    Q_OBJECT
public:
    explicit wr_rptcrit(QWidget* parent = nullptr);

    u_cb* cb_help;
    u_sle* sle_example2;
    u_sle* sle_example1;
    rt::StaticText* st_day;
    u_rb* rb_local;
    u_rb* rb_facility;
    rt::StaticText* st_1;
    u_sle* sle_report_criteria;
    u_sle* sle_hours;
    u_sle* sle_days;
    u_cb* cb_cancel;
    u_cb* cb_ok;
    rt::StaticText* st_hours;
    rt::StaticText* st_days;
    rt::GroupBox* gb_1;

    void open() override;
    void ue_init() override;
    void ue_after_open() override;
    void ue_cancel() override;
    Q_INVOKABLE void ue_display_datetime();

private:
    void okPressed();
    void cancelPressed();
};
