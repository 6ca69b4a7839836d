/*
 * Builds the copy of the registry import script in which the first line naming the running
 * application is rewritten with its own name and version.
 */
#include "util/registry/RegistryImportScript.h"

#include "platform/core/TextFunctions.h"

namespace {

// The application's name is looked for from this character on, past the word "application".
constexpr qsizetype kNameSearchStart = 11;

bool namesApplication(const QString& line, const QString& appName)
{
    // Each rt::Pos result is above 0 only when the text is found. The name search starts past the
    // word "application", so that word never counts as the name.
    return rt::Pos(line, u"application") > 0 && rt::Pos(line, appName, kNameSearchStart) > 0;
}

} // namespace

QString RegistryImportScript::applicationLine(const QString& appName, const QString& appVersion)
{
    return QStringLiteral("application \"") + appName + QStringLiteral("\" \"") + appVersion
        + QStringLiteral("\";");
}

QStringList RegistryImportScript::prepare(
    const QStringList& script, const QString& appName, const QString& appVersion)
{
    // The loop works on a copy, and the break stops at the first match.
    QStringList copy = script;
    for (QString& line : copy) {
        if (namesApplication(line, appName)) {
            line = applicationLine(appName, appVersion);
            break;
        }
    }
    return copy;
}
