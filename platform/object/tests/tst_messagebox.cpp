#include "platform/object/InputBox.h"
#include "platform/object/MessageBox.h"
#include "platform/object/Unattended.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(MessageBox, ScriptAnswersAndRecordsEachBox)
{
    rt::ScriptedMessageBoxes boxes { 2, 3, 9 };
    struct Case {
        rt::Buttons buttons;
        int defaultButton;
        int expected;
    };
    const Case cases[] = {
        { rt::Buttons::YesNo, 1, 2 }, // scripted No
        { rt::Buttons::YesNoCancel, 1, 3 }, // scripted Cancel
        { rt::Buttons::YesNo, 2, 1 }, // scripted 9 is no button of the set: the first answers
        { rt::Buttons::YesNo, 2, 2 }, // script used up: the default answers
        { rt::Buttons::OK, 4, 1 }, // a default outside the set is the first button
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            rt::MessageBox("Title", "Text", rt::Icon::Question, c.buttons, c.defaultButton), c.expected);
    ASSERT_EQ(boxes.asked().size(), 5);
    EXPECT_EQ(boxes.asked().at(0).title, "Title");
    EXPECT_EQ(boxes.asked().at(0).icon, rt::Icon::Question);
    EXPECT_EQ(boxes.asked().at(4).defaultButton, 1);
}

TEST(MessageBox, NestedScriptsAnswerNewestFirst)
{
    rt::ScriptedMessageBoxes outer { 2 };
    {
        rt::ScriptedMessageBoxes inner { 3 };
        EXPECT_EQ(rt::MessageBox("a", "b", rt::Icon::Question, rt::Buttons::YesNoCancel), 3);
        EXPECT_EQ(outer.asked().size(), 0);
    }
    EXPECT_EQ(rt::MessageBox("a", "b", rt::Icon::Question, rt::Buttons::YesNoCancel), 2);
}

// Presses a button of the next modal box the way a user would.
void pressLater(const QString& buttonText)
{
    QTimer::singleShot(0, [buttonText] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        for (QPushButton* button : modal->findChildren<QPushButton*>()) {
            if (button->text().remove('&') == buttonText) {
                button->click();
                return;
            }
        }
        FAIL() << "no button " << buttonText.toStdString();
    });
}

TEST(MessageBox, RealBoxAnswersTheIndexOfThePressedButton)
{
    const rt::TestPlaysUser user;
    pressLater("No");
    EXPECT_EQ(rt::MessageBox("Save", "Save changes?", rt::Icon::Question, rt::Buttons::YesNoCancel, 1), 2);
    pressLater("Cancel");
    EXPECT_EQ(rt::MessageBox("Save", "Save changes?", rt::Icon::Question, rt::Buttons::YesNoCancel, 1), 3);
}

// The window the box is shown over goes while the box is up (a popup closing when it loses the
// activation): the box goes with it, answers as closed, and nothing is freed twice.
TEST(MessageBox, ABoxWhoseWindowGoesAnswersAsClosed)
{
    const rt::TestPlaysUser user;
    auto* window = new QWidget;
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTimer::singleShot(0, window, [window] { delete window; });
    EXPECT_EQ(
        rt::MessageBox("Help", "Help is not available.", rt::Icon::Information, rt::Buttons::YesNo, 1), 2);
}

TEST(InputBox, ScriptAnswersCutToMaximumLength)
{
    rt::ScriptedInputBoxes inputs { QString("0123456789012345678901"), std::nullopt };
    EXPECT_EQ(rt::InputBox("Parser", "Enter a variable", 19), QString("0123456789012345678"));
    EXPECT_EQ(rt::InputBox("Parser", "Enter a variable", 19), std::nullopt);
    EXPECT_EQ(rt::InputBox("Parser", "Enter a variable", 19), std::nullopt); // script used up: Cancel
    ASSERT_EQ(inputs.asked().size(), 3);
    EXPECT_EQ(inputs.asked().at(0).prompt, "Enter a variable");
    EXPECT_EQ(inputs.asked().at(0).maxLength, 19);
}

TEST(InputBox, RealBoxLimitsTypingAndAnswersOnOkOnly)
{
    const rt::TestPlaysUser user;
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        auto* edit = modal->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->insert("abcdefghij");
        for (QPushButton* button : modal->findChildren<QPushButton*>())
            if (button->text() == "OK")
                button->click();
    });
    EXPECT_EQ(rt::InputBox("T", "P", 4), QString("abcd"));
    pressLater("Cancel");
    EXPECT_EQ(rt::InputBox("T", "P", 4), std::nullopt);
}

// Offscreen, with no script and no test playing the user, nobody can answer a box: it is not
// shown, it answers at once as Escape would (the last button of the set), and standard error
// says what was asked and answered.
TEST(MessageBox, NobodyToAnswerAnswersAtOnceAsEscape)
{
    ASSERT_TRUE(rt::isUnattended());
    const struct {
        rt::Buttons buttons;
        int expected;
        const char* answeredWith;
    } cases[] = {
        { rt::Buttons::OK, 1, "answered OK" },
        { rt::Buttons::YesNo, 2, "answered No" },
        { rt::Buttons::YesNoCancel, 3, "answered Cancel" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answeredWith);
        testing::internal::CaptureStderr();
        EXPECT_EQ(rt::MessageBox("Save", "Save changes?", rt::Icon::Question, c.buttons, 1), c.expected);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("\"Save\": Save changes?"), std::string::npos) << said;
        EXPECT_NE(said.find(c.answeredWith), std::string::npos) << said;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(rt::InputBox("Parser", "Enter a variable", 19), std::nullopt);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Enter a variable"), std::string::npos);
}

} // namespace
