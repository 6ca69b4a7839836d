/*
 * Checks key and value names and splits a key path into a hive and key names. ParseKeyPath finds
 * the hive by comparing the first part with HiveName of each hive, then checks every later name
 * with IsValidKeyName before keeping it.
 */
#include "platform/registry/RegistryPath_p.h"

namespace registry {

namespace {

bool hasControl(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

bool parseHive(const QString& name, Hive& hive)
{
    for (int i = 0; i < kHiveCount; ++i) {
        if (name.compare(HiveName(Hive(i)), Qt::CaseInsensitive) == 0) {
            hive = Hive(i);
            return true;
        }
    }
    return false;
}

} // namespace

bool IsValidKeyName(const QString& name)
{
    return !name.isEmpty() && name.size() <= kMaxKeyNameLength && !name.contains(QLatin1Char('\\'))
        && !hasControl(name);
}

bool IsValidValueName(const QString& name)
{
    // Unlike a key name, a value name may be empty, because "" names the key's default value.
    return name.size() <= kMaxValueNameLength && !hasControl(name);
}

PathStatus ParseKeyPath(const QString& text, KeyPath& out)
{
    const QStringList parts = text.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return PathStatus::NoHive;
    KeyPath path;
    if (!parseHive(parts.first(), path.hive))
        return PathStatus::NoHive;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& name = parts[i];
        if (!IsValidKeyName(name))
            return PathStatus::Invalid;
        // A Wow6432Node that directly follows a kept Software is dropped, at any depth. For
        // example "HKEY_LOCAL_MACHINE\Software\Wow6432Node\X" yields the names Software and X.
        if (name.compare(QLatin1String("Wow6432Node"), Qt::CaseInsensitive) == 0 && !path.names.isEmpty()
            && path.names.last().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
            continue;
        path.names << name;
        // The count is checked after appending, so at most kMaxKeyDepth names pass.
        if (path.names.size() > kMaxKeyDepth)
            return PathStatus::Invalid;
    }
    out = path;
    return PathStatus::Ok;
}

} // namespace registry
