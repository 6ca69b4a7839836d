/*
 * Drives the toolbar of an rt::Frame that open takes from the message object's PowerObjectParm.
 * Each radio button and the visibility button call the frame at once, and the dialog keeps nothing
 * but a QPointer to it. open checks the option matching the frame's current alignment and labels
 * cb_visible from its visibility. Without a frame, open posts ue_cancel so the dialog closes
 * itself.
 */
#include "util_windows/wr_settoolbars.h"

#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/Frame.h"
#include "platform/window/OtherControls.h"
#include "platform/window/ScriptedControls.h"
#include "platform/window/WindowOpen.h"

RT_REGISTER_CLASS(wr_settoolbars);

namespace {
// These labels are not passed through tr, so the text comparison in toggleVisible matches exactly
// what open or a click set.
const QString kHide = QStringLiteral("&Hide");
const QString kShow = QStringLiteral("&Show");
}

wr_settoolbars::wr_settoolbars(QWidget* parent)
    : w_resp_anc(parent)
{
    SetTitle(tr("Toolbars"));
    rt::Window::Resize(330, 210);
    using Option = rt::ClickedControl<rt::RadioButton>;
    using Button = rt::ClickedControl<rt::CommandButton>;
    // cb_1 and cbx_showtext get no clicked action here.
    cb_1 = new Button(this, QStringLiteral("cb_1"), tr("&Customize..."), {});
    cbx_showtext
        = new rt::ClickedControl<rt::CheckBox>(this, QStringLiteral("cbx_showtext"), tr("Show &text"), {});
    rb_floating
        = new Option(this, QStringLiteral("rb_floating"), tr("&Floating"), [this] { floatToolbar(); });
    rb_left = new Option(this, QStringLiteral("rb_left"), tr("&Left"), [this] { dock(AlignLeft); });
    rb_right = new Option(this, QStringLiteral("rb_right"), tr("&Right"), [this] { dock(AlignRight); });
    rb_bottom = new Option(this, QStringLiteral("rb_bottom"), tr("&Bottom"), [this] { dock(AlignBottom); });
    rb_top = new Option(this, QStringLiteral("rb_top"), tr("T&op"), [this] { dock(AlignTop); });
    cb_2 = new Button(this, QStringLiteral("cb_2"), tr("Done"), [this] {
        setCloseAllowed(true);
        rt::Close(this);
    });
    cb_visible = new Button(this, QStringLiteral("cb_visible"), kHide, [this] { toggleVisible(); });
    gb_1 = new rt::GroupBox(this, QStringLiteral("gb_1"));

    gb_1->setTitle(tr("Position"));
    gb_1->setGeometry(12, 8, 190, 190);
    gb_1->lower();
    int y = 32;
    for (rt::RadioButton* option : { rb_left, rb_top, rb_right, rb_bottom, rb_floating }) {
        option->setGeometry(26, y, 160, 22);
        y += 30;
    }
    cb_2->setGeometry(218, 14, 100, 26);
    cb_visible->setGeometry(218, 46, 100, 26);
    cb_1->setGeometry(218, 78, 100, 26);
    cbx_showtext->setGeometry(218, 116, 110, 22);
    cb_2->SetDefault(true);
}

void wr_settoolbars::open()
{
    w_resp_anc::open();
    // qobject_cast gives null for a missing parameter or one that is not a Frame, and the QPointer
    // becomes null if the frame is destroyed while the dialog is open. The null checks in dock,
    // floatToolbar and toggleVisible rely on this.
    toolbar_window = qobject_cast<rt::Frame*>(rt::Message().PowerObjectParm.data());
    if (toolbar_window) {
        const qint32 alignment = toolbar_window->ToolbarAlignment();
        // An alignment outside these five values leaves every option unchecked.
        const std::pair<qint32, rt::RadioButton*> options[]
            = { { AlignBottom, rb_bottom }, { AlignLeft, rb_left }, { AlignRight, rb_right },
                  { AlignTop, rb_top }, { Floating, rb_floating } };
        for (const auto& [value, option] : options) {
            if (alignment == value) {
                option->SetChecked(true);
                break;
            }
        }
        cb_visible->setText(toolbar_window->ToolbarVisible() ? kHide : kShow);
    }
    rt::trigger_event(this, "ue_init");
    rt::post_event(this, "ue_after_open");
    if (!toolbar_window)
        rt::post_event(this, "ue_cancel"); // nothing to set: close once the dialog is up
}

void wr_settoolbars::ue_cancel()
{
    w_resp_anc::ue_cancel();
    rt::trigger_event(cb_2, "clicked");
}

void wr_settoolbars::dock(qint32 alignment)
{
    if (toolbar_window)
        toolbar_window->SetToolbarAlignment(alignment);
}

void wr_settoolbars::floatToolbar()
{
    if (!toolbar_window)
        return;
    toolbar_window->SetToolbarAlignment(Floating);
    // Example: a dialog at X 300, Y 120, sized 330 by 210, puts the toolbar at 300 + 110 = 410 and
    // 120 + 140 = 260.
    toolbar_window->SetToolbarX(qint32(X() + Width() / 3.0));
    toolbar_window->SetToolbarY(qint32(Y() + (Height() / 3.0) * 2));
}

void wr_settoolbars::toggleVisible()
{
    if (!toolbar_window)
        return;
    // The label is the only record of the state: any text other than kHide counts as hidden, so
    // the click shows the toolbar and relabels the button to kHide.
    const bool hide = cb_visible->text() == kHide;
    toolbar_window->SetToolbarVisible(!hide);
    cb_visible->setText(hide ? kShow : kHide);
}
