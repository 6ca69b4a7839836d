/*
 * Edits the fax settings kept under kFaxSection: the driver, the recipient count shown in its box,
 * and whether prints always go to fax. open reads all three settings and fills the boxes. The
 * driver box can be filled from the workstation's default printer, and the recipients window keeps
 * the count itself. OK saves, and so does every other way out, because ue_cancel clicks OK. The
 * checks in ok_clicked may keep the window open. Only the values that differ from what open read
 * are written back.
 */
#include "util_windows/wr_fax_setup.h"

#include "util/globals.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/QuotedText.h"
#include "platform/core/TextFunctions.h"
#include "platform/gridview/GridPrinter.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/MessageBox.h"
#include "platform/object/Pointer.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/DefaultPrinter.h"
#include "platform/window/OtherControls.h"
#include "platform/window/ScriptedControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QStyle>

RT_REGISTER_CLASS(wr_fax_setup);

namespace {

void store(const QString& name, const QString& text)
{
    // Writes one text value under kFaxSection.
    f_set_registry_setting(kFaxSection, name, QString(), text, 0);
}

} // namespace

wr_fax_setup::wr_fax_setup(QWidget* parent)
    : w_resp_anc(parent)
{
    SetTitle(tr("Fax Setup"));
    rt::Window::Resize(494, 220);
    using Button = rt::ClickedControl<rt::CommandButton>;
    st_fax = new rt::StaticText(this, QStringLiteral("st_fax"));
    sle_fax = new rt::SingleLineEdit(this, QStringLiteral("sle_fax"));
    cb_print_setup = new Button(this, QStringLiteral("cb_print_setup"), tr("&Printer Setup..."),
        [this] { gridview::GridPrinter::printSetup(this); });
    cb_recipients = new Button(
        this, QStringLiteral("cb_recipients"), tr("&Recipients..."), [this] { recipients_clicked(); });
    pb_set_fax_driver = new rt::ClickedControl<rt::PictureButton>(this, QStringLiteral("pb_set_fax_driver"),
        tr("&Use Default Printer"), [this] { set_fax_driver_clicked(); });
    sle_recipients = new rt::SingleLineEdit(this, QStringLiteral("sle_recipients"));
    st_recipients = new rt::StaticText(this, QStringLiteral("st_recipients"));
    cb_ok = new Button(this, QStringLiteral("cb_ok"), tr("OK"), [this] { ok_clicked(); });
    rb_always_fax = new rt::ClickedControl<rt::RadioButton>(
        this, QStringLiteral("rb_always_fax"), tr("Always &fax"), {});
    rb_default_printer = new rt::ClickedControl<rt::RadioButton>(
        this, QStringLiteral("rb_default_printer"), tr("Print to the &default printer"), {});
    gb_printing = new rt::GroupBox(this, QStringLiteral("gb_printing"));

    // Left: what is set up, each with the button that sets it beside or below it; right: OK and
    // the printer set-up. No Cancel: every way out saves as OK does.
    st_fax->setText(tr("Fax driver:"));
    st_fax->setGeometry(12, 16, 140, 20);
    sle_fax->setGeometry(156, 12, 200, 24);
    pb_set_fax_driver->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    pb_set_fax_driver->setToolTip(tr("Take the workstation's default printer as the fax driver"));
    pb_set_fax_driver->setGeometry(156, 42, 200, 26);
    st_recipients->setText(tr("Number of recipients:"));
    st_recipients->setGeometry(12, 84, 140, 20);
    sle_recipients->setGeometry(156, 80, 50, 24);
    // The box is refreshed from the registry after the recipients window closes.
    sle_recipients->setReadOnly(true); // the recipients window keeps the count
    cb_recipients->setGeometry(214, 79, 142, 26);
    gb_printing->setTitle(tr("When printing"));
    gb_printing->setGeometry(12, 118, 344, 90);
    // The group box is lowered so that it does not cover its two radio buttons.
    gb_printing->lower();
    rb_always_fax->setGeometry(26, 142, 310, 22);
    rb_default_printer->setGeometry(26, 172, 310, 22);
    cb_ok->setGeometry(372, 12, 110, 26);
    cb_print_setup->setGeometry(372, 46, 110, 26);
    cb_ok->SetDefault(true);
}

void wr_fax_setup::open()
{
    w_resp_anc::open();
    is_driver = registrySettingText(kFaxSection, QStringLiteral("driver"));
    is_whenprinting = registrySettingText(kFaxSection, QStringLiteral("whenprinting"));
    const QString recipients = registrySettingText(kFaxSection, QStringLiteral("recipients"));
    sle_fax->setText(is_driver);
    sle_recipients->setText(recipients);
    // Only a stored "fax" faxes every print: faxing a grid reads anything else as "default".
    const bool alwaysFax = rt::Lower(is_whenprinting) == kWhenPrintingFax;
    rb_always_fax->SetChecked(alwaysFax);
    rb_default_printer->SetChecked(!alwaysFax);
    rt::trigger_event(this, "ue_init");
    rt::post_event(this, "ue_after_open");
}

void wr_fax_setup::ue_cancel()
{
    w_resp_anc::ue_cancel();
    // The close box and Escape go through OK, so they save and can be stopped by its questions.
    rt::trigger_event(cb_ok, "clicked");
}

void wr_fax_setup::set_fax_driver_clicked()
{
    // A missing default printer and a blank name both count as none.
    const QString device = rt::Trim(rt::DefaultPrinterDevice().value_or(QString()));
    if (device.isEmpty()) {
        rt::MessageBox(is_title, QString::fromLatin1(rt::kNoDefaultPrinterMessage));
        return;
    }
    // This compares with the saved driver, not the box. The message says "already set" only when
    // the registry holds that printer.
    if (registrySettingText(kFaxSection, QStringLiteral("driver")) == device) {
        rt::MessageBox(is_title, QStringLiteral("The default printer is already set as the fax driver."),
            rt::Icon::Information);
        return;
    }
    // The box changes only on Yes. The registry is written later, in OK.
    if (rt::MessageBox(is_title,
            QStringLiteral("Are you sure '") + rt::isolated(device) + QStringLiteral("' is the fax driver?"),
            rt::Icon::Question, rt::Buttons::YesNo, 1)
        == 1)
        sle_fax->setText(device);
}

void wr_fax_setup::recipients_clicked()
{
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    // The count is read before and after the window, because wr_recipients saves it and does not
    // return it.
    const QString before = registrySettingText(kFaxSection, QStringLiteral("recipients"));
    if (auto* recipients = rt::Factory::createAs<rt::Window>(QStringLiteral("wr_recipients")))
        rt::OpenWithParm(recipients, sle_recipients->text(), this);
    const QString after = registrySettingText(kFaxSection, QStringLiteral("recipients"));
    // A count that did not change leaves the box as it is.
    if (before != after)
        sle_recipients->setText(after);
}

void wr_fax_setup::ok_clicked()
{
    const auto ask = [this](const QString& text) {
        // With default button 2, Enter answers No and keeps the window open.
        return rt::MessageBox(is_title, text, rt::Icon::Question, rt::Buttons::YesNo, 2) == 1;
    };
    if (rt::Trim(sle_fax->text()).isEmpty()) {
        if (!ask(QStringLiteral("No fax driver has been specified. ")
                + QStringLiteral("Without a driver, reports cannot be faxed.\r\nClose anyway?")))
            return;
    } else if (rt::Integer(rt::Trim(sle_recipients->text())) < 1) {
        if (!ask(QStringLiteral("No fax recipients are defined. ")
                + QStringLiteral("Without recipients, reports cannot be faxed.\r\nClose anyway?")))
            return;
    }
    // The box is compared untrimmed with the value read at open, and the trimmed text is saved. An
    // edit that only adds blanks still writes the trimmed driver.
    if (sle_fax->text() != is_driver)
        store(QStringLiteral("driver"), rt::Trim(sle_fax->text()));
    // whenprinting is written only when the choice differs exactly from the stored text.
    if (rb_always_fax->Checked() && is_whenprinting != kWhenPrintingFax)
        store(QStringLiteral("whenprinting"), kWhenPrintingFax);
    else if (rb_default_printer->Checked() && is_whenprinting != QLatin1String("default"))
        store(QStringLiteral("whenprinting"), QStringLiteral("default"));
    setCloseAllowed(true);
    rt::Close(this);
}
