/*
 * Shared body of the two date-range dialogs. The subclass calls createDisplayOption and
 * createDateFields at its place in the control order, and both must run before open, okPressed or
 * defaultsPressed, which use the controls they create. open reads the parameter through
 * readDateRangeParm with the kept variant and fills the title, the edits and the display option.
 * The button handlers pass the edits' texts to the logic and close with its answer. is_title, set
 * in open, captions OK's message box.
 */
#include "sorvane/DateRangeWindow.h"

#include "sorvane/DateRangeLogic_p.h"
#include "sorvane/ServerClock_p.h"
#include "sorvane/globals.h"

#include "util/globals.h"

#include "platform/object/Events.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

DateRangeWindow::DateRangeWindow(QWidget* parent, DateRangeVariant variant)
    : w_resp_anc(parent)
    , m_variant(variant)
{
    SetTitle(tr("Date Range"));
    rt::Window::Resize(336, 156);
}

void DateRangeWindow::createDisplayOption()
{
    cbx_display = new rt::CheckBox(this, QStringLiteral("cbx_display"));
    cbx_display->setText(tr("&Display"));
    cbx_display->setGeometry(100, 90, 110, 22);
    // Hidden until open finds a display flag, but okPressed reads its tick even when it stays
    // hidden.
    cbx_display->hide();
}

void DateRangeWindow::createDateFields()
{
    st_end = new rt::StaticText(this, QStringLiteral("st_end"));
    st_begin = new rt::StaticText(this, QStringLiteral("st_begin"));
    em_begin = new rt::EditMask(this, QStringLiteral("em_begin"));
    em_end = new rt::EditMask(this, QStringLiteral("em_end"));
    st_begin->setText(tr("&Begin date:"));
    st_begin->setBuddy(em_begin);
    st_begin->setGeometry(16, 20, 80, 22);
    em_begin->setGeometry(100, 18, 110, 24);
    st_end->setText(tr("&End date:"));
    st_end->setBuddy(em_end);
    st_end->setGeometry(16, 54, 80, 22);
    em_end->setGeometry(100, 52, 110, 24);
}

void DateRangeWindow::open()
{
    w_resp_anc::open();
    // Title() still holds the designed title from the constructor here, because SetTitle(is_title)
    // comes only at the end of open.
    const DateRangeOpening o = readDateRangeParm(rt::Message().StringParm, g_app_type, Title(), m_variant);
    is_caller_name = o.windowName;
    is_title = o.title;
    il_help_context = o.helpContext;
    // The edit has no drop-down calendar to switch off around the mask (TextControls.h).
    const QString mask = g_date_format.value_or(QString());
    // A null g_date_format gives both edits an empty date mask.
    em_begin->SetMask(rt::MaskDataType::Date, mask);
    em_end->SetMask(rt::MaskDataType::Date, mask);
    em_begin->SetText(o.beginText);
    em_end->SetText(o.endText);
    SetTitle(is_title);
    if (o.display) {
        cbx_display->setVisible(true);
        cbx_display->SetChecked(*o.display);
    }
    // ue_init runs before open returns, but ue_after_open is only queued, so the focus reaches the
    // begin date after the opening has finished.
    rt::trigger_event(this, "ue_init");
    rt::post_event(this, "ue_after_open");
}

void DateRangeWindow::ue_after_open()
{
    w_resp_anc::ue_after_open();
    em_begin->setFocus();
}

void DateRangeWindow::helpPressed()
{
    rt::trigger_event(this, "ue_help");
}

void DateRangeWindow::defaultsPressed()
{
    // The server clock is read once here, for the end date.
    const DateRangeDefaults d
        = dateRangeDefaults(g_default_begin_date, serverWallClock().date(), g_date_format);
    em_begin->SetText(d.beginText);
    em_end->SetText(d.endText);
}

void DateRangeWindow::cancelPressed()
{
    setCloseAllowed(true);
    rt::CloseWithReturn(this, QString());
}

void DateRangeWindow::okPressed()
{
    const DateRangeCheck check = checkDateRange(em_begin->Text(), em_end->Text(), m_variant);
    if (!check.accepted) {
        // A refusal with an empty message keeps the dialog open without showing a box.
        if (!check.message.isEmpty()) {
            g_messagebox_open = true;
            rt::MessageBox(is_title, check.message);
            g_messagebox_open = false;
        }
        return;
    }
    setCloseAllowed(true);
    rt::CloseWithReturn(this, dateRangeAnswer(check, cbx_display->Checked()));
}
