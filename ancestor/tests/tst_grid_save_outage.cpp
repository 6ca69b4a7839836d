// The save step of a grid (GridSave) on its sheet of items when the COMMIT's answer is lost, on a
// PostgreSQL cluster of the test's own that is stopped and crashed under it. The COMMIT waits in a
// deferred trigger (sqltest::CommitStall) while the server's process, or the whole server, is
// stopped (the answer is given up after answer_wait and 2 seconds more) or the server is killed and
// started again (scripts/pg-cluster.sh restart). Nothing of a transaction reaches the server's log
// before a crash (its writer is slowed: sqltest::delayLogWriter), so the server hands its id out
// again after it, and another workstation's transaction may take that id and commit. Each outcome:
// what the user is told, what is stored, and how often (a trigger keeps a line per row written, so
// that nothing is found written twice).
#include "ancestor/tests/ItemsSheet.h"

#include "platform/sql/tests/CommitStall.h"
#include "testsupport/PgClusterOutage.h"
#include "testsupport/StoppedProcess.h"

#include <functional>
#include <memory>

namespace {

class GridSaveOutage : public ItemsSheetTest {
protected:
    GridSaveOutage() { moreDbParm = QStringLiteral(";answer_wait=1"); }

    void SetUp() override
    {
        if (!m_outage.available())
            GTEST_SKIP() << "needs a PostgreSQL cluster of its own (scripts/pg-cluster.sh run)";
        const QString slowed
            = sqltest::delayLogWriter([this](QString* error) { return m_outage.restart(error); });
        ASSERT_TRUE(slowed.isEmpty()) << slowed.toStdString();
        ItemsSheetTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Every row written, as the trigger sees it: in the table only once the writer commits.
        ASSERT_TRUE(sqlca.runScript(QStringLiteral(
            "CREATE TABLE t_save_written (itemkey INTEGER, name VARCHAR(10), qty INTEGER);"
            "CREATE FUNCTION t_save_written() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO "
            "t_save_written VALUES (NEW.itemkey, NEW.name, NEW.qty); RETURN NULL; END $$;"
            "CREATE TRIGGER t_save_written AFTER UPDATE ON t_save_items FOR EACH ROW EXECUTE FUNCTION "
            "t_save_written()")))
            << sqlca.SQLErrText.toStdString();
        ASSERT_TRUE(sqlca.commit());
        QString error;
        ASSERT_TRUE(sqltest::CommitStall::install(*m_db, QStringLiteral("t_save_items"), error))
            << error.toStdString();
    }

    // The server process of the sheet's connection.
    qint64 sessionPid()
    {
        QVariant pid;
        EXPECT_TRUE(sqlca.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, { &pid }))
            << sqlca.SQLErrText.toStdString();
        return pid.toLongLong();
    }
    // How often the item was written with this name and quantity, by transactions that committed.
    long written(int item, const char* name, int qty)
    {
        sql::Transaction t;
        m_db->configure(t);
        QVariant n;
        EXPECT_TRUE(t.connect()
            && t.selectInto(
                QStringLiteral("SELECT count(*) FROM t_save_written WHERE itemkey = ? AND name = ? "
                               "AND qty = ?"),
                { item, QString::fromLatin1(name), qty }, { &n }))
            << t.SQLErrText.toStdString();
        return n.toLongLong();
    }
    // What the tables left behind is cleared and written out, so that nothing writes the log up to
    // a change between the change and a crash.
    bool settled()
    {
        sql::Transaction t;
        m_db->configure(t);
        t.AutoCommit = true;
        const bool done
            = t.connect() && t.execute(QStringLiteral("VACUUM")) && t.execute(QStringLiteral("CHECKPOINT"));
        EXPECT_TRUE(done) << t.SQLErrText.toStdString();
        return done;
    }
    bool crash()
    {
        QString error;
        const bool restarted = m_outage.restart(&error);
        EXPECT_TRUE(restarted) << error.toStdString();
        return restarted && sqltest::serverAnswers(*m_db);
    }

    // The save as File > Save runs it, its COMMIT carried out only once its answer was given up (the
    // session's process stopped meanwhile); `beforeAsked` runs before the database is asked what
    // became of it. The boxes it showed.
    QStringList saveWithItsAnswerLost(const std::function<void()>& beforeAsked = {})
    {
        const qint64 pid = sessionPid();
        std::unique_ptr<testsupport::StoppedProcess> session;
        sqltest::CommitStall stall(
            *m_db, pid, [&] { session = std::make_unique<testsupport::StoppedProcess>(pid); });
        const sql::CommitAnswerLostStep carriedOut([&] {
            EXPECT_TRUE(stall.release());
            session.reset();
            EXPECT_TRUE(stall.settled());
            if (beforeAsked)
                beforeAsked();
        });
        return save();
    }

    // The save as File > Save runs it, its COMMIT held while the session's process and the whole
    // server are stopped: the answer given up, the database cannot be asked. The boxes it showed.
    // The COMMIT goes on once both run again (resumeServer, resumeSession) and the hold is released
    // (carryOut).
    QStringList saveNotKnown()
    {
        const qint64 pid = sessionPid();
        m_held = std::make_unique<sqltest::CommitStall>(*m_db, pid, [this, pid] {
            m_session = std::make_unique<testsupport::StoppedProcess>(pid);
            m_server = std::make_unique<testsupport::StoppedProcess>(m_outage.postmasterPid());
        });
        return save();
    }
    // Item 2 renamed "Rivets" (the items as SetUp made them, each quantity its key less one) and
    // saved, not known; then the COMMIT carried out or not (`stored`), the server crashed, and
    // `then` (a change, or none) committed by the transaction that takes the save's id after it.
    void crashWhileNotKnown(bool stored, const char* then)
    {
        ASSERT_TRUE(
            sqlca.execute(QStringLiteral("UPDATE t_save_items SET name = CASE itemkey WHEN 1 THEN 'Gauze' "
                                         "WHEN 2 THEN 'Bolts' ELSE 'Tape' END, qty = itemkey - 1")));
        ASSERT_TRUE(sqlca.execute(QStringLiteral("DELETE FROM t_save_written")));
        ASSERT_TRUE(sqlca.commit()) << sqlca.SQLErrText.toStdString();
        ASSERT_TRUE(settled());
        ASSERT_EQ(grid().Retrieve(), 3);
        enter(2, "name", QStringLiteral("Rivets"));
        const QStringList told = saveNotKnown();
        ASSERT_EQ(sheet->outcome, GridSave::Outcome::NotKnown) << told.join(u'\n').toStdString();
        const quint64 id = sqlca.lastCommit().transaction.id;
        resumeServer();
        resumeSession();
        if (stored) {
            ASSERT_TRUE(carryOut());
        }
        ASSERT_TRUE(crash());
        m_held.reset();
        EXPECT_EQ(this->stored("name", 2), stored ? u"Rivets" : u"Bolts");
        if (then) {
            sql::Transaction other;
            ASSERT_EQ(sqltest::beginAnother(*m_db, other, QString::fromLatin1(then)), id)
                << "the id handed out again";
            ASSERT_TRUE(other.commit()) << other.SQLErrText.toStdString();
        }
    }
    void resumeServer() { m_server.reset(); }
    void resumeSession() { m_session.reset(); }
    bool carryOut() { return m_held->release() && m_held->settled(); }
    void TearDown() override
    {
        m_server.reset();
        m_session.reset();
        m_held.reset();
        ItemsSheetTest::TearDown();
    }

    testsupport::PgClusterOutage m_outage;
    std::unique_ptr<sqltest::CommitStall> m_held;
    std::unique_ptr<testsupport::StoppedProcess> m_session;
    std::unique_ptr<testsupport::StoppedProcess> m_server;
};

const QString kStillShown = QStringLiteral("Your changes are still shown.");

// The COMMIT's answer is lost while the session's process is stopped, and the COMMIT is carried
// out once it runs again, before the database is asked: saved, said so once. With the whole server
// stopped as well, the database cannot be asked: not known, every change stays, and the next save,
// once the COMMIT was carried out, says once that the earlier changes were saved and writes only what
// was typed since.
TEST_P(GridSaveOutage, ALostAnswerIsToldAsTheDatabaseKnowsIt)
{
    enter(2, "name", QStringLiteral("Rivets"));
    const QStringList saved = saveWithItsAnswerLost();
    EXPECT_EQ(sheet->outcome, GridSave::Outcome::SavedAfterLostAnswer);
    ASSERT_EQ(saved.size(), 1) << saved.join(u'\n').toStdString();
    EXPECT_TRUE(
        saved[0].startsWith(u"Your changes were saved.\r\n\r\nThe connection to the database was lost "
                            u"before the database confirmed the save; asked again, it confirmed it."))
        << saved[0].toStdString();
    EXPECT_EQ(grid().ModifiedCount(), 0);
    EXPECT_EQ(written(2, "Rivets", 3), 1);

    enter(2, "name", QStringLiteral("Nails"));
    const QStringList told = saveNotKnown();
    EXPECT_EQ(sheet->outcome, GridSave::Outcome::NotKnown);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(u"The connection to the database was lost before the database could say "
                                   u"whether it saved your changes"))
        << told[0].toStdString();
    EXPECT_EQ(frame.microHelp(),
        QStringLiteral("It is not yet known whether your changes were saved; they are still shown."));
    EXPECT_EQ(sheet->Title(),
        QStringLiteral("Items - 3 rows - whether your last save was stored is not known yet"));
    resumeServer();
    resumeSession();
    ASSERT_TRUE(carryOut());
    enter(3, "qty", QStringLiteral("4"));
    EXPECT_EQ(save(),
        QStringList {
            "Your earlier changes were saved: asked again, the database confirmed that it stored them. "
            "What you changed since was saved now as well." });
    EXPECT_EQ(sheet->outcome, GridSave::Outcome::Saved);
    EXPECT_EQ(written(2, "Nails", 3), 1) << "not written twice";
    EXPECT_EQ(written(3, "Tape", 4), 1);
    EXPECT_EQ(grid().ModifiedCount(), 0);
    EXPECT_TRUE(ErrorWindowStandIn::opened.empty());
}

// Not known yet, and the rows read again meanwhile: the COMMIT carried out after that read, the rows
// shown are older than the window's own save. The next save says so and stores nothing, rather
// than take its own save for another user's change.
TEST_P(GridSaveOutage, RowsReadBeforeTheirOwnSaveWasStoredAreBehindIt)
{
    enter(2, "name", QStringLiteral("Rivets"));
    ASSERT_EQ(saveNotKnown().size(), 1);
    ASSERT_EQ(sheet->outcome, GridSave::Outcome::NotKnown);
    resumeServer(); // the session stays stopped: its COMMIT is still under way
    sqlca.disconnect();
    ASSERT_TRUE(sqlca.connect()) << sqlca.SQLErrText.toStdString();
    ASSERT_EQ(grid().Retrieve(), 3);
    EXPECT_EQ(grid().GetItemString(2, u"name"), QStringLiteral("Bolts"));
    resumeSession();
    ASSERT_TRUE(carryOut());
    EXPECT_EQ(stored("name", 2), QStringLiteral("Rivets"));

    enter(3, "qty", QStringLiteral("4"));
    const QStringList told = save();
    EXPECT_EQ(sheet->outcome, GridSave::Outcome::RowsNotCurrent);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(
        told[0].startsWith(u"Your earlier changes were saved, after this window read the rows it shows, "
                           u"so those rows are not current. Nothing was saved now."))
        << told[0].toStdString();
    EXPECT_EQ(
        sheet->Title(), QStringLiteral("Items - 3 rows - the rows shown are older than your last save"));
    EXPECT_EQ(stored("qty", 3), QStringLiteral("0"));
    EXPECT_EQ(written(2, "Rivets", 3), 1);
}

// The server crashes while it stores a save: asked afterwards it says "committed" of the save's
// transaction's id, which is the save's own COMMIT or another transaction's that took the id after
// the crash. The rows settle it, read by their keys: all as the save wrote them (stored: said once,
// and only what was typed since is written now), all as the window had read them (not stored: the
// next save writes them), or neither (another user changed them: refused by the row's name, and the
// rows shown may be behind the save). The typed changes always stay, and nothing is written twice.
TEST_P(GridSaveOutage, ASavePastTellingIsSettledByItsRows)
{
    using O = GridSave::Outcome;
    struct Case {
        const char* name;
        bool stored; // the save's own COMMIT was carried out before the crash
        const char* then; // another workstation, after the crash, in the transaction that takes the id
        O next; // the next save, with a change typed since
        QString told; // its box begins so ("" none)
        const char* item2; // what item 2's name is then, and how often each row was written
        long rivets;
        long tapeOf4;
    };
    const Case cases[] = {
        { "not stored, its id taken", false, "UPDATE t_save_bins SET binkey = 1", O::Saved, QString(),
            "Rivets", 1, 1 },
        { "stored", true, nullptr, O::Saved,
            QStringLiteral(
                "Your earlier changes were saved: the database was restarted while it stored them, and "
                "the rows it holds now are as they were saved. What you changed since was saved now as "
                "well."),
            "Rivets", 1, 1 },
        { "not stored, its id taken by another user's change of its row", false,
            "UPDATE t_save_items SET name = 'Nuts' WHERE itemkey = 2", O::Refused,
            QStringLiteral(
                "Item 2 (%1) was changed or removed by another user after this window read it, and the "
                "database was restarted while it was storing your earlier changes, so whether they were "
                "saved cannot be told. Nothing was saved now.\r\n\r\n")
                    .arg(kBolts)
                + kStillShown,
            "Nuts", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(crashWhileNotKnown(c.stored, c.then));

        enter(3, "qty", QStringLiteral("4"));
        const QStringList next = save();
        EXPECT_EQ(sheet->outcome, c.next) << next.join(u'\n').toStdString();
        if (c.told.isEmpty()) {
            EXPECT_EQ(next, QStringList());
        } else {
            ASSERT_EQ(next.size(), 1) << next.join(u'\n').toStdString();
            EXPECT_TRUE(next[0].startsWith(c.told)) << next[0].toStdString();
        }
        EXPECT_EQ(stored("name", 2), QString::fromLatin1(c.item2));
        EXPECT_EQ(written(2, "Rivets", 1), c.rivets) << "never twice";
        EXPECT_EQ(written(3, "Tape", 4), c.tapeOf4);
        EXPECT_TRUE(ErrorWindowStandIn::opened.empty());
        if (c.next == O::Refused) {
            EXPECT_EQ(grid().ModifiedCount(), 2) << "the changes stay on the screen";
            EXPECT_EQ(sheet->Title(),
                QStringLiteral("Items - 3 rows - the rows shown may be older than your last save"));
        } else {
            EXPECT_EQ(grid().ModifiedCount(), 0);
            EXPECT_EQ(sheet->Title(), QStringLiteral("Items - 3 rows"));
        }
    }
}

// So too by the window's next read of its rows: the status line says after it how the save ended,
// and nothing is said of it afterwards (the rows read hold what the database holds). The first read
// after the crash meets the connection the crash ended, which is re-established and said so.
TEST_P(GridSaveOutage, ASavePastTellingIsSettledByItsRowsAsTheyAreReadAgain)
{
    const struct {
        const char* name;
        bool stored;
        const char* then;
        QString status; // after the read
    } cases[] = {
        { "not stored, its id taken", false, "UPDATE t_save_bins SET binkey = 1",
            QStringLiteral(
                "Your earlier changes were not saved; the rows shown are what the database holds.") },
        { "stored", true, nullptr,
            QStringLiteral("Your earlier changes were saved; the rows shown hold them.") },
        { "not stored, its id taken by another user's change of its row", false,
            "UPDATE t_save_items SET name = 'Nuts' WHERE itemkey = 2",
            QStringLiteral(
                "Another user changed the rows of your earlier changes, so whether they were saved "
                "cannot be told; the rows shown are what the database holds.") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(crashWhileNotKnown(c.stored, c.then));
        {
            rt::ScriptedMessageBoxes boxes;
            EXPECT_EQ(grid().Retrieve(), -1);
            EXPECT_EQ(boxes.askedTexts(),
                QStringList {
                    "The database connection was lost and re-established. Please retry the action." });
        }
        ASSERT_EQ(grid().Retrieve(), 3);
        EXPECT_EQ(frame.microHelp(), c.status);
        EXPECT_EQ(sheet->Title(), QStringLiteral("Items - 3 rows"));
        EXPECT_EQ(save(), QStringList()) << "nothing more said";
        EXPECT_TRUE(ErrorWindowStandIn::opened.empty());
    }
}

// The same, settled at the COMMIT itself: the server crashed while the COMMIT waited, and by the
// time it is asked another transaction took the id and committed (not stored: told so, to be saved
// again, which stores it once); or the COMMIT was carried out, its answer lost, and the server
// crashed before it was asked (stored: told so).
TEST_P(GridSaveOutage, ACommitPastTellingIsSettledByItsRowsAtOnce)
{
    enter(2, "name", QStringLiteral("Rivets"));
    const qint64 pid = sessionPid();
    {
        QString crashed;
        sqltest::CommitStall stall(*m_db, pid, [&] { m_outage.restart(&crashed); });
        sql::Transaction other;
        QStringList told;
        {
            const sql::CommitAnswerLostStep taken([&] {
                EXPECT_TRUE(stall.held()) << crashed.toStdString();
                EXPECT_TRUE(sqltest::serverAnswers(*m_db));
                EXPECT_EQ(
                    sqltest::beginAnother(*m_db, other, QStringLiteral("UPDATE t_save_bins SET binkey = 1")),
                    sqlca.lastCommit().transaction.id);
                EXPECT_TRUE(other.commit());
            });
            told = save();
        }
        EXPECT_EQ(sheet->outcome, GridSave::Outcome::ConnectionLost);
        EXPECT_EQ(told,
            QStringList {
                "The database was restarted while it was storing your changes, and it did not store them: "
                "the rows it holds are as this window read them, so none of your changes were saved. The "
                "connection has been re-established.\r\n\r\nYour changes are still shown: save them "
                "again, with Save." });
    }
    EXPECT_EQ(grid().ModifiedCount(), 1);
    EXPECT_EQ(save(), QStringList());
    EXPECT_EQ(sheet->outcome, GridSave::Outcome::Saved);
    EXPECT_EQ(written(2, "Rivets", 3), 1);

    enter(3, "qty", QStringLiteral("4"));
    const QStringList told = saveWithItsAnswerLost([this] { EXPECT_TRUE(crash()); });
    EXPECT_EQ(sheet->outcome, GridSave::Outcome::SavedAfterLostAnswer);
    EXPECT_EQ(told,
        QStringList {
            "Your changes were saved.\r\n\r\nThe database was restarted before it confirmed the save; the "
            "rows it holds now are as they were saved. The connection has been re-established." });
    EXPECT_EQ(grid().ModifiedCount(), 0);
    EXPECT_EQ(written(3, "Tape", 4), 1);
    EXPECT_TRUE(ErrorWindowStandIn::opened.empty());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Backend, GridSaveOutage, ::testing::Values(sqltest::Kind::Postgres),
    [](const auto& p) { return std::string(sqltest::kindName(p.param)); });
