#include "platform/window/Frame.h"
#include "platform/window/Menu.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class m_item_counter : public rt::MenuItem {
    Q_OBJECT
public:
    using MenuItem::MenuItem;
    int clicks = 0;
    void clicked() override { ++clicks; }
};

TEST(Menu, ItemsKeepCreationOrderAndRaiseClickedByName)
{
    rt::MenuItem menu(nullptr, "m_frame");
    auto* file = new rt::MenuItem(&menu, "m_file", "&File");
    auto* open = new m_item_counter(file, "m_open", "&Open");
    auto* exit = new m_item_counter(file, "m_exit", "E&xit");
    auto* help = new rt::MenuItem(&menu, "m_help", "&Help");
    EXPECT_EQ(menu.Item(), (QList<rt::MenuItem*> { file, help }));
    EXPECT_EQ(file->Item(), (QList<rt::MenuItem*> { open, exit }));

    exit->trigger();
    EXPECT_EQ(exit->clicks, 1);
    EXPECT_EQ(open->clicks, 0);

    delete open;
    EXPECT_EQ(file->Item(), QList<rt::MenuItem*> { exit });
    EXPECT_EQ(help->PopMenu(0, 0), -1); // no sub-items
}

TEST(Menu, AttachedMenuShowsTopItemsAndMicroHelpOnTheFrame)
{
    rt::Frame frame;
    rt::Open(&frame);
    QApplication::setActiveWindow(&frame);
    rt::MenuItem menu(nullptr, "m_frame");
    auto* file = new rt::MenuItem(&menu, "m_file", "&File");
    auto* exit = new rt::MenuItem(file, "m_exit", "E&xit");
    exit->SetMicroHelp("Exit the application");
    rt::attachMenu(frame.menuBar(), &menu);
    EXPECT_EQ(frame.menuBar()->actions(), QList<QAction*> { file });

    exit->hover();
    EXPECT_EQ(frame.microHelp(), "Exit the application");

    QTimer::singleShot(0, [file] { file->subMenu()->close(); });
    EXPECT_EQ(file->PopMenu(10, 10), 1);
}

} // namespace

#include "tst_menu.moc"
