/*
 * Exercises rt::MenuItem trees and how they reach a frame. Items made as children of an item keep
 * their creation order, and choosing one reaches its overridden clicked. attachMenu or SetMenu
 * puts the top items in the frame's menu bar and toolbar. Further cases cover micro help on the
 * frame's status line, popups made by class name through rt::Factory with an optional
 * mf_prepare_popup step, sheet menus that stand in for the frame's menu while their sheet is
 * active, and the command gate a frame asks before a command runs. The popup cases share the
 * globals g_popupLog, g_prepareAnswer and g_lastPopup, and reset the log and answer for each case.
 */
#include "platform/object/Factory.h"
#include "platform/window/Frame.h"
#include "platform/window/Menu.h"
#include "platform/window/WindowOpen.h"

#include "platform/object/ObjectIdentity.h"
#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Counts calls to clicked, so a test can tell whether a way of choosing reached the item's own
// handler; the gate test expects 0 or 1.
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
    // Item() lists only direct children: open and exit hang under file, so the root sees file and
    // help alone.
    EXPECT_EQ(menu.Item(), (QList<rt::MenuItem*> { file, help }));
    EXPECT_EQ(file->Item(), (QList<rt::MenuItem*> { open, exit }));

    // trigger() reaches the clicked of the triggered item only; its sibling's counter stays at 0.
    exit->trigger();
    EXPECT_EQ(exit->clicks, 1);
    EXPECT_EQ(open->clicks, 0);

    // Deleting a child takes it out of its parent's Item() list and leaves its sibling in place.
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
    // Only the top item reaches the bar; exit is reached through file's submenu.
    EXPECT_EQ(frame.menuBar()->actions(), QList<QAction*> { file });

    exit->hover();
    EXPECT_EQ(frame.microHelp(), "Exit the application");

    // The zero-delay timer runs while PopMenu waits on the shown submenu and closes it, so the
    // call returns instead of waiting for the user.
    QTimer::singleShot(0, [file] { file->subMenu()->close(); });
    // An item whose submenu was shown answers 1, against -1 for an item with no sub-items.
    EXPECT_EQ(file->PopMenu(10, 10), 1);
}

// A chosen item's work writes the status line; the menu closes and leaves the pointer over a
// toolbar button of the frame, which reports a hover: the status line keeps what the work wrote
// until the pointer moves onto an item.
TEST(Menu, AHoverWhereTheMenuClosedUnderThePointerLeavesWhatTheChoiceWrote)
{
    rt::Frame frame;
    rt::Open(&frame);
    QApplication::setActiveWindow(&frame);
    rt::MenuItem menu(nullptr, "m_frame");
    auto* file = new rt::MenuItem(&menu, "m_file", "&File");
    file->SetMicroHelp("File");
    auto* save = new rt::MenuItem(file, "m_save", "&Save");
    // The frame is the connection's context, so the lambda is dropped if the frame is destroyed
    // first; the write stands for the work the choice does.
    QObject::connect(
        save, &QAction::triggered, &frame, [&frame] { frame.SetMicroHelp("Your changes were not saved"); });
    rt::attachMenu(frame.menuBar(), &menu);

    QCursor::setPos(frame.mapToGlobal(QPoint(20, 40)));
    file->subMenu()->popup(QCursor::pos());
    save->trigger();
    file->subMenu()->hide();
    // Stands for the hover the toolbar reports while the pointer has not moved since the menu
    // closed.
    file->hover();
    EXPECT_EQ(frame.microHelp(), "Your changes were not saved");

    // Moving the pointer 40 pixels to the right counts as a move, so the next hover writes File's
    // micro help again.
    QCursor::setPos(frame.mapToGlobal(QPoint(60, 40)));
    file->hover();
    EXPECT_EQ(frame.microHelp(), "File");
}

// A frame menu built as the applications' menu ancestor builds its eight items.
struct ItemRow {
    const char* name;
    const char* text;
    bool visible;
};
// Three rows are hidden (edit, data, reports). The test asserts exactly 8 items, so adding a row
// means changing that count.
const ItemRow kFrameItems[] = {
    { "m_file", "&File", true },
    { "m_edit", "&Edit", false },
    { "m_data", "&Data", false },
    { "m_management", "&Management", true },
    { "m_maintenance", "M&aintenance", true },
    { "m_reports", "&Reports", false },
    { "m_window", "&Window", true },
    { "m_help", "&Help", true },
};

TEST(Menu, ItemsKeepTheirOrderAndPropertiesWhateverTheSetOrder)
{
    // Each item sets Visible, Text, Enabled, MicroHelp in this order; the reverse order must
    // leave the same item (no setter resets another property).
    for (const bool visibleFirst : { true, false }) {
        SCOPED_TRACE(
            visibleFirst ? "Visible, Text, Enabled, MicroHelp" : "MicroHelp, Enabled, Text, Visible");
        auto* menu = new rt::MenuItem(nullptr, "m_frame_anc");
        // QPointer goes null when its item is destroyed, which lets the test see that deleting the
        // root took every child with it.
        QList<QPointer<rt::MenuItem>> created;
        for (const ItemRow& row : kFrameItems) {
            auto* item = new rt::MenuItem(menu, row.name);
            // Micro help is the text without its mnemonic marker, e.g. "M&aintenance" gives
            // "Maintenance".
            const QString microHelp = QString::fromUtf8(row.text).remove(u'&');
            if (visibleFirst) {
                item->SetVisible(row.visible);
                item->SetText(row.text);
                // Every item is disabled in both orders, so Enabled() must read false for each of
                // them.
                item->SetEnabled(false);
                item->SetMicroHelp(microHelp);
            } else {
                item->SetMicroHelp(microHelp);
                item->SetEnabled(false);
                item->SetText(row.text);
                item->SetVisible(row.visible);
            }
            created.append(item);
        }
        const QList<rt::MenuItem*> items = menu->Item();
        // ASSERT ends the round before items[i] could be read past the list's end.
        ASSERT_EQ(items.size(), 8);
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(kFrameItems[i].name);
            EXPECT_EQ(items[i]->objectName(), kFrameItems[i].name);
            EXPECT_EQ(items[i]->Text(), kFrameItems[i].text);
            EXPECT_EQ(items[i]->Visible(), kFrameItems[i].visible);
            EXPECT_FALSE(items[i]->Enabled());
            EXPECT_EQ(items[i]->MicroHelp(), QString::fromUtf8(kFrameItems[i].text).remove(u'&'));
        }
        delete menu; // the items go with their menu
        for (const QPointer<rt::MenuItem>& item : created)
            EXPECT_TRUE(item.isNull());
    }
}

// The application's popup menu: records its preparation and answers as told.
QStringList g_popupLog;
// The answer mf_prepare_popup gives; nullopt reads as 0 through value_or.
std::optional<qint32> g_prepareAnswer;
// Set by each probe as it is built; null at the end shows that the last popup object was
// destroyed.
QPointer<QObject> g_lastPopup;

// Registered under "m_popup". It builds Top (holding Copy) and Second; the case table expects the
// shown popup to carry the title Top.
class m_popup_probe : public rt::MenuItem {
    Q_OBJECT
public:
    explicit m_popup_probe(QObject* parent)
        : MenuItem(parent, "m_popup")
    {
        auto* top = new rt::MenuItem(this, "m_top", "Top");
        new rt::MenuItem(top, "m_copy", "&Copy");
        new rt::MenuItem(this, "m_second", "Second");
        g_lastPopup = this;
    }
    // Q_INVOKABLE lets it be called by name through Qt's meta-object system; the log line shows
    // which section, kind and extra text arrived.
    Q_INVOKABLE qint32 mf_prepare_popup(const QString& section, const QString& kind, const QString& extra)
    {
        g_popupLog << QStringLiteral("prepare %1/%2/%3").arg(section, kind, extra);
        return g_prepareAnswer.value_or(0);
    }
};

// Has no mf_prepare_popup, so its popup is shown with no preparation step (the nullopt case).
class m_popup_silent : public rt::MenuItem {
    Q_OBJECT
public:
    explicit m_popup_silent(QObject* parent)
        : MenuItem(parent, "m_popup")
    {
        auto* top = new rt::MenuItem(this, "m_top", "Top");
        new rt::MenuItem(top, "m_copy", "&Copy");
    }
};

TEST(Menu, PopupIsPreparedFirstThenShownAtTheFramePointer)
{
    // Both classes set their object name to "m_popup"; the factory key passed to PopupMenuByClass
    // is what picks the class.
    rt::Factory::add("m_popup", [](QObject* parent) { return new m_popup_probe(parent); });
    rt::Factory::add("m_popup_silent", [](QObject* parent) { return new m_popup_silent(parent); });
    rt::Frame frame;
    frame.setGeometry(50, 40, 600, 400);
    rt::Open(&frame);
    QApplication::setActiveWindow(&frame);
    // PointerX/PointerY give frame coordinates: a global position mapped from (120, 80) reads back
    // as 120 and 80.
    QCursor::setPos(frame.mapToGlobal(QPoint(120, 80)));
    ASSERT_EQ(frame.PointerX(), 120);
    ASSERT_EQ(frame.PointerY(), 80);

    struct Case {
        const char* className;
        std::optional<qint32> answer;
        int result;
        QStringList log;
    };
    // Result 1 when the popup showed; 0 when preparation answered 0 or -1, so nothing is shown; -1
    // when no class is registered under the name.
    const Case cases[] = {
        { "m_popup", 1, 1, { "prepare sheet/dw_anc/", "shown Top at pointer" } },
        { "m_popup", 0, 0, { "prepare sheet/dw_anc/" } },
        { "m_popup", -1, 0, { "prepare sheet/dw_anc/" } },
        { "m_popup_silent", std::nullopt, 1, { "shown Top at pointer" } }, // no preparation: shown
        { "m_no_such_menu", 1, -1, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        g_popupLog.clear();
        g_prepareAnswer = c.answer;
        // Logs the active popup's title and whether it opened at the pointer, then closes it. With
        // no popup up it logs nothing, which the 0 and -1 cases rely on.
        QTimer::singleShot(0, [] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                const bool atPointer = popup->pos() == QCursor::pos();
                g_popupLog << QStringLiteral("shown %1 %2")
                                  .arg(popup->title(), atPointer ? "at pointer" : "elsewhere");
                popup->close();
            }
        });
        EXPECT_EQ(rt::PopupMenuByClass(c.className, &frame, "sheet", "dw_anc", ""), c.result);
        // Lets the timer fire in the cases where no popup blocked, so it does not carry over into
        // the next case.
        QApplication::processEvents();
        EXPECT_EQ(g_popupLog, c.log);
    }
    EXPECT_TRUE(g_lastPopup.isNull()); // each popup menu lives for one call
    // With no frame to show on, the call answers -1.
    EXPECT_EQ(rt::PopupMenuByClass("m_popup", nullptr, "", "", ""), -1);
}

class m_sheet_probe : public rt::MenuItem {
    Q_OBJECT
public:
    explicit m_sheet_probe(QObject* parent)
        : MenuItem(parent, "m_sheet")
    {
        new rt::MenuItem(this, "m_sheet_file", "&File");
    }
};

TEST(Menu, SheetMenuIsCreatedByClassAtOpenAndShownWhileActive)
{
    rt::Factory::add("m_sheet", [](QObject* parent) { return new m_sheet_probe(parent); });
    rt::Frame frame;
    auto* frameMenu = new rt::MenuItem(nullptr, "m_frame");
    auto* frameFile = new rt::MenuItem(frameMenu, "m_file", "&File");
    // The frame's own menu is set before Open, so it is what the bar shows until a sheet with a
    // menu becomes active.
    frame.SetMenu(frameMenu);
    rt::Open(&frame);
    QApplication::setActiveWindow(&frame);
    EXPECT_EQ(frame.menuBar()->actions(), QList<QAction*> { frameFile });

    auto* plain = new rt::Window;
    plain->SetMenuName("m_missing"); // no such class: no menu
    rt::OpenSheet(plain, &frame);
    EXPECT_EQ(plain->MenuID(), nullptr);

    auto* sheet = new rt::Window;
    sheet->SetMenuName("m_sheet");
    rt::OpenSheet(sheet, &frame);
    ASSERT_NE(sheet->MenuID(), nullptr);
    EXPECT_EQ(rt::ClassName(sheet->MenuID()), "m_sheet_probe");
    // Each sheet sits in an MDI subwindow; activating that subwindow swaps the sheet's top items
    // into the bar.
    frame.clientArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(sheet->parentWidget()));
    EXPECT_EQ(frame.menuBar()->actions(), QList<QAction*> { sheet->MenuID()->Item().first() });

    QPointer<rt::MenuItem> sheetMenu = sheet->MenuID();
    rt::Close(sheet);
    // The check needs the deferred deletions processed before the menu's pointer can read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheetMenu.isNull()); // destroyed with its window
    // Activating the sheet without a menu brings back the frame's own File item.
    frame.clientArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(plain->parentWidget()));
    EXPECT_EQ(frame.menuBar()->actions(), QList<QAction*> { frameFile });
}

// However a command is chosen (the menu bar, the toolbar, a script's trigger, a sheet's menu), it
// passes the gate of its own frame, named as its menu shows it, and runs only when the gate lets
// it. The gate of another frame is not asked.
TEST(Menu, EveryWayToChooseACommandPassesTheGateOfItsFrame)
{
    rt::Factory::add("m_sheet", [](QObject* parent) { return new m_sheet_probe(parent); });
    rt::Frame frame;
    auto* menu = new rt::MenuItem(nullptr, "m_frame");
    auto* file = new rt::MenuItem(menu, "m_file", "&File");
    auto* save = new m_item_counter(file, "m_save", "&Save");
    auto* data = new rt::MenuItem(menu, "m_data", "&Data");
    auto* filter = new m_item_counter(data, "m_filter", "&Filter...");
    auto* exit = new m_item_counter(menu, "m_exit", "E&xit"); // a command of the top level
    frame.SetMenu(menu);
    rt::Open(&frame);
    QStringList asked;
    bool open = false;
    // The gate gets the chosen item, records its commandName and lets it run only while open is
    // true.
    frame.setCommandGate([&](rt::MenuItem& command) {
        asked << command.commandName();
        return open;
    });
    rt::Frame other;
    // This gate always lets a command through but marks what it records, so any call to it breaks
    // the single-entry match on asked.
    other.setCommandGate([&](rt::MenuItem& command) {
        asked << QStringLiteral("other frame: ") + command.commandName();
        return true;
    });
    frame.activateWindow();
    // The mouse clicks below need the frame active before they are sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

    // Clicks the top item in the bar, waits for its submenu to show, then clicks the item inside
    // it.
    const auto inMenuBar = [&frame](rt::MenuItem* top, m_item_counter* item) {
        QTest::mouseClick(frame.menuBar(), Qt::LeftButton, {}, frame.menuBar()->actionGeometry(top).center());
        EXPECT_TRUE(QTest::qWaitFor([top] { return top->subMenu()->isVisible(); }));
        QTest::mouseClick(top->subMenu(), Qt::LeftButton, {}, top->subMenu()->actionGeometry(item).center());
        return item;
    };
    // A sheet with a menu of its own (shown in the menu bar once it is open), for the last way.
    m_item_counter* sheetSave = nullptr;
    const auto inSheetMenu = [&frame, &sheetSave] {
        if (!sheetSave) {
            auto* sheet = new rt::Window;
            sheet->SetMenuName("m_sheet");
            rt::OpenSheet(sheet, &frame);
            // Built once and reused by later rounds. Its name as a command drops the mnemonic and
            // the tab shortcut and is prefixed with its menu's text: "Sa&ve All\tF12" under
            // "&File" gives "File > Save All". Likewise "&Filter..." gives "Data > Filter" and the
            // top-level "E&xit" gives "Exit".
            sheetSave = new m_item_counter(sheet->MenuID()->Item().first(), "m_sheet_save", "Sa&ve All\tF12");
        }
        sheetSave->trigger();
        return sheetSave;
    };
    const struct {
        const char* way;
        std::function<m_item_counter*()> choose;
        QString name;
    } ways[] = {
        { "menu bar", [&] { return inMenuBar(file, save); }, QStringLiteral("File > Save") },
        { "toolbar",
            [&] {
                // Each top-level item has a toolbar button; exit has no sub-items, so its button
                // runs it as a command.
                QTest::mouseClick(frame.toolbar()->widgetForAction(exit), Qt::LeftButton);
                return exit;
            },
            QStringLiteral("Exit") },
        { "menu bar, an ellipsis", [&] { return inMenuBar(data, filter); }, QStringLiteral("Data > Filter") },
        { "a script's trigger",
            [&] {
                filter->trigger();
                return filter;
            },
            QStringLiteral("Data > Filter") },
        { "a sheet's menu", inSheetMenu, QStringLiteral("File > Save All") },
    };
    // A menu's title is no command: its button in the toolbar shows its menu, whatever the gate says.
    auto* fileTitle = new m_item_counter(menu, "m_title", "&Title");
    new rt::MenuItem(fileTitle, "m_titled", "&Titled");
    // Rebuilds the bar and toolbar so the title just added gets a button.
    frame.refreshMenu();
    QTest::mouseClick(frame.toolbar()->widgetForAction(fileTitle), Qt::LeftButton);
    EXPECT_TRUE(asked.isEmpty());
    // The click still reaches clicked once although the gate is never asked.
    EXPECT_EQ(fileTitle->clicks, 1);
    for (const auto& w : ways) {
        // Each way is tried first with the gate closed, then open.
        for (const bool letThrough : { false, true }) {
            SCOPED_TRACE(std::string(w.way) + (letThrough ? ", let through" : ", stopped"));
            open = letThrough;
            asked.clear();
            // sheetSave stays null until the sheet's way first runs, hence the check.
            for (m_item_counter* item : { save, filter, exit, sheetSave })
                if (item)
                    item->clicks = 0;
            m_item_counter* chosen = w.choose();
            QApplication::processEvents();
            // Exactly one question, to this frame's gate, whatever the outcome.
            EXPECT_EQ(asked, QStringList { w.name });
            EXPECT_EQ(chosen->clicks, letThrough ? 1 : 0);
        }
    }
}

} // namespace

#include "tst_menu.moc"
