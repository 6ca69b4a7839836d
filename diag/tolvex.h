#pragma once
// TTolvexDlg: the main dialog (template 100), from which the technician logs in through the outside
// password program, picks and tests a COM port and opens the node search. TTolvexFrame carries it as
// its client; StartTolvex holds the start-up rules (the cabinet program must not run, one copy only).
//
// States: logged out (Login, Exit) -> logged in, no valid port (Com Port Options, Exit) -> logged in
// with a valid port (Com Port Options, Find Nodes, Run Script, Manually Send Data, Exit). A port test
// that fails returns to the second state; Login stays disabled once it succeeded. The default button
// (Enter) is the next step of that walk: Login, then Com Port Options, then Find Nodes; Exit never is,
// so an Enter too many never ends the program.
//
// A script run closes itself at its end; its result (what passed, what failed, how it ended) comes up
// over this dialog until the technician closes it. After a node search, the nodes it found are told
// with the result of the test run of the chosen one.
//
// Login (made safe): the marker "p.bin" in the current directory counts only when the password program
// "tolvexpw.exe" (beside the program, else on PATH) was started, has ended, and the marker was made
// while it ran (LoginMarker); the marker is deleted once read. A marker planted before the start,
// whatever its time stamp, or one left while the program could not start, logs nobody in.

#include "platform/buslog/DLogger.h"
#include "platform/os/VersionInfo.h"

#include <QDialog>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class tolvexScriptRunDlg;

class TTolvexDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 100;
    static inline const char* kPasswordProgram = "tolvexpw.exe";
    static inline const char* kMarkerFile = "p.bin";

    // programPath locates the settings file and the password program (the running program by default).
    explicit TTolvexDlg(QWidget* parent = nullptr, const QString& programPath = QString());
    ~TTolvexDlg() override;

    // 1 when the port opened at its test; the result is kept in IscomPortValid.
    unsigned char CheckComPort(int port);
    // The settings file for a program path: the extension replaced by "INI", or ".INI" appended when
    // the file name has none.
    static QString SettingsPath(const QString& programPath);
    // The password program to start: beside the program, else on PATH; empty when there is none.
    QString PasswordProgram() const;

    buslog::DLogger logger;
    QPushButton* findButton;
    QPushButton* runButton;
    QPushButton* manualButton;
    QPushButton* comportButton;
    QPushButton* loginButton;
    QPushButton* exitButton;
    QLabel* versionText;
    int comPort = 1;
    unsigned char IscomPortValid = 0;
    QString lastSearch; // the nodes the last node search found, for the result of its test run
    QString iniFileName;
    QString programPath;

public slots:
    void CmLogin();
    void CmComPort();
    void CmFindNodes();
    void CmRunScript();
    void CmManualSend();
    int EndTestMessage() { return 1; } // WM_END_TEST from the script runner
    // The script runner with the built-in test script of the node's kind.
    void RunFoundAddressTest(const QString& address);

signals:
    // A node chosen in the node search, for the test run of its kind.
    void foundAddressTest(const QString& address);

private:
    void SetPortButtons(bool valid);
    // The result of a run that has ended, if a line of it ran.
    void ShowRunResult(
        const tolvexScriptRunDlg& runner, const QString& name, const QString& more = QString());
    // The default button, with the focus.
    void NextStep(QPushButton* step);
};

class TTolvexFrame : public QWidget {
    Q_OBJECT
public:
    explicit TTolvexFrame(TTolvexDlg* client);
    TTolvexDlg* Client() const { return client; }
    // Restores, raises and activates the window (a second start asked for it).
    void BringForward();

private:
    TTolvexDlg* client;
};

// The program's version data: product "Tolvex" 8.4 of the company "Quorvanta", no copyright text,
// and the date and time of the build.
os::VersionInfo TolvexVersionInfo();

// The program's start: false (and exit code 0) when the cabinet program runs or a copy of this program
// already runs (which is then asked to come forward).
bool TolvexMayStart();
// The program: its application object, the main dialog in its frame, the event loop. An exception
// that nothing caught ends it with a "Fatal Error (xmsg)" box and status 1.
int OwlMain(int argc, char** argv);
