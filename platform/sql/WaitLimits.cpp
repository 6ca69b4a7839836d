#include "platform/sql/WaitLimits.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace sql {

namespace {

// The value in milliseconds, or -1 when it is not a number of seconds in range.
int milliseconds(QStringView text)
{
    bool ok = false;
    const double seconds = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(seconds))
        return -1;
    const double ms = std::round(seconds * 1000.0);
    return ms < WaitLimits::kShortestMs || ms > WaitLimits::kLongestMs ? -1 : int(ms);
}

QString seconds(int ms)
{
    return QLocale::c().toString(ms / 1000.0)
        + (ms == 1000 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
}

// The lock wait must end before the server's limit on the statement does: it counts the wait for a
// held row as the statement's work, and a save would end as a statement that ran too long instead
// of as busy. A default gives way to a limit that is given, so that the statement keeps at least
// as long again for its own work as it may wait for a held row (the defaults' 10 and 30 keep more):
// a lock wait of at most half a given answer_wait, an answer_wait of at least twice a given lock
// wait, within the range a limit may take. Two given the other way round refuse, and so does one
// that leaves the other no room in that range.
bool keepOrder(WaitLimits& limits, bool lockGiven, bool answerGiven, QString& error)
{
    if (lockGiven && answerGiven) {
        if (limits.lockWaitMs < limits.answerWaitMs)
            return true;
        error = QStringLiteral("DBParm lock_wait (%1) must be shorter than answer_wait (%2): "
                               "the server ends a statement at answer_wait, its wait for a held row included")
                    .arg(seconds(limits.lockWaitMs), seconds(limits.answerWaitMs));
        return false;
    }
    if (answerGiven)
        limits.lockWaitMs
            = std::max(std::min(limits.lockWaitMs, limits.answerWaitMs / 2), WaitLimits::kShortestMs);
    else if (lockGiven)
        limits.answerWaitMs
            = std::min(std::max(limits.answerWaitMs, 2 * limits.lockWaitMs), WaitLimits::kLongestMs);
    if (limits.lockWaitMs < limits.answerWaitMs)
        return true;
    error = answerGiven
        ? QStringLiteral("DBParm answer_wait (%1) is too short: lock_wait must be shorter, and at least %2")
              .arg(seconds(limits.answerWaitMs), seconds(WaitLimits::kShortestMs))
        : QStringLiteral("DBParm lock_wait (%1) is too long: answer_wait must be longer, and at most %2")
              .arg(seconds(limits.lockWaitMs), seconds(WaitLimits::kLongestMs));
    return false;
}

} // namespace

bool WaitLimits::take(const QString& dbParm, WaitLimits& limits, QString& driverOptions, QString& error)
{
    limits = WaitLimits {};
    bool lockGiven = false, answerGiven = false;
    QStringList kept;
    for (const QString& part : dbParm.split(u';')) {
        const qsizetype eq = part.indexOf(u'=');
        const QStringView key = eq < 0 ? QStringView() : QStringView(part).left(eq).trimmed();
        int* limit = nullptr;
        if (key.compare(u"lock_wait", Qt::CaseInsensitive) == 0) {
            limit = &limits.lockWaitMs;
            lockGiven = true;
        } else if (key.compare(u"answer_wait", Qt::CaseInsensitive) == 0) {
            limit = &limits.answerWaitMs;
            answerGiven = true;
        }
        if (!limit) {
            kept << part;
            continue;
        }
        const QStringView value = QStringView(part).mid(eq + 1);
        *limit = milliseconds(value);
        if (*limit < 0) {
            error = QStringLiteral("DBParm %1 must be a number of seconds from %2 to %3, not \"%4\"")
                        .arg(key.toString().toLower())
                        .arg(QLocale::c().toString(kShortestMs / 1000.0))
                        .arg(kLongestMs / 1000)
                        .arg(value.trimmed().left(40).toString());
            return false;
        }
    }
    if (!keepOrder(limits, lockGiven, answerGiven, error))
        return false;
    // Nothing but the two limits: no empty option is left for the driver.
    while (!kept.isEmpty() && kept.constLast().trimmed().isEmpty())
        kept.removeLast();
    driverOptions = kept.join(u';');
    return true;
}

} // namespace sql
