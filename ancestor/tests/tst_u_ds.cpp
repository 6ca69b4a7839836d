// The grid ancestors against a database (SQLite, and PostgreSQL while the throwaway cluster runs):
// a data store's failed save keeps its error, logs it and rolls back the transaction it is bound
// to; the next save clears the error; the grid control rolls back its own transaction (not sqlca)
// and shows the retrieve and save status texts.
#include "ancestor/GridSave.h"
#include "ancestor/u_ds.h"
#include "ancestor/u_dw.h"
#include "util/globals.h"
#include "util/tests/UtilTestFixture.h"

#include "platform/core/ErrorObject.h"
#include "platform/grid/Definition.h"
#include "platform/sql/tests/HeldByAnotherWorkstation.h"
#include "platform/window/Frame.h"

#include <QApplication>
#include <QStatusBar>

#include <functional>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

void addDefinitions()
{
    if (grid::DefinitionRegistry::find(QStringLiteral("t_ds_stock")))
        return;
    grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
      "name": "t_ds_stock",
      "table": { "retrieve": "SELECT id, name FROM t_stock ORDER BY id", "update": "t_stock" },
      "objects": [
        { "type": "column", "name": "id", "coltype": "number", "key": true, "update": true },
        { "type": "column", "name": "name", "coltype": "char(20)", "update": true }
      ] })json"));
}

class dtb_stock : public u_ds {
    Q_OBJECT
};

bool createStock(sql::Transaction& t)
{
    return t.execute(
               QStringLiteral("CREATE TABLE t_stock (id INTEGER PRIMARY KEY, name VARCHAR(20) NOT NULL)"))
        && t.execute(QStringLiteral("INSERT INTO t_stock VALUES (1, 'Gauze')")) && t.commit();
}

qint64 countOf(sql::Transaction& t, const QString& where)
{
    QVariant n;
    t.selectInto(QStringLiteral("SELECT count(*) FROM t_stock WHERE ") + where, {}, { &n });
    return n.toLongLong();
}

class GridAncestorsDatabase : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addDefinitions();
        ASSERT_TRUE(createStock(sqlca)) << sqlca.SQLErrText.toStdString();
        rt::setSystemErrorHandler([this](const rt::ErrorObject& e) { signalled << e; });
    }
    void TearDown() override
    {
        rt::setSystemErrorHandler({});
        UtilTest::TearDown();
    }
    // A grid and a store of the stock rows on `t`, named as the reports name them.
    static void bind(u_dw& grid, const QString& description, sql::Transaction& t)
    {
        grid.uf_set_selection_mode(QStringLiteral("none"), QStringLiteral("Stock"), QString(), description);
        grid.setDataObject(QStringLiteral("t_ds_stock"));
        grid.engine().SetTransObject(&t);
    }
    static void bind(dtb_stock& store, const QString& title, sql::Transaction& t)
    {
        store.uf_set_texts(title, QString());
        store.setDataObject(QStringLiteral("t_ds_stock"));
        store.SetTransObject(&t);
    }
    // `t` connected again to the test's database, with these connection settings.
    void connectWith(sql::Transaction& t, const QString& dbParm)
    {
        t.disconnect();
        m_db->configure(t);
        t.DBParm = dbParm;
        ASSERT_TRUE(t.connect()) << t.SQLErrText.toStdString();
    }
    QList<rt::ErrorObject> signalled;
};

} // namespace

TEST_P(GridAncestorsDatabase, StoreKeepsTheFailureLogsItAndRollsBack)
{
    dtb_stock store;
    EXPECT_EQ(store.uf_set_texts(std::nullopt, QStringLiteral("  second  ")), 1);
    EXPECT_EQ(store.is_title, "");
    EXPECT_EQ(store.is_second_text, "second");
    store.uf_set_texts(QStringLiteral(" Stock "), QString());
    ASSERT_EQ(store.setDataObject(QStringLiteral("t_ds_stock")), 1);
    store.SetTransObject(&sqlca);
    ASSERT_EQ(store.Retrieve(), 1);

    // Pending work of the store's transaction goes with the failed save.
    ASSERT_TRUE(sqlca.execute(QStringLiteral("INSERT INTO t_stock VALUES (5, 'Pending')")));
    const int row = store.InsertRow(0);
    store.SetItem(row, u"id", rt::Value::fromLong(2));
    store.SetItem(row, u"name", rt::Value::null(rt::ValueType::String)); // refused: NOT NULL
    EXPECT_EQ(store.Update(), -1);

    EXPECT_NE(store.il_db_error_code, 0);
    EXPECT_FALSE(store.is_db_error_text.isEmpty());
    EXPECT_TRUE(store.is_db_error_sql.startsWith(QStringLiteral("INSERT INTO t_stock")))
        << store.is_db_error_sql.toStdString();
    EXPECT_EQ(countOf(sqlca, QStringLiteral("id = 5")), 0);
    ASSERT_EQ(signalled.size(), 1);
    EXPECT_EQ(signalled[0].Number, store.il_db_error_code);
    EXPECT_EQ(signalled[0].Object, "u_ds");
    EXPECT_EQ(signalled[0].WindowMenu, "Stock");
    EXPECT_TRUE(signalled[0].Text.startsWith(
        QStringLiteral("Error while inserting row 2.\r\nDatabase error message is:\r\n")));
    const auto logged = rows(QStringLiteral("subsystemparm, componentparm, subcomponentparm, errorcodeparm"));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0][0], "dtb_stock");
    EXPECT_EQ(logged[0][1], "dberror");
    EXPECT_EQ(logged[0][2], "<null>");
    EXPECT_TRUE(logged[0][3].startsWith(QString::number(store.il_db_error_code)
        + QStringLiteral("; Error while inserting row 2.;Database error message is:;")))
        << logged[0][3].toStdString();

    // The next save clears the fields as it starts.
    store.SetItem(row, u"name", rt::Value::fromString(QStringLiteral("Swab")));
    EXPECT_EQ(store.Update(), 1);
    ASSERT_TRUE(sqlca.commit());
    EXPECT_EQ(store.il_db_error_code, 0);
    EXPECT_EQ(store.is_db_error_text, "");
    EXPECT_EQ(store.is_db_error_sql, "");
    EXPECT_EQ(countOf(sqlca, QStringLiteral("id = 2")), 1);
}

TEST_P(GridAncestorsDatabase, StoreReportsEveryCodeButSignalsOnlyRealErrors)
{
    struct Case {
        qint32 code;
        bool signal;
    };
    const Case cases[] = { { 0, false }, { 1, false }, { 100, false }, { 2291, true }, { 70000, true } };
    u_ds store;
    store.setDataObject(QStringLiteral("t_ds_stock"));
    for (const Case& c : cases) {
        signalled.clear();
        EXPECT_EQ(store.dberror(c.code, QStringLiteral("text"), QStringLiteral("UPDATE t_stock"),
                      grid::Buffer::Delete, 2),
            1);
        EXPECT_EQ(store.il_db_error_code, c.code);
        ASSERT_EQ(signalled.size(), c.signal ? 1 : 0) << c.code;
        if (c.signal) {
            EXPECT_EQ(signalled[0].Number, c.code); // whole: 70000 stays 70000
        }
    }
    const auto logged = rows(QStringLiteral("subsystemparm, errorcodeparm"));
    ASSERT_EQ(logged.size(), 5u);
    EXPECT_EQ(logged[4][0], "u_ds");
    EXPECT_EQ(logged[4][1], "70000; Error while deleting row 2.;Database error message is:;text");
}

// The grid control rolls back the transaction it is bound to, here one apart from sqlca, whose
// pending work stays; the status line follows the retrieve and the save.
TEST_P(GridAncestorsDatabase, GridRollsBackItsOwnTransactionAndShowsItsWork)
{
    sqltest::TestDatabase second(GetParam());
    ASSERT_TRUE(second.ok());
    sql::Transaction other;
    second.configure(other);
    ASSERT_TRUE(other.connect());
    ASSERT_TRUE(createStock(other));
    rt::Frame frame;
    g_frame = &frame;
    QStringList status;
    QObject::connect(frame.statusBar(), &QStatusBar::messageChanged, [&](const QString& t) { status << t; });

    u_dw grid;
    grid.uf_set_selection_mode(
        QStringLiteral("none"), QStringLiteral("Stock"), QString(), QStringLiteral("stock"));
    grid.setDataObject(QStringLiteral("t_ds_stock"));
    grid.engine().SetTransObject(&other);
    ASSERT_EQ(grid.engine().Retrieve(), 1);
    for (int id : { 7, 8 }) {
        const int row = grid.engine().InsertRow(0);
        grid.engine().SetItem(row, u"id", rt::Value::fromLong(id));
        grid.engine().SetItem(row, u"name", rt::Value::fromString(QStringLiteral("n")));
    }
    grid.engine().SetItem(3, u"name", rt::Value::null(rt::ValueType::String)); // the second insert fails
    grid.refresh();
    ASSERT_TRUE(sqlca.execute(QStringLiteral("INSERT INTO t_stock VALUES (6, 'Kept')")));
    EXPECT_EQ(grid.engine().Update(), -1);
    EXPECT_EQ(countOf(other, QStringLiteral("id = 7")), 0); // the first insert went with the rollback
    EXPECT_EQ(countOf(sqlca, QStringLiteral("id = 6")), 1);
    ASSERT_TRUE(sqlca.commit());
    EXPECT_EQ(countOf(sqlca, QStringLiteral("id = 6")), 1);
    ASSERT_EQ(signalled.size(), 1);
    EXPECT_EQ(signalled[0].Object, "u_dw");
    EXPECT_TRUE(signalled[0].Text.startsWith(QStringLiteral("Error while inserting row 3.")));
    EXPECT_EQ(grid.GetRow(), 3);
    // (then the focus coming to the grid shows its column's help)
    EXPECT_EQ(status.mid(0, 3), (QStringList { "Retrieving stock...", "Ready", "Saving stock..." }));
    g_frame = nullptr;
}

// A retrieve that the database refuses concerns no row: the grid and the store head the report as
// a retrieve, the database's own text after it, rather than as an update of row 0.
TEST_P(GridAncestorsDatabase, AFailedRetrieveIsReportedAsARetrieve)
{
    ASSERT_TRUE(sqlca.execute(QStringLiteral("DROP TABLE t_stock")));
    ASSERT_TRUE(sqlca.commit());
    u_dw grid;
    bind(grid, QStringLiteral("stock"), sqlca);
    dtb_stock store;
    bind(store, QStringLiteral("Stock"), sqlca);
    struct Case {
        const char* object;
        std::function<qint32()> retrieve;
    };
    const Case cases[] = {
        { "u_dw", [&] { return grid.engine().Retrieve(); } },
        { "u_ds", [&] { return store.Retrieve(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        signalled.clear();
        EXPECT_EQ(c.retrieve(), -1);
        ASSERT_EQ(signalled.size(), 1);
        EXPECT_EQ(signalled[0].Object, QLatin1String(c.object));
        EXPECT_EQ(signalled[0].WindowMenu, "Stock");
        const QString head = QStringLiteral("Error while retrieving rows.\r\nDatabase error message is:\r\n");
        EXPECT_TRUE(signalled[0].Text.startsWith(head)) << signalled[0].Text.toStdString();
        EXPECT_TRUE(signalled[0].Text.size() > head.size()) << "the database's own text follows";
    }
}

// A read that another workstation keeps waiting past the lock wait (it holds the table for a change
// of its own) is none of the system's faults, for a grid control and a data store alike: nothing
// reaches the application's system-error event (so no error window), a box says what is held, that
// nothing is wrong with this workstation and to try again, the rows read before stay, and the
// failure is in the log. Once the other workstation is done, the same retrieve reads the rows.
TEST_P(GridAncestorsDatabase, AReadKeptWaitingByAnotherWorkstationIsToldAsBusy)
{
    if (GetParam() != sqltest::Kind::Postgres)
        GTEST_SKIP() << "SQLite's readers never wait for a writer (WAL)";
    connectWith(sqlca, sqlca.DBParm + QStringLiteral(";lock_wait=0.3"));
    u_dw grid;
    bind(grid, QStringLiteral("stock rows"), sqlca);
    dtb_stock store;
    bind(store, QStringLiteral("Stock list"), sqlca);
    ASSERT_EQ(grid.engine().Retrieve(), 1);
    ASSERT_EQ(store.Retrieve(), 1);

    rt::ScriptedMessageBoxes boxes;
    {
        const sqltest::HeldByAnotherWorkstation held(
            *m_db, QStringLiteral("LOCK TABLE t_stock IN ACCESS EXCLUSIVE MODE"));
        ASSERT_TRUE(held.holds());
        EXPECT_EQ(grid.engine().Retrieve(), -1);
        EXPECT_EQ(store.Retrieve(), -1);
    }
    EXPECT_TRUE(signalled.isEmpty()) << signalled.value(0).Text.toStdString();
    const QString after = QStringLiteral(
        " could not be read: another workstation holds them for a change of its own, longer than this "
        "workstation waits. Nothing is wrong with this workstation");
    EXPECT_EQ(boxes.askedTexts(),
        QStringList({ QStringLiteral("The stock rows") + after
                + QStringLiteral(", and the rows shown are kept.\r\n\r\nTry again in a moment."),
            QStringLiteral("The rows of Stock list") + after
                + QStringLiteral(".\r\n\r\nTry again in a moment.") }));
    EXPECT_EQ(grid.engine().RowCount(), 1);
    EXPECT_EQ(store.RowCount(), 1);
    EXPECT_EQ(store.il_db_error_code, 54);
    const auto logged = rows(QStringLiteral("subsystemparm, errorcodeparm"));
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0][0], "u_dw");
    EXPECT_EQ(logged[1][0], "dtb_stock");
    for (const QStringList& entry : logged)
        EXPECT_TRUE(
            entry[1].contains(QStringLiteral("Error while retrieving rows.;Database error message is:;")))
            << entry[1].toStdString();

    EXPECT_EQ(grid.engine().Retrieve(), 1);
    EXPECT_EQ(store.Retrieve(), 1);
}

// A save that another workstation's change keeps waiting on SQLite, which holds the whole file: the
// refusal is told after that one wait. Its log entry does not wait for the same held file again
// (here sqlca, which writes the log, would wait ten minutes): it goes to the offline file at once,
// and the error log gets it no sooner than the replay, not by a second wait.
TEST_P(GridAncestorsDatabase, ASaveRefusedByAHeldFileIsLoggedWithoutWaitingAgain)
{
    if (GetParam() != sqltest::Kind::Sqlite)
        GTEST_SKIP() << "a server holds rows, not the database: the log entry is stored as ever";
    connectWith(sqlca, QStringLiteral("lock_wait=600"));
    sql::Transaction saving;
    connectWith(saving, QStringLiteral("lock_wait=0.2"));
    u_dw grid;
    bind(grid, QStringLiteral("stock"), saving);
    ASSERT_EQ(grid.engine().Retrieve(), 1);
    grid.engine().SetItem(1, u"name", rt::Value::fromString(QStringLiteral("Lint")));

    GridSave::Outcome saved = GridSave::Outcome::Saved;
    {
        const sqltest::HeldByAnotherWorkstation held(*m_db, QStringLiteral("UPDATE t_stock SET name = name"));
        ASSERT_TRUE(held.holds());
        saved = grid.gridSave().save(QStringLiteral("Stock"));
        EXPECT_TRUE(offlineText().contains(QStringLiteral("database is locked")))
            << offlineText().toStdString();
    }
    EXPECT_EQ(saved, GridSave::Outcome::Busy);
    ASSERT_EQ(m_boxes.asked().size(), 1);
    EXPECT_TRUE(m_boxes.asked()[0].text.startsWith(QStringLiteral("Another workstation is saving")));
    EXPECT_TRUE(signalled.isEmpty()) << "the save's caller tells the user";
    EXPECT_EQ(count(), 0) << "the entry waits for the replay in the offline file";
}

SQLTEST_BACKENDS(GridAncestorsDatabase);

#include "tst_u_ds.moc"
