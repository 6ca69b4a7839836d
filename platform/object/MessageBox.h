#pragma once
// The run time's message box: title, text, icon, button set and default button; the answer is
// the 1-based index of the pressed button in the set (OK = 1; Yes = 1, No = 2, Cancel = 3).
// Closing the box with Escape or its close box answers the set's last button (Cancel / No),
// OK for the one-button box; so does a box whose window goes while it is up (it goes with it).
// Tests and unattended runs install ScriptedMessageBoxes, which
// records every box asked for and answers from a script; a box asked while a dialog runs
// without being shown goes through the same seam. Without a script, in a run nobody watches
// (Unattended.h), the box is not shown: it answers at once as Escape would, and says on standard
// error what it asked.

#include <QList>
#include <QString>
#include <deque>
#include <functional>

namespace rt {

enum class Icon { Information, Question, StopSign, Exclamation, None };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

struct MessageBoxRequest {
    QString title;
    QString text;
    Icon icon = Icon::Information;
    Buttons buttons = Buttons::OK;
    int defaultButton = 1;
};

int buttonCount(Buttons buttons);

int MessageBox(const QString& title, const QString& text, Icon icon = Icon::Information,
    Buttons buttons = Buttons::OK, int defaultButton = 1);

// While alive, every MessageBox call is recorded and answered from the script (in order);
// once the script is used up the default button answers. Installations nest: the newest one
// answers.
class ScriptedMessageBoxes {
public:
    explicit ScriptedMessageBoxes(std::initializer_list<int> answers = {});
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    void answer(int button) { m_answers.push_back(button); }
    // Runs as each box comes up, before it is answered: what the caller's state is while a box
    // is on the screen.
    void whileUp(std::function<void(const MessageBoxRequest&)> probe) { m_whileUp = std::move(probe); }
    const QList<MessageBoxRequest>& asked() const { return m_asked; }

    int respond(const MessageBoxRequest& request);

private:
    std::deque<int> m_answers;
    QList<MessageBoxRequest> m_asked;
    std::function<void(const MessageBoxRequest&)> m_whileUp;
    ScriptedMessageBoxes* m_previous;
};

} // namespace rt
