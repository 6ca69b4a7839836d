#pragma once
// The registry set-up that runs once at every start of an application, before the frame reads any
// setting: it brings the application's registry key and INI file into step with the release that
// is starting. f_registry_setup runs it; the phases are public so that each can be driven and
// checked on its own, in the order run() calls them.
//
// The application key "HKEY_LOCAL_MACHINE\Software\Kestrom\Quorvanta\<g_app_name>" holds
// CurrentVersion, the version whose settings were last put in place; each version keeps its
// settings in its own key below it, which becomes g_registry_root.
//
// An ordinary start (no install INI file g_install_ini_file at start) settles the install path
// between the registry and the application INI file, logs what it found, removes the import
// tool's files left in the install folder, stamps CurrentVersion and answers 1.
// The first start after an installation (the install INI file is there) takes the install path
// from the install INI file, has the registry import tool record the release's registry entries,
// records the module's start and stop commands, merges the install INI file into the application
// INI file (carrying each setting into the new version's key on a change of version), deletes the
// install INI file, resets the reports switch unless the install INI file asks for reports,
// stamps CurrentVersion and answers 1; it answers -1 when the install folder lacks either INI file
// or one of them cannot be read, leaving both files as they were.
//
// Rules kept here (the original's, except where marked as ours):
// - Versions are compared as whole texts, case-sensitive and untrimmed; only the text before the
//   first "." of the stored version is read as a number (the previous major version).
// - Only the registry read and write of the install path reconciliation are guarded: a registry
//   error there becomes a note in the status line. Any other run-time error (rt::RuntimeError:
//   a registry store that cannot be read or written, g_frame holding no frame when a path
//   mismatch must be shown) ends the run and passes to the caller; what was written stays.
// - The folder separator of this system is "/": the install path gets one at its end unless it
//   already ends in one, and file names are put directly behind it.
// - Ours: the import tool is looked for and started at one absolute path, in an install folder
//   that exists, and is started with the prepared script as its one argument, never through a
//   shell; the prepared script is written afresh on every run.
// - Ours: the wait for the import runs on the monotonic clock and pauses between polls (ImportWait).
// - Ours: an import that is not confirmed leaves g_registry_root as it is (the settings are never
//   emptied for the session); only the start and stop commands are not written.
// - Ours: the merged application INI file replaces the old one atomically, and the install INI
//   file is deleted only once the new application INI file is in place.

#include "util/registry/ImportWait.h"

#include <QString>

#include <array>

class RegistrySetup {
public:
    // The working state of one run; everything starts empty, false or 0.
    struct State {
        bool newInstallation = false;
        QString applicationKey;
        QString previousVersion; // CurrentVersion as read at start; "" when the read failed
        bool previousVersionFound = false;
        qint16 previousMajorVersion = 0;
        QString applicationVersion;
        QString previousVersionKey; // "" when there was no previous version
        QString currentVersionKey;
        int versionReadResult = 0;
        QString installPath;
        QString installReportsState;
        std::array<QString, 3> statusLines;
        QString pathMismatch;
        int registryReturnCode = 0;
        QString rereadVersion;
        QString applicationIniFile;
        QString installIniFile;
    };

    static const QString kImportTool; // "Carvolt.exe"
    static const QString kImportScript; // "appreg.txt"
    static const QString kImportCopy; // "appreg2.txt"

    RegistrySetup() = default;
    explicit RegistrySetup(ImportWait importWait);

    // The whole sequence: 1, or -1 when a new installation cannot rebuild its INI file.
    qint16 run();

    void storedVersion();
    void reconcileInstallPath();
    void startupLog();
    qint16 existingInstallation(); // 1
    bool importToolPresent() const;
    void registryImport();
    void moduleCommands();
    qint16 rebuildIni(); // 1, or -1 with both INI files untouched
    qint16 reportsSwitchAndVersionCheck(); // 1

    const State& state() const { return m_state; }

private:
    static void log(const QString& level, const QString& message);
    static void showMicroHelp(const QString& text);
    QString inInstallFolder(const QString& name) const;
    bool importConfirmed();
    QString versionStamp();

    ImportWait m_importWait;
    State m_state;
};
