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

#include "platform/buslog/DLogger.h"

#include <QDialog>
#include <QFile>
#include <QString>

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class Parser;

constexpr int WM_END_TEST = 0x402;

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
    bool InputDataEof() const;
    void AddLine(const QString& line);
    void CountRun();
    void EndRun();
    bool BuiltIn() const { return parentApp && !address.isEmpty(); }
    QTimer* m_timer;
    bool m_setUp = false;
    bool m_eof = false;
};
