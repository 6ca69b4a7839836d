// An entry that the grid keeps in its cell (a name too long for its column, one typed with a control
// character) and the commands of the frame's menus, on a small sheet of items on SQLite and on
// PostgreSQL (while the throwaway cluster runs): every command, chosen in the menu bar as the user
// does, says that it waits for that entry, naming itself as its menu shows it, and does not run; the
// entry stays in its cell as typed, and nothing is stored. Another sheet that takes the focus while
// the entry waits leaves it in its cell.
#include "ancestor/EntryWait.h"
#include "ancestor/tests/ItemsSheet.h"
#include "ancestor/w_frame_anc.h"
#include "util/globals.h"
#include "util/tests/UtilTestFixture.h"

#include "platform/core/QuotedText.h"
#include "platform/gridview/GridModel.h"
#include "platform/object/Events.h"
#include "platform/object/MessageBox.h"
#include "platform/window/Menu.h"
#include "platform/window/WindowOpen.h"
#include "testsupport/TypingUser.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <functional>

namespace {

// A command of the test's menu: records that it ran, then does its work.
class m_wait_command : public rt::MenuItem {
    Q_OBJECT
public:
    m_wait_command(rt::MenuItem* parent, const char* text, QStringList& ran, std::function<void()> work)
        : rt::MenuItem(parent, QString::fromLatin1(text).remove(u'&').remove(u'.'), QString::fromLatin1(text))
        , m_ran(ran)
        , m_work(std::move(work))
    {
    }
    void clicked() override
    {
        m_ran << commandName();
        m_work();
    }

private:
    QStringList& m_ran;
    std::function<void()> m_work;
};

class EntryWaitTest : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        w_items::createTable();
        if (HasFatalFailure())
            return;
        frame = new w_frame_anc(nullptr, QString());
        buildMenu();
        frame->resize(900, 600);
        frame->show();
        g_frame = frame;
        sheet = new w_items;
        sheet->SetTitle(QStringLiteral("Items"));
        sheet->Resize(600, 400);
        sheet->dw_anc->setGeometry(10, 10, 560, 300);
        ASSERT_EQ(rt::OpenSheet(sheet, frame), 1);
        sheet->dw_anc->gridSave().setCommands(
            QStringLiteral("File > Save"), QStringLiteral("Data > Refresh"));
        rt::processPostedEvents();
        ASSERT_TRUE(activate(frame));
    }
    void TearDown() override
    {
        g_frame = nullptr;
        if (frame) {
            for (QMdiSubWindow* sub : frame->clientArea()->subWindowList())
                delete sub;
            frame->hide();
            delete frame;
        }
        rt::discardPostedEvents();
        UtilTest::TearDown();
    }

    // The menus of an application: each command would apply the entry or take the focus from it.
    void buildMenu()
    {
        auto* menu = new rt::MenuItem(nullptr, QStringLiteral("m_wait"));
        auto* file = new rt::MenuItem(menu, QStringLiteral("m_file"), QStringLiteral("&File"));
        auto* data = new rt::MenuItem(menu, QStringLiteral("m_data"), QStringLiteral("&Data"));
        auto* help = new rt::MenuItem(menu, QStringLiteral("m_help"), QStringLiteral("&Help"));
        commands = {
            new m_wait_command(file, "&Save", ran, [this] { sheet->ue_save(); }),
            new m_wait_command(file, "&Close", ran, [this] { rt::Close(sheet); }),
            // What the filter dialog does with a filter that leaves item 2 out.
            new m_wait_command(data, "&Filter...", ran,
                [this] {
                    grid().SetFilter(QStringLiteral("itemkey <> 2"));
                    grid().Filter();
                }),
            new m_wait_command(data, "&Refresh", ran, [this] { (void)grid().Retrieve(); }),
            // As the scanner window opens: another sheet, which takes the focus.
            new m_wait_command(data, "S&canner Interface...", ran, [this] { openOtherSheet(); }),
            new m_wait_command(help, "&About...", ran, [] {}),
        };
        frame->SetMenu(menu);
    }
    void openOtherSheet()
    {
        other = new rt::Window;
        other->SetTitle(QStringLiteral("Scanner"));
        rt::OpenSheet(other, frame);
        auto* sub = qobject_cast<QMdiSubWindow*>(other->placementWidget());
        frame->clientArea()->setActiveSubWindow(sub);
    }

    grid::DataGrid& grid() const { return sheet->dw_anc->engine(); }
    QString entry() const
    {
        const auto* field = qobject_cast<const QLineEdit*>(sheet->dw_anc->currentEditor());
        return field && field->isVisible() ? field->text() : QStringLiteral("<no entry>");
    }
    // A click on the item's cell, F2, Ctrl+A, the text, Return.
    void enter(int item, const char* column, const QString& text) const
    {
        u_dw* g = sheet->dw_anc;
        const int section = g->gridModel()->sectionOf(QString::fromLatin1(column));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
            QPoint(g->columnViewportPosition(section) + 4, g->rowViewportPosition(item - 1) + 4));
        QTest::keyClick(focused(), Qt::Key_F2);
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        typeWithInputMethod(text);
        QTest::keyClick(focused(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // The command chosen in the menu bar: the boxes it showed.
    QStringList choose(rt::MenuItem* command) const
    {
        rt::ScriptedMessageBoxes boxes;
        QApplication::processEvents();
        auto* top = qobject_cast<rt::MenuItem*>(command->parent());
        QMenuBar* bar = frame->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        EXPECT_TRUE(QTest::qWaitFor([top] { return top->subMenu()->isVisible(); }));
        QTest::mouseClick(
            top->subMenu(), Qt::LeftButton, {}, top->subMenu()->actionGeometry(command).center());
        rt::processPostedEvents();
        QApplication::processEvents();
        // The frame is active again once the menu has gone, its focus where it was (a desktop's
        // window manager does that; the offscreen platform does not).
        EXPECT_TRUE(activate(frame));
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }));
        return boxes.askedTexts();
    }

    QString stored(const char* column, int item)
    {
        QVariant v;
        EXPECT_TRUE(sqlca.selectInto(
            QStringLiteral("SELECT %1 FROM t_save_items WHERE itemkey = ?").arg(QLatin1String(column)),
            { item }, { &v }));
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }

    w_frame_anc* frame = nullptr;
    w_items* sheet = nullptr;
    rt::Window* other = nullptr;
    QList<rt::MenuItem*> commands;
    QStringList ran;
};

// Every command, for an entry too long and for one holding a control character, with and without a
// change taken before: it waits, named as its menu shows it, says what to do with the entry (shorten
// it; take out the control character it names where it sits) and what was not done ("not even the
// changes made before" only when there are some), and does not run.
TEST_P(EntryWaitTest, EveryCommandOfTheMenusWaitsForAnEntryKeptInItsCell)
{
    const struct {
        const char* kind;
        QString typed;
        QString putRight;
    } entries[] = {
        { "too long", QStringLiteral("Stainless bolts"), QStringLiteral("Shorten it") },
        { "a control character", QStringLiteral("Bo\u001Blts"),
            QStringLiteral("It holds U+001B (control character ESC) after \"") + rt::isolated(u"Bo")
                + QStringLiteral("\", which a cell does not take: take it out") },
    };
    // What a command did not do, with no change made before and with one.
    const auto notDone = [](const QString& command, bool changes) {
        if (command == u"File > Save")
            return changes ? QStringLiteral("Nothing was saved meanwhile, not even the changes made before.")
                           : QStringLiteral("Nothing was saved meanwhile.");
        if (command == u"Data > Refresh")
            return changes
                ? QStringLiteral("Nothing was read meanwhile: the rows and your changes stay as they are.")
                : QStringLiteral("Nothing was read meanwhile: the rows stay as they are.");
        return QStringLiteral("Nothing was done meanwhile.");
    };
    for (const bool changes : { false, true }) {
        if (changes)
            enter(3, "qty", QStringLiteral("4"));
        for (const auto& e : entries) {
            enter(2, "name", e.typed);
            ASSERT_EQ(entry(), e.typed);
            for (rt::MenuItem* command : commands) {
                const QString name = command->commandName();
                SCOPED_TRACE(name.toStdString() + ", " + e.kind + (changes ? ", a change before" : ""));
                ran.clear();
                EXPECT_EQ(choose(command),
                    QStringList {
                        QStringLiteral("%1 waits for the Name being typed for Item 2 (%2): the entry was "
                                       "not taken, and it stays in its cell.\r\n\r\n%3, or give it up "
                                       "with Escape (what the cell held before shows again), then try "
                                       "again. %4")
                            .arg(name, rt::isolated(u"Bolts"), e.putRight, notDone(name, changes)) });
                EXPECT_TRUE(ran.isEmpty()) << ran.join(u',').toStdString();
                EXPECT_EQ(entry(), e.typed);
                EXPECT_EQ(focused(), sheet->dw_anc->currentEditor());
                EXPECT_EQ(grid().RowCount(), 3) << "no filter hides the row";
                EXPECT_EQ(grid().ModifiedCount(), changes ? 1 : 0);
                EXPECT_EQ(stored("name", 2), QStringLiteral("Bolts"));
                EXPECT_EQ(stored("qty", 3), QStringLiteral("0"));
            }
            QTest::keyClick(focused(), Qt::Key_Escape);
            ASSERT_EQ(entry(), QStringLiteral("<no entry>"));
        }
    }
    // Given up, the commands run: File > Save stores the change taken before.
    ran.clear();
    EXPECT_EQ(choose(commands.front()), QStringList());
    EXPECT_EQ(ran, QStringList { QStringLiteral("File > Save") });
    EXPECT_EQ(stored("qty", 3), QStringLiteral("4"));
}

// The entry waits while another sheet holds the focus (the scanner window, opened as the scanner
// opens it): once, without a fight for the focus, the entry in its cell as typed. File > Save, chosen
// then, waits for it, and the entry has the focus again.
TEST_P(EntryWaitTest, AnotherSheetTakesTheFocusOnceAndTheEntryWaits)
{
    enter(2, "name", QStringLiteral("Stainless bolts"));
    ASSERT_EQ(entry(), QStringLiteral("Stainless bolts"));
    int focusChanges = 0;
    QObject::connect(qApp, &QApplication::focusChanged, frame, [&] {
        // A fight for the focus is ended here, so that the test shows it rather than hang on it.
        if (++focusChanges > 100 && other)
            qobject_cast<QMdiSubWindow*>(other->placementWidget())->hide();
    });
    openOtherSheet();
    QApplication::processEvents();
    EXPECT_LE(focusChanges, 2);
    const QWidget* otherSheet = other->placementWidget();
    EXPECT_TRUE(
        otherSheet->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == otherSheet)
        << "the other sheet has the focus, not "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    EXPECT_EQ(entry(), QStringLiteral("Stainless bolts"));

    ran.clear();
    const QStringList told = choose(commands.front());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(
        told.front().startsWith(QStringLiteral("File > Save waits for the Name being typed for Item 2")))
        << told.front().toStdString();
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(entry(), QStringLiteral("Stainless bolts"));
    EXPECT_EQ(focused(), sheet->dw_anc->currentEditor());
    EXPECT_EQ(stored("name", 2), QStringLiteral("Bolts"));
}

} // namespace

SQLTEST_BACKENDS(EntryWaitTest);

#include "tst_entry_wait.moc"
