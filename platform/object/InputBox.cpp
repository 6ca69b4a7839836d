/*
 * Asks for one line of text in a fixed-size modal dialog, unless a ScriptedInputBoxes answers
 * instead or nobody can answer, in which case the box answers no value at once. Scripts form a
 * stack through g_inputScript: each remembers the one before it and restores it when destroyed, so
 * they must be destroyed in reverse order of creation.
 */
#include "platform/object/InputBox.h"

#include "platform/object/Unattended.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace rt {

namespace {
ScriptedInputBoxes* g_inputScript = nullptr;

std::optional<QString> runDialog(const InputBoxRequest& request, const QString& initialText)
{
    // Fixed geometry, like every framework dialog: label, edit, OK and Cancel.
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(request.title);
    dialog.setFixedSize(330, 110);
    QLabel prompt(request.prompt, &dialog);
    prompt.setGeometry(10, 10, 310, 20);
    QLineEdit edit(&dialog);
    edit.setGeometry(10, 36, 310, 24);
    // Zero or a negative maxLength leaves the line edit's own limit in place.
    if (request.maxLength > 0)
        edit.setMaxLength(request.maxLength);
    edit.setText(initialText);
    QPushButton ok(QObject::tr("OK"), &dialog);
    ok.setGeometry(150, 74, 80, 26);
    ok.setDefault(true);
    QPushButton cancel(QObject::tr("Cancel"), &dialog);
    cancel.setGeometry(240, 74, 80, 26);
    QObject::connect(&ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(&cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Cancel, Escape and the close box all end exec with a result other than Accepted.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit.text();
}
} // namespace

ScriptedInputBoxes::ScriptedInputBoxes(std::initializer_list<std::optional<QString>> answers)
    : m_answers(answers)
    , m_previous(g_inputScript)
{
    g_inputScript = this;
}

ScriptedInputBoxes::~ScriptedInputBoxes()
{
    g_inputScript = m_previous;
}

std::optional<QString> ScriptedInputBoxes::respond(const InputBoxRequest& request)
{
    m_asked.append(request);
    // Once the script is used up, every further request answers no value, as Cancel would.
    if (m_answers.empty())
        return std::nullopt;
    std::optional<QString> answer = m_answers.front();
    m_answers.pop_front();
    // With maxLength 3, a scripted "abcdef" answers "abc"; a scripted null answer stays null.
    if (answer && request.maxLength > 0)
        answer = answer->left(request.maxLength);
    return answer;
}

std::optional<QString> InputBox(
    const QString& title, const QString& prompt, int maxLength, const QString& initialText)
{
    const InputBoxRequest request { title, prompt, maxLength };
    if (g_inputScript)
        return g_inputScript->respond(request);
    if (nobodyToAnswer()) {
        tellStandardError(
            QStringLiteral("input box \"%1\": %2 [cancelled: nobody can answer here]").arg(title, prompt));
        return std::nullopt;
    }
    return runDialog(request, initialText);
}

} // namespace rt
