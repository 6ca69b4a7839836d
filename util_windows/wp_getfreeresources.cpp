/*
 * Fills the system information popup. The constructor builds and places the buttons, option boxes
 * and label/value pairs. open() measures the resources once, fills the values and loads the two
 * stored options from the registry. The opener's parameter decides whether the options can be
 * changed. ok_clicked() writes back only the options that differ from the text read at open, and
 * only in administrator mode; Cancel stores nothing.
 */
#include "util_windows/wp_getfreeresources.h"

#include "ancestor/globals.h"
#include "util/globals.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"
#include "util/workstation/ResourceFigures.h"
#include "util/workstation/f_change_default_drive.h"
#include "util_windows/OpenOnce.h"

#include "platform/core/TextFunctions.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/object/Pointer.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/OtherControls.h"
#include "platform/window/ScriptedControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

RT_REGISTER_CLASS(wp_getfreeresources);

wp_getfreeresources::wp_getfreeresources(QWidget* parent)
    : w_popup_anc(parent)
{
    SetTitle(tr("System Information"));
    rt::Window::Resize(400, 300);
    using Button = rt::ClickedControl<rt::CommandButton>;
    cb_graph = new Button(this, QStringLiteral("cb_graph"), tr("&Graph..."),
        [] { openOnce(QStringLiteral("wp_getfreeresourcesgraph"), QString()); });
    cb_cancel = new Button(this, QStringLiteral("cb_cancel"), tr("Cancel"), [this] { rt::Close(this); });
    cb_ok = new Button(this, QStringLiteral("cb_ok"), tr("OK"), [this] { ok_clicked(); });
    cbx_whatsnew = new rt::ClickedControl<rt::CheckBox>(
        this, QStringLiteral("cbx_whatsnew"), tr("Show the &what's-new notice"), {});
    cbx_refresh = new rt::ClickedControl<rt::CheckBox>(
        this, QStringLiteral("cbx_refresh"), tr("Refresh data &automatically"), {});
    st_totphymem = new rt::StaticText(this, QStringLiteral("st_totphymem"));
    st_1 = new rt::StaticText(this, QStringLiteral("st_1"));
    st_memory = new rt::StaticText(this, QStringLiteral("st_memory"));
    st_diskspace = new rt::StaticText(this, QStringLiteral("st_diskspace"));
    st_mem_label = new rt::StaticText(this, QStringLiteral("st_mem_label"));
    st_ds_label = new rt::StaticText(this, QStringLiteral("st_ds_label"));
    gb_resources = new rt::GroupBox(this, QStringLiteral("gb_resources"));
    gb_options = new rt::GroupBox(this, QStringLiteral("gb_options"));

    gb_resources->setTitle(tr("Resources"));
    gb_resources->setGeometry(12, 8, 270, 120);
    gb_options->setTitle(tr("Options"));
    gb_options->setGeometry(12, 140, 270, 90);
    // The group boxes are created after the texts and boxes they frame, so they would stack above
    // them; lowering them puts them behind those controls.
    gb_resources->lower();
    gb_options->lower();
    st_1->setText(tr("Physical memory:"));
    st_mem_label->setText(tr("Free memory:"));
    st_ds_label->setText(tr("Free disk space:"));
    // Three rows 28 pixels apart: labels at x 24, values at x 136, with tops at y 34, 62 and 90.
    int y = 34;
    for (auto [label, value] : { std::pair { st_1, st_totphymem }, std::pair { st_mem_label, st_memory },
             std::pair { st_ds_label, st_diskspace } }) {
        label->setGeometry(24, y, 110, 20);
        value->setGeometry(136, y, 140, 20);
        y += 28;
    }
    cbx_refresh->setGeometry(24, 164, 250, 22);
    cbx_whatsnew->setGeometry(24, 194, 250, 22);
    cb_ok->setGeometry(296, 14, 92, 26);
    cb_cancel->setGeometry(296, 46, 92, 26);
    cb_graph->setGeometry(296, 78, 92, 26);
    cb_ok->SetDefault(true);
}

void wp_getfreeresources::open()
{
    w_popup_anc::open();
    // The hourglass lasts until open returns, so it covers both the measurement and the registry
    // reads.
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    const QString parameter = rt::Message().StringParm;
    // Set after the ancestor's open, so the popup stays open when focus moves away, for example to
    // the graph window that cb_graph opens.
    ibool_close_on_deactivate = false;
    is_title = QStringLiteral("System Information");
    if (!g_app_name.isEmpty())
        is_title = g_app_name + u' ' + is_title;
    SetTitle(is_title);

    // Free space is measured on the current drive, so the install folder is made current before
    // measuring.
    f_change_default_drive(g_app_path);
    const ResourceFigures figures = measureResources();
    st_memory->setText(freeMemoryText(figures));
    st_totphymem->setText(totalMemoryText(figures));
    st_diskspace->setText(freeDiskText(figures));

    // The raw stored texts are kept for ok_clicked's comparison. Only an exact "1" checks the
    // refresh box and only an exact "Y" checks the what's-new box, so a stored "y" shows
    // unchecked.
    is_saved_refresh = registrySettingText(kSystemSection, QStringLiteral("refresh"));
    cbx_refresh->SetChecked(is_saved_refresh == QLatin1String("1"));
    is_saved_whatsnew = registrySettingText(kSystemSection, QStringLiteral("whatsnew"));
    cbx_whatsnew->SetChecked(is_saved_whatsnew == QLatin1String("Y"));

    // The parameter is upper-cased before the comparison, so "administrate" also counts; any other
    // text leaves both boxes disabled.
    m_administrate = rt::Upper(parameter) == QLatin1String("ADMINISTRATE");
    cbx_refresh->setEnabled(m_administrate);
    cbx_whatsnew->setEnabled(m_administrate);
}

void wp_getfreeresources::ok_clicked()
{
    // Only an administrator changes the options; a user's OK must not store what the boxes show
    // for a setting that was never stored.
    if (m_administrate) {
        const QString refresh = cbx_refresh->Checked() ? QStringLiteral("1") : QStringLiteral("0");
        // The comparison is with the raw text read at open. Example: an empty stored refresh with
        // the box off gives "0", which differs, so it is written.
        if (is_saved_refresh != refresh) {
            // g_auto_refresh changes only together with a registry write, so the running program
            // follows the value just stored.
            g_auto_refresh = refresh == QLatin1String("1");
            f_set_registry_setting(kSystemSection, QStringLiteral("refresh"), QString(), refresh, 0);
        }
        const QString whatsnew = cbx_whatsnew->Checked() ? QStringLiteral("Y") : QStringLiteral("N");
        if (is_saved_whatsnew != whatsnew)
            f_set_registry_setting(kSystemSection, QStringLiteral("whatsnew"), QString(), whatsnew, 0);
    }
    rt::Close(this);
}
