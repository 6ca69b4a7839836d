/*
 * Keeps an optional registered VersionInfo in a static guarded by a mutex. CurrentVersionInfo
 * reads it under the same mutex and otherwise falls back to values built from the RT_BUILD_ macros
 * and the compiler's date and time.
 */
#include "platform/os/VersionInfo.h"

#include <QFileInfo>

#include <mutex>
#include <optional>

namespace os {

namespace {
std::mutex g_versionGuard;
std::optional<VersionInfo>& registered()
{
    static std::optional<VersionInfo> info;
    return info;
}
} // namespace

VersionInfo BuildVersionInfo()
{
    VersionInfo info;
    info.productName = QStringLiteral(RT_BUILD_PRODUCT_NAME);
    info.productVersion = QStringLiteral(RT_BUILD_PRODUCT_VERSION);
    info.companyName = QStringLiteral(RT_BUILD_COMPANY_NAME);
    info.fileVersion = QStringLiteral(RT_BUILD_FILE_VERSION);
    info.legalCopyright = QStringLiteral(RT_BUILD_COPYRIGHT);
    info.buildDate = QString::fromLatin1(__DATE__);
    info.buildTime = QString::fromLatin1(__TIME__);
    return info;
}

void RegisterVersionInfo(const VersionInfo& info)
{
    std::lock_guard<std::mutex> lock(g_versionGuard);
    registered() = info;
}

bool CurrentVersionInfo(VersionInfo& out)
{
    std::lock_guard<std::mutex> lock(g_versionGuard);
    // An empty product name, whether registered or built in, answers false and leaves out
    // unchanged.
    const VersionInfo info = registered() ? *registered() : BuildVersionInfo();
    if (info.productName.isEmpty())
        return false;
    out = info;
    return true;
}

QString ExecutablePath()
{
    // canonicalFilePath resolves the /proc/self/exe link and gives an empty string when resolution
    // fails.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace os
