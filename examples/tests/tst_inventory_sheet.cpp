// The supplies sheet as its users work in it, on SQLite and on PostgreSQL (while the test cluster
// runs): logged in through the real login, clicks on the grid's cells, keys to the focused widget
// and menu choices, then what the grid holds and what the database stores. Criteria saved for the
// window at a later login, a supply shown on two lot rows, and the checks of what is typed.
#include "examples/inventory/InventoryFlow.h"
#include "examples/tests/BusyWatch.h"
#include "examples/tests/InventoryInstallationTest.h"
#include "examples/tests/SheetUser.h"

#include "ancestor/u_cb.h"
#include "ancestor/u_cbox.h"
#include "sorvane/wr_filter.h"

#include "platform/gridview/GridModel.h"
#include "platform/object/MessageBox.h"
#include "platform/window/WindowOpen.h"

#include <QHeaderView>

namespace {

class InventorySheetTest : public InventoryInstallationTest {
protected:
    void TearDown() override
    {
        m_session.reset();
        InventoryInstallationTest::TearDown();
    }

    // Starts the application and logs the user in (a reset password changed on the way); the
    // supplies sheet is open and the frame active. Answers the frame.
    w_inventory_frame* logIn(const QString& user, const QString& password)
    {
        InventoryFlowSettings settings;
        settings.userId = user;
        settings.password = password;
        settings.pdfPath = m_dir.filePath(QStringLiteral("supplies.pdf"));
        m_session
            = std::make_unique<InventoryFlow>(settings, [this](const QString& line) { m_lines << line; });
        if (!m_session->runThrough(QStringLiteral("retrieve"))) {
            ADD_FAILURE() << m_lines.join(u'\n').toStdString();
            return nullptr;
        }
        w_inventory_frame* frame = m_session->frame();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        return frame;
    }

    // File > Log Out and Exit, a question to save answered No.
    void logOut(w_inventory_frame* frame)
    {
        rt::ScriptedMessageBoxes boxes { 2 };
        const SheetUser user(frame);
        user.choose(user.menu().m_logout_exit);
        EXPECT_FALSE(frame->isVisible());
        m_session.reset();
    }

    QString stored(const char* column, int supply)
    {
        QVariant v;
        sqlca.selectInto(
            QStringLiteral("SELECT %1 FROM supply WHERE supplykey = :key").arg(QLatin1String(column)),
            { supply }, { &v });
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }

    // The text the grid shows in a cell.
    static QString shown(const SheetUser& user, int row, const char* column)
    {
        const gridview::GridModel* model = user.grid().gridModel();
        return model->index(row - 1, model->sectionOf(QString::fromLatin1(column))).data().toString();
    }

    std::unique_ptr<InventoryFlow> m_session;
    QStringList m_lines;
};

// A filter and a sort saved for the window are replayed at every later login, whoever logs in:
// the sheet opens with its grid drawn and the rows its title counts, and what is typed goes to
// the cell the user sees. So too when only the sort is saved.
TEST_P(InventorySheetTest, SavedCriteriaOpenTheSheetWithItsGridShownAtEveryLogin)
{
    {
        InventoryFlowSettings settings;
        settings.userId = QStringLiteral("pharmacist");
        settings.password = QStringLiteral("Shelf-2026");
        InventoryFlow first(settings, [this](const QString& line) { m_lines << line; });
        // The filter "schedule 2" and the sort by expiry, both chosen in their dialogs and saved.
        ASSERT_TRUE(first.runThrough(QStringLiteral("sort"))) << m_lines.join(u'\n').toStdString();
        logOut(first.frame());
    }
    const auto drawn = [](const SheetUser& user, const QString& title, int rows) {
        u_dw& grid = user.grid();
        EXPECT_EQ(qobject_cast<w_sheet_anc*>(grid.parentWidget())->Title(), title);
        EXPECT_TRUE(grid.isVisible());
        EXPECT_TRUE(grid.updatesEnabled() && grid.viewport()->updatesEnabled()) << "the grid is not drawn";
        EXPECT_EQ(grid.gridModel()->rowCount(), rows);
    };
    const std::pair<const char*, const char*> logins[]
        = { { "pharmacist", "Shelf-2026" }, { "nurse", "Change-4me" }, { "pharmacist", "Shelf-2026" } };
    for (const auto& [name, password] : logins) {
        SCOPED_TRACE(name);
        w_inventory_frame* frame = logIn(QString::fromLatin1(name), QString::fromLatin1(password));
        ASSERT_NE(frame, nullptr);
        const SheetUser user(frame);
        drawn(user, QStringLiteral("Supplies and lots - 3 rows (filtered)"), 3);
        EXPECT_EQ(shown(user, 1, "lotnumber"), QStringLiteral("2403A")) << "sorted by expiry";
        // Typed into a cell the user sees, and shown there.
        user.click(7, "supplysize");
        user.type("2");
        user.key(Qt::Key_Return);
        EXPECT_EQ(shown(user, user.rowOf(7), "supplysize"), QStringLiteral("2"));
        EXPECT_EQ(user.grid().engine().ModifiedCount(), 1);
        logOut(frame);
    }
    EXPECT_EQ(stored("supplysize", 7), QStringLiteral("1")) << "nothing was saved";

    // The filter reset in its dialog and the saved one cleared: the sort alone is replayed.
    {
        w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
        ASSERT_NE(frame, nullptr);
        const SheetUser user(frame);
        rt::ScriptedMessageBoxes boxes { 1 }; // Yes: clear the saved filter
        rt::ScriptedResponseWindows script { [](rt::Window* w) {
            auto* dialog = qobject_cast<wr_filter*>(w);
            ASSERT_NE(dialog, nullptr);
            rt::trigger_event(dialog->cb_reset, "clicked");
            dialog->cbx_save->SetChecked(true);
            rt::trigger_event(dialog->cb_ok, "clicked");
        } };
        user.choose(user.menu().m_filter);
        ASSERT_EQ(boxes.asked().size(), 1);
        logOut(frame);
    }
    w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
    ASSERT_NE(frame, nullptr);
    drawn(SheetUser(frame), QStringLiteral("Supplies and lots - 9 rows"), 9);
}

// Supply 2 has the lots 2403A and 2511C, so it shows on two rows. What is typed into either row
// shows in both at once; one row carries the supply's changes while the other shows copies and
// keeps its values as read; the save stores what both rows show.
TEST_P(InventorySheetTest, ASupplyOnTwoLotRowsShowsEachEditInBothAndIsSavedAsShown)
{
    w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
    ASSERT_NE(frame, nullptr);
    const SheetUser user(frame);
    grid::DataGrid& g = user.grid().engine();
    const int first = user.rowOf(2);
    const int second = first + 1;
    ASSERT_EQ(g.GetItemString(first, u"lotnumber"), QStringLiteral("2403A"));
    ASSERT_EQ(g.GetItemString(second, u"lotnumber"), QStringLiteral("2511C"));
    const QString described = g.GetItemString(first, u"supplydescription").value_or(QString());

    const struct {
        int row;
        const char* column;
        const char* typed;
    } edits[] = {
        { first, "supplydescription", "Morphine A" },
        { second, "supplydescription", "Morphine B" },
        { second, "supplysize", "5" },
        { first, "deaschedule", "3" },
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.typed);
        user.clickRow(e.row, e.column);
        user.type(e.typed);
        user.key(Qt::Key_Return);
        EXPECT_EQ(shown(user, first, e.column), QString::fromLatin1(e.typed));
        EXPECT_EQ(shown(user, second, e.column), QString::fromLatin1(e.typed));
        EXPECT_EQ(g.ModifiedCount(), 1) << "one row carries the supply";
    }
    // The row edited last carries every change; the other one's copies are not changes, and its
    // values as read are the supply's.
    for (const char16_t* column : { u"supplydescription", u"supplysize", u"deaschedule" }) {
        EXPECT_EQ(g.GetItemStatus(first, g.columnNumber(column)), grid::Status::DataModified);
        EXPECT_EQ(g.GetItemStatus(second, g.columnNumber(column)), grid::Status::NotModified);
    }
    EXPECT_EQ(g.GetItemString(second, u"supplydescription", grid::Buffer::Primary, true), described);
    EXPECT_EQ(g.GetItemString(first, u"supplydescription", grid::Buffer::Primary, true), described);

    {
        rt::ScriptedMessageBoxes boxes;
        user.choose(user.menu().m_save);
        EXPECT_TRUE(boxes.asked().isEmpty());
    }
    EXPECT_EQ(stored("supplydescription", 2), QStringLiteral("Morphine B"));
    EXPECT_EQ(stored("supplysize", 2), QStringLiteral("5"));
    EXPECT_EQ(stored("deaschedule", 2), QStringLiteral("3"));
    EXPECT_EQ(g.ModifiedCount(), 0);
    for (const int row : { user.rowOf(2), user.rowOf(2) + 1 }) {
        EXPECT_EQ(shown(user, row, "supplydescription"), QStringLiteral("Morphine B"));
        EXPECT_EQ(shown(user, row, "deaschedule"), QStringLiteral("3"));
    }
}

// What is typed is checked as it is typed, by the rules of the sheet's grid definition: a schedule
// is empty or a whole number from 1 to 5 (a fraction is refused, not rounded), and the status line
// names the column and says why. A description left empty is not saved: the save names it.
TEST_P(InventorySheetTest, TypedValuesAreCheckedAsTheyAreTyped)
{
    w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
    ASSERT_NE(frame, nullptr);
    const SheetUser user(frame);
    grid::DataGrid& g = user.grid().engine();
    rt::ScriptedMessageBoxes unexpected;
    const QString rule = QStringLiteral("A schedule is empty or a whole number from 1 to 5.");
    const struct {
        const char* typed; // "" types a character and takes it back
        const char* held; // the schedule the grid holds afterwards
        QString said; // on the status line; "" when taken
    } cases[] = {
        { "99", "<null>", QStringLiteral(R"(Schedule: "99" was not taken. )") + rule },
        { "-1", "<null>", QStringLiteral(R"(Schedule: "-1" was not taken. )") + rule },
        { "0", "<null>", QStringLiteral(R"(Schedule: "0" was not taken. )") + rule },
        { "2.5", "<null>",
            QStringLiteral(R"(Schedule: "2.5" is not a whole number; the entry was not taken.)") },
        { "5", "5", QString() },
        { "", "<null>", QString() },
        { "4", "4", QString() },
    };
    const auto held = [&g, &user] {
        const rt::Value v = g.getItem(user.rowOf(3), u"deaschedule");
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        user.click(3, "deaschedule");
        if (*c.typed) {
            user.type(c.typed);
        } else {
            user.type("1");
            user.key(Qt::Key_Backspace);
        }
        user.key(Qt::Key_Tab);
        QApplication::processEvents(); // the reason is told once the focus has moved
        EXPECT_EQ(held(), QString::fromLatin1(c.held));
        if (c.said.isEmpty()) {
            EXPECT_FALSE(frame->microHelp().contains(QStringLiteral("not taken")))
                << frame->microHelp().toStdString();
        } else {
            EXPECT_EQ(frame->microHelp(), c.said);
        }
    }

    // An emptied description: the save says which value is missing and stores nothing.
    user.click(3, "supplydescription");
    user.type("x");
    user.key(Qt::Key_Backspace);
    user.key(Qt::Key_Return);
    {
        rt::ScriptedMessageBoxes boxes;
        user.choose(user.menu().m_save);
        ASSERT_EQ(boxes.asked().size(), 1);
        EXPECT_EQ(boxes.asked().at(0).text, QStringLiteral("Please enter a value for 'Description'."));
    }
    EXPECT_EQ(stored("supplydescription", 3), QStringLiteral("Amoxicillin 250 mg capsule"));
    EXPECT_EQ(stored("deaschedule", 3), QStringLiteral("<null>"));
    EXPECT_EQ(g.ModifiedCount(), 1);

    // Given a description, the save stores the row as the grid shows it.
    user.click(3, "supplydescription");
    user.type("Amoxicillin 500 mg capsule");
    user.key(Qt::Key_Return);
    user.choose(user.menu().m_save);
    EXPECT_EQ(stored("supplydescription", 3), QStringLiteral("Amoxicillin 500 mg capsule"));
    EXPECT_EQ(stored("deaschedule", 3), QStringLiteral("4"));
    EXPECT_TRUE(unexpected.asked().isEmpty());
}

// A cell takes what its column holds, as it is typed or pasted and before any database sees it:
// a description longer than the 60 characters of its column is refused (left with Tab, or saved at
// once) and the status line names the column and its length; a text pasted from a spreadsheet or a
// mail is stored on one line, as its cell showed it; a schedule pasted with blanks and a line break
// around it is the number. The database stores what the grid holds.
TEST_P(InventorySheetTest, ACellTakesWhatItsColumnHoldsOnOneLine)
{
    w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
    ASSERT_NE(frame, nullptr);
    const SheetUser user(frame);
    grid::DataGrid& g = user.grid().engine();
    rt::ScriptedMessageBoxes unexpected;
    const QString described = stored("supplydescription", 3);
    const QString tooLong = QStringLiteral(
        "Description: the entry of %1 characters was not taken. The column holds at most 60.");
    const QByteArray words = QByteArrayLiteral("Amoxicillin 250 mg capsule, blister pack ").repeated(3);

    // 86 characters typed and the cell left with Tab.
    user.click(3, "supplydescription");
    user.type(words.left(86).constData());
    user.key(Qt::Key_Tab);
    QApplication::processEvents(); // the reason is told once the focus has moved
    EXPECT_EQ(frame->microHelp(), tooLong.arg(86));
    EXPECT_EQ(g.GetItemString(user.rowOf(3), u"supplydescription"), described);
    // 120 pasted (more than the server's column holds too) and File > Save chosen at once: the
    // save stops at the refused entry, without a word from the database.
    user.click(3, "supplydescription");
    user.paste(QString::fromLatin1(words.left(120)));
    user.choose(user.menu().m_save);
    EXPECT_EQ(frame->microHelp(), tooLong.arg(120));
    EXPECT_EQ(g.ModifiedCount(), 0);
    EXPECT_EQ(stored("supplydescription", 3), described);

    // Cells of a spreadsheet row, or a mail's lines, on the one line of a description.
    user.click(3, "supplydescription");
    user.paste(QStringLiteral("Saline flush 0.9%\t10 mL\nSecond line"));
    user.key(Qt::Key_Return);
    EXPECT_EQ(shown(user, user.rowOf(3), "supplydescription"),
        QStringLiteral("Saline flush 0.9% 10 mL Second line"));
    // A schedule copied with the line break a copied cell ends with.
    user.click(3, "deaschedule");
    user.paste(QStringLiteral(" 3 \r\n"));
    user.key(Qt::Key_Return);
    EXPECT_FALSE(frame->microHelp().contains(QStringLiteral("not taken")))
        << frame->microHelp().toStdString();
    user.choose(user.menu().m_save);
    EXPECT_EQ(stored("supplydescription", 3), QStringLiteral("Saline flush 0.9% 10 mL Second line"));
    EXPECT_EQ(stored("deaschedule", 3), QStringLiteral("3"));
    EXPECT_EQ(g.ModifiedCount(), 0);
    EXPECT_TRUE(unexpected.asked().isEmpty());
}

// A value that the database refuses (here checks of the supply's size that the grid does not
// know) is the user's data: File > Save stores nothing of the save, opens no error window, and a
// message names the supply, the column where the database's text names it, and says to change the
// value; the status line says the same, and the refused row is the current one (at the refused
// value, where the database names its column). Changed, the save stores everything.
TEST_P(InventorySheetTest, AValueTheDatabaseRefusesIsToldAsTheUsersData)
{
    // Two checks: one named after its column, as the server names a column's check itself.
    sql::Transaction owner;
    m_db->configure(owner);
    ASSERT_TRUE(owner.connect());
    ASSERT_TRUE(owner.runScript(GetParam() == sqltest::Kind::Postgres
            ? QStringLiteral("ALTER TABLE supply ADD CONSTRAINT supply_supplysize_check CHECK (supplysize "
                             "<> '0'), ADD CONSTRAINT size_known CHECK (supplysize <> '00')")
            : QStringLiteral( // SQLite adds a check to a table only by making the table again
                "PRAGMA foreign_keys = OFF; BEGIN; CREATE TABLE supply_checked (supplykey INTEGER "
                "PRIMARY KEY, supplydescription TEXT, supplysize TEXT CONSTRAINT supply_supplysize_check "
                "CHECK (supplysize <> '0') CONSTRAINT size_known CHECK (supplysize <> '00'), deaschedule "
                "INTEGER, customerdefinedclasskey INTEGER REFERENCES customerdefinedclass); INSERT INTO "
                "supply_checked SELECT * FROM supply; DROP TABLE supply; ALTER TABLE supply_checked "
                "RENAME TO supply; COMMIT; PRAGMA foreign_keys = ON")))
        << owner.SQLErrText.toStdString();
    ASSERT_TRUE(owner.commit());
    owner.disconnect();

    const struct {
        const char* typed;
        const char* said; // how the message names the value
        const char* rule; // the database's name for the check, in its reason
        const char* current; // the grid's column afterwards: the value named, else the last one typed
    } cases[] = { { "0", "the Size of", "supply_supplysize_check", "supplysize" },
        { "00", "a value of", "size_known", "supplydescription" } };
    w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
    ASSERT_NE(frame, nullptr);
    const SheetUser user(frame);
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString description = QStringLiteral("Amoxicillin edit %1").arg(++round);
        user.enter(4, "supplysize", c.typed);
        user.enter(3, "supplydescription", description.toLatin1().constData());
        const QString told = user.saveToldInABox();
        EXPECT_TRUE(told.startsWith(QStringLiteral("The database refused %1 Supply 4 (Heparin 5000 units/mL "
                                                   "injection), so none of your changes were saved.")
                                        .arg(QLatin1String(c.said))))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String(c.rule))) << "the database's reason: " << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral("change the value and save again."))) << told.toStdString();
        const QString status = QString::fromLatin1(c.said).startsWith(u"the")
            ? QStringLiteral("The Size of Supply 4 was refused; change it and save again.")
            : QStringLiteral("A value of Supply 4 was refused; change it and save again.");
        EXPECT_EQ(frame->microHelp(), status);
        EXPECT_NE(stored("supplydescription", 3), description) << "nothing of the save is stored";
        EXPECT_EQ(user.grid().engine().ModifiedCount(), 2) << "the changes stay";
        EXPECT_EQ(user.grid().GetRow(), user.rowOf(4));
        EXPECT_EQ(user.grid().GetColumnName(), QLatin1String(c.current));

        user.enter(4, "supplysize", "2");
        {
            rt::ScriptedMessageBoxes boxes;
            user.choose(user.menu().m_save);
            EXPECT_TRUE(boxes.asked().isEmpty());
        }
        EXPECT_EQ(stored("supplydescription", 3), description);
        EXPECT_EQ(stored("supplysize", 4), QStringLiteral("2"));
    }
}

SQLTEST_BACKENDS(InventorySheetTest);

// Another workstation holds what a save needs for a change of its own (a second session that has
// changed supply 4 and not committed; on SQLite it holds the whole file). File > Save waits no
// longer than the installation's lock wait, under the busy pointer, its menu gone and the window
// painted: then it stores nothing, and a message names the supply the save stopped at and says to
// try again. Once the other workstation is done, the same save stores everything.
class InventorySheetHeldTest : public InventorySheetTest {
protected:
    InventorySheetHeldTest() { m_moreDbParm = QStringLiteral("lock_wait=0.5"); }
};

TEST_P(InventorySheetHeldTest, ASaveOfASupplyAnotherWorkstationHoldsSaysSoAndSavesLater)
{
    w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
    ASSERT_NE(frame, nullptr);
    const SheetUser user(frame);
    user.enter(3, "supplysize", "25");
    user.enter(4, "supplydescription", "Heparin edit");

    sql::Transaction other;
    m_db->configure(other);
    ASSERT_TRUE(other.connect());
    ASSERT_TRUE(
        other.execute(QStringLiteral("UPDATE supply SET supplysize = supplysize WHERE supplykey = 4")));
    // The server holds the row; the file is held as a whole, so the save stops at its first row.
    const bool server = GetParam() == sqltest::Kind::Postgres;
    const QString held = server ? QStringLiteral("Supply 4 (Heparin 5000 units/mL injection)")
                                : QStringLiteral("Supply 3 (Amoxicillin 250 mg capsule)");
    {
        const BusyWatch busy(frame);
        EXPECT_EQ(user.saveToldInABox(),
            held
                + QStringLiteral(" is held by another workstation that is saving changes of its own, so none "
                                 "of your changes were saved.\r\n\r\nYour changes are still shown: try "
                                 "again in a moment, with File > Save."));
        EXPECT_TRUE(busy.paintedBusy()) << "the window is painted under the busy pointer while it waits";
        // Where the menu was open lies the grid's header, which asks for no painting of its own.
        EXPECT_TRUE(busy.paintedBusy(user.grid().horizontalHeader()->viewport()));
        EXPECT_FALSE(busy.menuOpenWhilePaintedBusy()) << "the File menu is gone before the wait";
    }
    EXPECT_TRUE(
        frame->microHelp().endsWith(QStringLiteral("your changes were not saved. Try again in a moment.")))
        << frame->microHelp().toStdString();
    EXPECT_EQ(stored("supplysize", 3), QStringLiteral("1")) << "nothing of the save is stored";
    EXPECT_EQ(user.grid().engine().ModifiedCount(), 2) << "the changes stay";

    ASSERT_TRUE(other.rollback());
    {
        rt::ScriptedMessageBoxes boxes;
        user.choose(user.menu().m_save);
        EXPECT_TRUE(boxes.asked().isEmpty());
    }
    EXPECT_EQ(stored("supplysize", 3), QStringLiteral("25"));
    EXPECT_EQ(stored("supplydescription", 4), QStringLiteral("Heparin edit"));
    EXPECT_EQ(user.grid().engine().ModifiedCount(), 0);
}

// Data > Refresh while another workstation holds the supply table for work of its own (LOCK TABLE)
// longer than the installation's lock wait: the read is told as such, not as a system error. No
// error window opens; a message says what is held, that nothing is wrong with this workstation, that
// the rows shown are kept, and to try again; the rows stay; the failure is in the error log. Once the
// other workstation is done, Refresh reads the rows again.
TEST_P(InventorySheetHeldTest, ARefreshOfSuppliesAnotherWorkstationHoldsSaysSoAndKeepsTheRows)
{
    if (GetParam() != sqltest::Kind::Postgres)
        GTEST_SKIP() << "SQLite's readers never wait for a writer (WAL)";
    w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
    ASSERT_NE(frame, nullptr);
    const SheetUser user(frame);
    sql::Transaction other;
    m_db->configure(other);
    ASSERT_TRUE(other.connect());
    ASSERT_TRUE(other.execute(QStringLiteral("LOCK TABLE supply IN ACCESS EXCLUSIVE MODE")));
    {
        rt::ScriptedMessageBoxes boxes { 1 };
        rt::ScriptedResponseWindows windows;
        user.choose(user.menu().m_refresh);
        EXPECT_TRUE(windows.opened().isEmpty()) << windows.opened().join(u' ').toStdString();
        EXPECT_EQ(boxes.askedTexts(),
            QStringList(
                { "The supplies and lots could not be read: another workstation holds them for a change "
                  "of its own, longer than this workstation waits. Nothing is wrong with this "
                  "workstation, and the rows shown are kept.\r\n\r\nTry again in a moment." }));
    }
    EXPECT_EQ(user.grid().engine().RowCount(), 9) << "the rows stay";
    EXPECT_EQ(frame->microHelp(), QStringLiteral("Retrieving supplies and lots failed."));
    ASSERT_TRUE(other.rollback());
    QVariant logged;
    ASSERT_TRUE(other.selectInto(QStringLiteral("SELECT count(*) FROM errorlog WHERE errorcodeparm LIKE "
                                                "'Error while retrieving rows.;%lock timeout%'"),
        {}, { &logged }));
    EXPECT_EQ(logged.toInt(), 1);

    rt::ScriptedMessageBoxes none;
    user.choose(user.menu().m_refresh);
    EXPECT_TRUE(none.asked().isEmpty());
    EXPECT_EQ(frame->supplies()->retrieved(), 9);
}

SQLTEST_BACKENDS(InventorySheetHeldTest);

} // namespace
