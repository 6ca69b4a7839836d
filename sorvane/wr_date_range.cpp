/*
 * Builds the plain date-range picker: DateRangeWindow supplies the date fields, the display option
 * and the button actions, and this constructor adds four buttons that call those actions, stacks
 * them in one column and sets the keyboard order.
 */
#include "sorvane/wr_date_range.h"

#include "sorvane/DateRangeLogic_p.h"
#include "sorvane/TabOrder_p.h"

#include "ancestor/u_cb.h"

#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/ScriptedControls.h"
#include "platform/window/TextControls.h"

RT_REGISTER_CLASS(wr_date_range);

wr_date_range::wr_date_range(QWidget* parent)
    : DateRangeWindow(parent, DateRangeVariant::Plain)
{
    cb_help = new ScriptedButton(this, QStringLiteral("cb_help"), tr("&Help"), [this] { helpPressed(); });
    cb_defaults = new ScriptedButton(
        this, QStringLiteral("cb_defaults"), tr("De&faults"), [this] { defaultsPressed(); });
    createDisplayOption();
    cb_cancel
        = new ScriptedButton(this, QStringLiteral("cb_cancel"), tr("Cancel"), [this] { cancelPressed(); });
    cb_ok = new ScriptedButton(this, QStringLiteral("cb_ok"), tr("OK"), [this] { okPressed(); });
    createDateFields();

    cb_ok->setGeometry(230, 16, 90, 26);
    cb_cancel->setGeometry(230, 48, 90, 26);
    cb_defaults->setGeometry(230, 84, 90, 26);
    cb_help->setGeometry(230, 116, 90, 26);
    // OK is the default button, so Enter in a date field accepts.
    cb_ok->SetDefault(true);
    setDialogTabOrder({ em_begin, em_end, cbx_display, cb_ok, cb_cancel, cb_defaults, cb_help });
}

void wr_date_range::ue_cancel()
{
    DateRangeWindow::ue_cancel();
    // Raising Cancel's clicked event after the base cancel makes a cancel from elsewhere run
    // cancelPressed, as if the button were pressed.
    rt::trigger_event(cb_cancel, "clicked");
}
