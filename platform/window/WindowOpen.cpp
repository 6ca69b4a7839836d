/*
 * Runs the opening and closing of windows. WindowOpener::run triggers the open event and delivers
 * the first resize. It then either shows the window and returns at once, or, for a response window
 * opened through Open, runs it modally and deletes it on return. Open, OpenWithParm and
 * OpenModeless fill the message object where a parameter is given and forward to run, while
 * CloseWithReturn and Close forward to WindowOpener::close. A ScriptedResponseWindows installs
 * itself in the file's global pointer, and run hands each modal window to windowUp through a
 * queued call.
 */
#include "platform/window/WindowOpen.h"

#include "platform/object/Events.h"
#include "platform/object/Message.h"
#include "platform/object/ObjectIdentity.h"
#include "platform/object/Unattended.h"
#include "platform/window/ResponseWindow.h"

#include <QMdiSubWindow>

namespace rt {

namespace {

// The newest installed script, or null. Each ScriptedResponseWindows saves the one before it and
// puts it back when destroyed, so installations nest.
ScriptedResponseWindows* g_scripted = nullptr;

// A window left without an answer: its close box first (a response window answers as its Cancel
// does), and one that refuses even that is closed without its consent.
void closeUnanswered(const QPointer<Window>& guard)
{
    // The first request goes through the close box, so closequery may still refuse it. Posted
    // events then run until the window is gone or closed.
    if (guard && !guard->isClosed()) {
        guard->QWidget::close();
        processPostedEvents([&guard] { return !guard || guard->isClosed(); });
    }
    // Still open after the normal request: a response window gets setCloseAllowed(true) before the
    // second close.
    if (guard && !guard->isClosed()) {
        if (auto* response = qobject_cast<ResponseWindow*>(guard.data()))
            response->setCloseAllowed(true);
        guard->QWidget::close();
    }
}

} // namespace

int WindowOpener::run(Window* window, QWidget* parent, Mode mode)
{
    if (!window)
        return -1;
    // A window that has already opened is only raised and activated; its opening sequence never
    // runs twice.
    if (window->m_opened) {
        window->placementWidget()->raise();
        window->activateWindow();
        return 1;
    }
    // A sheet stays in the sub-window the caller placed it in. Any other window is reparented and
    // keeps its flags.
    if (parent && mode != Mode::Sheet)
        window->setParent(parent, window->windowFlags());

    window->attachDesignMenu();
    QPointer<Window> guard(window);
    trigger_event(window, "open");
    // The open event may have destroyed the window.
    if (!guard)
        return -1;
    window->deliverFirstResize();
    window->m_opened = true;

    // Only a response window opened in the default mode runs modally; OpenModeless and sheets
    // never do.
    const bool modal = mode == Mode::Default && window->Type() == WindowType::Response;
    if (!modal) {
        if (mode == Mode::Sheet) {
            // Deletion on close goes on the sub-window for a sheet and on the window itself
            // otherwise.
            window->placementWidget()->setAttribute(Qt::WA_DeleteOnClose);
        } else {
            window->setAttribute(Qt::WA_DeleteOnClose);
        }
        // A window closed during its own open event is never shown; its placement widget is
        // deleted later.
        if (window->m_closed) {
            window->placementWidget()->deleteLater();
            return 1;
        }
        if (window->m_visibleWanted) {
            window->placementWidget()->show();
            window->show();
        }
        return 1;
    }

    // An invisible response window gets no modal loop at first: its posted events run in order
    // until it closes or is destroyed. If it is still open afterwards, it falls through to the
    // modal loop below.
    if (!window->m_closed && !window->m_visibleWanted) {
        processPostedEvents([&guard] { return !guard || guard->m_closed; });
        if (!guard)
            return 1;
    }
    if (!window->m_closed) {
        window->m_modal = true;
        window->setWindowModality(Qt::ApplicationModal);
        // With no script installed and nobody to answer, the window answers for nobody and is
        // closed instead of waiting.
        if (!g_scripted && nobodyToAnswer()) {
            window->answerForNobody();
            closeUnanswered(guard);
        } else {
            // Queued behind everything the open sequence posted, so a script sees the window as
            // the user would: up, with its after-open work done.
            QMetaObject::invokeMethod(
                window, [guard] { ScriptedResponseWindows::windowUp(guard); }, Qt::QueuedConnection);
            window->exec();
        }
    }
    // The guard is null if the window has already been destroyed, and deleting a null pointer does
    // nothing.
    delete guard.data();
    return 1;
}

ScriptedResponseWindows::ScriptedResponseWindows(std::initializer_list<Action> actions)
    : m_actions(actions)
    , m_previous(g_scripted)
{
    g_scripted = this;
}

ScriptedResponseWindows::~ScriptedResponseWindows()
{
    g_scripted = m_previous;
}

void ScriptedResponseWindows::windowUp(Window* window)
{
    ScriptedResponseWindows* script = g_scripted;
    if (!script || !window || window->isClosed())
        return;
    script->m_opened.append(ClassName(window));
    QPointer<Window> guard(window);
    if (!script->m_actions.empty()) {
        Action action = std::move(script->m_actions.front());
        script->m_actions.pop_front();
        action(window);
        processPostedEvents([&guard] { return !guard || guard->isClosed(); });
    }
    // A script never leaves the test waiting on a dialog nobody answers.
    closeUnanswered(guard);
}

int WindowOpener::close(Window* window, const QVariant& answer)
{
    // Returns -1 for no window, or for one whose close event has already run.
    if (!window || window->m_closed)
        return -1;
    QPointer<Window> guard(window);
    // The answer is stored before the close is asked for, and cleared below if the close is
    // refused.
    window->m_pendingAnswer = answer;
    QWidget* target = window->placementWidget();
    // A sheet closes through its sub-window, which asks the sheet (closequery) first.
    const bool closed = target != window ? target->close() : window->QWidget::close();
    // A refused close leaves no answer behind, so a later plain Close cannot hand back a stale
    // one.
    if (!closed) {
        if (guard)
            guard->m_pendingAnswer.clear();
        return -1;
    }
    return 1;
}

int Open(Window* window, QWidget* parent)
{
    return WindowOpener::run(window, parent, WindowOpener::Mode::Default);
}

int OpenWithParm(Window* window, const QString& parm, QWidget* parent)
{
    if (!window)
        return -1;
    // The parameter is stored before the open event runs, so that open can read it from the
    // message object.
    Message().StringParm = parm;
    return Open(window, parent);
}

int OpenWithParm(Window* window, double parm, QWidget* parent)
{
    if (!window)
        return -1;
    Message().DoubleParm = parm;
    return Open(window, parent);
}

int OpenWithParm(Window* window, QObject* parm, QWidget* parent)
{
    if (!window)
        return -1;
    Message().PowerObjectParm = parm;
    return Open(window, parent);
}

int OpenModeless(Window* window, QWidget* parent)
{
    return WindowOpener::run(window, parent, WindowOpener::Mode::Modeless);
}

int CloseWithReturn(Window* window, const QString& answer)
{
    return WindowOpener::close(window, QVariant(answer));
}

int CloseWithReturn(Window* window, double answer)
{
    return WindowOpener::close(window, QVariant(answer));
}

int CloseWithReturn(Window* window, QObject* answer)
{
    return WindowOpener::close(window, QVariant::fromValue(answer));
}

int Close(Window* window)
{
    return WindowOpener::close(window, QVariant());
}

} // namespace rt
