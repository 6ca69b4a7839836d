/*
 * Finds the changer program and its data file, and copies the data file into the install folder
 * when it comes from another folder. It then starts the program asynchronously. Signal handlers on
 * the process object do the copy back and the deletion later, so this function returns before the
 * changer ends.
 */
#include "util/password/f_open_tolvex_change_pw.h"

#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/object/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

const QString kProgram = QStringLiteral("TolvexPW.exe");
const QString kDataFile = QStringLiteral("Halbrin.bin");

void logTolvexChange(const QString& component, const QString& script, const QString& message)
{
    f_log(
        QStringLiteral("2"), QStringLiteral("Change Tolvex Password"), component, script, QString(), message);
}

// QFile::copy does not overwrite an existing file, so the target is removed first. If that removal
// fails, the answer is false and nothing is copied.
bool copyReplacing(const QString& from, const QString& to)
{
    if (QFile::exists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from, to);
}

} // namespace

int f_open_tolvex_change_pw(
    const rt::Nullable<QString>& folder, const QString& component, const QString& script, QObject* parent)
{
    // A null or empty folder means the install folder itself, where no copy in or copy back is
    // needed.
    const bool separate = folder && !folder->isEmpty();
    const QDir from(separate ? *folder : g_app_path);
    const QString program = from.filePath(kProgram);
    const QString data = from.filePath(kDataFile);
    // The installed copy always lives under g_app_path, the changer's working directory.
    const QString installed = QDir(g_app_path).filePath(kDataFile);

    int result = 1;
    if (!QFile::exists(program)) {
        logTolvexChange(
            component, script, QStringLiteral("Unable to locate file to change the tolvex password."));
        // g_messagebox_open is true only while the box is shown.
        g_messagebox_open = true;
        rt::MessageBox(g_app_name, QStringLiteral("Unable to locate a required file to change the password."),
            rt::Icon::Information);
        g_messagebox_open = false;
        result = -1;
    }
    // The folder's data file comes in; it goes back only after a copy that succeeded.
    const bool copiedIn = separate && QFile::exists(data) && copyReplacing(data, installed);

    if (result == 1) {
        logTolvexChange(component, script, QStringLiteral("Opening tolvex password change file..."));
        // The process is parented so that it outlives this call; its owner destroys it if it never
        // finishes.
        auto* process = new QProcess(parent ? parent : QCoreApplication::instance());
        process->setObjectName(QString::fromLatin1(kTolvexChangerObject));
        process->setProgram(program);
        process->setWorkingDirectory(g_app_path);
        // The lambda captures copiedIn and both paths by value, because it runs after this
        // function has returned.
        QObject::connect(process, &QProcess::finished, process, [process, copiedIn, installed, data] {
            if (copiedIn)
                copyReplacing(installed, data);
            process->deleteLater();
        });
        // A program that fails to start never emits finished, so this handler deletes the process
        // object instead.
        QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                process->deleteLater();
        });
        process->start();
        // waitForStarted blocks until the start succeeds or fails. A failure makes the answer -1.
        if (!process->waitForStarted())
            result = -1;
    }
    if (result != 1)
        logTolvexChange(
            component, script, QStringLiteral("Error occurred running the tolvex password change file"));
    return result;
}
