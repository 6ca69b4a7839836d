/*
 * Keeps the LoginWaits counts in a file beside the registry store. A read opens the file directly
 * and parses it with LoginWaits::fromText. A change first takes the lock beside the file, then
 * reads the current counts, applies the given edit and replaces the file whole before it closes
 * the lock. The clock is a replaceable function held in a function-local static, so tests can fix
 * the time that every wait is measured against.
 */
#include "util/users/LoginThrottle.h"

#include "util/log/LockedFileOpen.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/LineFile.h"
#include "platform/os/MachinePaths.h"
#include "platform/registry/Registry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

LoginThrottle::Clock& throttleClock()
{
    static LoginThrottle::Clock c;
    return c;
}

} // namespace

QString LoginThrottle::storePath()
{
    return QFileInfo(registry::Registry::StorePath()).dir().filePath(QStringLiteral("loginwaits"));
}

void LoginThrottle::setClockForTesting(Clock c)
{
    throttleClock() = std::move(c);
}

qint64 LoginThrottle::now()
{
    // An empty function falls back to the system time, in whole seconds.
    return throttleClock() ? throttleClock()() : QDateTime::currentSecsSinceEpoch();
}

LoginWaits LoginThrottle::counts() const
{
    QFile file(storePath());
    // A missing or unreadable file gives empty counts, so nobody waits.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reading one byte past the limit lets fromText see that the text is too long and keep only
    // its whole lines within the limit.
    return LoginWaits::fromText(file.read(LoginWaits::kMaxTextBytes + 1));
}

LoginWaits::Wait LoginThrottle::waitFor(const QString& userId) const
{
    return counts().waitFor(userId, now());
}

bool LoginThrottle::change(const std::function<void(LoginWaits&)>& apply)
{
    const QString path = storePath();
    // The folder may not exist on first use; without it neither the lock nor the file could be
    // created.
    if (!os::EnsureDirectory(QFileInfo(path).absolutePath()))
        return false;
    const int lock = LockedFileOpen::lockBeside(path, kLockWaitMs);
    // A lock not had within kLockWaitMs gives 0 or less; the counts then stay as they are.
    if (lock <= 0)
        return false;
    // The counts are read only once the lock is held, so a change another program stored meanwhile
    // is kept and added to.
    LoginWaits waits = counts();
    apply(waits);
    const bool stored = os::ReplaceFile(path, waits.toText(), { .callerHoldsLock = true });
    (void)os::FileClose(lock); // a lock file holds no data
    return stored;
}

bool LoginThrottle::refused(const QString& userId)
{
    // The time is taken before the lock wait, so a slow lock does not move the refusal's stamp
    // later.
    const qint64 at = now();
    return change([&](LoginWaits& waits) { waits.refused(userId, at); });
}

bool LoginThrottle::loggedIn(const QString& userId)
{
    // Most logins follow no refusal: the file is then left as it is.
    const LoginWaits before = counts();
    // A read without the lock decides first; the lock is taken only when this id or the
    // workstation has a count to clear.
    if (before.refusedInARow(userId) == 0 && before.refusedAtWorkstation() == 0)
        return true;
    return change([&](LoginWaits& waits) { waits.loggedIn(userId); });
}

QString LoginThrottle::waitMessage(const LoginWaits::Wait& wait)
{
    // Names whichever wait is the longer, the workstation's or the id's; 1 gives "1 second" and 30
    // gives "30 seconds".
    const QString where
        = wait.workstation ? QStringLiteral("at this workstation") : QStringLiteral("for this user ID");
    return QStringLiteral("Too many incorrect logins %1. Please wait %2 second%3, then try again.")
        .arg(where)
        .arg(wait.seconds)
        .arg(wait.seconds == 1 ? QString() : QStringLiteral("s"));
}
