#include "ancestor/WindowHelp.h"

#include "ancestor/globals.h"
#include "util/globals.h"

#include "platform/core/RuntimeError.h"
#include "platform/object/HelpService.h"
#include "platform/object/MessageBox.h"
#include "platform/registry/RegistryFunctions.h"

namespace {

// The operating system's help engine as the applications declared it took the asking window's
// handle, the help file, a command (1: the topic of a context number) and the context. Here the
// platform's viewer shows the topic; no window handle is needed for that.
void systemHelpEngine(const QString& file, quint16 command, qint32 context)
{
    if (command == 1)
        rt::ShowHelp(file, rt::HelpCommand::Topic, context);
}

} // namespace

HelpRoute helpRoute(
    rt::Nullable<bool> enabled, rt::Nullable<qint32> context, const std::function<QString()>& helpSetting)
{
    if (!rt::isTrue(enabled))
        return HelpRoute::None;
    if (!context || *context < 1)
        return HelpRoute::Index;
    return helpSetting() == QLatin1String("win") ? HelpRoute::SystemHelpEngine : HelpRoute::Topic;
}

QString registryHelpSetting()
{
    QString value;
    try {
        registry::RegistryGet(g_registry_root + QStringLiteral("\\system"), QStringLiteral("help"), value);
    } catch (const rt::RuntimeError&) {
        return {}; // an unreadable registry selects the run time's viewer, as a missing value does
    }
    return value;
}

void showHelpUnavailable(const QString& caption)
{
    const QString application = g_app_name.isEmpty() ? QObject::tr("this application") : g_app_name;
    rt::MessageBox(caption, QObject::tr("Help is not available: help is turned off for %1.").arg(application),
        rt::Icon::Information);
}

void showHelpContents(const QString& caption)
{
    showWindowHelp(rt::Nullable<qint32>(), caption);
}

void showWindowHelp(rt::Nullable<qint32> context, const QString& caption)
{
    switch (helpRoute(g_help_enabled, context, registryHelpSetting)) {
    case HelpRoute::None:
        showHelpUnavailable(caption);
        break;
    case HelpRoute::Index:
        rt::ShowHelp(g_help_file, rt::HelpCommand::Index);
        break;
    case HelpRoute::Topic:
        rt::ShowHelp(g_help_file, rt::HelpCommand::Topic, *context);
        break;
    case HelpRoute::SystemHelpEngine:
        systemHelpEngine(g_help_file, 1, *context);
        break;
    }
}
