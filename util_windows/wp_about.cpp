#include "util_windows/wp_about.h"

#include "util/appcfg/u_application.h"
#include "util/database/f_getsystemdate.h"
#include "util/globals.h"
#include "util/text/f_replace_chars.h"
#include "util/users/f_has_rights.h"
#include "util_windows/OpenOnce.h"

#include "platform/core/TextFunctions.h"
#include "platform/object/Factory.h"
#include "platform/object/Pointer.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/OtherControls.h"
#include "platform/window/ScriptedControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QStyle>

RT_REGISTER_CLASS(wp_about);

namespace {
// The names under which the two information windows are opened and looked up.
const QString kSystemInformation = QStringLiteral("wp_getfreeresources");
const QString kGraph = QStringLiteral("wp_getfreeresourcesgraph");
}

wp_about::wp_about(QWidget* parent)
    : w_popup_anc(parent)
{
    SetTitle(tr("About"));
    rt::Window::Resize(380, 210);
    p_company = new rt::Picture(this, QStringLiteral("p_company"));
    p_copyright = new rt::Picture(this, QStringLiteral("p_copyright"));
    st_version = new rt::StaticText(this, QStringLiteral("st_version"));
    st_cr = new rt::StaticText(this, QStringLiteral("st_cr"));
    st_co = new rt::StaticText(this, QStringLiteral("st_co"));
    st_app = new rt::StaticText(this, QStringLiteral("st_app"));
    cb_sys = new rt::ClickedControl<rt::CommandButton>(
        this, QStringLiteral("cb_sys"), tr("&System Info..."), [] {
            // When the window is already open, it is opened again with no parameter and the rights
            // check is skipped.
            if (openInstance(kSystemInformation)) {
                openOnce(kSystemInformation, QString());
                return;
            }
            rt::Nullable<QString> message;
            // Users who pass the rights check open the window with "ADMINISTRATE"; other users get
            // an empty parameter.
            const bool administrator = f_has_rights(g_user_key, 0, 0, 0, 16, QString(), message);
            openOnce(kSystemInformation, administrator ? QStringLiteral("ADMINISTRATE") : QString());
        });
    cb_ok = new rt::ClickedControl<rt::CommandButton>(this, QStringLiteral("cb_ok"), tr("OK"), [this] {
        // The hourglass pointer lasts until the scope ends. Both information windows are closed
        // before the box itself.
        const rt::PointerScope busy(rt::Pointer::HourGlass);
        for (const QString& name : { kSystemInformation, kGraph }) {
            if (rt::Window* window = openInstance(name))
                rt::Close(window);
        }
        rt::Close(this);
    });

    p_company->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    p_company->setGeometry(16, 16, 52, 52);
    p_copyright->setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(24, 24));
    p_copyright->setGeometry(28, 130, 28, 28);
    QFont big = st_app->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    st_app->setFont(big);
    st_app->setGeometry(84, 16, 280, 28);
    st_co->setGeometry(84, 48, 280, 20);
    st_version->setGeometry(84, 72, 280, 20);
    st_cr->setGeometry(68, 130, 300, 36);
    st_cr->setWordWrap(true);
    st_cr->setText(QStringLiteral("Copyright \u00a9 1998-2019 Pemdra. All rights reserved."));
    cb_sys->setGeometry(160, 172, 110, 26);
    cb_ok->setGeometry(276, 172, 92, 26);
    cb_ok->SetDefault(true);
}

// rt::Pos is 1-based and gives 0 when nothing is found. It finds the application name
// case-insensitively, then the first backslash at or after that point, and returns the text after
// the backslash. E.g. root "Software\MyApp\3.2" with "myapp" gives p=10 and q=15, so the result is
// "Version:  3.2". An empty string is returned when either is absent.
QString wp_about::versionFromRegistryRoot(const QString& registryRoot, const QString& appName)
{
    const qsizetype p = rt::Pos(rt::Lower(registryRoot), rt::Lower(appName), 1);
    if (p <= 0)
        return {};
    const qsizetype q = rt::Pos(registryRoot, QStringLiteral("\\"), p);
    if (q <= 0)
        return {};
    return QStringLiteral("Version:  ") + rt::Mid(registryRoot, q + 1);
}

void wp_about::open()
{
    w_popup_anc::open();
    u_application application;
    application.uf_get_version_info();
    QString product = rt::Trim(application.is_product_name);
    QString company = rt::Trim(application.is_company_name);
    QString version = rt::Trim(application.is_file_version);
    // A product name that is empty or only the generic word "application", in any case, falls back
    // to the application's name.
    if (rt::Lower(product) == QLatin1String("application") || product.isEmpty())
        product = g_app_name;
    if (company.isEmpty())
        company = QStringLiteral("by Pemdra");
    // Without a file version, the version is taken from the registry root.
    if (version.isEmpty())
        version = versionFromRegistryRoot(g_registry_root, g_app_name);
    const QString year = QString::number(f_getsystemdate().date().year());
    const QString copyright = st_cr->text();
    // The title bar names the application, as the box itself does.
    SetTitle(product.isEmpty() ? tr("About") : tr("About %1").arg(product));
    st_app->setText(product);
    st_co->setText(company);
    st_version->setText(version);
    st_cr->setText(f_replace_chars(copyright, QStringLiteral("2019"), year).value_or(copyright));
}

void wp_about::deactivate()
{
    // The box stays while an information window it opened is shown.
    if (openInstance(kSystemInformation) || openInstance(kGraph)) {
        rt::Window::deactivate();
        return;
    }
    w_popup_anc::deactivate();
}
