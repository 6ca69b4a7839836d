/*
 * Answers each profile call by loading the whole file into an IniFile, so nothing is cached
 * between calls. Reads go through load, lookup and IniFile::value; ProfileInt then takes the
 * value's leading integer, and the Get forms wrap the two readers. A write loads the file (a
 * missing one counts as empty), lets IniFile change its lines, and replaces the file with the
 * whole new text.
 */
#include "platform/profile/Profile.h"

#include "platform/core/Digits.h"
#include "platform/os/AtomicFile.h"
#include "platform/profile/IniFile.h"

#include <QDir>
#include <QFile>

namespace profile {

namespace {

QString resolve(const QString& file)
{
    // Absolute names come back unchanged; relative ones are joined to the current directory as it
    // is at the time of the call.
    return QDir::current().absoluteFilePath(file);
}

std::optional<IniFile> load(const QString& file, bool missingIsEmpty)
{
    if (file.isEmpty())
        return std::nullopt;
    QFile f(resolve(file));
    if (!f.open(QIODevice::ReadOnly)) {
        // Only writes treat a file that does not exist as empty; a file that exists but cannot be
        // opened fails both reads and writes.
        if (missingIsEmpty && !f.exists())
            return IniFile();
        return std::nullopt;
    }
    if (f.size() > IniFile::kMaxFileBytes)
        return std::nullopt;
    IniFile ini;
    ini.parse(f.read(IniFile::kMaxFileBytes + 1));
    return ini;
}

std::optional<QString> lookup(const QString& file, const QString& section, const QString& key)
{
    const std::optional<IniFile> ini = load(file, false);
    return ini ? ini->value(section, key) : std::nullopt;
}

// Example "-17x": the sign sets negative, the digits 1 and 7 give 17, "x" stops the scan, and 0u -
// 17 cast to int is -17. "0x1F" gives 31 and "abc" gives 0. A "+" is accepted and ignored, and no
// blanks are skipped.
int leadingInteger(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    quint32 value = 0; // wraps like the Windows function; never undefined
    if (i + 1 < text.size() && text[i] == QLatin1Char('0')
        && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        for (i += 2; i < text.size(); ++i) {
            const int digit = rt::HexDigitValue(text[i].unicode());
            if (digit < 0)
                break;
            value = value * 16 + quint32(digit);
        }
    } else {
        for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
            value = value * 10 + quint32(text[i].unicode() - '0');
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

} // namespace

QString ProfileString(
    const QString& file, const QString& section, const QString& key, const QString& defaultValue)
{
    return lookup(file, section, key).value_or(defaultValue);
}

int ProfileInt(const QString& file, const QString& section, const QString& key, int defaultValue)
{
    const std::optional<QString> value = lookup(file, section, key);
    return value ? leadingInteger(*value) : defaultValue;
}

int GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
    QString& buffer, int bufferSize, const QString& file)
{
    if (bufferSize <= 0) {
        buffer.clear();
        return 0;
    }
    // A bufferSize of 255 keeps at most 254 characters; a bufferSize of 1 leaves the buffer empty.
    buffer = ProfileString(file, section, key, defaultValue).left(bufferSize - 1);
    return int(buffer.size());
}

int GetPrivateProfileInt(const QString& section, const QString& key, int defaultValue, const QString& file)
{
    return ProfileInt(file, section, key, defaultValue);
}

int SetProfileString(const QString& file, const QString& section, const QString& key, const QString& value)
{
    std::optional<IniFile> ini = load(file, true);
    // A refused name or value returns here, before anything is written, so the file keeps its
    // bytes.
    if (!ini || !ini->setValue(section, key, value))
        return -1;
    return os::ReplaceFile(resolve(file), ini->toBytes()) ? 1 : -1;
}

QString SettingsFileForProgram(const QString& programPath)
{
    const qsizetype slash = programPath.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = programPath.lastIndexOf(QLatin1Char('.'));
    // For "/opt/q/tolvex.exe", slash is 6 and dot is 13, giving "/opt/q/tolvex.INI". A dot in a
    // folder lies before the slash and is refused like a missing one.
    if (dot <= slash + 1) // no dot in the file name, or only a leading one
        return {};
    return programPath.left(dot + 1) + QStringLiteral("INI");
}

} // namespace profile
