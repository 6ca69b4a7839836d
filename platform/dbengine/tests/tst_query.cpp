/*
 * Tests the Query dataset and the Database connection component on SQLite and PostgreSQL. Each
 * case gets a fresh ITEMS table, a connection component named TESTDB on the test alias, and a
 * Query bound to that name. The cases cover field types and names, cursor movement at the edges,
 * named parameters, writing rows back through the dataset, read-only results, and how failures are
 * reported. Expected error texts are compared through messageOf.
 */
#include "platform/dbengine/Errors.h"
#include "platform/dbengine/Query.h"
#include "platform/dbengine/tests/EngineTestDatabase.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <functional>

using dbengine::EDatabaseError;
using dbengine::EDBEngineError;
using dbengine::Query;
using dispatch::Variant;

namespace {

// Runs f and returns the message of the dispatch::Exception it raises, or "(nothing raised)";
// other exception types pass through.
QString messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const dispatch::Exception& e) {
        return e.message();
    }
    return QStringLiteral("(nothing raised)");
}

class QueryTest : public ::testing::TestWithParam<sqltest::Kind> {
protected:
    void SetUp() override
    {
        db = std::make_unique<EngineTestDatabase>(GetParam());
        // The PostgreSQL case is skipped when no cluster runs.
        if (GetParam() == sqltest::Kind::Postgres && !sqltest::pgServer().available)
            GTEST_SKIP() << "no PostgreSQL cluster";
        ASSERT_TRUE(db->ok()) << qPrintable(db->error());
        // The query finds its connection by the name TESTDB, so this component must outlive the
        // query.
        connection = db->connect(QStringLiteral("TESTDB"));
        query.SetDatabaseName(QStringLiteral("TESTDB"));
    }
    void TearDown() override
    {
        // Closed before the connection and the database are destroyed, in reverse order of
        // creation.
        query.Close();
        connection.reset();
        db.reset();
    }
    void open(const QString& sql)
    {
        // Closing comes first: Open on an open query does nothing, as CursorEdges shows.
        query.Close();
        query.ClearSQL();
        query.AddSQL(sql);
        query.Open();
    }
    std::unique_ptr<EngineTestDatabase> db;
    std::unique_ptr<dbengine::Database> connection;
    Query query;
};

TEST_P(QueryTest, FieldTypesNamesAndValues)
{
    // Field names come back upper-case, and FieldByName matches them in any case ("qty", "Price").
    open(QStringLiteral("SELECT id, name, qty, made, price, 'x' AS lit FROM items ORDER BY id"));
    ASSERT_EQ(query.FieldCount(), 6);
    const struct {
        const char* name;
        dbengine::FieldType type;
    } expected[] = {
        { "ID", dbengine::ftInteger },
        { "NAME", dbengine::ftString },
        { "QTY", dbengine::ftFloat },
        { "MADE", dbengine::ftDateTime },
        { "PRICE", dbengine::ftFloat },
        { "LIT", dbengine::ftString },
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(query.Fields(i)->FieldName(), QString::fromLatin1(expected[i].name));
        EXPECT_EQ(query.Fields(i)->DataType(), expected[i].type) << expected[i].name;
    }
    EXPECT_EQ(query.FieldByName(QStringLiteral("qty"))->AsFloat(), 1.5);
    EXPECT_EQ(query.FieldByName(QStringLiteral("Price"))->AsFloat(), 10.25);
    // A date-time reads as text in the form yyyy-MM-dd HH:mm:ss.
    EXPECT_EQ(query.FieldByName(QStringLiteral("MADE"))->AsString(), QStringLiteral("2021-03-14 01:30:00"));
    EXPECT_EQ(query.FieldByName(QStringLiteral("ID"))->Value(), Variant(qint32(1)));
    EXPECT_EQ(query.FieldByName(QStringLiteral("NAME"))->Value(), Variant::string(QStringLiteral("one")));
    // Row 2 has a null qty: IsNull is true and AsFloat gives 0.0.
    query.Next();
    EXPECT_TRUE(query.FieldByName(QStringLiteral("QTY"))->IsNull());
    EXPECT_EQ(query.FieldByName(QStringLiteral("QTY"))->AsFloat(), 0.0);
    EXPECT_EQ(messageOf([&] { query.FieldByName(QStringLiteral("nope")); }),
        QStringLiteral("Field 'nope' not found"));
}

TEST_P(QueryTest, CursorEdges)
{
    open(QStringLiteral("SELECT id FROM items ORDER BY id"));
    EXPECT_TRUE(query.Bof());
    EXPECT_FALSE(query.Eof());
    query.Prior(); // before the first: stays on it
    EXPECT_TRUE(query.Bof());
    EXPECT_EQ(query.Fields(0)->AsInteger(), 1);
    // Last sets Eof at once; Next on the last row keeps it on row 3, and Prior clears Eof and
    // moves to row 2.
    query.Last();
    EXPECT_TRUE(query.Eof());
    query.Next();
    EXPECT_TRUE(query.Eof());
    EXPECT_EQ(query.Fields(0)->AsInteger(), 3);
    query.Prior();
    EXPECT_FALSE(query.Eof());
    EXPECT_EQ(query.Fields(0)->AsInteger(), 2);

    // An empty result is at both Bof and Eof, and its fields read as null.
    open(QStringLiteral("SELECT id FROM items WHERE id > 99"));
    EXPECT_TRUE(query.Bof());
    EXPECT_TRUE(query.Eof());
    EXPECT_TRUE(query.Fields(0)->IsNull());
    // Opening an open query does nothing: the result stays as read.
    ASSERT_TRUE(db->direct().execute(QStringLiteral("INSERT INTO items (id, name) VALUES (100, 'new')")));
    // No new read: the row with id 100 is not seen, and RecordCount stays 0.
    query.Open();
    EXPECT_EQ(query.RecordCount(), 0);
}

TEST_P(QueryTest, AStatementWithoutRowsRunsAndThenFailsToOpen)
{
    query.AddSQL(QStringLiteral("INSERT INTO items (id, name) VALUES (7, 'seven')"));
    // Open runs the statement, so row 7 is written, and then raises because there are no rows to
    // read.
    EXPECT_EQ(messageOf([&] { query.Open(); }), QStringLiteral("Error creating cursor handle"));
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(db->column(QStringLiteral("SELECT name FROM items WHERE id = 7")),
        QStringList { QStringLiteral("seven") });
    query.ClearSQL();
    query.AddSQL(QStringLiteral("DELETE FROM items WHERE id = 7"));
    // ExecSQL is the way to run a statement without rows; RowsAffected counts the deleted row.
    query.ExecSQL();
    EXPECT_EQ(query.RowsAffected(), 1);
}

TEST_P(QueryTest, NamedPlaceholdersTakeTheFirstParameterOfTheirName)
{
    auto& params = query.GetParams();
    // "low" and "LOW" are the same name: the placeholder :LOW takes the first one, 2, so ids 2 and
    // 3 remain once "it's" excludes nothing.
    params.CreateParam(dbengine::ftInteger, QStringLiteral("low"), dbengine::ptInput)->SetAsInteger(2);
    params.CreateParam(dbengine::ftInteger, QStringLiteral("LOW"), dbengine::ptInput)->SetAsInteger(99);
    params.CreateParam(dbengine::ftString, QStringLiteral("Name"), dbengine::ptInput)
        ->SetAsString(QStringLiteral("it's"));
    // The quoted ':NOT_A_PLACEHOLDER' is literal text; if it were read as a placeholder, Open
    // would fail for want of a value.
    open(QStringLiteral("SELECT id FROM items WHERE id >= :LOW AND name <> :NAME AND name <> "
                        "':NOT_A_PLACEHOLDER' ORDER BY id"));
    EXPECT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(query.Fields(0)->AsInteger(), 2);
    query.Close();
    query.ClearSQL();
    query.AddSQL(QStringLiteral("SELECT id FROM items WHERE id = :MISSING"));
    EXPECT_EQ(messageOf([&] { query.Open(); }), QStringLiteral("No value for parameter 'MISSING'"));
    EXPECT_EQ(messageOf([&] { params.ParamByName(QStringLiteral("absent")); }),
        QStringLiteral("Parameter 'absent' not found"));
    // With the first "low" removed, the lookup finds "LOW" and its 99.
    params.RemoveParam(params.FindParam(QStringLiteral("low")));
    EXPECT_EQ(params.FindParam(QStringLiteral("low"))->AsInteger(), 99);
    params.Clear();
    EXPECT_EQ(params.Count(), 0);
}

TEST_P(QueryTest, EditInsertDeleteAndRefreshWriteTheTable)
{
    open(QStringLiteral("SELECT id, name, qty FROM items WHERE id < 10 ORDER BY id"));
    // Field values can be set only between Edit or Insert and Post.
    EXPECT_EQ(messageOf([&] { query.Fields(1)->SetAsString(QStringLiteral("x")); }),
        QStringLiteral("Dataset not in edit or insert mode"));
    query.Edit();
    query.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("uno"));
    query.Post();
    query.Next();
    query.Edit();
    // Row 2 has nulls in its other columns and is still found and updated.
    query.FieldByName(QStringLiteral("QTY"))->SetAsFloat(2.5); // a row whose other columns hold nulls
    query.Post();
    query.Insert();
    query.FieldByName(QStringLiteral("ID"))->SetAsInteger(4);
    query.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("four"));
    query.Post();
    query.Last();
    // After Post the inserted row does not count as last here; Last lands on id 3.
    query.Delete(); // id 3
    // Delete on an unposted inserted row discards it without touching the table.
    query.Insert();
    query.Delete(); // cancels the pending row
    EXPECT_EQ(db->column(QStringLiteral("SELECT name FROM items ORDER BY id")),
        QStringList({ QStringLiteral("uno"), QStringLiteral("two"), QStringLiteral("four") }));
    EXPECT_EQ(db->column(QStringLiteral("SELECT qty FROM items WHERE id = 2")).value(0).toDouble(), 2.5);

    ASSERT_TRUE(db->direct().execute(QStringLiteral("UPDATE items SET name = 'changed' WHERE id = 4")));
    // Refresh reads the result again, so the change made through the direct connection shows up on
    // id 4, now the last row.
    query.Refresh();
    query.Last();
    EXPECT_EQ(query.FieldByName(QStringLiteral("NAME"))->AsString(), QStringLiteral("changed"));
}

TEST_P(QueryTest, EditOnAnEmptyResultStartsAnInsert)
{
    open(QStringLiteral("SELECT id, name FROM items WHERE id = 50"));
    // Edit with no current row switches to Insert, and Post then adds the row.
    query.Edit();
    EXPECT_EQ(query.GetState(), Query::State::Insert);
    query.FieldByName(QStringLiteral("ID"))->SetAsInteger(50);
    query.Post();
    EXPECT_EQ(db->column(QStringLiteral("SELECT id FROM items WHERE id = 50")),
        QStringList { QStringLiteral("50") });
}

TEST_P(QueryTest, ARowChangedMeanwhileOrAJoinCannotBeWritten)
{
    open(QStringLiteral("SELECT id, name FROM items WHERE id = 1"));
    ASSERT_TRUE(db->direct().execute(QStringLiteral("UPDATE items SET name = 'other' WHERE id = 1")));
    query.Edit();
    query.FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("mine"));
    // The row in the table no longer matches what was read, so Post raises; Cancel leaves edit
    // mode.
    EXPECT_EQ(messageOf([&] { query.Post(); }), QStringLiteral("Record changed by another user"));
    query.Cancel();

    open(QStringLiteral("SELECT a.id, b.name FROM items a, items b WHERE a.id = b.id"));
    // A join or an aggregate has no single table row to write, so Edit and Insert raise.
    EXPECT_EQ(messageOf([&] { query.Edit(); }), QStringLiteral("Cannot modify a read-only dataset"));
    open(QStringLiteral("SELECT count(*) AS n FROM items"));
    EXPECT_EQ(messageOf([&] { query.Insert(); }), QStringLiteral("Cannot modify a read-only dataset"));
}

TEST_P(QueryTest, DatabaseFailuresAreEngineErrors)
{
    query.AddSQL(QStringLiteral("SELECT * FROM no_such_table"));
    try {
        query.Open();
        FAIL();
    } catch (const EDBEngineError& e) {
        // One error entry: the general SQL error code with category 0x33, subcode 0x03 and the
        // backend's own non-zero native number.
        ASSERT_EQ(e.ErrorCount(), 1);
        EXPECT_EQ(e.Errors(0).errorCode, dbengine::engine::kGeneralSqlError);
        EXPECT_EQ(e.Errors(0).category(), 0x33);
        EXPECT_EQ(e.Errors(0).subCode(), 0x03);
        EXPECT_NE(e.Errors(0).nativeError, 0);
    }
}

TEST_P(QueryTest, AFailedOpenIsReportedAsSuch)
{
    // A component with its own parameters and no alias; port 1 and connect_timeout=2 make the
    // connection fail quickly.
    dbengine::Database broken;
    broken.SetDatabaseName(QStringLiteral("BROKEN"));
    broken.SetDriverName(QStringLiteral("Oracle"));
    broken.SetParam(QStringLiteral("DBMS"), QStringLiteral("PostgreSQL"));
    broken.SetParam(QStringLiteral("SERVER NAME"), QStringLiteral("127.0.0.1"));
    broken.SetParam(QStringLiteral("DBPARM"), QStringLiteral("port=1 connect_timeout=2"));
    try {
        broken.SetConnected(true);
        FAIL();
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Errors(0).errorCode, dbengine::engine::kOpenFailed);
    }
    // A failed open leaves the component disconnected.
    EXPECT_FALSE(broken.Connected());
    // The fixture's connection already holds the name TESTDB, so naming a second component the
    // same raises EDatabaseError.
    EXPECT_THROW(dbengine::Database().SetDatabaseName(QStringLiteral("TESTDB")), EDatabaseError);
}

TEST_P(QueryTest, ComponentParametersOverrideTheAliasAndAnEmptyValueRemovesOne)
{
    dbengine::Database db2;
    db2.SetParam(QStringLiteral("USER NAME"), QStringLiteral("a"));
    // Keys match in any case: the second call replaces the value and keeps the spelling "USER
    // NAME".
    db2.SetParam(QStringLiteral("user name"), QStringLiteral("b"));
    EXPECT_EQ(db2.Params(), QStringList { QStringLiteral("USER NAME=b") });
    EXPECT_EQ(db2.Param(QStringLiteral("User Name")), QStringLiteral("b"));
    // An empty value removes the key instead of storing it.
    db2.SetParam(QStringLiteral("USER NAME"), QString());
    EXPECT_TRUE(db2.Params().isEmpty());
}

// Kills the engine connection's server process by its pid through the direct connection; the next
// Open raises kLostConnection with native 3113 or 3114 and leaves the component disconnected.
TEST(QueryPostgres, ALostConnectionIsReportedWithTheLostConnectionNumbers)
{
    if (!sqltest::pgServer().available)
        GTEST_SKIP() << "no PostgreSQL cluster";
    EngineTestDatabase db(sqltest::Kind::Postgres);
    ASSERT_TRUE(db.ok()) << qPrintable(db.error());
    auto connection = db.connect(QStringLiteral("LOSING"));
    Query query;
    query.SetDatabaseName(QStringLiteral("LOSING"));
    query.AddSQL(QStringLiteral("SELECT pg_backend_pid()"));
    query.Open();
    const QString pid = query.Fields(0)->AsString();
    query.Close();
    ASSERT_TRUE(db.direct().execute(QStringLiteral("SELECT pg_terminate_backend(") + pid + u')'));
    try {
        query.Open();
        FAIL();
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Errors(0).errorCode, dbengine::engine::kLostConnection);
        EXPECT_TRUE(e.Errors(0).nativeError == 3113 || e.Errors(0).nativeError == 3114)
            << e.Errors(0).nativeError;
    }
    EXPECT_FALSE(connection->Connected());
}

// The suffix from kindName puts the backend into each test's name.
INSTANTIATE_TEST_SUITE_P(Backends, QueryTest,
    ::testing::Values(sqltest::Kind::Sqlite, sqltest::Kind::Postgres),
    [](const ::testing::TestParamInfo<sqltest::Kind>& p) { return std::string(sqltest::kindName(p.param)); });

} // namespace
