/*
 * Holds the wrong-login counts for the workstation and for each user id, and turns them into a
 * line text and back. An id is kept only as the hex SHA-256 of its trimmed, upper-cased form, so
 * the same id in another letter case shares one count and the text never holds the id itself.
 * refused() raises both counts and stamps them with the time. waitFor() turns each count into
 * remaining seconds through waitAfter() and reports the longer. loggedIn() drops the id's count
 * and clears the workstation's. fromText() keeps only lines it recognises.
 */
#include "util/users/LoginWaits.h"

#include <QCryptographicHash>
#include <QList>

#include <algorithm>

namespace {

const QByteArray kFirstLine = QByteArrayLiteral("loginwaits 1");
const QByteArray kWorkstation = QByteArrayLiteral("workstation");
const QByteArray kId = QByteArrayLiteral("id");
// A SHA-256 digest is 32 bytes, written as two hex characters each.
constexpr qsizetype kKeyLength = 64;

bool isKey(const QByteArray& key)
{
    // Only lowercase hex is accepted, which is the form toHex writes.
    return key.size() == kKeyLength && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// A count and a time from their two fields; false when either does not read.
template <typename Count> bool readCount(const QByteArray& refused, const QByteArray& last, Count& count)
{
    bool ok1 = false;
    bool ok2 = false;
    const qint64 n = refused.toLongLong(&ok1);
    const qint64 at = last.toLongLong(&ok2);
    // On a negative or unreadable field the count is left as it was, so a damaged line changes
    // nothing.
    if (!ok1 || !ok2 || n < 0 || at < 0)
        return false;
    // Clamped to the same ceiling that refused() keeps.
    count.refused = int(std::min<qint64>(n, LoginWaits::kMaxCount));
    count.last = at;
    return true;
}

} // namespace

int LoginWaits::waitAfter(int refusedInARow, int freeTries)
{
    if (refusedInARow < freeTries)
        return 0;
    // With freeTries 3, the third refusal in a row waits kFirstWaitSeconds, the fourth twice that
    // and the fifth four times, up to kLongestWaitSeconds; the shift itself stops at 16.
    const int doublings = std::min(refusedInARow - freeTries, 16);
    return std::min(kFirstWaitSeconds << doublings, kLongestWaitSeconds);
}

int LoginWaits::remaining(const Count& count, int freeTries, qint64 now)
{
    const int wait = waitAfter(count.refused, freeTries);
    const qint64 passed = now - count.last;
    // A clock that went back (passed below 0) ends the wait rather than lengthening it. A
    // 60-second wait after a refusal 45 seconds ago leaves 15.
    return wait == 0 || passed < 0 || passed >= wait ? 0 : int(wait - passed);
}

QByteArray LoginWaits::keyOf(const QString& userId)
{
    return QCryptographicHash::hash(userId.trimmed().toUpper().toUtf8(), QCryptographicHash::Sha256).toHex();
}

LoginWaits::Wait LoginWaits::waitFor(const QString& userId, qint64 now) const
{
    const auto found = m_ids.find(keyOf(userId));
    const int own = found == m_ids.end() ? 0 : remaining(found->second, kFreeTries, now);
    const int shared = remaining(m_workstation, kWorkstationFreeTries, now);
    // On a tie the id's own wait is reported, with workstation false.
    return shared > own ? Wait { shared, true } : Wait { own, false };
}

int LoginWaits::refusedInARow(const QString& userId) const
{
    const auto found = m_ids.find(keyOf(userId));
    return found == m_ids.end() ? 0 : found->second.refused;
}

void LoginWaits::refused(const QString& userId, qint64 now)
{
    const QByteArray key = keyOf(userId);
    // A new id arriving when the table is full pushes out the id whose last refusal is oldest.
    if (!m_ids.count(key) && int(m_ids.size()) >= kMaxUserIds) {
        const auto oldest = std::min_element(m_ids.begin(), m_ids.end(),
            [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
        m_ids.erase(oldest);
    }
    // m_ids[key] starts a new id at zero; both counts are raised and stamped with the same time.
    for (Count* count : { &m_ids[key], &m_workstation }) {
        count->refused = std::min(count->refused + 1, kMaxCount);
        count->last = now;
    }
}

void LoginWaits::loggedIn(const QString& userId)
{
    m_ids.erase(keyOf(userId));
    // A right password clears the whole workstation count, including refusals made under other
    // ids.
    m_workstation = {};
}

QByteArray LoginWaits::toText() const
{
    const auto line
        = [](const Count& c) { return QByteArray::number(c.refused) + ' ' + QByteArray::number(c.last); };
    // The first line names the format, and fromText rejects any text whose first line differs.
    QByteArray text = kFirstLine + '\n' + kWorkstation + ' ' + line(m_workstation) + '\n';
    for (const auto& [key, count] : m_ids)
        text += kId + ' ' + key + ' ' + line(count) + '\n';
    return text;
}

LoginWaits LoginWaits::fromText(const QByteArray& text)
{
    LoginWaits waits;
    // A text beyond the limit is not one this store wrote: its lines up to the limit, none cut.
    const QByteArray taken
        = text.size() <= kMaxTextBytes ? text : text.left(text.lastIndexOf('\n', kMaxTextBytes - 1) + 1);
    const QList<QByteArray> lines = taken.split('\n');
    if (lines.isEmpty() || lines.first() != kFirstLine)
        return waits;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        // A later workstation line that reads overwrites an earlier one.
        if (fields.size() == 3 && fields[0] == kWorkstation) {
            readCount(fields[1], fields[2], waits.m_workstation);
        } else if (fields.size() == 4 && fields[0] == kId && isKey(fields[1])
            && int(waits.m_ids.size()) < kMaxUserIds) {
            Count count;
            if (readCount(fields[2], fields[3], count))
                waits.m_ids[fields[1]] = count;
        }
    }
    return waits;
}
