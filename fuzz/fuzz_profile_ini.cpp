// Feeds arbitrary bytes to the INI reader. The file must come back byte for byte when nothing
// changed, lookups must not fail, and a value set must read back, also after writing and reading.
#include "platform/profile/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    profile::IniFile ini;
    ini.parse(input);
    if (ini.toBytes() != input)
        std::abort();
    (void)ini.value(QStringLiteral("system"), QStringLiteral("path"));
    (void)ini.value(QStringLiteral("Settings"), QStringLiteral("COM"));
    const QString value = QStringLiteral("v a l");
    if (!ini.setValue(QStringLiteral("system"), QStringLiteral("nodename"), value))
        std::abort();
    if (ini.value(QStringLiteral("SYSTEM"), QStringLiteral("NodeName")) != value)
        std::abort();
    profile::IniFile reread;
    reread.parse(ini.toBytes());
    if (reread.value(QStringLiteral("system"), QStringLiteral("nodename")) != value)
        std::abort();
    return 0;
}
