/*
 * Builds the diagnostics main window as a fixed-size dialog that the user unlocks step by step. A
 * successful login enables the com port options, and a port that passes the check enables node
 * search, script runs and manual sending. The members comPort, IscomPortValid, iniFileName,
 * lastSearch and logger carry state between these steps. OwlMain refuses to start while certain
 * processes or another instance run, and asks a running instance to come forward. Otherwise it
 * registers the version data, opens the logs and runs the dialog inside a TTolvexFrame until the
 * dialog finishes.
 */
#include "diag/tolvex.h"

#include "diag/commport.h"
#include "diag/dlu.h"
#include "diag/kiv_comd.h"
#include "diag/kiv_find.h"
#include "diag/kiv_testd.h"
#include "diag/kivmansnd.h"
#include "diag/kivscript.h"
#include "diag/loginmarker.h"
#include "diag/portmap.h"
#include "platform/buslog/LogManager.h"
#include "platform/core/FatalError.h"
#include "platform/object/Application.h"
#include "platform/object/MessageBox.h"
#include "platform/os/MessageChannel.h"
#include "platform/os/ProcessProbe.h"
#include "platform/os/ProcessStart.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/VersionInfo.h"
#include "platform/profile/Profile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

#include <cstring>

namespace {

// The settings' port number: 1-255 are ports; 0, negative or anything else is port 1.
int portFromSetting(int value)
{
    // For example, 7 stays 7, while 0, -3 and 300 each become 1.
    return value >= 1 && value <= 255 ? value : 1;
}

// The button is created as a child of parent, so Qt deletes it with that widget.
QPushButton* button(QWidget* parent, const char* text, QRect where)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setGeometry(where);
    return b;
}

} // namespace

// The profile's settings file for the program wins. If it is empty but the path is not, the result
// is the path plus ".INI", so "C:/t/tolvex.exe" gives "C:/t/tolvex.exe.INI". An empty path returns
// the empty profile result.
QString TTolvexDlg::SettingsPath(const QString& path)
{
    const QString ini = profile::SettingsFileForProgram(path);
    if (!ini.isEmpty() || path.isEmpty())
        return ini;
    return path + ".INI";
}

TTolvexDlg::TTolvexDlg(QWidget* parent, const QString& program)
    : QDialog(parent)
    , logger(10, "tolvex")
    , programPath(program.isEmpty() ? os::ExecutablePath() : program)
{
    setWindowTitle("Tolvex");
    useTemplateFont(this);
    // The window is fixed at 262 by 145 dialog units, and every control below is placed in the
    // same units.
    setFixedSize(dlu(this, 0, 0, 262, 145).size());
    findButton = button(this, "&Find Nodes", dlu(this, 9, 8, 68, 24));
    runButton = button(this, "&Run Script", dlu(this, 93, 8, 72, 24));
    manualButton = button(this, "&Manually Send Data", dlu(this, 181, 8, 72, 24));
    versionText = new QLabel(this);
    versionText->setGeometry(dlu(this, 37, 40, 188, 60));
    versionText->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    comportButton = button(this, "&Com Port Options", dlu(this, 9, 108, 68, 24));
    loginButton = button(this, "&Login", dlu(this, 92, 108, 68, 24));
    // Login is the first step, so Enter presses it until NextStep moves the default elsewhere.
    loginButton->setDefault(true);
    exitButton = button(this, "&Exit", dlu(this, 185, 108, 68, 24));
    exitButton->setAutoDefault(false); // focused, it still leaves Enter to the next step
    connect(findButton, &QPushButton::clicked, this, &TTolvexDlg::CmFindNodes);
    connect(runButton, &QPushButton::clicked, this, &TTolvexDlg::CmRunScript);
    connect(manualButton, &QPushButton::clicked, this, &TTolvexDlg::CmManualSend);
    connect(comportButton, &QPushButton::clicked, this, &TTolvexDlg::CmComPort);
    connect(loginButton, &QPushButton::clicked, this, &TTolvexDlg::CmLogin);
    connect(exitButton, &QPushButton::clicked, this, &TTolvexDlg::accept);
    // A node chosen in the node search gets the built-in test of its kind.
    connect(this, &TTolvexDlg::foundAddressTest, this, &TTolvexDlg::RunFoundAddressTest);

    iniFileName = SettingsPath(programPath);
    // Reads the COM key from the Settings section, defaulting to 0, which portFromSetting turns
    // into port 1.
    comPort = portFromSetting(profile::GetPrivateProfileInt("Settings", "COM", 0, iniFileName));
    QFile::remove(QDir::current().filePath(kMarkerFile)); // every start needs a fresh login

    // These four stay disabled until CmLogin and then CmComPort enable them.
    findButton->setEnabled(false);
    runButton->setEnabled(false);
    manualButton->setEnabled(false);
    comportButton->setEnabled(false);

    // The program's own version data, whatever the process registered.
    const os::VersionInfo info = TolvexVersionInfo();
    QString text;
    if (!info.productName.isEmpty()) {
        text = QString("%1 %2\n%3\n\nBuilt on %4 at %5\n")
                   .arg(info.productName, info.productVersion, info.legalCopyright, info.buildDate,
                       info.buildTime);
        // Keeps at most 254 characters of the version text.
        text.truncate(254);
    }
    versionText->setText(text);
}

TTolvexDlg::~TTolvexDlg() = default;

// Prefers an executable kPasswordProgram in the program's own directory; otherwise it searches the
// system path, and returns empty if neither finds it.
QString TTolvexDlg::PasswordProgram() const
{
    const QString beside = QFileInfo(programPath).absoluteDir().filePath(kPasswordProgram);
    // With an empty programPath the directory beside it means nothing, so only the path search is
    // used.
    if (!programPath.isEmpty() && QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(kPasswordProgram);
}

void TTolvexDlg::CmLogin()
{
    LoginMarker marker(QDir::current().filePath(kMarkerFile));
    const QString program = PasswordProgram();
    bool loggedIn = false;
    if (!program.isEmpty()) {
        marker.Arm();
        const os::RunResult run = os::RunAndWait(program, {}, -1);
        // The login counts only if the program started and finished and the marker reports it was
        // made since Arm.
        loggedIn = run.started && run.finished && marker.MadeSinceArm();
        logger.EmitToStatusLog(
            loggedIn ? "message" : "error", loggedIn ? "Login accepted." : "Login not accepted.");
    } else {
        logger.EmitToStatusLog("error", "The password program tolvexpw.exe was not found.");
    }
    // The marker is removed on every outcome, so a later login attempt cannot reuse it.
    marker.Remove();
    if (loggedIn) {
        comportButton->setEnabled(true);
        NextStep(comportButton);
        // After a successful login the button is disabled, so login happens once per dialog.
        loginButton->setEnabled(false);
    }
}

// Makes the step the default button, so Enter presses it, and gives it focus.
void TTolvexDlg::NextStep(QPushButton* step)
{
    step->setDefault(true);
    step->setFocus();
}

// Port 3 opens "COM3". The result of the validity check on that port is stored in IscomPortValid,
// which CmFindNodes, CmRunScript and CmManualSend require to equal 1. The port is closed before
// returning.
unsigned char TTolvexDlg::CheckComPort(int port)
{
    const QByteArray name = "COM" + QByteArray::number(port);
    TCommPort serial(name.constData());
    serial.InitPort(4800, "OFF", 8);
    IscomPortValid = serial.IsComPortValid();
    serial.ClosePort();
    return IscomPortValid;
}

void TTolvexDlg::SetPortButtons(bool valid)
{
    findButton->setEnabled(valid);
    runButton->setEnabled(valid);
    manualButton->setEnabled(valid);
    // A failed check leaves the user on com port options to choose again.
    NextStep(valid ? findButton : comportButton);
}

void TTolvexDlg::CmComPort()
{
    {
        // The dialog may change comPort through the pointer. Its scope ends before the port is
        // checked, so the check uses the new value.
        tolvexComPort dialog(this, &comPort);
        dialog.exec();
    }
    SetPortButtons(CheckComPort(comPort) == 1);
}

void TTolvexDlg::CmFindNodes()
{
    if (IscomPortValid != 1)
        return;
    // The search dialog writes the chosen node into this zeroed 20-byte buffer; if it stays empty,
    // no node was chosen and no test runs.
    char address[20] = {};
    {
        tolvexFindDlg dialog(this, comPort, address, int(sizeof address));
        dialog.exec();
        QStringList nodes;
        for (int i = 0; i < dialog.nodesBox->count(); ++i)
            nodes << dialog.nodesBox->item(i)->text();
        // Gives "Nodes found by the search: none." or the found nodes joined by spaces, and is
        // appended later to the found-address test result.
        lastSearch
            = QString("Nodes found by the search: %1.").arg(nodes.isEmpty() ? "none" : nodes.join(' '));
    } // the search's port is closed before anything else opens it
    if (address[0] != '\0') {
        logger.EmitToStatusLog("message", std::string("Found Address Test ") + address);
        // Sender and receiver are the same object, so RunFoundAddressTest runs directly here,
        // after the search dialog has been destroyed.
        emit foundAddressTest(QString::fromLatin1(address));
    }
}

void TTolvexDlg::CmRunScript()
{
    if (IscomPortValid != 1)
        return;
    QString name, file;
    int cont = 0;
    bool ok = false;
    {
        tolvexTestDlg dialog(this, iniFileName, &name, &file, &cont);
        // Only an accepted selection goes on to a run; cancelling returns without starting
        // anything.
        ok = dialog.exec() == QDialog::Accepted;
    }
    if (!ok)
        return;
    tolvexScriptRunDlg runner(this, name, file, cont != 0, comPort, &logger, nullptr, QString());
    runner.exec();
    ShowRunResult(runner, runner.RunName());
}

void TTolvexDlg::RunFoundAddressTest(const QString& address)
{
    // A found-address test has no script file and is not continuous; it is driven by the node
    // address and qApp instead.
    tolvexScriptRunDlg runner(this, "Found Address Test", QString(), false, comPort, &logger, qApp, address);
    runner.exec();
    ShowRunResult(runner, "Found Address Test of node " + address, lastSearch);
}

void TTolvexDlg::ShowRunResult(const tolvexScriptRunDlg& runner, const QString& name, const QString& more)
{
    if (!runner.result.started)
        return; // it could not start: its own box said why
    const QString text = runner.result.Text(name) + (more.isEmpty() ? QString() : "\n\n" + more);
    // A clean result is shown with the information icon; anything else gets the exclamation icon.
    rt::MessageBox("Tolvex", text, runner.result.clean() ? rt::Icon::Information : rt::Icon::Exclamation);
}

void TTolvexDlg::CmManualSend()
{
    if (IscomPortValid != 1)
        return;
    tolvexManualSendDlg dialog(this, comPort, &logger);
    dialog.exec();
}

TTolvexFrame::TTolvexFrame(TTolvexDlg* dialog)
    : client(dialog)
{
    setObjectName("Tolvex"); // the window class the single-instance rule names
    setWindowTitle("Tolvex");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    // The dialog becomes an ordinary child at the frame's top left, and the frame takes exactly
    // its size.
    client->setParent(this, Qt::Widget);
    client->move(0, 0);
    setFixedSize(client->size());
    // Exit accepts the dialog, and its finished signal closes the frame with it.
    connect(client, &QDialog::finished, this, &QWidget::close);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // For a 1920-pixel-wide screen and a 500-pixel frame, x is 710; a frame larger than the
        // screen is pinned at 0.
        move(std::max(0, (s.width() - width()) / 2), std::max(0, (s.height() - height()) / 2));
    }
}

// Runs when another instance sends "forward": restores a minimized window, then raises and
// activates it.
void TTolvexFrame::BringForward()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

os::VersionInfo TolvexVersionInfo()
{
    os::VersionInfo info = os::BuildVersionInfo(); // the build's date and time
    info.productName = "Tolvex";
    info.productVersion = "8.4";
    info.fileVersion = "8.4";
    info.companyName = "Quorvanta";
    info.legalCopyright.clear();
    return info;
}

bool TolvexMayStart()
{
    // Starting is refused while any of these three processes runs.
    if (os::IsProcessRunning({ "DtApplication", "DtApplicationRx", "DtApplicationSp" })) {
        rt::MessageBox("Quorvanta Systems Tolvex", "Tolvex cannot run while the Zazeruv Idezudor is running.",
            rt::Icon::None);
        return false;
    }
    // A second instance only asks the running one to come forward, then exits.
    if (os::IsInstanceRunning("Tolvex")) {
        os::MessageChannel::send("Tolvex", "forward");
        return false;
    }
    return true;
}

int OwlMain(int argc, char** argv)
{
    rt::Application app(argc, argv);
    // An exception that nothing caught ends the program as one ends a dialog: its text in a message
    // box under "Fatal Error (xmsg)", then status 1 (platform/core/FatalError.h).
    rt::setFatalErrorHandler(
        [](const rt::ErrorObject& e) { rt::MessageBox("Fatal Error (xmsg)", e.Text, rt::Icon::StopSign); });
    return rt::runProgram(QStringLiteral("diag"), [&] {
        if (app.arguments().contains("--verbose"))
            buslog::LogManager::SetVerbose(true);
        // Returning 0 here ends the program without opening any window.
        if (!TolvexMayStart())
            return 0;
        os::RegisterVersionInfo(TolvexVersionInfo());
        InstallBusPortMapping();

        buslog::LogManager::NewLogs("Tolvex");
        int result = 0;
        {
            // The frame reparents the dialog, so the frame's destruction at the end of this block
            // deletes it.
            auto* dialog = new TTolvexDlg(nullptr);
            TTolvexFrame frame(dialog);
            os::MessageChannel channel;
            // The channel listens before the window shows, so forward requests from later starts
            // reach BringForward.
            channel.listen("Tolvex");
            QObject::connect(
                &channel, &os::MessageChannel::messageReceived, &frame, &TTolvexFrame::BringForward);
            frame.show();
            result = app.exec();
        }
        // The logs are deleted only after the frame, dialog and channel above have been destroyed.
        buslog::LogManager::DeleteLogs();
        return result;
    });
}
