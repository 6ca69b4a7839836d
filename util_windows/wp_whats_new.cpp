/*
 * Builds the what's-new notice and keeps its one setting. open() names the application in the
 * message and checks the box from the stored "whatsnew" text. close() runs on every way out and
 * writes the box back only when its "Y" or "N" differs from that text, so opening and closing with
 * no change writes nothing. pb_showme closes the notice before it opens the help contents.
 */
#include "util_windows/wp_whats_new.h"

#include "ancestor/WindowHelp.h"
#include "util/globals.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"

#include "platform/core/TextFunctions.h"
#include "platform/object/Factory.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/OtherControls.h"
#include "platform/window/ScriptedControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QStyle>

RT_REGISTER_CLASS(wp_whats_new);

wp_whats_new::wp_whats_new(QWidget* parent)
    : w_popup_anc(parent)
{
    SetTitle(tr("What's New"));
    rt::Window::Resize(360, 150);
    cbx_display = new rt::ClickedControl<rt::CheckBox>(
        this, QStringLiteral("cbx_display"), tr("&Show this notice"), {});
    st_msg = new rt::StaticText(this, QStringLiteral("st_msg"));
    pb_showme = new rt::ClickedControl<rt::PictureButton>(
        this, QStringLiteral("pb_showme"), tr("Show &me"), [this] {
            // The notice closes first: it closes itself anyway once the help or the message
            // takes the activation from it.
            const QString title = Title();
            rt::Close(this);
            showHelpContents(title);
        });
    pb_dontshowme = new rt::ClickedControl<rt::PictureButton>(
        this, QStringLiteral("pb_dontshowme"), tr("&Not now"), [this] { rt::Close(this); });
    p_new = new rt::Picture(this, QStringLiteral("p_new"));

    p_new->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    p_new->setGeometry(14, 16, 36, 36);
    st_msg->setGeometry(62, 16, 286, 36);
    QFont bold = st_msg->font();
    bold.setBold(true);
    // The message is bold at 1.2 times the default size; for example, 9 points becomes 10.8.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    st_msg->setFont(bold);
    cbx_display->setGeometry(62, 62, 280, 22);
    pb_showme->setGeometry(150, 106, 96, 28);
    pb_dontshowme->setGeometry(252, 106, 96, 28);
}

void wp_whats_new::open()
{
    w_popup_anc::open();
    st_msg->setText(g_app_name.isEmpty() ? QStringLiteral("What's New In The Application")
                                         : QStringLiteral("What's New In ") + g_app_name);
    // Receives the numeric value that f_get_registry_setting also returns; it is not used here.
    qint16 number = 0;
    f_get_registry_setting(
        QStringLiteral("system"), QStringLiteral("whatsnew"), QString(), is_saved_whatsnew, number);
    // Any letter case checks the box, so a stored "y" counts as on.
    cbx_display->SetChecked(rt::Upper(is_saved_whatsnew) == QLatin1String("Y"));
}

void wp_whats_new::close()
{
    w_popup_anc::close();
    const QString value = cbx_display->Checked() ? QStringLiteral("Y") : QStringLiteral("N");
    // The comparison is exact. A stored "y" with the box on becomes "Y" and is written; a stored
    // "Y" with the box on writes nothing.
    if (is_saved_whatsnew != value)
        f_set_registry_setting(QStringLiteral("system"), QStringLiteral("whatsnew"), QString(), value, 0);
}
