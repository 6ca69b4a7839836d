/*
 * Tests StoredProc against both kinds of procedure description. A procedure registered in
 * ProcedureCatalog runs on either backend. On PostgreSQL only, functions created in the database
 * are described from its catalogue, covering IN, OUT and INOUT arguments, the RESULT parameter and
 * overload numbers. describe flattens a parameter list into comparable text.
 */
#include "platform/dbengine/Errors.h"
#include "platform/dbengine/StoredProc.h"
#include "platform/dbengine/tests/EngineTestDatabase.h"

#include <gtest/gtest.h>

using dbengine::EDBEngineError;
using dbengine::StoredProc;

namespace {

// Each parameter becomes "NAME:type:direction" with the enum values as numbers; an ftInteger input
// reads "A:3:1" and an ftInteger result "RESULT:3:4".
QStringList describe(const dbengine::Params& params)
{
    QStringList out;
    for (int i = 0; i < params.Count(); ++i)
        out << QStringLiteral("%1:%2:%3")
                   .arg(params.Items(i)->Name())
                   .arg(params.Items(i)->DataType())
                   .arg(params.Items(i)->GetParamType());
    return out;
}

class StoredProcTest : public ::testing::TestWithParam<sqltest::Kind> {
protected:
    void SetUp() override
    {
        // Skipped before the database is built when there is no PostgreSQL cluster.
        if (GetParam() == sqltest::Kind::Postgres && !sqltest::pgServer().available)
            GTEST_SKIP() << "no PostgreSQL cluster";
        db = std::make_unique<EngineTestDatabase>(GetParam());
        ASSERT_TRUE(db->ok()) << qPrintable(db->error());
        // The procedure finds its connection by the name PROCDB, so the component must live
        // through the test.
        connection = db->connect(QStringLiteral("PROCDB"));
        proc.SetDatabaseName(QStringLiteral("PROCDB"));
    }
    void TearDown() override
    {
        connection.reset();
        db.reset();
    }
    std::unique_ptr<EngineTestDatabase> db;
    std::unique_ptr<dbengine::Database> connection;
    StoredProc proc;
};

TEST_P(StoredProcTest, ARegisteredProcedureDescribesAndRunsItself)
{
    // Parameters are described in registration order; the body reads and writes them by name in
    // any case ("a", "b").
    dbengine::ProcedureCatalog::add(QStringLiteral("ADDUP"),
        { { QStringLiteral("A"), dbengine::ftInteger, dbengine::ptInput },
            { QStringLiteral("B"), dbengine::ftInteger, dbengine::ptInput },
            { QStringLiteral("RESULT"), dbengine::ftInteger, dbengine::ptResult } },
        [](sql::Transaction&, dbengine::Params& p) {
            p.ParamByName(QStringLiteral("RESULT"))
                ->SetAsInteger(p.ParamByName(QStringLiteral("a"))->AsInteger()
                    + p.ParamByName(QStringLiteral("b"))->AsInteger());
        });
    // The name matches the registration in any case, so "addup" finds ADDUP.
    proc.SetStoredProcName(QStringLiteral("addup"));
    proc.Prepare();
    EXPECT_EQ(describe(proc.GetParams()),
        QStringList({ QStringLiteral("A:3:1"), QStringLiteral("B:3:1"), QStringLiteral("RESULT:3:4") }));
    proc.GetParams().ParamByName(QStringLiteral("a"))->SetAsInteger(2);
    proc.GetParams().ParamByName(QStringLiteral("B"))->SetAsInteger(40);
    // ExecProc calls the body with the parameters: 2 + 40 stores 42 in RESULT.
    proc.ExecProc();
    EXPECT_EQ(proc.GetParams().ParamByName(QStringLiteral("result"))->AsInteger(), 42);
    // The catalogue is process-wide and checked before PostgreSQL, so a leftover ADDUP would
    // shadow the database function of that name in ParametersComeFromTheCatalogue.
    dbengine::ProcedureCatalog::remove(QStringLiteral("ADDUP"));
}

TEST_P(StoredProcTest, AnUnknownProcedureIsAnEngineError)
{
    proc.SetStoredProcName(QStringLiteral("NO_SUCH_PROC"));
    try {
        proc.Prepare();
        FAIL();
    } catch (const EDBEngineError& e) {
        // The native number is 6550, and the message quotes the name as it was given.
        EXPECT_EQ(e.Errors(0).nativeError, 6550);
        EXPECT_EQ(e.message(), QStringLiteral("Stored procedure 'NO_SUCH_PROC' not found"));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StoredProcTest,
    ::testing::Values(sqltest::Kind::Sqlite, sqltest::Kind::Postgres),
    [](const ::testing::TestParamInfo<sqltest::Kind>& p) { return std::string(sqltest::kindName(p.param)); });

// Reuses the fixture but is instantiated only for PostgreSQL, since only there do descriptions
// come from the database.
class PostgresCatalogue : public StoredProcTest { };

TEST_P(PostgresCatalogue, ParametersComeFromTheCatalogue)
{
    ASSERT_TRUE(db->direct().runScript(QStringLiteral(
        "CREATE FUNCTION addup(a integer, b integer) RETURNS integer LANGUAGE sql AS $$ SELECT a + b $$;"
        "CREATE FUNCTION split_name(full_name varchar, OUT first_part varchar, INOUT n integer) LANGUAGE "
        "plpgsql AS $$ "
        "BEGIN first_part := split_part(full_name, ' ', 1); n := n + 1; END $$;"
        "CREATE FUNCTION pick(a integer) RETURNS varchar LANGUAGE sql AS $$ SELECT 'int' $$;"
        "CREATE FUNCTION pick(a varchar) RETURNS varchar LANGUAGE sql AS $$ SELECT 'text' $$;")))
        << qPrintable(db->direct().SQLErrText);

    proc.SetStoredProcName(QStringLiteral("ADDUP"));
    proc.Prepare();
    // The function's name and arguments come back upper-case; its return value adds RESULT as
    // ftInteger/ptResult.
    EXPECT_EQ(describe(proc.GetParams()),
        QStringList({ QStringLiteral("A:3:1"), QStringLiteral("B:3:1"), QStringLiteral("RESULT:3:4") }));
    proc.GetParams().ParamByName(QStringLiteral("A"))->SetAsInteger(5);
    // a + b with B null gives null, so RESULT is null.
    proc.ExecProc(); // B stays null
    EXPECT_TRUE(proc.GetParams().ParamByName(QStringLiteral("RESULT"))->IsNull());
    proc.GetParams().ParamByName(QStringLiteral("B"))->SetAsInteger(6);
    // 5 + 6 stores 11.
    proc.ExecProc();
    EXPECT_EQ(proc.GetParams().ParamByName(QStringLiteral("RESULT"))->AsInteger(), 11);

    StoredProc split;
    split.SetDatabaseName(QStringLiteral("PROCDB"));
    split.SetStoredProcName(QStringLiteral("SPLIT_NAME"));
    split.Prepare();
    // split_name has OUT arguments, so there is no RESULT; varchar maps to ftString (1), and OUT
    // and INOUT give directions 2 and 3.
    EXPECT_EQ(describe(split.GetParams()),
        QStringList(
            { QStringLiteral("FULL_NAME:1:1"), QStringLiteral("FIRST_PART:1:2"), QStringLiteral("N:3:3") }));
    split.GetParams().ParamByName(QStringLiteral("FULL_NAME"))->SetAsString(QStringLiteral("Ada Lovelace"));
    split.GetParams().ParamByName(QStringLiteral("N"))->SetAsInteger(1);
    split.ExecProc();
    EXPECT_EQ(split.GetParams().ParamByName(QStringLiteral("FIRST_PART"))->AsString(), QStringLiteral("Ada"));
    // The INOUT N goes in as 1 and comes back as 2.
    EXPECT_EQ(split.GetParams().ParamByName(QStringLiteral("N"))->AsInteger(), 2);

    StoredProc second;
    second.SetDatabaseName(QStringLiteral("PROCDB"));
    second.SetStoredProcName(QStringLiteral("PICK"));
    // Overload 2 is the second pick created, the varchar one, so the call returns "text".
    second.SetOverload(2);
    second.Prepare();
    second.GetParams().ParamByName(QStringLiteral("A"))->SetAsString(QStringLiteral("x"));
    second.ExecProc();
    EXPECT_EQ(second.GetParams().ParamByName(QStringLiteral("RESULT"))->AsString(), QStringLiteral("text"));
}

INSTANTIATE_TEST_SUITE_P(Postgres, PostgresCatalogue, ::testing::Values(sqltest::Kind::Postgres),
    [](const ::testing::TestParamInfo<sqltest::Kind>& p) { return std::string(sqltest::kindName(p.param)); });

} // namespace
