// The log server "Quorvanta.DLog" that Brimlock's loggers write to: an in-process server library.
// It serves the three channels when the machine names a log folder (the string value "Log Folder"
// of HKEY_LOCAL_MACHINE\Software\Kestrom\Quorvanta\DLog) and then appends every message, behind the
// time it arrived, to "<folder>/<log name>.log". Without a folder it serves no channel, and the
// loggers send nothing. Each line is appended whole or not at all (platform/os/AppendFile.h): several
// processes share a file, and the loggers' machine-wide emission lock keeps the others out meanwhile.

#include "platform/dispatch/InprocServer.h"
#include "platform/dispatch/Method.h"
#include "platform/os/AppendFile.h"
#include "platform/os/MachinePaths.h"
#include "platform/registry/Registry.h"

#include <QDateTime>
#include <QDir>

namespace {

const QString kSettingsKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\DLog");
// The channels a message may name; anything else is refused rather than becoming a file name.
const QStringList kChannels { QStringLiteral("errorLog"), QStringLiteral("statusLog"),
    QStringLiteral("debugLog") };

dispatch::Module g_module(QStringLiteral("Quorvanta Log Server"));

QString logFolder()
{
    QString folder;
    registry::Registry::Machine().readString(kSettingsKey, QStringLiteral("Log Folder"), folder);
    return folder;
}

class DLogServer : public dispatch::AutoObject {
public:
    DLogServer()
        : m_folder(logFolder())
    {
    }
    qint32 IsErrorLogAssigned() { return assigned(); }
    qint32 IsStatusLogAssigned() { return assigned(); }
    qint32 IsDebugLogAssigned() { return assigned(); }
    qint32 Emit(const QString& message, const QString& logName)
    {
        if (!assigned() || !kChannels.contains(logName))
            return 0;
        QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz "));
        line += message;
        line.replace(u'\n', u' ');
        const QString path = QDir(m_folder).filePath(logName + QStringLiteral(".log"));
        return os::AppendRecordToFile(path, (line + u'\n').toUtf8(), 0666) ? 1 : 0;
    }

    QString className() const override { return QStringLiteral("DLogServer"); }
    const dispatch::MethodTable& methodTable() const override
    {
        static const dispatch::MethodTable table {
            dispatch::method<&DLogServer::IsErrorLogAssigned>("IsErrorLogAssigned", 1),
            dispatch::method<&DLogServer::IsStatusLogAssigned>("IsStatusLogAssigned", 2),
            dispatch::method<&DLogServer::IsDebugLogAssigned>("IsDebugLogAssigned", 3),
            dispatch::method<&DLogServer::Emit>("Emit", 4),
        };
        return table;
    }

private:
    qint32 assigned() const { return !m_folder.isEmpty() && os::EnsureDirectory(m_folder) ? 1 : 0; }
    QString m_folder;
};

const dispatch::ClassInfo& logClass()
{
    static const dispatch::ClassInfo info { QStringLiteral("Quorvanta.DLog"),
        QStringLiteral("{4F5B02A1-17E1-11D1-858B-444553540000}"), QStringLiteral("Quorvanta Log Server"),
        &g_module, [] { return dispatch::Ref<dispatch::AutoObject>(dispatch::makeRef<DLogServer>()); } };
    return info;
}

} // namespace

extern "C" {

bool DllEntryPoint(void*, quint32, void*)
{
    return true;
}

const dispatch::ClassInfo* DllGetClassObject(const QString& clsid)
{
    return clsid.compare(logClass().clsid, Qt::CaseInsensitive) == 0 ? &logClass() : nullptr;
}

int DllCanUnloadNow()
{
    return 0;
}

int DllRegisterServer()
{
    return dispatch::ClassRegistry::writeServerKeys(
               logClass(), dispatch::ServerLibraryPath(reinterpret_cast<const void*>(&DllRegisterServer)))
        ? 0
        : 1;
}

int DllUnregisterServer()
{
    return dispatch::ClassRegistry::deleteServerKeys(logClass()) ? 0 : 1;
}
}
