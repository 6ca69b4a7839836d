// The supplies sheet as its users work in it, on SQLite and on PostgreSQL (while the test cluster
// runs): logged in through the real login, clicks on the grid's cells, keys to the focused widget
// and menu choices, then what the grid holds and what the database stores. Criteria saved for the
// window at a later login, a supply shown on two lot rows, the checks of what is typed, and, on
// PostgreSQL, a save whose COMMIT lost its answer.
#include "examples/inventory/InventoryFlow.h"
#include "examples/tests/BusyWatch.h"
#include "examples/tests/InventoryInstallationTest.h"
#include "examples/tests/SheetUser.h"

#include "ancestor/scanner/scanner_globals.h"
#include "ancestor/u_cb.h"
#include "ancestor/u_cbox.h"
#include "sorvane/wr_filter.h"

#include "platform/core/QuotedText.h"
#include "platform/gridview/GridModel.h"
#include "platform/object/MessageBox.h"
#include "platform/sql/CommitOutcome.h"
#include "platform/sql/tests/CommitStall.h"
#include "platform/window/WindowOpen.h"
#include "testsupport/PdfText.h"
#include "testsupport/StoppedProcess.h"
#include "testsupport/TypingUser.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>

#include <map>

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
// names the column and says why. A description left empty, or of blanks only, is not saved: the save
// names it.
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
        { "99", "<null>", QStringLiteral("Schedule: \"\u206899\u2069\" was not taken. ") + rule },
        { "-1", "<null>", QStringLiteral("Schedule: \"\u2068-1\u2069\" was not taken. ") + rule },
        { "0", "<null>", QStringLiteral("Schedule: \"\u20680\u2069\" was not taken. ") + rule },
        { "2.5", "<null>",
            QStringLiteral("Schedule: \"\u20682.5\u2069\" is not a whole number; the entry was not taken.") },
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

    // An emptied description, or one of blanks only (no name to see): the save says which value is
    // missing and stores nothing.
    for (const char* typed : { "", "   " }) {
        SCOPED_TRACE(std::string("description \"") + typed + '"');
        user.click(3, "supplydescription");
        if (*typed) {
            user.type(typed);
        } else {
            user.type("x");
            user.key(Qt::Key_Backspace);
        }
        user.key(Qt::Key_Return);
        rt::ScriptedMessageBoxes boxes;
        user.choose(user.menu().m_save);
        ASSERT_EQ(boxes.asked().size(), 1);
        EXPECT_EQ(boxes.asked().at(0).text, QStringLiteral("Please enter a value for 'Description'."));
        EXPECT_EQ(stored("supplydescription", 3), QStringLiteral("Amoxicillin 250 mg capsule"));
        EXPECT_EQ(stored("deaschedule", 3), QStringLiteral("<null>"));
        EXPECT_EQ(g.ModifiedCount(), 1);
    }

    // Given a description, the save stores the row as the grid shows it.
    user.click(3, "supplydescription");
    user.type("Amoxicillin 500 mg capsule");
    user.key(Qt::Key_Return);
    user.choose(user.menu().m_save);
    EXPECT_EQ(stored("supplydescription", 3), QStringLiteral("Amoxicillin 500 mg capsule"));
    EXPECT_EQ(stored("deaschedule", 3), QStringLiteral("4"));
    EXPECT_TRUE(unexpected.asked().isEmpty());
}

// A description longer than the 60 characters of its column, typed or pasted, is not taken and
// not thrown away either: it stays in its cell, where the status line says how long it is and what
// the column holds. Shortened, it is taken; Escape gives it up and shows the old text. A save
// meanwhile stops at it, without a word from the database, and stores nothing.
TEST_P(InventorySheetTest, AnEntryTooLongForItsColumnStaysInItsCellToBeShortened)
{
    w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
    ASSERT_NE(frame, nullptr);
    const SheetUser user(frame);
    grid::DataGrid& g = user.grid().engine();
    rt::ScriptedMessageBoxes unexpected;
    const QString tooLong
        = QStringLiteral("Description: the entry of %1 characters was not taken. The column "
                         "holds at most 60: shorten it, or press Escape to keep the old text.");
    const QString words = QStringLiteral("Amoxicillin 250 mg capsule, blister pack ").repeated(3);
    const auto entry = [&user] {
        const auto* field = qobject_cast<const QLineEdit*>(user.grid().currentEditor());
        return field && field->isVisible() ? field->text() : QStringLiteral("<no entry>");
    };

    // 86 characters typed, then Return: they stay; 27 taken back, the other 59 are taken.
    user.click(3, "supplydescription");
    user.type(words.left(86).toLatin1().constData());
    user.key(Qt::Key_Return);
    QApplication::processEvents(); // the reason is told once the key is handled
    EXPECT_EQ(entry(), words.left(86));
    EXPECT_EQ(frame->microHelp(), tooLong.arg(86));
    EXPECT_EQ(g.ModifiedCount(), 0);
    for (int i = 0; i < 27; ++i)
        user.key(Qt::Key_Backspace);
    user.key(Qt::Key_Return);
    EXPECT_EQ(entry(), QStringLiteral("<no entry>"));
    EXPECT_EQ(g.GetItemString(user.rowOf(3), u"supplydescription"), words.left(59));

    // 120 pasted, then File > Save: the save stops at the entry, which stays, and says that it
    // waits for it; Escape gives it up.
    user.click(4, "supplydescription");
    user.paste(words.left(120));
    {
        rt::ScriptedMessageBoxes waits;
        user.choose(user.menu().m_save);
        EXPECT_EQ(waits.asked().size(), 1);
    }
    EXPECT_EQ(frame->microHelp(), tooLong.arg(120));
    EXPECT_EQ(entry(), words.left(120));
    EXPECT_EQ(stored("supplydescription", 3), QStringLiteral("Amoxicillin 250 mg capsule"));
    user.key(Qt::Key_Escape);
    EXPECT_EQ(entry(), QStringLiteral("<no entry>"));
    EXPECT_EQ(
        shown(user, user.rowOf(4), "supplydescription"), QStringLiteral("Heparin 5000 units/mL injection"));

    user.choose(user.menu().m_save);
    EXPECT_EQ(stored("supplydescription", 3), words.left(59));
    EXPECT_EQ(stored("supplydescription", 4), QStringLiteral("Heparin 5000 units/mL injection"));
    EXPECT_EQ(g.ModifiedCount(), 0);
    EXPECT_TRUE(unexpected.asked().isEmpty());
}

// A text copied from a spreadsheet or a mail ends in a line break, and may bring blanks around it:
// pasted, those go before the length is counted, so 60 characters so copied fit the description
// and none is stored with a blank at its end; tabs and line breaks inside it are blanks of its one
// line. The blanks a user types around a description are kept (this grid does not trim typed
// text). A schedule pasted with blanks and a line break around it is the number.
TEST_P(InventorySheetTest, APastedTextIsTakenWithoutTheBlanksAndLineBreaksAtItsEnds)
{
    w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
    ASSERT_NE(frame, nullptr);
    const SheetUser user(frame);
    rt::ScriptedMessageBoxes unexpected;
    const QString sixty = QStringLiteral("Sodium chloride 0.9% flush syringe 10 mL, pack of 30 prefill");
    const struct {
        int supply;
        const char* column;
        bool pasted; // else typed
        QString entered;
        QString stored;
    } cases[] = {
        { 3, "supplydescription", true, sixty + u'\n', sixty },
        { 4, "supplydescription", true, QStringLiteral(" Heparin flush 10 units/mL \r\n"),
            QStringLiteral("Heparin flush 10 units/mL") },
        { 5, "supplydescription", true, QStringLiteral("Saline flush 0.9%\t10 mL\nSecond line\n"),
            QStringLiteral("Saline flush 0.9% 10 mL Second line") },
        { 6, "supplydescription", false, QStringLiteral(" Ondansetron 4 mg "),
            QStringLiteral(" Ondansetron 4 mg ") },
        { 7, "deaschedule", true, QStringLiteral(" 3 \r\n"), QStringLiteral("3") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered.toStdString());
        user.click(c.supply, c.column);
        if (c.pasted)
            user.paste(c.entered);
        else
            user.type(c.entered.toLatin1().constData());
        user.key(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(frame->microHelp().contains(QStringLiteral("not taken")))
            << frame->microHelp().toStdString();
        EXPECT_EQ(shown(user, user.rowOf(c.supply), c.column), c.stored);
    }
    user.choose(user.menu().m_save);
    EXPECT_EQ(user.grid().engine().ModifiedCount(), 0);
    for (const auto& c : cases)
        EXPECT_EQ(stored(c.column, c.supply), c.stored);
    EXPECT_TRUE(unexpected.asked().isEmpty());
}

// The status line tells of a refusal only while it holds: an entry taken after a refused one, or
// after a save the database refused, puts the column's help back, also in the cell it was told in.
TEST_P(InventorySheetTest, AnEntryTakenClearsARefusalFromTheStatusLine)
{
    w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
    ASSERT_NE(frame, nullptr);
    const SheetUser user(frame);
    rt::ScriptedMessageBoxes unexpected;

    // A schedule refused, then one taken in the same cell.
    user.enter(3, "deaschedule", "9");
    QApplication::processEvents();
    EXPECT_TRUE(frame->microHelp().startsWith(QStringLiteral("Schedule: \"\u20689\u2069\" was not taken.")))
        << frame->microHelp().toStdString();
    user.type("4");
    user.key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(frame->microHelp(), QStringLiteral("Schedule"));

    // A save refused: another workstation changed supply 4 after the sheet read it.
    sql::Transaction other;
    m_db->configure(other);
    ASSERT_TRUE(other.connect());
    ASSERT_TRUE(other.execute(QStringLiteral("UPDATE supply SET supplysize = '2' WHERE supplykey = 4")));
    ASSERT_TRUE(other.commit());
    other.disconnect();
    user.enter(4, "supplydescription", "Heparin edit");
    EXPECT_TRUE(user.saveToldInABox().startsWith(
        QStringLiteral("Supply 4 (%1) was changed").arg(rt::isolated(u"Heparin 5000 units/mL injection"))));
    EXPECT_EQ(frame->microHelp(),
        QStringLiteral("Supply 4 was changed by another user; your changes were not saved."));
    user.enter(4, "supplydescription", "Heparin flush");
    QApplication::processEvents();
    EXPECT_EQ(frame->microHelp(), QStringLiteral("Description"));
    EXPECT_TRUE(unexpected.asked().isEmpty());
}

// A value that the database refuses (here checks of the supply's size that the grid does not
// know) is the user's data: File > Save stores nothing of the save, opens no error window, and a
// message names the supply, the column the database names, and says to change the value; the
// status line says the same, and the refused row is the current one (at the refused value, where
// the database names its column). Changed, the save stores everything.
TEST_P(InventorySheetTest, AValueTheDatabaseRefusesIsToldAsTheUsersData)
{
    // Two checks: one named after its column, as the server names a column's check itself, and one
    // named otherwise. The server names the one column of either; SQLite names a check only, and its
    // words name the column of the first alone.
    const bool server = GetParam() == sqltest::Kind::Postgres;
    sql::Transaction owner;
    m_db->configure(owner);
    ASSERT_TRUE(owner.connect());
    ASSERT_TRUE(owner.runScript(server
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
        { "00", server ? "the Size of" : "a value of", "size_known",
            server ? "supplysize" : "supplydescription" } };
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
        EXPECT_TRUE(told.startsWith(
            QStringLiteral("The database refused %1 Supply 4 (%2), so none of your changes were saved.")
                .arg(QLatin1String(c.said), rt::isolated(u"Heparin 5000 units/mL injection"))))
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

// A description too long for its column (supply 1's: F2, Ctrl+A, 63 characters, Return): the grid
// keeps it in its cell. Every command of the frame's menus then says in a message that it waits for
// that entry, naming itself as its menu shows it, the supply and the column, and what it did not do,
// and does not run: no window opens (the filter dialog, where a filter would hide the row; the
// scanner window; the information windows), nothing is stored, not even a change taken before in
// another row, the user stays logged in, and the entry stays in its cell as typed. So too the
// frame's close box (Alt+F4), named by what it does: closing the window. Given up with Escape, File
// > Save stores that change.
TEST_P(InventorySheetTest, EveryCommandWaitsForAnEntryKeptInItsCellAndSaysSo)
{
    w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
    ASSERT_NE(frame, nullptr);
    const SheetUser user(frame);
    const QString typed = QStringLiteral("Acetaminophen 500 mg tablet, ").repeated(3).left(63);
    const auto entry = [&user] {
        const auto* field = qobject_cast<const QLineEdit*>(user.grid().currentEditor());
        return field && field->isVisible() ? field->text() : QStringLiteral("<no entry>");
    };
    user.enter(5, "supplysize", "20");
    user.click(1, "supplydescription");
    user.key(Qt::Key_F2);
    user.key(Qt::Key_A, Qt::ControlModifier);
    user.type(typed.toLatin1().constData());
    user.key(Qt::Key_Return);
    ASSERT_EQ(entry(), typed);
    const auto waits = [](const QString& command, const char* notDone) {
        return QStringLiteral("%1 waits for the Description being typed for Supply 1 (%2): the entry was not "
                              "taken, and it stays in its cell.\r\n\r\nShorten it, or give it up with Escape "
                              "(what the cell held before shows again), then try again. %3")
            .arg(command, rt::isolated(u"Acetaminophen 500 mg tablet"), QLatin1String(notDone));
    };
    const auto stays = [&] {
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(entry(), typed);
        EXPECT_EQ(user.grid().engine().RowCount(), 9) << "no filter hides the row";
        EXPECT_EQ(user.grid().engine().ModifiedCount(), 1);
        EXPECT_EQ(stored("supplysize", 5), QStringLiteral("10"));
        EXPECT_EQ(stored("supplydescription", 1), QStringLiteral("Acetaminophen 500 mg tablet"));
    };
    // What each command would not have done, by its name; any other: nothing.
    const std::map<QString, const char*> notDone {
        { QStringLiteral("File > Save"), "Nothing was saved meanwhile, not even the changes made before." },
        { QStringLiteral("Data > Refresh"),
            "Nothing was read meanwhile: the rows and your changes stay as they are." },
    };
    // Every command the menus offer, chosen as the user does.
    QList<rt::MenuItem*> commands;
    for (rt::MenuItem* top : user.menu().Item())
        for (rt::MenuItem* item : top->Item())
            if (top->Visible() && top->Enabled() && item->Visible() && item->Enabled())
                commands << item;
    ASSERT_GE(commands.size(), 11);
    for (rt::MenuItem* command : commands) {
        const QString name = command->commandName();
        SCOPED_TRACE(name.toStdString());
        rt::ScriptedMessageBoxes boxes;
        // The filter dialog, would it open, shows only supply 2.
        rt::ScriptedResponseWindows windows { [](rt::Window* w) {
            if (auto* dialog = qobject_cast<wr_filter*>(w)) {
                grid::DataGrid& criteria = dialog->dw_anc->engine();
                while (criteria.RowCount() > 0)
                    criteria.DeleteRow(1);
                const int row = criteria.InsertRow(0);
                criteria.SetItem(row, u"column", rt::Value::fromString(QStringLiteral("supplykey")));
                criteria.SetItem(row, u"oper", rt::Value::fromString(QStringLiteral("=")));
                criteria.SetItem(row, u"value", rt::Value::fromString(QStringLiteral("2")));
                rt::trigger_event(dialog->cb_ok, "clicked");
            }
        } };
        user.choose(command);
        const auto words = notDone.find(name);
        EXPECT_EQ(boxes.askedTexts(),
            QStringList {
                waits(name, words == notDone.end() ? "Nothing was done meanwhile." : words->second) });
        EXPECT_TRUE(windows.opened().isEmpty()) << windows.opened().join(u' ').toStdString();
        EXPECT_EQ(g_scanner_window, nullptr);
        stays();
    }
    {
        SCOPED_TRACE("the close box");
        rt::ScriptedMessageBoxes boxes;
        frame->QWidget::close(); // what the window manager sends for the close box and for Alt+F4
        rt::processPostedEvents();
        EXPECT_EQ(boxes.askedTexts(),
            QStringList { waits(QStringLiteral("Closing the window"), "The window was not closed.") });
        stays();
    }
    user.key(Qt::Key_Escape);
    rt::ScriptedMessageBoxes none;
    user.choose(user.menu().m_save);
    EXPECT_TRUE(none.asked().isEmpty());
    EXPECT_EQ(stored("supplysize", 5), QStringLiteral("20"));
    EXPECT_EQ(stored("supplydescription", 1), QStringLiteral("Acetaminophen 500 mg tablet"));
}

// An entry that leaves an empty schedule empty (a blank typed, or only characters that draw
// nothing) changes nothing: neither the item nor its row counts as changed, and Data > Refresh
// reads the rows again without asking to save.
TEST_P(InventorySheetTest, AnEntryThatLeavesAnEmptyScheduleEmptyChangesNothing)
{
    w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
    ASSERT_NE(frame, nullptr);
    const SheetUser user(frame);
    const grid::DataGrid& engine = user.grid().engine();
    const int column = engine.columnNumber(u"deaschedule");
    for (const QString& entered :
        { QStringLiteral(" "), QStringLiteral("  \u200B"), QStringLiteral("\u3164 ") }) {
        SCOPED_TRACE(entered.toStdString());
        rt::ScriptedMessageBoxes none;
        user.click(3, "deaschedule");
        user.key(Qt::Key_F2);
        typeWithInputMethod(entered);
        user.key(Qt::Key_Return);
        const int row = user.rowOf(3);
        EXPECT_TRUE(engine.getItem(row, column).isNull());
        EXPECT_EQ(engine.GetItemStatus(row, column), grid::Status::NotModified);
        EXPECT_EQ(engine.GetItemStatus(row, 0), grid::Status::NotModified);
        EXPECT_TRUE(none.asked().isEmpty());
    }
    rt::ScriptedMessageBoxes none;
    user.choose(user.menu().m_refresh);
    EXPECT_EQ(none.askedTexts(), QStringList());
    EXPECT_EQ(engine.RowCount(), 9);
}

SQLTEST_BACKENDS(InventorySheetTest);

// What a description takes: control characters and the bidirectional embedding, override and
// isolate controls do not enter it (a paste comes without them, an entry typed with them is refused
// and stays in its cell, naming them); a description of nothing but invisible characters is as
// missing as an empty one; the joiners inside words stay. A description that another program
// stored with such characters shows and prints them as what they are.
class InventorySheetCharactersTest : public InventorySheetTest {
protected:
    static QString entry(const SheetUser& user)
    {
        const auto* field = qobject_cast<const QLineEdit*>(user.grid().currentEditor());
        return field && field->isVisible() ? field->text() : QStringLiteral("<no entry>");
    }
};

TEST_P(InventorySheetCharactersTest, ControlCharactersDoNotEnterADescription)
{
    w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
    ASSERT_NE(frame, nullptr);
    const SheetUser user(frame);
    rt::ScriptedMessageBoxes unexpected;
    const QString override = QStringLiteral("Heparin 10 \u202ELm/stinu 0005");
    const QString keepOld
        = QStringLiteral(", which a cell does not take: take it out, or press Escape to keep "
                         "the old text.");
    const QString overridePlaced
        = QStringLiteral("U+202E (right-to-left override) after \"") + rt::isolated(u"Heparin 10 ") + u'"';
    const QString sohPlaced
        = QStringLiteral("U+0001 (control character SOH) after \"") + rt::isolated(u"3") + u'"';
    const struct {
        int supply;
        const char* column;
        bool pasted; // else typed
        QString entered;
        QString stored; // "" when refused: the supply keeps what it holds
        QString said; // on the status line when refused
        QString placed = {}; // the control characters named where they sit, when refused
    } cases[] = {
        { 4, "supplydescription", true, override, QStringLiteral("Heparin 10 Lm/stinu 0005"), QString() },
        { 3, "supplydescription", false, override, QString(),
            QStringLiteral("Description: the entry holds ") + overridePlaced + keepOld, overridePlaced },
        { 5, "supplydescription", true, QStringLiteral("Ctl\u0001A\u001B[31mred\u007Fdel"),
            QStringLiteral("CtlA[31mreddel"), QString() },
        { 6, "supplydescription", true,
            QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 4 mg"),
            QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 4 mg"), QString() },
        { 7, "supplydescription", false, QStringLiteral("\u0915\u094D\u200D\u0937 5 mg"),
            QStringLiteral("\u0915\u094D\u200D\u0937 5 mg"), QString() },
        { 8, "supplydescription", true, QStringLiteral("Saline flush\t10 mL\r\n"),
            QStringLiteral("Saline flush 10 mL"), QString() },
        { 7, "deaschedule", false, QStringLiteral("3\u0001"), QString(),
            QStringLiteral("Schedule: the entry holds ") + sohPlaced + keepOld, sohPlaced },
        { 8, "deaschedule", true, QStringLiteral("\u202E4\r\n"), QStringLiteral("4"), QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered.toStdString());
        user.click(c.supply, c.column);
        const QString before = stored(c.column, c.supply);
        if (c.pasted) {
            user.paste(c.entered);
        } else {
            user.key(Qt::Key_F2);
            typeWithInputMethod(c.entered);
        }
        user.key(Qt::Key_Return);
        QApplication::processEvents(); // the reason is told once the key is handled
        if (c.said.isEmpty()) {
            EXPECT_EQ(entry(user), QStringLiteral("<no entry>"));
            EXPECT_EQ(shown(user, user.rowOf(c.supply), c.column), c.stored);
        } else {
            EXPECT_EQ(frame->microHelp(), c.said);
            EXPECT_EQ(entry(user), c.entered) << "the entry stays to be put right";
            // File > Save waits for it, and says to take it out (not to shorten it).
            {
                rt::ScriptedMessageBoxes waits;
                user.choose(user.menu().m_save);
                ASSERT_EQ(waits.askedTexts().size(), 1);
                const QString said = waits.askedTexts().constFirst();
                EXPECT_TRUE(said.contains(QStringLiteral("\r\n\r\nIt holds ") + c.placed
                    + QStringLiteral(", which a cell does not take: take it out, or give it up with Escape")))
                    << said.toStdString();
                EXPECT_EQ(entry(user), c.entered);
            }
            user.key(Qt::Key_Escape);
            EXPECT_EQ(shown(user, user.rowOf(c.supply), c.column), before);
        }
    }
    user.choose(user.menu().m_save);
    EXPECT_EQ(user.grid().engine().ModifiedCount(), 0);
    for (const auto& c : cases) {
        if (c.said.isEmpty()) {
            EXPECT_EQ(stored(c.column, c.supply), c.stored);
        }
    }
    EXPECT_EQ(stored("supplydescription", 3), QStringLiteral("Amoxicillin 250 mg capsule"));
    EXPECT_EQ(stored("deaschedule", 7), QStringLiteral("2"));
    EXPECT_TRUE(unexpected.asked().isEmpty());
}

// A zero-width space alone, pasted or typed, shows no description, nor do the fillers drawn as
// blanks (Hangul's, the braille pattern of no dots): the save names it as missing, as it names an
// empty one, and stores nothing.
TEST_P(InventorySheetCharactersTest, ADescriptionOfInvisibleCharactersIsMissing)
{
    w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
    ASSERT_NE(frame, nullptr);
    const SheetUser user(frame);
    const struct {
        bool pasted; // else typed
        QString entered;
    } cases[] = {
        { true, QStringLiteral("\u200B\r\n") },
        { false, QStringLiteral("\u200B \u2060") },
        { false, QStringLiteral("\u3164\u2800") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entered.toStdString());
        user.click(3, "supplydescription");
        if (c.pasted) {
            user.paste(c.entered);
        } else {
            user.key(Qt::Key_F2);
            typeWithInputMethod(c.entered);
        }
        user.key(Qt::Key_Return);
        rt::ScriptedMessageBoxes boxes;
        user.choose(user.menu().m_save);
        ASSERT_EQ(boxes.asked().size(), 1);
        EXPECT_EQ(boxes.asked().at(0).text, QStringLiteral("Please enter a value for 'Description'."));
        EXPECT_EQ(stored("supplydescription", 3), QStringLiteral("Amoxicillin 250 mg capsule"));
    }
}

// Stored by another program, a description holds a right-to-left override and an escape, another
// the line breaks that are drawn as empty boxes (VT, NEL): the cell and the printout show them by
// their abbreviations, in the order they are stored, not a text in another order than the database
// holds.
TEST_P(InventorySheetCharactersTest, ADescriptionStoredWithControlsShowsAndPrintsAsStored)
{
    sql::Transaction other;
    m_db->configure(other);
    ASSERT_TRUE(other.connect());
    ASSERT_TRUE(other.execute(QStringLiteral("UPDATE supply SET supplydescription = :d WHERE supplykey = 4"),
        { QStringLiteral("Heparin 10 \u202ELm/stinu 0005") }));
    ASSERT_TRUE(other.execute(QStringLiteral("UPDATE supply SET supplydescription = :d WHERE supplykey = 5"),
        { QStringLiteral("Insulin \u001B[31mred") }));
    ASSERT_TRUE(other.execute(QStringLiteral("UPDATE supply SET supplydescription = :d WHERE supplykey = 6"),
        { QStringLiteral("Gauze\u000B5 cm\u0085sterile") }));
    ASSERT_TRUE(other.commit());
    other.disconnect();

    w_inventory_frame* frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
    ASSERT_NE(frame, nullptr);
    const SheetUser user(frame);
    EXPECT_EQ(
        shown(user, user.rowOf(4), "supplydescription"), QStringLiteral("Heparin 10 <RLO>Lm/stinu 0005"));
    EXPECT_EQ(shown(user, user.rowOf(5), "supplydescription"), QStringLiteral("Insulin <ESC>[31mred"));
    EXPECT_EQ(shown(user, user.rowOf(6), "supplydescription"), QStringLiteral("Gauze<VT>5 cm<NEL>sterile"));

    const QString pdf = m_dir.filePath(QStringLiteral("stored.pdf"));
    qputenv("QUORVANTA_PRINT_PDF", QFile::encodeName(pdf));
    rt::ScriptedMessageBoxes boxes;
    user.choose(user.menu().m_print);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString printed = testsupport::pdfText(pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("Heparin 10 <RLO>Lm/stinu 0005"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("5000 units/mL"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Insulin <ESC>[31mred"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Gauze<VT>5 cm<NEL>sterile"))) << printed.toStdString();
}

SQLTEST_BACKENDS(InventorySheetCharactersTest);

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
    // The server holds the row, named; the file is held as a whole, whichever row the save met first.
    const QString told = GetParam() == sqltest::Kind::Postgres
        ? QStringLiteral("Supply 4 (%1) is held by another workstation that is saving changes of its own")
              .arg(rt::isolated(u"Heparin 5000 units/mL injection"))
        : QStringLiteral("Another workstation is saving changes of its own and holds what this save needs");
    {
        const BusyWatch busy(frame);
        EXPECT_EQ(user.saveToldInABox(),
            told
                + QStringLiteral(", so none of your changes were saved.\r\n\r\nYour changes are still "
                                 "shown: try again in a moment, with File > Save."));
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

// A save whose COMMIT lost its answer (PostgreSQL). A deferred trigger on the supply table holds
// the COMMIT (it waits for an advisory lock the test holds, without the connection's lock wait,
// which is shorter than its answer wait), the workstation's own server process
// is stopped there, and the installation's short answer wait gives the answer up after a few
// seconds. What became of the save is decided in the step between the give-up and the question the
// program asks: the process goes on and carries the COMMIT out, or is terminated first, or stays
// stopped for now.
class InventorySheetLostCommitTest : public InventorySheetTest {
protected:
    InventorySheetLostCommitTest() { m_moreDbParm = QStringLiteral("answer_wait=1"); }

    void SetUp() override
    {
        InventorySheetTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QString error;
        ASSERT_TRUE(sqltest::CommitStall::install(*m_db, QStringLiteral("supply"), error))
            << error.toStdString();
    }

    static qint64 sessionPid()
    {
        QVariant pid;
        EXPECT_TRUE(sqlca.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, { &pid }))
            << sqlca.SQLErrText.toStdString();
        return pid.toLongLong();
    }

    // Entries of the error log whose message is like `pattern`.
    long logged(const QString& pattern)
    {
        sql::Transaction t;
        m_db->configure(t);
        QVariant n;
        EXPECT_TRUE(t.connect()
            && t.selectInto(QStringLiteral("SELECT count(*) FROM errorlog WHERE errorcodeparm LIKE ?"),
                { pattern }, { &n }))
            << t.SQLErrText.toStdString();
        return n.toLongLong();
    }

    // Holds the COMMITs of the session `pid` (sqltest::CommitStall) and stops its process in the
    // first. The process goes on however the test ends.
    class CommitStall {
    public:
        CommitStall(const sqltest::TestDatabase& db, qint64 pid)
            : m_stall(db, pid,
                [this, pid] { m_stopped = std::make_unique<testsupport::StoppedProcess>(pid_t(pid)); })
        {
        }
        ~CommitStall()
        {
            m_stall.release();
            resume();
        }
        // True once the process was stopped in the COMMIT.
        bool stopped() { return m_stall.held() && m_stopped && m_stopped->stopped(); }
        // The lock goes: the COMMIT goes on as soon as the process runs.
        void release() { EXPECT_TRUE(m_stall.release()); }
        void terminate() { EXPECT_TRUE(m_stall.terminate()); }
        void resume()
        {
            m_stall.held();
            m_stopped.reset();
        }
        // The process goes on; then the server is waited for until its transaction has ended.
        bool resumeAndSettle()
        {
            resume();
            return m_stall.settled();
        }

    private:
        std::unique_ptr<testsupport::StoppedProcess> m_stopped;
        sqltest::CommitStall m_stall;
    };

    // The pharmacist logs in; the supplies sheet is open.
    void openSheet()
    {
        frame = logIn(QStringLiteral("pharmacist"), QStringLiteral("Shelf-2026"));
        ASSERT_NE(frame, nullptr);
        user = std::make_unique<SheetUser>(frame);
    }
    grid::DataGrid& grid() const { return user->grid().engine(); }
    // A menu choice: the texts of the message boxes it showed (answered with `answers`).
    QStringList choose(rt::MenuItem* item, std::initializer_list<int> answers = {})
    {
        rt::ScriptedMessageBoxes boxes(answers);
        statusWhileUp.clear();
        boxes.whileUp([this](const rt::MessageBoxRequest&) { statusWhileUp << frame->microHelp(); });
        user->choose(item);
        return boxes.askedTexts();
    }
    // File > Save with its COMMIT held and the session's process stopped there; `decide` runs once
    // the answer was given up, before the program asks what became of the save. The message boxes'
    // texts.
    QStringList saveStalled(CommitStall& stall, const std::function<void()>& decide)
    {
        bool given = false;
        const sql::CommitAnswerLostStep step([&] {
            given = true;
            EXPECT_TRUE(stall.stopped()) << "stopped in the COMMIT";
            decide();
        });
        const QStringList told = choose(user->menu().m_save);
        EXPECT_TRUE(given) << "the answer was given up";
        return told;
    }

    w_inventory_frame* frame = nullptr;
    std::unique_ptr<SheetUser> user;
    QStringList statusWhileUp; // the status line while each box of the last choice was up

    static constexpr const char* kSavedText
        = "Your changes were saved.\r\n\r\nThe connection to the database was lost before the database "
          "confirmed the save; asked again, it confirmed it. The connection has been re-established.";
    // Which answer keeps the changes, while what became of them is not known.
    static constexpr const char* kKeepAdvice
        = "Your changes are still shown. To keep them, save again in a moment, with File > Save: that first "
          "finds out what became of them. If Data > Refresh asks whether to save your changes, Yes does the "
          "same; No shows what the database holds and drops the changes shown, whether or not it stored "
          "them.";
    static constexpr const char* kEarlierSavedText = "Your earlier changes were saved: asked again, the "
                                                     "database confirmed that it stored them. What you "
                                                     "changed since was saved now as well.";
    static inline const QString kNotKnownText
        = QStringLiteral("The connection to the database was lost before the database could say whether it "
                         "saved your changes, so it is not yet known whether they were saved. The connection "
                         "has been re-established.\r\n\r\n")
        + QLatin1String(kKeepAdvice);
    static inline const QString kStillNotKnownText
        = QStringLiteral(
              "It is still not known whether your earlier changes were saved: the database has not "
              "finished with them yet, or cannot be asked. Nothing was saved now.\r\n\r\n")
        + QLatin1String(kKeepAdvice);
    static constexpr const char* kNotKnownStatus
        = "It is not yet known whether your changes were saved; they are still shown.";
};

// Decided at once: carried out, the save is done and says so; ended first, it is not saved, as
// when any connection is lost (and the error log says that the database did not store it), and
// the same save later stores it.
TEST_P(InventorySheetLostCommitTest, ASaveWhoseCommitLostItsAnswerIsToldWhatBecameOfIt)
{
    ASSERT_NO_FATAL_FAILURE(openSheet());
    const struct {
        const char* what;
        qint64 supply;
        bool terminated;
        QStringList boxes;
        const char* status;
        const char* stored;
    } cases[] = {
        // Saved, the sheet reads its rows again (on the connection re-established): "Ready".
        { "carried out", 2, false, { kSavedText }, "Ready", "5" },
        { "ended first", 4, true,
            { "The database connection was lost and re-established. Please retry the action." },
            "Your changes were not saved: the connection to the database was lost and is back. They are "
            "still shown; save them again.",
            "1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        user->enter(c.supply, "supplysize", "5");
        CommitStall stall(*m_db, sessionPid());
        EXPECT_EQ(saveStalled(stall,
                      [&] {
                          if (c.terminated)
                              stall.terminate();
                          else
                              stall.release();
                          EXPECT_TRUE(stall.resumeAndSettle());
                      }),
            c.boxes);
        EXPECT_EQ(frame->microHelp(), QString::fromLatin1(c.status));
        EXPECT_EQ(stored("supplysize", int(c.supply)), QString::fromLatin1(c.stored));
        EXPECT_EQ(grid().ModifiedCount(), c.terminated ? 1 : 0);
        EXPECT_EQ(grid().GetItemStatus(user->rowOf(c.supply), 0),
            c.terminated ? grid::Status::DataModified : grid::Status::NotModified);
        EXPECT_TRUE(sqlca.isConnected());
    }
    EXPECT_EQ(logged(QStringLiteral(
                  "Error committing after update of supply table.%did not store the transaction%")),
        1);
    // The same save again, the database answering: stored.
    EXPECT_EQ(choose(user->menu().m_save), QStringList());
    EXPECT_EQ(stored("supplysize", 4), QStringLiteral("5"));
    EXPECT_EQ(grid().ModifiedCount(), 0);
}

// Not known yet: the process stays stopped. The user is told so (the status line says it while
// the box is up) and the changes stay; a save while the server is still at it says so again and
// writes nothing. Then the process goes on and carries the COMMIT out, or is terminated, and more
// is typed meanwhile (on the supply's other lot row where it has one): the next save asks first,
// and stores what was typed since as its own, never taking its earlier save for another user's
// change; carried out, it says once that the earlier changes were saved.
TEST_P(InventorySheetLostCommitTest, ASaveNotKnownYetIsAskedAboutAgainBeforeTheNextOne)
{
    ASSERT_NO_FATAL_FAILURE(openSheet());
    const struct {
        const char* what;
        qint64 supply;
        int laterRow; // after the supply's first row
        bool terminated;
        QStringList told; // by the save after the end
    } cases[] = {
        { "carried out meanwhile", 2, 1, false, { kEarlierSavedText } },
        { "ended meanwhile", 4, 0, true, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString size = stored("supplysize", int(c.supply));
        user->enter(c.supply, "supplysize", "7");
        CommitStall stall(*m_db, sessionPid());
        EXPECT_EQ(saveStalled(stall, [] {}), QStringList { kNotKnownText });
        EXPECT_EQ(statusWhileUp, QStringList { kNotKnownStatus });
        EXPECT_EQ(frame->microHelp(), QString::fromLatin1(kNotKnownStatus));
        EXPECT_EQ(grid().ModifiedCount(), 1) << "the changes stay";
        EXPECT_EQ(stored("supplysize", int(c.supply)), size);
        EXPECT_EQ(choose(user->menu().m_save), QStringList { kStillNotKnownText });
        EXPECT_EQ(frame->microHelp(), QString::fromLatin1(kNotKnownStatus));
        EXPECT_EQ(grid().ModifiedCount(), 1);

        user->clickRow(user->rowOf(c.supply) + c.laterRow, "supplydescription");
        user->type("Typed later");
        user->key(Qt::Key_Return);
        if (c.terminated)
            stall.terminate();
        stall.release();
        ASSERT_TRUE(stall.resumeAndSettle());
        EXPECT_EQ(choose(user->menu().m_save), c.told);
        EXPECT_EQ(stored("supplysize", int(c.supply)), QStringLiteral("7"));
        EXPECT_EQ(stored("supplydescription", int(c.supply)), QStringLiteral("Typed later"));
        EXPECT_EQ(grid().ModifiedCount(), 0);
    }
}

// Not known yet, and ended while the user reads the rows again (Data > Refresh, its question
// answered No): the read asks first, the rows it reads show what became of the save, and the
// status line says it once they are shown; the title loses its note.
TEST_P(InventorySheetLostCommitTest, ASaveEndedWhenTheRowsAreReadAgainIsSaidOnce)
{
    ASSERT_NO_FATAL_FAILURE(openSheet());
    const w_supplies* sheet = frame->supplies();
    const struct {
        const char* what;
        qint64 supply;
        bool terminated;
        const char* shown; // the size the rows read show
        const char* status;
    } cases[] = {
        { "carried out", 2, false, "7", "Your earlier changes were saved; the rows shown hold them." },
        { "ended", 4, true, "1",
            "Your earlier changes were not saved; the rows shown are what the database holds." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        user->enter(c.supply, "supplysize", "7");
        CommitStall stall(*m_db, sessionPid());
        EXPECT_EQ(saveStalled(stall, [] {}), QStringList { kNotKnownText });
        if (c.terminated)
            stall.terminate();
        stall.release();
        ASSERT_TRUE(stall.resumeAndSettle());
        EXPECT_EQ(choose(user->menu().m_refresh, { 2 }), QStringList { "Do you want to save changes?" });
        EXPECT_EQ(grid().ModifiedCount(), 0);
        EXPECT_EQ(grid().GetItemString(user->rowOf(c.supply), u"supplysize"), QString::fromLatin1(c.shown));
        EXPECT_EQ(frame->microHelp(), QString::fromLatin1(c.status));
        EXPECT_EQ(sheet->Title(), QStringLiteral("Supplies and lots - 9 rows"));
        EXPECT_EQ(choose(user->menu().m_refresh), QStringList());
        EXPECT_EQ(frame->microHelp(), QStringLiteral("Ready")) << "said once";
    }
}

// Not known yet, and the user reads the rows again meanwhile (Data > Refresh, its question answered
// No: the changes dropped). While the outcome is open the sheet says so, in its title and on its
// status line, not "Ready". The rows read cannot show the earlier save should it be stored later.
// Stored later: every save says that the rows shown are not current and stores nothing, until the
// rows are read again, and never takes its own earlier changes for another user's; Data > Refresh
// then shows them, and the next save stores.
TEST_P(InventorySheetLostCommitTest, ASaveStoredAfterTheRowsWereReadAgainSaysTheRowsAreNotCurrent)
{
    ASSERT_NO_FATAL_FAILURE(openSheet());
    const w_supplies* sheet = frame->supplies();
    const QString rows = QStringLiteral("Supplies and lots - 9 rows");
    const QString open = rows + QStringLiteral(" - whether your last save was stored is not known yet");
    user->enter(2, "supplysize", "7");
    CommitStall stall(*m_db, sessionPid());
    EXPECT_EQ(saveStalled(stall, [] {}), QStringList { kNotKnownText });
    EXPECT_EQ(sheet->Title(), open);
    // No: the changes are dropped.
    EXPECT_EQ(choose(user->menu().m_refresh, { 2 }), QStringList { "Do you want to save changes?" });
    EXPECT_EQ(grid().ModifiedCount(), 0);
    EXPECT_EQ(grid().GetItemString(user->rowOf(2), u"supplysize"), QStringLiteral("1.5")) << "stored then";
    EXPECT_EQ(sheet->Title(), open);
    EXPECT_EQ(frame->microHelp(), QStringLiteral("It is not yet known whether your last save was stored."));
    stall.release();
    ASSERT_TRUE(stall.resumeAndSettle());

    user->enter(2, "supplydescription", "Morphine later");
    for (const char* save : { "first", "again" }) {
        SCOPED_TRACE(save);
        EXPECT_EQ(choose(user->menu().m_save),
            QStringList {
                "Your earlier changes were saved, after this window read the rows it shows, so those "
                "rows are not current. Nothing was saved now.\r\n\r\nData > Refresh shows what is "
                "stored now. When it asks whether to save your changes, answer No: what you changed "
                "since is dropped then, to be changed again on the rows it shows." });
        EXPECT_EQ(frame->microHelp(), QStringLiteral("The rows shown are not current; nothing was saved."));
        EXPECT_EQ(sheet->Title(), rows + QStringLiteral(" - the rows shown are older than your last save"));
        EXPECT_EQ(stored("supplysize", 2), QStringLiteral("7"));
        EXPECT_EQ(stored("supplydescription", 2), QStringLiteral("Morphine 2 mg/mL injection"));
        EXPECT_EQ(grid().ModifiedCount(), 1) << "what was typed stays on the screen";
    }
    choose(user->menu().m_refresh, { 2 });
    EXPECT_EQ(grid().GetItemString(user->rowOf(2), u"supplysize"), QStringLiteral("7"));
    EXPECT_EQ(sheet->Title(), rows);
    user->enter(2, "supplydescription", "Morphine later");
    EXPECT_EQ(choose(user->menu().m_save), QStringList());
    EXPECT_EQ(stored("supplydescription", 2), QStringLiteral("Morphine later"));
}

INSTANTIATE_TEST_SUITE_P(Postgres, InventorySheetLostCommitTest, ::testing::Values(sqltest::Kind::Postgres),
    [](const auto& p) { return std::string(sqltest::kindName(p.param)); });

} // namespace
