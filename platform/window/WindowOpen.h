#pragma once
// Opening and closing windows, the response-window protocol:
//  - Open / OpenWithParm run the window's opening sequence: the parameter goes into the
//    message object (text -> StringParm, number -> DoubleParm, object -> PowerObjectParm),
//    the open event runs (a response window's open typically triggers ue_init and posts
//    ue_after_open), then the first resize, then the window is shown.
//  - A response window is modal: the call returns when it has closed, and the opener reads the
//    answer from the message object. The window is destroyed on return.
//  - A response window that made itself invisible during open (presaved mode) is not shown and
//    no modal loop runs: its posted events run at once, in order, until it has closed. Message
//    boxes it asks for still go through rt::MessageBox and its seam. Should it still be open
//    when nothing more is queued, it is shown so the user can answer it instead of the
//    application waiting on an invisible dialog.
//  - A response window that would wait in a run nobody watches (Unattended.h), with no
//    ScriptedResponseWindows installed, does not wait: its answerForNobody() runs (by default it
//    says on standard error that the window was closed unanswered) and the window is then closed
//    through its close box if it is still open, so it answers as its Cancel does.
//  - Any other window is shown and the call returns at once; it is destroyed when it closes.
//  - CloseWithReturn hands its answer to the message object only when the close goes ahead
//    (closequery did not refuse it). Close closes without an answer.
// Results: 1 done, -1 no window or close refused.

#include "platform/window/Window.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

namespace rt {

int Open(Window* window, QWidget* parent = nullptr);
int OpenWithParm(Window* window, const QString& parm, QWidget* parent = nullptr);
int OpenWithParm(Window* window, double parm, QWidget* parent = nullptr);
int OpenWithParm(Window* window, QObject* parm, QWidget* parent = nullptr);
// Runs the opening sequence and shows the window without a modal loop, whatever its type
// (previews such as the window gallery).
int OpenModeless(Window* window, QWidget* parent = nullptr);

int CloseWithReturn(Window* window, const QString& answer);
int CloseWithReturn(Window* window, double answer);
int CloseWithReturn(Window* window, QObject* answer);
int Close(Window* window);

// Test seam for modal response windows, as ScriptedMessageBoxes is for message boxes. While one
// is alive, every response window that runs modally is handed to the next action of the script
// once it is up: its open sequence has run and so has everything that was queued before its modal
// loop began (the ue_after_open it posted). The action plays the user (sets controls, presses a
// button, asks the close box). A window still open after its action, or one that finds the script
// used up, gets a close request from its close box, which a response window answers through its
// ue_cancel; one that refuses even that is closed regardless, so no test waits on it. The class names of the
// windows handed over are recorded in order. Installations nest: the newest one answers.
class ScriptedResponseWindows {
public:
    using Action = std::function<void(Window*)>;
    explicit ScriptedResponseWindows(std::initializer_list<Action> actions = {});
    ~ScriptedResponseWindows();
    ScriptedResponseWindows(const ScriptedResponseWindows&) = delete;
    ScriptedResponseWindows& operator=(const ScriptedResponseWindows&) = delete;

    void add(Action action) { m_actions.push_back(std::move(action)); }
    const QStringList& opened() const { return m_opened; }

    // The window's modal loop has begun: runs the next action on it (WindowOpener calls this).
    static void windowUp(Window* window);

private:
    std::deque<Action> m_actions;
    QStringList m_opened;
    ScriptedResponseWindows* m_previous;
};

class WindowOpener {
public:
    enum class Mode { Default, Modeless, Sheet };
    // The opening sequence; for Mode::Sheet the caller has placed the window in its frame.
    static int run(Window* window, QWidget* parent, Mode mode);
    static int close(Window* window, const QVariant& answer);
};

} // namespace rt
