// The save step of a grid (GridSave) on a small sheet of items, on SQLite and on PostgreSQL (while
// the throwaway cluster runs), as a window made from the framework saves it: the sheet gives only
// the name of a row. Keys are typed into the focused cell; message boxes and the error window are
// answered through their seams. Each outcome: what is stored, what stays on the screen, what the
// user is told in the box and on the status line, and that no error window opens for the user's
// data. Then the connection the save knows lost, and an entry the grid keeps in its cell.
#include "ancestor/tests/ItemsSheet.h"

namespace {

class GridSaveTest : public ItemsSheetTest { };

// Every outcome of a save of item 2 (and of item 1's name, changed before): what the database
// holds after it, what stays on the screen, and what the user is told.
TEST_P(GridSaveTest, EachOutcomeIsToldOnceAndKeepsOrStoresTheChanges)
{
    using O = GridSave::Outcome;
    const QString notSaved = QStringLiteral(", so none of your changes were saved.");
    const QString tryAgain
        = QStringLiteral("\r\n\r\nYour changes are still shown: try again in a moment, with Save.");
    struct Case {
        const char* name;
        bool postgresOnly;
        QString before; // another workstation's change, committed before the save; "" none
        QString held; // another workstation's change, held during the save; "" none
        const char* column; // item 2's column typed into, and what
        const char* typed;
        O outcome;
        QString told; // the box begins so; "" no box
        QString status;
    };
    const Case cases[] = {
        { "saved", false, {}, {}, "name", "Rivets", O::Saved, {}, QStringLiteral("Ready") },
        { "another user's change", false, QStringLiteral("UPDATE t_save_items SET qty = 9 WHERE itemkey = 2"),
            {}, "name", "Rivets", O::Refused,
            QStringLiteral("Item 2 (%1) was changed or removed by another user after this window read it")
                    .arg(kBolts)
                + notSaved
                + QStringLiteral(
                    "\r\n\r\nYour changes are still shown. Refresh shows what is stored now: answer "
                    "No when it asks to save your changes (they are dropped then), or Cancel to keep "
                    "them on the screen."),
            QStringLiteral("Item 2 was changed by another user; your changes were not saved.") },
        { "a value refused", false, {}, {}, "qty", "-1", O::Refused,
            QStringLiteral("The database refused the Quantity of Item 2 (%1)").arg(kBolts)
                + notSaved.chopped(1) + QStringLiteral(". It said: "),
            QStringLiteral("The Quantity of Item 2 was refused; change it and save again.") },
        // The server names the rule's one column; SQLite names the rule only, whose name names none.
        { "a value refused by a rule named otherwise", false, {}, {}, "name", "None", O::Refused,
            (postgres() ? QStringLiteral("The database refused the Name of Item 2 (%1)")
                        : QStringLiteral("The database refused a value of Item 2 (%1)"))
                    .arg(kBolts)
                + notSaved.chopped(1) + QStringLiteral(". It said: "),
            postgres() ? QStringLiteral("The Name of Item 2 was refused; change it and save again.")
                       : QStringLiteral("A value of Item 2 was refused; change it and save again.") },
        // Checked at the COMMIT: the changes as a whole are refused, as the user's data.
        { "a key refused at the COMMIT", false, {}, {}, "binkey", "7", O::Refused,
            QStringLiteral("The database refused your changes as it was storing them, so none of them were "
                           "saved. It said: "),
            QStringLiteral("The database refused your changes; change what it names and save again.") },
        { "a rule raised at the COMMIT", true,
            QStringLiteral(
                "CREATE FUNCTION t_save_limit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.qty > "
                "100 "
                "THEN RAISE EXCEPTION 'A bin holds at most 100'; END IF; RETURN NULL; END $$;"
                "CREATE CONSTRAINT TRIGGER t_save_limit AFTER UPDATE ON t_save_items DEFERRABLE INITIALLY "
                "DEFERRED FOR EACH ROW EXECUTE FUNCTION t_save_limit()"),
            {}, "qty", "500", O::Refused,
            QStringLiteral("The database refused your changes as it was storing them, so none of them were "
                           "saved. It said: "),
            QStringLiteral("The database refused your changes; change what it names and save again.") },
        { "a row held by another workstation", true, {},
            QStringLiteral("UPDATE t_save_items SET qty = qty WHERE itemkey = 2"), "name", "Rivets",
            O::Refused,
            QStringLiteral("Item 2 (%1) is held by another workstation that is saving changes of its own")
                    .arg(kBolts)
                + notSaved + tryAgain,
            QStringLiteral("Item 2 is held by another workstation; your changes were not saved. Try again in "
                           "a moment.") },
        // The embedded database's file is held as a whole, whichever row the save meets first.
        { "the database held by another workstation", false, {},
            QStringLiteral("UPDATE t_save_bins SET binkey = binkey"), "name", "Rivets", O::Busy,
            QStringLiteral("Another workstation is saving changes of its own and holds what this save needs")
                + notSaved + tryAgain,
            QStringLiteral(
                "Another workstation holds what this save needs; your changes were not saved. Try again "
                "in a moment.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.postgresOnly && !postgres()) || (postgres() && c.outcome == O::Busy))
            continue;
        ASSERT_TRUE(
            sqlca.execute(QStringLiteral("UPDATE t_save_items SET name = CASE itemkey WHEN 1 THEN "
                                         "'Gauze' WHEN 2 THEN 'Bolts' ELSE 'Tape' END, qty = itemkey")));
        ASSERT_TRUE(sqlca.commit());
        ASSERT_EQ(grid().Retrieve(), 3);
        if (!c.before.isEmpty()) {
            sql::Transaction other;
            m_db->configure(other);
            ASSERT_TRUE(other.connect() && other.runScript(c.before) && other.commit())
                << other.SQLErrText.toStdString();
        }
        const QString itemOne = stored("name", 1);
        const QString before = stored(c.column, 2);
        enter(1, "name", QStringLiteral("Lint"));
        enter(2, c.column, QString::fromLatin1(c.typed));
        ASSERT_EQ(grid().ModifiedCount(), 2);
        ErrorWindowStandIn::opened.clear();
        QStringList told;
        {
            std::optional<sqltest::HeldByAnotherWorkstation> held;
            if (!c.held.isEmpty()) {
                held.emplace(*m_db, c.held);
                ASSERT_TRUE(held->holds());
            }
            told = save();
        }
        EXPECT_EQ(sheet->outcome, c.outcome) << told.join(u'\n').toStdString();
        EXPECT_TRUE(ErrorWindowStandIn::opened.empty()) << "no error window for the user's data";
        if (c.told.isEmpty()) {
            EXPECT_EQ(told, QStringList());
        } else {
            ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
            EXPECT_TRUE(told[0].startsWith(c.told)) << told[0].toStdString();
        }
        EXPECT_EQ(frame.microHelp(), c.status);
        if (c.outcome == O::Saved) {
            EXPECT_EQ(stored("name", 1), QStringLiteral("Lint"));
            EXPECT_EQ(stored(c.column, 2), QString::fromLatin1(c.typed));
            EXPECT_EQ(grid().ModifiedCount(), 0);
        } else {
            EXPECT_EQ(stored("name", 1), itemOne) << "nothing of the save is stored";
            EXPECT_EQ(stored(c.column, 2), before);
            EXPECT_EQ(grid().ModifiedCount(), 2) << "the changes stay on the screen";
        }
    }
}

// The connection is lost and the check cannot re-establish it (the database does not answer): the
// save stores nothing and says so, with nothing to save as well (it re-establishes the connection
// before anything else, so the window's own read never meets the loss it knows). Once the database
// answers again, the next save re-establishes the connection it knows lost, without a word (the user
// was told), and stores; it does not meet the loss a second time and ask to retry.
TEST_P(GridSaveTest, TheSaveAfterTheDatabaseAnswersAgainStores)
{
    loseDatabase();
    EXPECT_EQ(save(),
        QStringList { "The connection to the database was lost and is not back yet. There were no changes to "
                      "save.\r\n\r\nThe connection is re-established at your next action, once the database "
                      "answers." });
    EXPECT_EQ(sheet->outcome, GridSave::Outcome::ConnectionLost);
    enter(1, "name", QStringLiteral("Lint"));
    EXPECT_EQ(save(),
        QStringList {
            "The connection to the database was lost, so none of your changes were saved.\r\n\r\nYour "
            "changes are still shown: save them again, with Save, once the database answers." });
    EXPECT_EQ(sheet->outcome, GridSave::Outcome::ConnectionLost);
    EXPECT_TRUE(ErrorWindowStandIn::opened.empty());
    EXPECT_EQ(grid().ModifiedCount(), 1);

    m_db->configure(sqlca); // the database answers again; the connection is still the lost one
    EXPECT_FALSE(sqlca.isConnected());
    EXPECT_EQ(save(), QStringList());
    EXPECT_EQ(sheet->outcome, GridSave::Outcome::Saved);
    EXPECT_EQ(grid().ModifiedCount(), 0);
    EXPECT_EQ(stored("name", 1), QStringLiteral("Lint"));
    EXPECT_TRUE(ErrorWindowStandIn::opened.empty());
}

// The database the sheet works on goes while it is shown (SQLite: its file deleted; PostgreSQL:
// dropped while in use): the save stores nothing and says so in the database layer's words, that no
// save can store while the program runs and that the changes are still shown, with no error window
// and no box asking to retry. Every later save says the same, never that the connection comes back
// once the database answers.
TEST_P(GridSaveTest, ADatabaseThatIsGoneIsToldSoAtEverySave)
{
    const QString database = sqlca.Database;
    enter(1, "name", QStringLiteral("Lint"));
    QString words;
    if (postgres()) {
        sql::Transaction admin;
        sqltest::configureAdmin(admin);
        ASSERT_TRUE(
            admin.connect() && admin.execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(database)))
            << admin.SQLErrText.toStdString();
        words = QStringLiteral("The database %1 on the server %2 was dropped (or renamed) while in use")
                    .arg(database, sqlca.ServerName);
    } else {
        ASSERT_TRUE(QFile::remove(database));
        words = QStringLiteral("The database file %1 was deleted while in use").arg(database);
    }
    ErrorWindowStandIn::opened.clear();
    for (const char* which : { "the first save", "the next one" }) {
        SCOPED_TRACE(which);
        const QStringList told = save();
        EXPECT_EQ(sheet->outcome, GridSave::Outcome::DatabaseGone);
        ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
        EXPECT_TRUE(told[0].startsWith(words)) << told[0].toStdString();
        EXPECT_TRUE(
            told[0].endsWith(QStringLiteral(", so none of your changes were saved.\r\n\r\nNo save can store "
                                            "anything while the program runs on "
                                            "a database that is gone. Your changes are still shown.")))
            << told[0].toStdString();
        EXPECT_EQ(frame.microHelp(),
            QStringLiteral("Your changes were not saved: the database is gone, and no save can store them "
                           "while the program runs."));
        EXPECT_TRUE(ErrorWindowStandIn::opened.empty());
        EXPECT_EQ(grid().ModifiedCount(), 1);
    }
}

// A name too long for its column, typed and Return: the grid keeps it in its cell. The save, the
// close of the sheet and the save step itself each say that they wait for that entry, naming
// themselves, the row and the column, and what they did not do (item 3's change, taken before, is
// not stored either). Given up with Escape, the save stores.
TEST_P(GridSaveTest, AnEntryKeptInItsCellIsWaitedForAndSaidSo)
{
    enter(3, "qty", QStringLiteral("4"));
    enter(2, "name", QStringLiteral("Stainless bolts"));
    ASSERT_NE(sheet->dw_anc->currentEditor(), nullptr) << "the entry stays in its cell";
    const auto waits = [](const char* command, const char* notDone) {
        return QStringLiteral("%1 waits for the Name being typed for Item 2 (%2): the entry was not "
                              "taken, and it stays in its cell.\r\n\r\nShorten it, or give it up with "
                              "Escape (what the cell held before shows again), then try again. %3")
            .arg(QLatin1String(command), kBolts, QLatin1String(notDone));
    };
    const QString saveWaits = waits("Save", "Nothing was saved meanwhile, not even the changes made before.");
    EXPECT_EQ(save(), QStringList { saveWaits });
    EXPECT_FALSE(sheet->outcome.has_value()) << "the sheet's accept step stopped it";
    {
        rt::ScriptedMessageBoxes boxes;
        EXPECT_NE(rt::Close(sheet), 1);
        EXPECT_EQ(
            boxes.askedTexts(), QStringList { waits("Closing the window", "The window was not closed.") });
    }
    {
        rt::ScriptedMessageBoxes boxes;
        EXPECT_EQ(sheet->dw_anc->gridSave().save(QStringLiteral("Items")), GridSave::Outcome::EntryRefused);
        EXPECT_EQ(boxes.askedTexts(), QStringList { saveWaits });
    }
    EXPECT_EQ(stored("qty", 3), QStringLiteral("0"));
    ASSERT_NE(sheet->dw_anc->currentEditor(), nullptr);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(save(), QStringList());
    EXPECT_EQ(stored("qty", 3), QStringLiteral("4"));
    EXPECT_EQ(stored("name", 2), QStringLiteral("Bolts"));
}

} // namespace

SQLTEST_BACKENDS(GridSaveTest);
