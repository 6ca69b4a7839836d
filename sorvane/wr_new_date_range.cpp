/*
 * Builds the date-range dialog's four automation command buttons and the two hidden plain buttons
 * that only forward to them, then lays them out. Each automation button runs one DateRangeWindow
 * action (help, defaults, cancel, OK) from its clicked event, and cb_ok and cb_cancel do nothing
 * but raise the clicked event of olecb_ok and olecb_cancel. Captions wait in the content
 * descriptor from construction until ue_init, which runs after the ancestor's ue_init. ue_cancel
 * ends in olecb_cancel's clicked event, so it runs the same action as the Cancel button.
 */
#include "sorvane/wr_new_date_range.h"

#include "sorvane/DateRangeLogic_p.h"
#include "sorvane/TabOrder_p.h"

#include "ancestor/u_cb.h"

#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/ScriptedControls.h"
#include "platform/window/TextControls.h"

RT_REGISTER_CLASS(wr_new_date_range);

namespace {

// kContent holds each caption from construction until ue_init; kCaption receives it there.
const QString kCaption = QStringLiteral("textdescrcaption");
const QString kContent = QStringLiteral("textdescrct");

using AutomationButton = rt::ClickedControl<rt::OleCommandButton>;

// The designed caption waits in the content descriptor until ue_init moves it.
rt::OleCommandButton* automationButton(
    QWidget* window, const QString& name, const QString& caption, std::function<void()> onClicked)
{
    // The visible text is empty: the caption is stored only in the content descriptor until
    // ue_init moves it.
    auto* button = new AutomationButton(window, name, QString(), std::move(onClicked));
    button->SetDescriptorText(kContent, caption);
    return button;
}

// A plain button that only presses an automation button.
u_cb* forwardingButton(QWidget* window, const QString& name, std::function<void()> press)
{
    // Hidden, so the button is never shown; it stays reachable by name and only forwards a press.
    auto* button = new ScriptedButton(window, name, QString(), std::move(press));
    button->hide();
    return button;
}

} // namespace

wr_new_date_range::wr_new_date_range(QWidget* parent)
    : DateRangeWindow(parent, DateRangeVariant::AutomationButtons)
{
    // cb_cancel is made before olecb_cancel exists; the lambda reads the member only when pressed,
    // long after construction has set it.
    cb_cancel = forwardingButton(
        this, QStringLiteral("cb_cancel"), [this] { rt::trigger_event(olecb_cancel, "clicked"); });
    olecb_help = automationButton(this, QStringLiteral("olecb_help"), tr("&Help"), [this] { helpPressed(); });
    olecb_defaults = automationButton(
        this, QStringLiteral("olecb_defaults"), tr("De&faults"), [this] { defaultsPressed(); });
    olecb_cancel
        = automationButton(this, QStringLiteral("olecb_cancel"), tr("Cancel"), [this] { cancelPressed(); });
    olecb_ok = automationButton(this, QStringLiteral("olecb_ok"), tr("OK"), [this] { okPressed(); });
    createDisplayOption();
    cb_ok
        = forwardingButton(this, QStringLiteral("cb_ok"), [this] { rt::trigger_event(olecb_ok, "clicked"); });
    createDateFields();

    olecb_ok->setGeometry(230, 16, 90, 26);
    olecb_cancel->setGeometry(230, 48, 90, 26);
    olecb_defaults->setGeometry(230, 84, 90, 26);
    olecb_help->setGeometry(230, 116, 90, 26);
    // Enter presses olecb_ok.
    olecb_ok->setDefault(true);
    setDialogTabOrder({ em_begin, em_end, cbx_display, olecb_ok, olecb_cancel, olecb_defaults, olecb_help });
}

void wr_new_date_range::ue_init()
{
    DateRangeWindow::ue_init();
    // Each caption moves from kContent to kCaption and kContent is emptied, so this must run once:
    // a second run would copy the empty content over the captions.
    for (rt::OleCommandButton* button : { olecb_ok, olecb_cancel, olecb_defaults, olecb_help }) {
        button->SetDescriptorText(kCaption, button->DescriptorText(kContent));
        button->SetDescriptorText(kContent, QString());
    }
}

void wr_new_date_range::ue_cancel()
{
    DateRangeWindow::ue_cancel();
    // After the ancestor's cancel handling, the clicked event runs cancelPressed exactly as the
    // Cancel button does.
    rt::trigger_event(olecb_cancel, "clicked");
}
