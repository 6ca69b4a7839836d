/*
 * Builds the report-criteria dialog, fills it from the string parameter on open and answers a
 * packed criteria text on an accepted OK. open parses the parameter with readReportCriteriaParm
 * and sets the title, then ue_init reads the facility's day count and fills both example lines.
 * Edits the user makes to the day or hour count post ue_display_datetime, which switches to the
 * local criteria and redraws the second example line. okPressed passes the count texts and the
 * chosen kind to checkReportCriteria, writes back any "0" it filled in, then either refuses with a
 * message or closes with the answer it built; Cancel and ue_cancel close with an empty answer.
 */
#include "sorvane/wr_rptcrit.h"

#include "sorvane/ReportCriteria_p.h"

#include "sorvane/TabOrder_p.h"

#include "ancestor/u_cb.h"
#include "ancestor/u_rb.h"
#include "ancestor/u_sle.h"

#include "platform/core/StringFormat.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/object/Pointer.h"
#include "platform/window/OtherControls.h"
#include "platform/window/ScriptedControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

RT_REGISTER_CLASS(wr_rptcrit);

namespace {

// A count edit of the local criteria: a change the user makes (typing, pasting, cutting) raises
// its ue_change, which posts the window's ue_display_datetime; texts set by the dialog do not.
class CountEdit : public u_sle {
public:
    CountEdit(QWidget* window, const QString& name)
        : u_sle(window, name)
        , m_window(window)
    {
        // textEdited fires only for changes the user makes, not for setText, so the setText calls
        // in open and okPressed leave m_edited false and post nothing.
        connect(this, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    }
    void ue_change(qint32 kind) override
    {
        u_sle::ue_change(kind);
        // std::exchange reads and clears the flag, so one user edit posts once; posting lets the
        // edit finish its own event before the example line is redrawn.
        if (std::exchange(m_edited, false))
            rt::post_event(m_window, "ue_display_datetime");
    }

private:
    QWidget* m_window;
    bool m_edited = false;
};

// Display-only lines show values the dialog computes; the user cannot type in them.
u_sle* displayLine(QWidget* window, const QString& name)
{
    auto* line = new u_sle(window, name);
    line->SetDisplayOnly(true);
    return line;
}

rt::StaticText* label(QWidget* window, const QString& name, const QString& text)
{
    auto* l = new rt::StaticText(window, name);
    l->setText(text);
    return l;
}

} // namespace

wr_rptcrit::wr_rptcrit(QWidget* parent)
    : w_resp_anc(parent)
{
    SetTitle(tr("Report Criteria"));
    rt::Window::Resize(460, 214);
    cb_help = new ScriptedButton(
        this, QStringLiteral("cb_help"), tr("&Help"), [this] { rt::trigger_event(this, "ue_help"); });
    sle_example2 = displayLine(this, QStringLiteral("sle_example2"));
    sle_example1 = displayLine(this, QStringLiteral("sle_example1"));
    st_day = label(this, QStringLiteral("st_day"), tr("days"));
    rb_local = new u_rb(this, QStringLiteral("rb_local"));
    rb_facility = new u_rb(this, QStringLiteral("rb_facility"));
    st_1 = label(this, QStringLiteral("st_1"), tr("Reports reach back by:"));
    sle_report_criteria = displayLine(this, QStringLiteral("sle_report_criteria"));
    // Only the two local counts are CountEdits; the facility count is a display line, so it never
    // triggers a redraw.
    sle_hours = new CountEdit(this, QStringLiteral("sle_hours"));
    sle_days = new CountEdit(this, QStringLiteral("sle_days"));
    cb_cancel
        = new ScriptedButton(this, QStringLiteral("cb_cancel"), tr("Cancel"), [this] { cancelPressed(); });
    cb_ok = new ScriptedButton(this, QStringLiteral("cb_ok"), tr("OK"), [this] { okPressed(); });
    st_hours = label(this, QStringLiteral("st_hours"), tr("hours"));
    st_days = label(this, QStringLiteral("st_days"), tr("days"));
    gb_1 = new rt::GroupBox(this, QStringLiteral("gb_1"));

    gb_1->setTitle(tr("Report criteria"));
    gb_1->setGeometry(12, 8, 326, 194);
    // Lowered so the frame is drawn behind the controls inside it.
    gb_1->lower();
    st_1->setGeometry(24, 30, 300, 20);
    rb_facility->setText(tr("&Facility"));
    rb_facility->setGeometry(24, 56, 90, 22);
    sle_report_criteria->setGeometry(120, 55, 56, 24);
    st_day->setGeometry(182, 58, 40, 20);
    sle_example1->setGeometry(42, 84, 284, 24);
    rb_local->setText(tr("&Local"));
    rb_local->setGeometry(24, 122, 90, 22);
    sle_days->setGeometry(120, 121, 56, 24);
    st_days->setGeometry(182, 124, 36, 20);
    sle_hours->setGeometry(222, 121, 56, 24);
    st_hours->setGeometry(284, 124, 40, 20);
    sle_example2->setGeometry(42, 150, 284, 24);
    cb_ok->setGeometry(352, 14, 94, 26);
    cb_cancel->setGeometry(352, 46, 94, 26);
    cb_help->setGeometry(352, 86, 94, 26);
    cb_ok->SetDefault(true);
    // Only the radio buttons, the two counts and the buttons take the focus by Tab; display lines
    // and labels are skipped.
    setDialogTabOrder({ rb_facility, rb_local, sle_days, sle_hours, cb_ok, cb_cancel, cb_help });
}

void wr_rptcrit::open()
{
    w_resp_anc::open();
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    // The parsed window name, count texts and kind fill the controls; the counts go in as passed,
    // unchecked.
    const ReportCriteriaParm p = readReportCriteriaParm(rt::Message().StringParm);
    is_caller_name = p.windowName;
    sle_days->setText(p.daysText);
    sle_hours->setText(p.hoursText);
    // Exactly one of the two radio buttons ends up checked.
    rb_facility->SetChecked(p.facility);
    rb_local->SetChecked(!p.facility);
    // Title() still returns the "Report Criteria" set in the constructor, so a window name
    // "Orders" gives the title "Orders - Report Criteria".
    is_title = is_caller_name + QStringLiteral(" - ") + Title();
    SetTitle(is_title);
    // ue_init runs only after the title and the count texts are set, because it reads is_title and
    // both counts.
    rt::trigger_event(this, "ue_init");
    rt::post_event(this, "ue_after_open");
}

void wr_rptcrit::ue_init()
{
    w_resp_anc::ue_init();
    // is_title goes to the read; when the result is null, both facility lines keep their empty
    // text.
    const rt::Nullable<qint64> facilityDays = readFacilityReportDays(is_title);
    if (facilityDays) {
        sle_report_criteria->setText(rt::String(*facilityDays));
        // The example line is optional: when none comes back, sle_example1 stays as it was.
        if (const auto line = facilityExampleLine(facilityDays))
            sle_example1->setText(*line);
    }
    // At opening the local example may be absent; typing later uses typedLocalExampleLine, which
    // always yields a text.
    if (const auto line = openingLocalExampleLine(sle_days->text(), sle_hours->text()))
        sle_example2->setText(*line);
    il_help_context = 1300;
    cb_ok->uf_set_microhelp(QStringLiteral("Accept the changes"));
    cb_cancel->uf_set_microhelp(QStringLiteral("Close this window without accepting changes"));
    cb_help->uf_set_microhelp(QStringLiteral("Display help for this window"));
    rb_facility->uf_set_microhelp(QStringLiteral("Use facility report criteria"));
    rb_local->uf_set_microhelp(QStringLiteral("Use local report criteria"));
    sle_hours->uf_set_microhelp(QStringLiteral("Number of hours for the local report criteria"));
    sle_days->uf_set_microhelp(QStringLiteral("Number of days for the local report criteria"));
    sle_report_criteria->uf_set_microhelp(QStringLiteral("Number of days for the facility report criteria"));
    sle_example1->uf_set_microhelp(
        QStringLiteral("Date and time to go back to for the specified facility report criteria"));
    sle_example2->uf_set_microhelp(
        QStringLiteral("Date and time to go back to for the specified local report criteria"));
}

void wr_rptcrit::ue_after_open()
{
    w_resp_anc::ue_after_open();
    // The focus goes to the group box, so neither count edit holds it when the dialog appears.
    gb_1->setFocus();
}

void wr_rptcrit::ue_cancel()
{
    w_resp_anc::ue_cancel();
    // Ends in cancelPressed, closing with an empty answer.
    rt::trigger_event(cb_cancel, "clicked");
}

void wr_rptcrit::ue_display_datetime()
{
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    // The facility button is unchecked explicitly, and only when the local one is not already
    // checked.
    if (!rb_local->Checked()) {
        rb_facility->SetChecked(false);
        rb_local->SetChecked(true);
    }
    // Redrawn on every user edit, even when both counts are empty.
    sle_example2->setText(typedLocalExampleLine(sle_days->text(), sle_hours->text()));
}

void wr_rptcrit::okPressed()
{
    const ReportCriteriaOk ok
        = checkReportCriteria(sle_days->text(), sle_hours->text(), rb_facility->Checked());
    // Filled counts are written back before the refusal check, so a refused dialog already shows
    // the "0"; CountEdit ignores setText, so no redraw is posted.
    if (ok.daysFilled)
        sle_days->setText(QStringLiteral("0"));
    if (ok.hoursFilled)
        sle_hours->setText(QStringLiteral("0"));
    if (!ok.accepted) {
        rt::MessageBox(is_title, ok.message);
        (ok.focus == ReportCriteriaOk::Focus::Hours ? sle_hours : sle_days)->setFocus();
        return;
    }
    setCloseAllowed(true);
    rt::CloseWithReturn(this, ok.answer);
}

void wr_rptcrit::cancelPressed()
{
    setCloseAllowed(true);
    // Cancel answers an empty string and changes nothing.
    rt::CloseWithReturn(this, QString());
}
