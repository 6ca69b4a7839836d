/*
 * Helpers that put the registry setting functions' arguments into one form.
 */
#include "util/registry/RegistrySettingKey.h"

#include "util/globals.h"

#include "platform/core/TextFunctions.h"

QString normalisedSettingName(const rt::Nullable<QString>& text)
{
    return rt::Lower(rt::Trim(text.value_or(QString())));
}

QString settingType(const rt::Nullable<QString>& type)
{
    // A null, empty or blank type falls back to "string"; for example " DWORD " gives "dword".
    const QString t = normalisedSettingName(type);
    return t.isEmpty() ? QStringLiteral("string") : t;
}

QString settingKey(const QString& section)
{
    return g_registry_root + u'\\' + section;
}
