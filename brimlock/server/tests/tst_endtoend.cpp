// The client classes against the real server, loaded in-process through the class registry from the
// registered library, on SQLite and PostgreSQL.

#include "brimlock/DDatabase.h"
#include "brimlock/DDatabaseError.h"
#include "brimlock/DQuery.h"
#include "brimlock/DQueryIter.h"
#include "brimlock/DSequence.h"
#include "brimlock/DStoredProcedure.h"
#include "brimlock/server/tests/ServerFixture.h"

#include "platform/dbengine/StoredProc.h"
#include "platform/dispatch/ClassRegistry.h"

namespace {

// Runs the client classes against the server library loaded through the class registry, with an
// ADDUP procedure on each backend that takes inputs A and B and gives back their sum.
class EndToEndTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // GTEST_SKIP and a failed ASSERT in the base SetUp only leave that function, so these
        // checks keep this one from registering and seeding on a skipped or broken fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The library's own entry makes the data module; the fixture's one goes first.
        TDataModule1::DestroyInstanceForTesting();
        QString error;
        ASSERT_TRUE(dispatch::ClassRegistry::registerServer(QStringLiteral(SERVER_LIBRARY), &error))
            << qPrintable(error);
        // PostgreSQL gets a real SQL function; the SQLite run instead registers an engine catalog
        // entry whose body sets RESULT to A plus B, so the same client call yields 40 + 2 = 42 on
        // both.
        if (postgres()) {
            ASSERT_TRUE(
                db->direct().runScript(QStringLiteral("CREATE FUNCTION addup(a integer, b integer) RETURNS "
                                                      "integer LANGUAGE sql AS $$ SELECT a + b $$;")));
        } else {
            dbengine::ProcedureCatalog::add(QStringLiteral("ADDUP"),
                { { QStringLiteral("A"), dbengine::ftInteger, dbengine::ptInput },
                    { QStringLiteral("B"), dbengine::ftInteger, dbengine::ptInput },
                    { QStringLiteral("RESULT"), dbengine::ftInteger, dbengine::ptResult } },
                [](sql::Transaction&, dbengine::Params& p) {
                    p.ParamByName(QStringLiteral("RESULT"))
                        ->SetAsInteger(p.ParamByName(QStringLiteral("A"))->AsInteger()
                            + p.ParamByName(QStringLiteral("B"))->AsInteger());
                });
        }
    }
    void TearDown() override
    {
        // Removed on both backends before the base TearDown runs.
        dbengine::ProcedureCatalog::remove(QStringLiteral("ADDUP"));
        ServerTest::TearDown();
    }
};

TEST_P(EndToEndTest, AClientWalksAResultThroughTheServer)
{
    DDatabase database;
    database.Connect();
    EXPECT_TRUE(database.IsConnected());
    // 1 is the state a connected object reports.
    EXPECT_EQ(database.State(), 1);
    DQuery query(QStringLiteral("select id, name, qty from items order by id"), &database);
    query.Execute();
    DQueryIter iterator(&query);
    iterator.Start();
    EXPECT_FALSE(iterator.IsEmpty());
    QStringList seen;
    while (iterator.IsValid()) {
        qint32 id = 0;
        QString name;
        double qty = -1;
        bool isNull = true;
        // The field names are given in mixed case, so the lookups must not depend on case.
        iterator.GetFieldValue(QStringLiteral("ID"), id, isNull);
        iterator.GetFieldValue(QStringLiteral("name"), name, isNull);
        iterator.GetFieldValue(QStringLiteral("QTY"), qty, isNull);
        // isNull still holds the flag from the QTY read, so row 2's null quantity prints as null.
        seen << QStringLiteral("%1 %2 %3")
                    .arg(id)
                    .arg(name, isNull ? QStringLiteral("null") : QString::number(qty));
        iterator.Next();
    }
    EXPECT_EQ(seen,
        QStringList(
            { QStringLiteral("1 one 1.5"), QStringLiteral("2 two null"), QStringLiteral("3 three 3") }));
    // Next past the last row leaves the iterator at end of file.
    EXPECT_TRUE(iterator.IsEof());
    // The server named its logger after the client's title and its own.
    EXPECT_FALSE(
        lines(QStringLiteral("statusLog"))
            .filter(QStringLiteral("App(\"Quorvanta Database Access Server 4.1\").DDatabaseAuto(\"T\")"))
            .isEmpty());
}

TEST_P(EndToEndTest, AnEmptyResultIsEmptyWithoutAnException)
{
    DDatabase database;
    database.Connect();
    DQuery query(QStringLiteral("select id from items where id > 99"), &database);
    query.Execute();
    DQueryIter iterator(&query);
    // Start on a result with no rows must not throw; the iterator is just invalid and empty.
    EXPECT_NO_THROW(iterator.Start());
    EXPECT_FALSE(iterator.IsValid());
    EXPECT_TRUE(iterator.IsEmpty());
}

TEST_P(EndToEndTest, ServerErrorsArriveAsOneExceptionWithEveryEntry)
{
    DDatabase database;
    database.Connect();
    try {
        // Row id 1 already exists, so the insert fails with one error entry.
        database.Execute(QStringLiteral("insert into items (id, name) values (1, 'dup')"));
        FAIL();
    } catch (const DDatabaseError& e) {
        ASSERT_EQ(e.GetErrorCount(), 1);
        EXPECT_EQ(e.GetError(0)->GetErrorCode(), 13059);
        EXPECT_NE(e.GetError(0)->GetNativeError(), 0);
        // The recorded statement is uppercased outside quotes, so 'dup' keeps its case.
        EXPECT_EQ(e.GetError(0)->GetSql(), QStringLiteral("INSERT INTO ITEMS (ID, NAME) VALUES (1, 'dup')"));
    }
    // The entries travel in the exception, and the client's own error list is left empty.
    EXPECT_EQ(database.GetErrorCount(), 0);
    DQuery broken(QStringLiteral("select nothing from nowhere"), &database);
    // A query that fails on execution throws the same exception type.
    EXPECT_THROW(broken.Execute(), DDatabaseError);
}

TEST_P(EndToEndTest, QueryWritesSequencesAndStoredProcedures)
{
    DDatabase database;
    database.Connect();
    DQuery query(QStringLiteral("select id, name from items where id = 2"), &database);
    query.Execute();
    // The new value is written through at once, as the direct read of the table below shows.
    query.SetFieldValue(QStringLiteral("NAME"), QStringLiteral("deux"), false);
    EXPECT_EQ(db->column(QStringLiteral("SELECT name FROM items WHERE id = 2")),
        QStringList { QStringLiteral("deux") });
    QString name;
    bool isNull = true;
    query.GetFieldValue(QStringLiteral("NAME"), name, isNull);
    EXPECT_EQ(name, QStringLiteral("deux"));
    EXPECT_FALSE(isNull);

    DSequence sequence(QStringLiteral("ERRORLOG"), &database);
    const qint32 first = sequence.GetNextValue();
    // Consecutive calls give consecutive values, and the current value is the last one handed out.
    EXPECT_EQ(sequence.GetNextValue(), first + 1);
    EXPECT_EQ(sequence.GetCurrentValue(), first + 1);

    DStoredProcedure procedure(QStringLiteral("ADDUP"), &database);
    procedure.SetParameter(QStringLiteral("A"), qint32(40), ptInput);
    procedure.SetParameter(QStringLiteral("B"), qint32(2), ptInput);
    procedure.Execute();
    qint32 result = 0;
    // The result parameter is read back through GetReturnParameter.
    procedure.GetReturnParameter(result);
    EXPECT_EQ(result, 42);
}

TEST_P(EndToEndTest, OwnConnectionsByDatabaseName)
{
    if (postgres())
        GTEST_SKIP() << "the client's made-up login would not pass a real server";
    DDatabase database;
    // With a database name set, the client gets a connection of its own, which the engine then
    // lists under that name.
    database.SetDatabaseName(QStringLiteral("Mine"));
    database.SetUserName(QStringLiteral("u"));
    database.SetDataSource(QStringLiteral("srv"));
    database.Connect();
    EXPECT_TRUE(database.IsConnected());
    EXPECT_NE(dbengine::Database::Find(QStringLiteral("Mine")), nullptr);
}

// Each test runs once on SQLite and once on PostgreSQL; the PostgreSQL run is skipped when no
// cluster runs.
INSTANTIATE_ON_BACKENDS(EndToEndTest);

} // namespace
