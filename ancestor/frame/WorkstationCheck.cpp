#include "ancestor/frame/WorkstationCheck_p.h"

#include "ancestor/globals.h"
#include "util/appcfg/f_app_configuration.h"
#include "util/appcfg/f_get_app_info.h"
#include "util/appcfg/f_get_app_version.h"
#include "util/globals.h"
#include "util/log/f_log.h"
#include "util/workstation/f_get_pc_info.h"

#include "platform/object/Hooks.h"
#include "platform/object/MessageBox.h"
#include "platform/object/Pointer.h"

namespace {

int startupHook(const char* name)
{
    const QVariant answer = rt::Hooks::call(QLatin1String(name));
    return answer.isValid() ? answer.toInt() : 1;
}

} // namespace

int checkWorkstation(const QString& frameClassName)
{
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    const QString title = g_app_title + QStringLiteral(" Frame");
    QString message;
    QString node;
    QString address;
    bool nodeFromIni = false;
    bool newRecord = false;

    int result = f_get_pc_info(node, address, nodeFromIni);
    if (result != 1)
        message = QStringLiteral("Unable to determine computer information.");

    const auto logNode = [&frameClassName](const QString& text) {
        f_log(QStringLiteral("2"), QStringLiteral("Startup"), frameClassName,
            QStringLiteral("ue_app_settings"), QString(), text);
    };
    if (g_node_name.isEmpty()) {
        g_node_name = node;
        logNode((nodeFromIni ? QStringLiteral("node name override (ini): ")
                             : QStringLiteral("node name (computer): "))
            + g_node_name);
    } else {
        logNode(QStringLiteral("node name (passed from DT): ") + g_node_name);
        result = 1;
        nodeFromIni = false;
    }

    QString registeredVersion;
    if (result == 1) {
        result = f_get_app_info(g_node_name, address, registeredVersion);
        if (result != 1) {
            if (g_app_type == 11 || g_app_type == 21 || g_app_type == 22 || g_app_type == 28) {
                result = 1;
                if (nodeFromIni)
                    g_application_key = 0;
                else
                    newRecord = true;
            } else {
                result = 0;
                message = QStringLiteral("This application has not been configured properly within Client "
                                         "Configuration of the Trelm.");
            }
        }
    }

    if (result == 1) {
        const QString currentVersion = f_get_app_version();
        if (newRecord || (g_application_key > 0 && registeredVersion != currentVersion))
            f_app_configuration(newRecord, currentVersion);
        g_startup_flag = false;
        rt::Hooks::call(QStringLiteral("f_startup_hook1"));
        result = startupHook("f_startup_hook2");
        result = startupHook("f_startup_hook3");
        rt::Hooks::call(QStringLiteral("f_startup_hook4"));
    }

    if (result != 1 && !message.isEmpty()) {
        g_messagebox_open = true;
        rt::MessageBox(title, message, rt::Icon::Information, rt::Buttons::OK);
        g_messagebox_open = false;
    }
    return result;
}
