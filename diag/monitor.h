#pragma once
// MonitorDialog: a modeless window (template 1500) that shows everything one node's registers hold. It
// walks the registers one at a time through the parser's register layer (the four counts first, then
// every position of each kind) and keeps showing the values the node reports on its own. The register
// layer finds a monitor through monitorList and hands it results only as posted messages
// (RegisterMessageEvent, the program's WM_REGISTER_COMPLETE and WM_REGISTER_FAIL).
//
// Rules kept: a failed or timed-out read is asked again without limit; values arrive as their low 8
// bits; a count not yet read shows "??" and keeps its list empty; OK and Cancel (Enter, Escape) do
// nothing.
// Mended: positions of 80 and above (the arrays hold 80) are ignored and each kind's walk ends at
// position 79; a repeat that follows a quick failure waits until kRepeatSpacingMs have passed since the
// request, so a node that refuses at once does not flood the bus and the status log. The close box
// closes the monitor (its entry is freed, and a read still on its way shows no box). A line under the
// lists says when the node last answered; once a read or any other command to the node gets no answer
// (NodeAnsweredEvent, from the layers), the values are drawn grey and the line says they are old, until
// the node answers again. Once a walk is done the monitor walks the registers again after
// refreshInterval (kRefreshMs), so a node that falls silent is noticed, and its values marked old,
// without any other command to it; the timer runs only between walks. The monitor opens beside its
// parent (the script runner), not over the buttons the technician has to press there.

#include "platform/kivwin/KivApplicationLayers.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QRgb>
#include <QString>

#include <cstdint>

class QLabel;
class QTimer;
class QLineEdit;
class QListWidget;
class Parser;
class MonitorDialog;

constexpr int WM_REGISTER_COMPLETE = 0x41E;
constexpr int WM_REGISTER_FAIL = 0x41F;

struct MonitorEntry {
    std::uint32_t address = 0;
    MonitorDialog* monitor = nullptr;
};
constexpr int kMonitorCount = 20;
extern MonitorEntry monitorList[kMonitorCount];

// The monitor of an address: the first entry with that address and a monitor, or null.
MonitorDialog* FindMonitor(std::uint32_t address);

// One register result on its way to a monitor: first holds bit 0 static, bit 1 general; second holds
// the low 8 bits of the value in bits 0-7 and the position in bits 8-15.
class RegisterMessageEvent : public QEvent {
public:
    static constexpr QEvent::Type kComplete = QEvent::Type(QEvent::User + WM_REGISTER_COMPLETE);
    static constexpr QEvent::Type kFail = QEvent::Type(QEvent::User + WM_REGISTER_FAIL);
    RegisterMessageEvent(QEvent::Type type, std::uint32_t first, std::uint32_t second)
        : QEvent(type)
        , first(first)
        , second(second)
    {
    }
    std::uint32_t first, second;
};

// Whether the node answered a command (a value, or a refusal) or did not (a time-out, a failed port).
class NodeAnsweredEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 0x420);
    explicit NodeAnsweredEvent(bool answered)
        : QEvent(kType)
        , answered(answered)
    {
    }
    bool answered;
};

void EncodeRegisterMessage(
    const kivwin::KivRegisterPosition& cmd, std::uint32_t& first, std::uint32_t& second);
void DecodeRegisterMessage(
    std::uint32_t first, std::uint32_t second, bool& isStatic, bool& general, int& position, int& value);
// Posts a result to the monitor; Qt drops it when the monitor is gone before it arrives.
void PostRegisterMessage(MonitorDialog* monitor, bool complete, const kivwin::KivRegisterPosition& cmd);
void PostNodeAnswered(MonitorDialog* monitor, bool answered);

enum MonitorState { Startup, GetNumSG, GetNumSS, GetNumDG, GetNumDS, GetSG, GetSS, GetDG, GetDS, Done };

class MonitorDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPositions = 80;
    static constexpr int kReadTimeoutMs = 5000;
    static constexpr int kRepeatSpacingMs = 500;
    static constexpr int kRefreshMs = 5000;
    // Values no longer answered for, and the line that says so.
    static constexpr QRgb kOldValueColor = 0xff808080;
    static constexpr QRgb kOldNoticeColor = 0xffb00000;
    // The pause between two walks (tests shorten it).
    static void SetRefreshInterval(int ms) { m_refreshMs = ms; }
    static int RefreshInterval() { return m_refreshMs; }

    MonitorDialog(QWidget* parent, Parser* parser, std::uint32_t address, const QString* title);
    ~MonitorDialog() override;

    void SetupWindow();
    void GetRegisterInfo(bool repeat);
    void MoveStateAndPosition();
    int CommandCompleteMessage(std::uint32_t first, std::uint32_t second);
    int CommandFailMessage(std::uint32_t first, std::uint32_t second);
    void UpdateDisplay();

    QLineEdit *firmwareRevEdit, *kivRevEdit, *numInvPosEdit, *numStaticGeneralEdit, *numStaticSpecificEdit,
        *numDynamicGeneralEdit, *numDynamicSpecificEdit;
    QListWidget *staticGeneralListBox, *staticSpecificListBox, *dynamicGeneralListBox,
        *dynamicSpecificListBox;
    QLabel* answerText; // when the node last answered, or since when it has not
    std::uint32_t address;
    QString title;
    bool hasTitle;
    QWidget* parentWindow;
    Parser* parentParser;
    kivwin::KivRegisterManagerApp* kivRegisterManager;
    MonitorState monitorState = Startup;
    int monitorPosition = 0;
    int firmwareRevMajor = -1, firmwareRevMinor = -1, kivRevMajor = -1, kivRevMinor = -1;
    int numStaticGeneral = -1, numStaticSpecific = -1, numDynamicGeneral = -1, numDynamicSpecific = -1;
    int numInventoryPos = -1;
    int staticGeneralArray[kPositions], staticSpecificArray[kPositions], dynamicGeneralArray[kPositions],
        dynamicSpecificArray[kPositions];
    int requests = 0; // register reads sent so far
    bool answering = true; // false from a command without an answer until the next answer

public slots:
    void accept() override { }
    void reject() override { }

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void SendRequest();
    void NodeAnswered(bool answered);
    // Walks the registers again after a walk has ended.
    void Refresh();
    bool m_setUp = false;
    QElapsedTimer m_sinceRequest;
    QTimer* m_refresh;
    static inline int m_refreshMs = kRefreshMs;
};
