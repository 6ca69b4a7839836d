/*
 * Runs the start-up registry set-up as a chain of phases that share one State. storedVersion fixes
 * the versions and g_registry_root; reconcileInstallPath and startupLog settle and log the install
 * path. Then either the existing-installation clean-up runs, or the new-installation chain of
 * import, module commands, INI rebuild and reports switch. Each phase reads what earlier ones left
 * in m_state and in globals such as g_registry_root and g_app_path, so the phases depend on
 * run()'s order. Merging and script preparation are handed to IniMerge, IniMergeWriter and
 * RegistryImportScript.
 */
#include "util/registry/RegistrySetup.h"

#include "util/appcfg/f_get_app_version.h"
#include "util/globals.h"
#include "util/log/f_log.h"
#include "util/registry/IniMerge.h"
#include "util/registry/IniMergeWriter.h"
#include "util/registry/RegistryImportScript.h"
#include "util/registry/TextFileLines.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/TextFunctions.h"
#include "platform/object/Pointer.h"
#include "platform/os/Directory.h"
#include "platform/os/LineFile.h"
#include "platform/os/ProcessStart.h"
#include "platform/profile/Profile.h"
#include "platform/registry/RegistryFunctions.h"
#include "platform/window/Frame.h"

#include <QDir>

#include <utility>

const QString RegistrySetup::kImportTool = QStringLiteral("Carvolt.exe");
const QString RegistrySetup::kImportScript = QStringLiteral("appreg.txt");
const QString RegistrySetup::kImportCopy = QStringLiteral("appreg2.txt");

namespace {

// The key ends in a backslash, so the application name is appended directly.
const QString kProductKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\");
const QString kCurrentVersion = QStringLiteral("CurrentVersion");
// Level codes passed to f_log: kInfo for progress lines, kError for failures.
const QString kInfo = QStringLiteral("2");
const QString kError = QStringLiteral("1");
constexpr QChar kFolderSeparator = u'/';

// Joins a key and a subkey or value name with one backslash; for example "K" and "system" give
// "K\system".
QString subkey(const QString& key, const QString& name)
{
    return key + u'\\' + name;
}

// The registry read and write of the install path reconciliation are the only guarded calls: a
// registry error becomes the suffix of the status line, every other error passes on.
template <typename Call> QString guarded(Call&& call, const QString& errorSuffix)
{
    try {
        call();
    } catch (const rt::RuntimeError& error) {
        // Only the registry error class is turned into a suffix. A rethrow passes the same error
        // object on to the caller.
        if (error.errorClass() != rt::ErrorClass::Registry)
            throw;
        return errorSuffix;
    }
    // An empty suffix means the call went through; the call's own return code is kept in State by
    // the lambda.
    return QString();
}

} // namespace

RegistrySetup::RegistrySetup(ImportWait importWait)
    : m_importWait(std::move(importWait))
{
}

qint16 RegistrySetup::run()
{
    // The hourglass pointer is held by a scoped object for the whole run, including the early
    // returns.
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    // storedVersion must come first, because it sets g_registry_root, and reconcileInstallPath
    // builds the system key from it.
    storedVersion();
    reconcileInstallPath();
    // startupLog sets g_app_path and adds the trailing "/" that the later file paths are built on.
    startupLog();
    if (!m_state.newInstallation)
        return existingInstallation();
    // Without both the import tool and its script in the install folder, the import and the module
    // commands are skipped and the run goes straight to the INI rebuild.
    if (importToolPresent()) {
        registryImport();
        moduleCommands();
    }
    // A failed rebuild skips the reports switch and the CurrentVersion stamp.
    if (rebuildIni() != 1)
        return -1;
    return reportsSwitchAndVersionCheck();
}

void RegistrySetup::storedVersion()
{
    State& s = m_state;
    // The install INI file is tested by the name g_install_ini_file holds, before any install path
    // is known.
    s.newInstallation = os::FileExists(g_install_ini_file);
    s.applicationKey = kProductKey + g_app_name;
    s.versionReadResult = registry::RegistryGet(s.applicationKey, kCurrentVersion, s.previousVersion);
    // Only a result of 1 counts as a stored version; any other result clears the version and the
    // major version.
    if (s.versionReadResult == 1) {
        s.previousVersionFound = true;
        // rt::Pos and rt::Left count from 1, so Left(v, dot - 1) is the text before the first dot.
        // For "6.2.1" the dot is at 2, giving "6", read as 6. A version without a dot is read
        // whole.
        const qsizetype dot = rt::Pos(s.previousVersion, u".");
        s.previousMajorVersion
            = rt::Integer(dot > 0 ? rt::Left(s.previousVersion, dot - 1) : s.previousVersion);
    } else {
        s.previousVersionFound = false;
        s.previousVersion.clear();
        s.previousMajorVersion = 0;
    }
    s.applicationVersion = f_get_app_version();
    // Versions are trimmed only to name the keys; the comparisons elsewhere use the untrimmed
    // texts.
    if (!s.previousVersion.isEmpty())
        s.previousVersionKey = subkey(s.applicationKey, rt::Trim(s.previousVersion));
    s.currentVersionKey = subkey(s.applicationKey, rt::Trim(s.applicationVersion));
    // From here on g_registry_root is the current version's key; the system, reports and module
    // entries are all read and written below it.
    g_registry_root = s.currentVersionKey;
    // Cleared so that startupLog, which logs any non-empty mismatch, never reports one left over
    // from an earlier call.
    s.pathMismatch.clear();
    s.statusLines[0] = QStringLiteral("Previous version: ") + s.previousVersion
        + QStringLiteral(" Current version: ") + s.applicationVersion;
}

void RegistrySetup::reconcileInstallPath()
{
    State& s = m_state;
    const QString systemKey = subkey(g_registry_root, QStringLiteral("system"));
    // A new installation takes its path and reports state from the install INI file alone, without
    // reading the registry or the application INI file.
    if (s.newInstallation) {
        s.installPath = profile::ProfileString(
            g_install_ini_file, QStringLiteral("system"), QStringLiteral("path"), {});
        s.statusLines[1] = QStringLiteral("New Installation - path from instl.ini: ") + s.installPath;
        s.statusLines[2].clear();
        // The reports state defaults to "0" when the install INI file lacks it.
        s.installReportsState = profile::ProfileString(
            g_install_ini_file, QStringLiteral("reports"), QStringLiteral("state"), QStringLiteral("0"));
        return;
    }

    QString suffix = guarded(
        [&] {
            s.registryReturnCode = registry::RegistryGet(systemKey, QStringLiteral("path"), s.installPath);
        },
        QStringLiteral("  ** system error reading registry **"));
    s.statusLines[1] = QStringLiteral("Not New Installation - path from registry: ") + s.installPath
        + QStringLiteral("   (GetRegistry return: ") + QString::number(s.registryReturnCode) + u')' + suffix;
    s.statusLines[2].clear();

    const QString iniPath
        = rt::Trim(profile::ProfileString(g_ini_file, QStringLiteral("system"), QStringLiteral("path"), {}));
    if (iniPath.isEmpty() || !os::DirectoryExists(iniPath))
        return;
    QString check;
    // Only the INI path is trimmed before this exact comparison, so a registry path with a
    // trailing "/" that the INI path lacks counts as a mismatch and is rewritten.
    if (iniPath == s.installPath) {
        check = QStringLiteral("Using ini path. ini and registry paths match.");
    } else {
        s.pathMismatch = QStringLiteral("Path mismatch. INI=") + iniPath + QStringLiteral(". Reg=")
            + s.installPath + u'.';
        // showMicroHelp throws when g_frame holds no frame, before the registry write below is
        // reached.
        showMicroHelp(QStringLiteral("Path MISMATCH"));
        suffix = guarded(
            [&] { s.registryReturnCode = registry::RegistrySet(systemKey, QStringLiteral("path"), iniPath); },
            QStringLiteral("  ** system error writing to registry **"));
        check = QStringLiteral("Using ini path. Setting registry path: ") + iniPath
            + QStringLiteral("  (SetRegistry return: ") + QString::number(s.registryReturnCode) + u')'
            + suffix;
    }
    s.statusLines[2] = check;
    // In both branches the INI path becomes the install path used from here on.
    s.installPath = iniPath;
}

void RegistrySetup::startupLog()
{
    State& s = m_state;
    // An empty path is logged as an error and gets no separator.
    if (s.installPath.isEmpty())
        log(kError, QStringLiteral("No log path defined for application"));
    else if (!s.installPath.endsWith(kFolderSeparator))
        s.installPath += kFolderSeparator;
    g_app_path = s.installPath;
    log(kInfo, s.statusLines[0]);
    log(kInfo, s.statusLines[1]);
    if (!s.statusLines[2].isEmpty())
        log(kInfo, s.statusLines[2]);
    if (!s.pathMismatch.isEmpty())
        log(kError, s.pathMismatch);
}

qint16 RegistrySetup::existingInstallation()
{
    // Each name deleted is listed with its comma, but for the last.
    const std::pair<QString, QString> files[] = {
        { kImportTool, kImportTool + u',' },
        { kImportScript, kImportScript + u',' },
        { kImportCopy, kImportCopy },
    };
    QString deleted = QStringLiteral("Deleted: ");
    // A name is listed only when its file existed and was deleted. For example, deleting just the
    // script and its copy logs "Deleted: appreg.txt,appreg2.txt".
    for (const auto& [name, listed] : files) {
        const QString path = m_state.installPath + name;
        if (os::FileExists(path) && os::FileDelete(path))
            deleted += listed;
    }
    log(kInfo, deleted);
    // versionStamp writes CurrentVersion whenever it differs from the application version, on an
    // ordinary start as well.
    log(kInfo, versionStamp());
    return 1;
}

bool RegistrySetup::importToolPresent() const
{
    // An empty install path is refused, since QDir would resolve an empty path against the working
    // directory.
    if (m_state.installPath.isEmpty() || !os::DirectoryExists(m_state.installPath))
        return false;
    return os::FileExists(inInstallFolder(kImportTool)) && os::FileExists(inInstallFolder(kImportScript));
}

void RegistrySetup::registryImport()
{
    State& s = m_state;
    // When the script cannot be read, the copy is written with no lines and the tool is still
    // started with it.
    const std::optional<TextFileLines> script = TextFileLines::read(inInstallFolder(kImportScript));
    TextFileLines copy;
    if (script) {
        copy.lines = RegistryImportScript::prepare(script->lines, g_app_name, s.applicationVersion);
        // The copy keeps the script's Latin-1 encoding as long as every line, the new application
        // line included, fits.
        copy.latin1 = script->latin1;
    }
    const QString copyPath = inInstallFolder(kImportCopy);
    copy.write(copyPath);

    // The tool is started detached, by absolute path, with the copy as its one argument and the
    // install folder as its working directory; this call does not wait for it.
    const bool started
        = os::StartDetached(inInstallFolder(kImportTool), { copyPath }, QDir(s.installPath).absolutePath());
    // Here versionReadResult carries only the start result for the log line; the wait below
    // overwrites it.
    s.versionReadResult = started ? 1 : -1;
    log(kInfo,
        QStringLiteral("Carvolt executed, Run method return: ") + QString::number(s.versionReadResult));

    // m_importWait polls importConfirmed, which rereads CurrentVersion, until it reports that this
    // application's version is stored. The resulting 1 or -1 decides whether moduleCommands writes
    // anything.
    s.versionReadResult = m_importWait.run([this] { return importConfirmed(); }) ? 1 : -1;
}

void RegistrySetup::moduleCommands()
{
    // An import that is not confirmed writes no commands and keeps g_registry_root.
    if (m_state.versionReadResult != 1)
        return;
    registry::RegistrySet(g_registry_root, QStringLiteral("ModuleName"), g_module_name);
    // The start command is the install path with the module name directly behind it, relying on
    // the trailing "/".
    registry::RegistrySet(
        g_registry_root, QStringLiteral("StartCommand"), m_state.installPath + g_module_name);
    registry::RegistrySet(g_registry_root, QStringLiteral("StopCommand"),
        QStringLiteral("Fendrick.exe WM_USER_50 ") + g_app_name);
}

qint16 RegistrySetup::rebuildIni()
{
    State& s = m_state;
    // Both INI files are looked for inside the install folder. Either one missing answers -1
    // before anything is read or written.
    s.applicationIniFile = s.installPath + g_ini_file;
    if (!os::FileExists(s.applicationIniFile))
        return -1;
    s.installIniFile = s.installPath + g_install_ini_file;
    if (!os::FileExists(s.installIniFile))
        return -1;
    log(kInfo, QStringLiteral("Rebuild INI file..."));

    const std::optional<TextFileLines> applicationIni = TextFileLines::read(s.applicationIniFile);
    const std::optional<TextFileLines> installIni = TextFileLines::read(s.installIniFile);
    // When both files fail to read, the message names the application INI file.
    if (!applicationIni || !installIni) {
        log(kError,
            QStringLiteral("Rebuild INI file failed: cannot read ")
                + (applicationIni ? s.installIniFile : s.applicationIniFile));
        return -1;
    }
    // Loading, reading the install INI file and purging must run in this order: readInstallIni
    // marks the rows that purge keeps.
    IniMerge merge;
    merge.loadApplicationIni(applicationIni->lines);
    merge.readInstallIni(installIni->lines);
    merge.purge();

    const IniMergeWriter::Output out = IniMergeWriter::write(merge);
    // The new file takes the application INI file's encoding.
    const bool written = TextFileLines { out.lines, applicationIni->latin1 }.write(s.applicationIniFile);
    // A failed write is only logged: the settings are still carried and 1 is still answered, but
    // the install INI file is kept.
    if (!written)
        log(kError, QStringLiteral("Rebuild INI file failed: cannot write ") + s.applicationIniFile);

    // Settings are carried only when a stored version was found and its key differs from the
    // current one.
    if (s.previousVersionFound && s.previousVersionKey != s.currentVersionKey) {
        for (const IniMergeWriter::Setting& setting : out.settings) {
            QString value;
            // From a previous major version of 6 up, each value is copied from the old version's
            // key; below that, the merged file's value is used. For example "5.3" gives 5, so the
            // INI value is written.
            if (s.previousMajorVersion >= 6)
                registry::RegistryGet(subkey(s.previousVersionKey, setting.subkey), setting.name, value);
            else
                value = setting.value;
            registry::RegistrySet(subkey(s.currentVersionKey, setting.subkey), setting.name, value);
        }
    }
    // An install INI that stays is merged again at the next start.
    if (written && !os::FileDelete(s.installIniFile))
        log(kError, QStringLiteral("Rebuild INI file: cannot delete ") + s.installIniFile);
    // The answer is 1 whenever both files were read, even if the write failed.
    return 1;
}

qint16 RegistrySetup::reportsSwitchAndVersionCheck()
{
    State& s = m_state;
    const QString reportsKey = subkey(g_registry_root, QStringLiteral("reports"));
    QString reportsState;
    registry::RegistryGet(reportsKey, QStringLiteral("state"), reportsState);
    // Only a switch stored as "1" is reset, and only when the install INI file did not ask for
    // "1"; any other stored value is left alone.
    if (reportsState == u"1" && s.installReportsState != u"1")
        registry::RegistrySet(reportsKey, QStringLiteral("state"), QStringLiteral("0"));
    // Rereading CurrentVersion lets versionStamp see what the import tool stored, so an import
    // that already recorded this version logs a match and writes nothing.
    registry::RegistryGet(s.applicationKey, kCurrentVersion, s.previousVersion);
    log(kInfo, versionStamp());
    return 1;
}

void RegistrySetup::log(const QString& level, const QString& message)
{
    const QString name = QStringLiteral("f_registry_setup");
    // Every line is logged under the "Startup" category with the same fixed name in both name
    // fields.
    f_log(level, QStringLiteral("Startup"), name, name, QString(), message);
}

void RegistrySetup::showMicroHelp(const QString& text)
{
    // qobject_cast gives null for a null or non-frame object, and that case throws an error that
    // run does not catch.
    auto* frame = qobject_cast<rt::Frame*>(g_frame.data());
    if (!frame)
        throw rt::RuntimeError(rt::ErrorClass::NullObject, QStringLiteral("g_frame holds no frame window"));
    frame->SetMicroHelp(text);
}

QString RegistrySetup::inInstallFolder(const QString& name) const
{
    // The result is an absolute path, so the tool and the files are named by full path.
    return QDir(m_state.installPath).absoluteFilePath(name);
}

bool RegistrySetup::importConfirmed()
{
    State& s = m_state;
    s.versionReadResult = registry::RegistryGet(s.applicationKey, kCurrentVersion, s.rereadVersion);
    // The read result is also left in versionReadResult. Only a successful read of exactly the
    // application version (case-sensitive, untrimmed) confirms the import.
    return s.versionReadResult == 1 && s.rereadVersion == s.applicationVersion;
}

// CurrentVersion := the application version when the two differ, read back for the log.
QString RegistrySetup::versionStamp()
{
    State& s = m_state;
    // previousVersion is the value reread by reportsSwitchAndVersionCheck after an installation,
    // or the value from the start on an ordinary start.
    if (s.previousVersion == s.applicationVersion)
        return QStringLiteral("App version and settings match");
    registry::RegistrySet(s.applicationKey, kCurrentVersion, s.applicationVersion);
    // The value read back goes into the log line, so the log shows what the registry holds after
    // the write.
    registry::RegistryGet(s.applicationKey, kCurrentVersion, s.rereadVersion);
    return QStringLiteral("*** Current Version (reg) updated to app version: ") + s.applicationVersion
        + QStringLiteral(", Re-get CurrentVersion: ") + s.rereadVersion;
}
