/*
 * Keeps the open fax jobs in a process-wide map keyed by handle: each job is a ".part" folder
 * under the spool directory plus the recipient commands gathered so far. OpenChannel creates the
 * folder and the map entry. SetRemote first lets the optional hook answer, then appends a parsed
 * command. JobDocument names the PDF inside the folder. CloseChannel drops the entry and then
 * either publishes the folder as ".job" or deletes it.
 */
#include "platform/fax/FaxManager.h"

#include "platform/fax/RecipientCommand.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/MachinePaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <map>

namespace fax {

namespace {

struct Job {
    QString folder; // the ".part" folder
    QString base; // its name without the suffix
    QStringList commands;
};

// A function-local static, so the map exists on first use; entries live from OpenChannel until
// CloseChannel, and no lock guards them.
std::map<qint32, Job>& jobs()
{
    static std::map<qint32, Job> open;
    return open;
}

SetRemoteHook& hook()
{
    static SetRemoteHook h;
    return h;
}

const QString kDocument = QStringLiteral("fax.pdf");

} // namespace

QString SpoolDirectory()
{
    const QString configured = qEnvironmentVariable("QUORVANTA_FAX_SPOOL");
    return configured.isEmpty() ? QStringLiteral("/var/tmp/quorvanta/fax") : configured;
}

void setSetRemoteHook(SetRemoteHook h)
{
    hook() = std::move(h);
}

qint32 OpenChannel(const QString& application, const QString& topic)
{
    if (application.compare(QLatin1String("FAXMNG32"), Qt::CaseInsensitive) != 0
        || topic.compare(QLatin1String("TRANSMIT"), Qt::CaseInsensitive) != 0)
        return 0;
    const QString spool = SpoolDirectory();
    if (!os::EnsureDirectory(spool))
        return 0;
    // Handles count up from 1 within the process, which leaves 0 free as the refusal answer. The
    // pid and timestamp in the folder name keep folders from different processes apart.
    static qint32 next = 0;
    const qint32 handle = ++next;
    // For pid 4242's third handle the base is "<stamp>-4242-3" and the folder
    // "<stamp>-4242-3.part".
    const QString base = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")) + u'-'
        + QString::number(QCoreApplication::applicationPid()) + u'-' + QString::number(handle);
    const QString folder = QDir(spool).filePath(base + QStringLiteral(".part"));
    // mkdir also fails when the folder already exists, so a name clash refuses the channel instead
    // of sharing a folder.
    if (!QDir().mkdir(folder))
        return 0;
    jobs()[handle] = Job { folder, base, {} };
    return handle;
}

qint32 SetRemote(const QString& item, const QString& data, qint32 handle)
{
    // A hook answer decides before the handle is even looked up; a hook that returns nullopt falls
    // through to the normal checks.
    if (hook()) {
        if (const auto answer = hook()(item, data))
            return *answer;
    }
    const auto job = jobs().find(handle);
    if (job == jobs().end() || item.compare(QLatin1String("SENDFAX"), Qt::CaseInsensitive) != 0
        || !RecipientCommand::parse(data))
        return -1;
    job->second.commands << data;
    return 1;
}

QString JobDocument(qint32 handle)
{
    const auto job = jobs().find(handle);
    return job == jobs().end() ? QString() : QDir(job->second.folder).filePath(kDocument);
}

qint32 CloseChannel(qint32 handle)
{
    const auto found = jobs().find(handle);
    if (found == jobs().end())
        return -1;
    // The job is copied out and erased before any file work, so the handle is gone whether
    // publishing succeeds or not.
    const Job job = found->second;
    jobs().erase(found);
    const QDir folder(job.folder);
    // A missing document reports size 0, so it counts the same as an empty one.
    const bool complete = !job.commands.isEmpty() && QFileInfo(folder.filePath(kDocument)).size() > 0;
    // The recipients file is written inside the ".part" folder before the folder is renamed, so a
    // ".job" folder made here already holds its recipients.
    if (complete
        && os::ReplaceFile(
            folder.filePath(QStringLiteral("recipients")), (job.commands.join(u'\n') + u'\n').toUtf8())
        && os::RenameFileDurably(
            job.folder, QDir(SpoolDirectory()).filePath(job.base + QStringLiteral(".job"))))
        return 1;
    // Also reached when writing recipients or renaming fails, so a half-published job is deleted,
    // not left as ".part".
    QDir(job.folder).removeRecursively();
    return -1;
}

} // namespace fax
