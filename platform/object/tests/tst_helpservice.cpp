#include "platform/object/HelpService.h"
#include "platform/object/MessageBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(HelpService, OpensIndexOrTopicInTheViewer)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("app.html");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    QList<QUrl> opened;
    rt::setHelpViewer([&](const QUrl& url) {
        opened << url;
        return true;
    });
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
        opened.clear();
        EXPECT_EQ(rt::ShowHelp(file, c.command, c.context), 1);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.at(0).toLocalFile(), file);
        EXPECT_EQ(opened.at(0).fragment(), c.fragment);
    }
    rt::setHelpViewer({});
}

TEST(HelpService, MissingHelpFileIsReportedNotOpened)
{
    int opened = 0;
    rt::setHelpViewer([&](const QUrl&) { return ++opened > 0; });
    rt::ScriptedMessageBoxes boxes;
    EXPECT_EQ(rt::ShowHelp("/nonexistent/help.html", rt::HelpCommand::Topic, 5), -1);
    EXPECT_EQ(rt::ShowHelp("", rt::HelpCommand::Index), -1);
    EXPECT_EQ(opened, 0);
    ASSERT_EQ(boxes.asked().size(), 2);
    EXPECT_TRUE(boxes.asked().at(0).text.contains("/nonexistent/help.html"));
    rt::setHelpViewer({});
}

} // namespace
