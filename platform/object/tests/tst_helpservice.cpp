#include "platform/object/HelpService.h"
#include "platform/object/MessageBox.h"
#include "testsupport/ScopedHelpFile.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpService, OpensIndexOrTopicInTheViewer)
{
    const testsupport::ScopedHelpFile help;
    const QString file = help.path();
    struct Case {
        rt::HelpCommand command;
        std::optional<qint32> context;
        QString fragment;
    };
    const Case cases[] = {
        { rt::HelpCommand::Index, std::nullopt, "" }, { rt::HelpCommand::Topic, 1203, "context-1203" },
        { rt::HelpCommand::Topic, 0, "" }, // no context: the index
        { rt::HelpCommand::Topic, std::nullopt, "" }, // null context: the index
    };
    for (const Case& c : cases) {
        const qsizetype before = help.shown().size();
        EXPECT_EQ(rt::ShowHelp(file, c.command, c.context), 1);
        ASSERT_EQ(help.shown().size(), before + 1);
        EXPECT_EQ(help.shown().last().toLocalFile(), file);
        EXPECT_EQ(help.shown().last().fragment(), c.fragment);
    }
}

// Help that cannot be shown says why: no file set up, a file that is not there, or no program
// on the workstation that opens it.
TEST(HelpService, HelpThatCannotBeShownSaysWhy)
{
    const testsupport::ScopedHelpFile help(false); // a viewer that does not start
    const QString file = help.path();
    rt::ScriptedMessageBoxes boxes;
    EXPECT_EQ(rt::ShowHelp("/nonexistent/help.html", rt::HelpCommand::Topic, 5), -1);
    EXPECT_EQ(rt::ShowHelp("", rt::HelpCommand::Index), -1);
    EXPECT_TRUE(help.shown().isEmpty());
    EXPECT_EQ(rt::ShowHelp(file, rt::HelpCommand::Index), -1);
    EXPECT_EQ(help.shown().size(), 1);
    ASSERT_EQ(boxes.asked().size(), 3);
    EXPECT_EQ(
        boxes.asked().at(0).text, "The help file \"\u2068/nonexistent/help.html\u2069\" cannot be found.");
    EXPECT_EQ(boxes.asked().at(1).text, "Help is not available: no help file is set up.");
    EXPECT_EQ(boxes.asked().at(2).text,
        "The help file \"\u2068" + file
            + "\u2069\" cannot be shown: this workstation has no program that opens it.");
}

} // namespace
