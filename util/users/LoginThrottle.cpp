#include "util/users/LoginThrottle.h"

#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"

#include "platform/core/DateFunctions.h"

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("login");
const QString kCount = QStringLiteral("refusedinarow");
const QString kLast = QStringLiteral("lastrefusal");
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

QDateTime now()
{
    return rt::DateTime(rt::Today(), rt::Now());
}

QDateTime lastRefusal()
{
    const QDateTime at = QDateTime::fromString(registrySettingText(kSection, kLast), kTimeFormat);
    return at.isValid() ? rt::DateTime(at.date(), at.time()) : QDateTime();
}

} // namespace

int LoginThrottle::waitAfter(int refusedInARow)
{
    if (refusedInARow < kFreeTries)
        return 0;
    const int doublings = std::min(refusedInARow - kFreeTries, 16);
    return std::min(kFirstWaitSeconds << doublings, kLongestWaitSeconds);
}

int LoginThrottle::refusedInARow() const
{
    return std::max(0, registrySettingText(kSection, kCount).toInt());
}

int LoginThrottle::secondsToWait() const
{
    const int wait = waitAfter(refusedInARow());
    const QDateTime last = lastRefusal();
    if (wait == 0 || !last.isValid())
        return 0;
    const qint64 passed = rt::SecondsAfter(last, now());
    return passed < 0 || passed >= wait ? 0 : int(wait - passed);
}

void LoginThrottle::refused()
{
    f_set_registry_setting(
        kSection, kCount, QStringLiteral("string"), QString::number(refusedInARow() + 1), 0);
    f_set_registry_setting(kSection, kLast, QStringLiteral("string"), now().toString(kTimeFormat), 0);
}

void LoginThrottle::loggedIn()
{
    if (refusedInARow() > 0)
        f_set_registry_setting(kSection, kCount, QStringLiteral("string"), QStringLiteral("0"), 0);
}

QString LoginThrottle::waitMessage(int seconds)
{
    return QStringLiteral(
        "Too many incorrect logins at this workstation. Please wait %1 second%2, then try again.")
        .arg(seconds)
        .arg(seconds == 1 ? QString() : QStringLiteral("s"));
}
