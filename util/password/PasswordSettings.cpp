/*
 * Builds PasswordSettings from three values in the "password" section of the workstation settings.
 * Each value is read as a string through setting(), which returns the built-in constant instead
 * whenever the read fails or gives empty text.
 */
#include "util/password/PasswordSettings.h"

#include "util/registry/f_get_registry_setting.h"

namespace {

// What the settings held before they were settings.
constexpr QStringView kSchemeKey = u"VopelTrandisKormeBulvastoHenqu47";
constexpr QStringView kSchemeIv = u"BontrelQuavismo3";
constexpr QStringView kDefaultResetPassword = u"5318";

QString setting(const QString& name, QStringView fallback)
{
    QString text;
    qint16 number = 0;
    // Only an answer of 1 together with non-empty text counts. The call also fills a numeric
    // output, which is never used here.
    if (f_get_registry_setting(QStringLiteral("password"), name, QStringLiteral("string"), text, number) == 1
        && !text.isEmpty())
        return text;
    return fallback.toString();
}

} // namespace

PasswordSettings PasswordSettings::read()
{
    return { setting(QStringLiteral("schemekey"), kSchemeKey), setting(QStringLiteral("schemeiv"), kSchemeIv),
        setting(QStringLiteral("defaultreset"), kDefaultResetPassword) };
}
