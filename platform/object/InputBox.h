#pragma once
// A modal one-line text input box: title, prompt, an empty (or given) start text and a
// maximum length; OK answers the text, Cancel (or Escape, or the close box) answers no value.
// ScriptedInputBoxes is its test seam: it records each request and answers from a script
// (no value once the script is used up), cutting scripted answers to the maximum length as
// the edit field would. Without a script, in a run nobody watches (Unattended.h), the box
// answers no value at once and says on standard error what it asked.

#include <QList>
#include <QString>
#include <deque>
#include <optional>

namespace rt {

struct InputBoxRequest {
    QString title;
    QString prompt;
    int maxLength = 0;
};

std::optional<QString> InputBox(
    const QString& title, const QString& prompt, int maxLength, const QString& initialText = {});

class ScriptedInputBoxes {
public:
    explicit ScriptedInputBoxes(std::initializer_list<std::optional<QString>> answers = {});
    ~ScriptedInputBoxes();
    ScriptedInputBoxes(const ScriptedInputBoxes&) = delete;
    ScriptedInputBoxes& operator=(const ScriptedInputBoxes&) = delete;

    const QList<InputBoxRequest>& asked() const { return m_asked; }
    std::optional<QString> respond(const InputBoxRequest& request);

private:
    std::deque<std::optional<QString>> m_answers;
    QList<InputBoxRequest> m_asked;
    ScriptedInputBoxes* m_previous;
};

} // namespace rt
