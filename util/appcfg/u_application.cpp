/*
 * Implements u_application: uf_get_version_info copies the running program's version texts into
 * the four instance strings, and uf_is_running checks the single-instance lock named after the Qt
 * application name, logging each step.
 */
#include "util/appcfg/u_application.h"

#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/core/TextFunctions.h"
#include "platform/object/MessageBox.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/VersionInfo.h"

#include <QCoreApplication>

namespace {

// Every entry is level "2" under g_app_name, naming uf_is_running as its source.
void logRunning(const QString& text)
{
    f_log(QStringLiteral("2"), g_app_name, QStringLiteral("u_application"), QStringLiteral("uf_is_running"),
        QString(), text);
}

} // namespace

qint16 u_application::uf_get_version_info()
{
    os::VersionInfo info;
    if (!os::CurrentVersionInfo(info))
        return 0;
    is_product_name = info.productName;
    is_company_name = info.companyName;
    is_file_version = info.fileVersion;
    is_legal_copyright = info.legalCopyright;
    return 1;
}

bool u_application::uf_is_running(const rt::Nullable<QString>& message)
{
    // The application object's name stands for the module handle: without it there is no name
    // to lock and the test answers FALSE.
    const QString name = QCoreApplication::applicationName();
    if (name.isEmpty()) {
        logRunning(QStringLiteral("This application handle not found."));
        return false;
    }
    logRunning(QStringLiteral("This application handle was found. App name: ") + name
        + QStringLiteral(". Now CreateMutex."));
    if (os::IsInstanceRunning(name)) {
        // A message that trims to blank shows no box, but the answer is still TRUE.
        const QString text = rt::Trim(message.value_or(QString()));
        if (!text.isEmpty())
            rt::MessageBox(name, text, rt::Icon::StopSign, rt::Buttons::OK);
        return true;
    }
    logRunning(QStringLiteral("This application is not already running."));
    return false;
}
