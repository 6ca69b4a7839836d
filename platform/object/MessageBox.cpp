/*
 * Shows a modal message box and answers the 1-based position of the button pressed. A
 * ScriptedMessageBoxes, when installed, answers from its script instead; when nobody can answer,
 * the last button answers at once. standardButtons fixes each set's order, which defines both the
 * answer numbers and buttonCount. clampButton keeps defaults and scripted answers inside that
 * range.
 */
#include "platform/object/MessageBox.h"

#include "platform/object/Unattended.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <vector>

namespace rt {

namespace {

ScriptedMessageBoxes* g_messageScript = nullptr;

std::vector<QMessageBox::StandardButton> standardButtons(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OK:
        return { QMessageBox::Ok };
    case Buttons::OKCancel:
        return { QMessageBox::Ok, QMessageBox::Cancel };
    case Buttons::YesNo:
        return { QMessageBox::Yes, QMessageBox::No };
    case Buttons::YesNoCancel:
        return { QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel };
    case Buttons::RetryCancel:
        return { QMessageBox::Retry, QMessageBox::Cancel };
    case Buttons::AbortRetryIgnore:
        return { QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore };
    }
    // Reached only for a value outside the enumeration; it keeps buttonCount at least 1.
    return { QMessageBox::Ok };
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::StopSign:
        return QMessageBox::Critical;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::None:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

int clampButton(int button, Buttons buttons)
{
    // Any out-of-range number becomes 1: for YesNo, a default of 3 or 0 becomes Yes.
    return (button >= 1 && button <= buttonCount(buttons)) ? button : 1;
}

} // namespace

int buttonCount(Buttons buttons)
{
    return static_cast<int>(standardButtons(buttons).size());
}

ScriptedMessageBoxes::ScriptedMessageBoxes(std::initializer_list<int> answers)
    : m_answers(answers)
    , m_previous(g_messageScript)
{
    g_messageScript = this;
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    g_messageScript = m_previous;
}

int ScriptedMessageBoxes::respond(const MessageBoxRequest& request)
{
    m_asked.append(request);
    if (m_whileUp)
        m_whileUp(request);
    if (m_answers.empty())
        return clampButton(request.defaultButton, request.buttons);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return clampButton(answer, request.buttons);
}

int MessageBox(const QString& title, const QString& text, Icon icon, Buttons buttons, int defaultButton)
{
    // Clamped here so the index used for setDefaultButton below stays within the buttons added.
    const MessageBoxRequest request { title, text, icon, buttons, clampButton(defaultButton, buttons) };
    if (g_messageScript)
        return g_messageScript->respond(request);

    // Over the active window, which may go while the box is up (a popup that closes when it
    // loses the activation to the box): the box then goes with it and answers as closed.
    const QPointer<QMessageBox> box
        = new QMessageBox(qtIcon(icon), title, text, QMessageBox::NoButton, QApplication::activeWindow());
    const auto kinds = standardButtons(buttons);
    std::vector<QAbstractButton*> pushButtons;
    for (const auto kind : kinds)
        pushButtons.push_back(box->addButton(kind));
    if (nobodyToAnswer()) {
        // Answered as a user who closes the box without choosing would answer it.
        tellStandardError(QStringLiteral("message box \"%1\": %2 [answered %3: nobody can answer here]")
                              .arg(title, text, pushButtons.back()->text().remove(u'&')));
        const int closed = static_cast<int>(pushButtons.size());
        // Deleted explicitly: the box has a parent window, which would otherwise keep it alive
        // after this call.
        delete box.data();
        return closed;
    }
    box->setDefaultButton(
        static_cast<QPushButton*>(pushButtons[static_cast<size_t>(request.defaultButton - 1)]));
    // Escape presses this button, so it answers the last position as if the user had chosen it.
    box->setEscapeButton(pushButtons.back());
    box->exec();
    // Null when the parent window, and the box with it, went away during exec; the set's last
    // button answers then.
    if (!box)
        return static_cast<int>(pushButtons.size());
    const QAbstractButton* clicked = box->clickedButton();
    delete box.data();
    for (size_t i = 0; i < pushButtons.size(); ++i) {
        if (clicked == pushButtons[i])
            return static_cast<int>(i) + 1;
    }
    // No click on any added button answers as a closed box: the last position.
    return static_cast<int>(pushButtons.size());
}

} // namespace rt
