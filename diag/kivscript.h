#pragma once
// tolvexScriptRunDlg: the "Running Script" dialog (template 700) that executes one script: a script
// file chosen in the script selection dialog, or after a node search the built-in test script of the
// node's type. On the ticks of its window timer (36) it reads lines, lists and logs them and hands them
// to its own Parser; it polls waiting commands every 200 ms, carries out PAUSE delays and the Pause /
// Continue button, and in continuous mode starts the script again and counts the runs in count.txt in
// the current directory. When a run ends, is aborted or fails, it closes and posts WM_END_TEST
// (EndTestMessage) to its parent.
//
// Limits: a file line holds at most kLineLength - 1 characters; the rest of a longer line is discarded
// (and a status entry says so) so that it never runs as a command of its own. The list keeps the last
// kListLines lines. The built-in scripts get "0x" + the node address in place of "%s".
//
// The runner still closes itself at the end of a run, but the run's outcome is not lost with it: it
// counts what every command's end was (RunResult), logs it, and leaves it for the main window to show.
// A command that fails holds the script while the technician reads the box that names the node and the
// line; one that got no answer at all (a dead node or line), or none that could be read (a noisy
// line), asks whether to stop the script, so a dead line does not run the rest of the script into
// time-outs. When the last line has run, the runner closes once the commands still on the bus have
// ended (each within its time-out), rather than drop the last lines' commands unsent or unconfirmed;
// Abort still closes at once.

#include "platform/buslog/DLogger.h"

#include <QDialog>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class Parser;
struct CommandOutcome;

constexpr int WM_END_TEST = 0x402;

// What a run did: for the main window, which shows it once the runner has closed, and for the log.
struct RunResult {
    enum class End { Finished, Aborted, Stopped };
    static constexpr int kFailuresListed = 8;

    bool started = false; // a line was read: there is a run to tell of
    End end = End::Finished;
    int runs = 0; // times the script ran to its end
    int passed = 0; // commands the nodes carried out
    QStringList failures; // each failed command, with its node, line and why
    int refusedLines = 0; // lines refused under "Parser Error"
    int leftOnTheBus = 0; // commands still on the bus when the run ended: never confirmed

    bool clean() const
    {
        return end == End::Finished && failures.isEmpty() && !refusedLines && !leftOnTheBus;
    }
    QString Text(const QString& testName) const;
};

class tolvexScriptRunDlg : public QDialog, public buslog::DLogger {
    Q_OBJECT
public:
    static constexpr int kTimerId = 36;
    static constexpr int kLineLength = 512;
    static constexpr int kListLines = 512;
    static constexpr int kBuiltInLength = 1000;
    static inline const char* kCountFile = "count.txt";

    // A built-in script runs when both parentApp and address are given, else the file.
    tolvexScriptRunDlg(QWidget* parent, const QString& testName, const QString& inputFileName, bool continous,
        int comPort, buslog::DLogger* parentLogger, QObject* parentApp, const QString& address);
    ~tolvexScriptRunDlg() override;

    // The name the run's result goes under: the script's name, or the file's when it was started by
    // its file name alone.
    QString RunName() const;
    void DelayTime(int seconds);
    void EvTimer(int id);
    void HandleAbortButton();
    void HandlePauseButton();
    void SetupWindow();

    QWidget* parentWindow;
    QListWidget* sendBox;
    QLabel *actionCtrl, *nameCtrl, *inputCtrl, *continousCtrl;
    QPushButton *abortButton, *pauseButton;
    QString testName, inputFileName, countFileName;
    std::string lineBuf;
    std::unique_ptr<QFile> inFile;
    int comPort;
    bool continous;
    bool timerRunning = false;
    signed char state = 0; // 0 running, 1 delaying or paused, 2 finished
    int delayTime = 0; // seconds of the delay still to run; -1 while paused
    std::unique_ptr<Parser> parser;
    QString address;
    QObject* parentApp;
    std::string bigString;
    std::size_t bigStringPlace = 0;
    bool ended = false; // WM_CLOSE and WM_END_TEST were posted
    RunResult result;

protected:
    // The window timer; tests replace it to fire ticks themselves.
    virtual void SetTimer(int id, int ms);
    virtual void KillTimer(int id);
    void reject() override; // Esc
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool InitInputStream();
    void GetInputData();
    // Where the line last read lies, for a Parser Error: "Line 3 of door.txt".
    QString LinePlace() const;
    bool InputDataEof() const;
    void AddLine(const QString& line);
    void CountRun();
    void EndRun(RunResult::End end = RunResult::End::Aborted);
    // The parser's report of a command's end; true when this runner told the technician.
    bool CommandEnded(const CommandOutcome& outcome);
    bool BuiltIn() const { return parentApp && !address.isEmpty(); }
    QTimer* m_timer;
    bool m_setUp = false;
    bool m_eof = false;
    int m_lineNumber = 0; // of the line last read, counting from 1 as an editor does
    bool m_finishing = false; // the script has run: the runner closes when the bus has finished
    bool m_holding = false; // a box about a failed command is up: the script waits
    bool m_tickMissed = false; // a tick came while holding
};
