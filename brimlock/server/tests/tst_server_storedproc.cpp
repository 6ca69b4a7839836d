/*
 * Exercises the server's stored-procedure automation object with the same three procedures on
 * every backend. On PostgreSQL, SetUp creates them as SQL functions; on any other backend it
 * registers C++ bodies in dbengine::ProcedureCatalog with matching parameter names, types and
 * directions. Each test builds a database automation object and gets a procedure from it through
 * CreateProcedure. It then checks the return codes, the database's error list, the log lines and
 * the separator-delimited text format of ExecuteProcedureWithParms. The catalog registrations are
 * process-wide, so TearDown must remove every name SetUp adds, and any new procedure added here
 * needs the same pair.
 */
#include "brimlock/server/DStoredProcedureAuto.h"
#include "brimlock/server/tests/ServerFixture.h"

#include "platform/dbengine/StoredProc.h"
#include "platform/dispatch/Exception.h"
#include "platform/dispatch/Invoke.h"

using dispatch::Ref;
using dispatch::Variant;

namespace {

// "|" stands for the separator 0x01 and "~" for the empty-text mark 0x02.
QString wire(QString text)
{
    // The two replacements do not interact, because neither output character is the other's input.
    // For example, "int|A|1|I|" becomes "int", 0x01, "A", 0x01, "1", 0x01, "I", 0x01, and "~"
    // alone becomes the single character 0x02.
    return text.replace(u'|', QChar(0x01)).replace(u'~', QChar(0x02));
}

// Procedure names and parameter shapes are the same on both backends, so every test body is
// backend-neutral.
class StoredProcedureAutoTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // When the base fixture skipped this backend or failed, db cannot be relied on, so nothing
        // is created or registered.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The ASSERT prints the engine's last SQL error text if the script fails. The early return
        // keeps the catalog empty on PostgreSQL, where the server finds the real functions.
        if (postgres()) {
            ASSERT_TRUE(db->direct().runScript(QStringLiteral(
                "CREATE FUNCTION addup(a integer, b integer) RETURNS integer LANGUAGE sql AS $$ SELECT a + b "
                "$$;"
                "CREATE FUNCTION item_name(p_id integer, OUT p_name varchar, INOUT p_count integer) LANGUAGE "
                "plpgsql AS $$ "
                "BEGIN SELECT name INTO p_name FROM items WHERE id = p_id; p_count := p_count + 1; END $$;"
                "CREATE FUNCTION echo(s varchar) RETURNS varchar LANGUAGE sql AS $$ SELECT s $$;")))
                << qPrintable(db->direct().SQLErrText);
            return;
        }
        using dbengine::ProcedureParam;
        // A null A or B gives a null RESULT, which ParametersInOneText sees as the empty-text
        // mark; otherwise A=40, B=2 gives RESULT 42.
        dbengine::ProcedureCatalog::add(QStringLiteral("ADDUP"),
            { ProcedureParam { QStringLiteral("A"), dbengine::ftInteger, dbengine::ptInput },
                ProcedureParam { QStringLiteral("B"), dbengine::ftInteger, dbengine::ptInput },
                ProcedureParam { QStringLiteral("RESULT"), dbengine::ftInteger, dbengine::ptResult } },
            [](sql::Transaction&, dbengine::Params& p) {
                dbengine::Param* r = p.ParamByName(QStringLiteral("RESULT"));
                if (p.ParamByName(QStringLiteral("A"))->IsNull()
                    || p.ParamByName(QStringLiteral("B"))->IsNull())
                    r->Clear();
                else
                    r->SetAsInteger(p.ParamByName(QStringLiteral("A"))->AsInteger()
                        + p.ParamByName(QStringLiteral("B"))->AsInteger());
            });
        // SQLCODE 100 is the standard "no row found" code, so an unknown id and a null name both
        // clear P_NAME. P_COUNT is always incremented, e.g. 4 becomes 5 and 0 becomes 1.
        dbengine::ProcedureCatalog::add(QStringLiteral("ITEM_NAME"),
            { ProcedureParam { QStringLiteral("P_ID"), dbengine::ftInteger, dbengine::ptInput },
                ProcedureParam { QStringLiteral("P_NAME"), dbengine::ftString, dbengine::ptOutput },
                ProcedureParam { QStringLiteral("P_COUNT"), dbengine::ftInteger, dbengine::ptInputOutput } },
            [](sql::Transaction& t, dbengine::Params& p) {
                QVariant name;
                t.selectInto(QStringLiteral("SELECT name FROM items WHERE id = :id"),
                    { p.ParamByName(QStringLiteral("P_ID"))->AsInteger() }, { &name });
                if (name.isNull() || t.SQLCode == 100)
                    p.ParamByName(QStringLiteral("P_NAME"))->Clear();
                else
                    p.ParamByName(QStringLiteral("P_NAME"))->SetAsString(name.toString());
                p.ParamByName(QStringLiteral("P_COUNT"))
                    ->SetAsInteger(p.ParamByName(QStringLiteral("P_COUNT"))->AsInteger() + 1);
            });
        // Copying the Value unchanged keeps an empty string distinct from null, which
        // ParametersInOneText checks through SetParameters.
        dbengine::ProcedureCatalog::add(QStringLiteral("ECHO"),
            { ProcedureParam { QStringLiteral("S"), dbengine::ftString, dbengine::ptInput },
                ProcedureParam { QStringLiteral("RESULT"), dbengine::ftString, dbengine::ptResult } },
            [](sql::Transaction&, dbengine::Params& p) {
                p.ParamByName(QStringLiteral("RESULT"))
                    ->SetValue(p.ParamByName(QStringLiteral("S"))->Value());
            });
    }
    // The removal also runs on PostgreSQL, where SetUp registered nothing, and it happens before
    // the base teardown.
    void TearDown() override
    {
        for (const char* name : { "ADDUP", "ITEM_NAME", "ECHO" })
            dbengine::ProcedureCatalog::remove(QLatin1String(name));
        ServerTest::TearDown();
    }
    // The second argument 0 is passed as CreateProcedure's overload.
    // DestroyDropsTheCreationReference shows that the returned object holds two references while
    // held here, and that Destroy gives up one of them.
    ClientHeld<DStoredProcedureAuto> procedure(const Ref<DDatabaseAuto>& database, const QString& name)
    {
        const Variant v = database->CreateProcedure(name, 0);
        return ClientHeld<DStoredProcedureAuto>(
            Ref<DStoredProcedureAuto>(static_cast<DStoredProcedureAuto*>(v.object())));
    }
};

TEST_P(StoredProcedureAutoTest, ParametersOneByOne)
{
    dispatch::Module::Scope scope(ServerModule()); // as the automation frame runs the methods
    auto database = makeDatabase();
    auto p = procedure(database, QStringLiteral("addup"));
    // The lowercase name "a" finds parameter "A", as the read-back of 40 below shows, so parameter
    // lookup ignores case.
    EXPECT_EQ(p->SetIntParameter(QStringLiteral("a"), 40, 1), 1);
    EXPECT_EQ(p->SetIntParameter(QStringLiteral("B"), 2, 1), 1); // the first value stays
    EXPECT_EQ(p->GetIntParameter(QStringLiteral("A")), 40);
    EXPECT_EQ(p->ExecuteProcedure(QStringLiteral("OTHER_NAME"), 3), 1); // runs the procedure it was made for
    // The result 40 + 2 = 42 reads back the same through the integer, text and double getters.
    EXPECT_EQ(p->GetIntReturnParameter(), 42);
    EXPECT_EQ(p->GetStringReturnParameter(), QStringLiteral("42"));
    EXPECT_EQ(p->GetDoubleReturnParameter(), 42.0);
    // The name keeps the caller's spelling, not the catalog's "ADDUP" nor the OTHER_NAME passed to
    // ExecuteProcedure.
    EXPECT_EQ(p->GetProcedureName(), QStringLiteral("addup"));
    EXPECT_EQ(database->ErrorCount(), 0);

    // An unknown parameter makes the setter answer 0 and adds exactly one database error. That
    // error's SQL is the procedure name, and one matching line goes to the status log.
    EXPECT_EQ(p->SetIntParameter(QStringLiteral("nope"), 1, 1), 0);
    ASSERT_EQ(database->ErrorCount(), 1);
    EXPECT_EQ(database->GetErrorMessage(0), QStringLiteral("Parameter 'nope' not found"));
    EXPECT_EQ(database->GetErrorSql(0), QStringLiteral("addup"));
    EXPECT_EQ(lines(QStringLiteral("statusLog"))
                  .filter(QStringLiteral("Error setting int parameter : nope"))
                  .size(),
        1);

    // The lines written before the run show no values.
    const QStringList checks = lines(QStringLiteral("debugLog")).filter(QStringLiteral("Parameter addup."));
    EXPECT_TRUE(
        checks.contains(QStringLiteral("App(\"Quorvanta Database Access Server 4.1\").Unknown(\"Unknown\")"
                                       ":message(\"Parameter addup.A = \"***\"\")")));
    EXPECT_TRUE(
        checks.contains(QStringLiteral("App(\"Quorvanta Database Access Server 4.1\").Unknown(\"Unknown\")"
                                       ":message(\"Parameter addup.RESULT is NULL\")")));
}

// A request is a run of groups of type, name, value and direction, each group ending in the
// separator. The answer lists only outputs, with "U" as the type. Here P_ID 1 finds "one" and
// P_COUNT goes from 4 to 5.
TEST_P(StoredProcedureAutoTest, ParametersInOneText)
{
    auto database = makeDatabase();
    auto p = procedure(database, QStringLiteral("ITEM_NAME"));
    qint32 status = 9;
    EXPECT_EQ(p->ExecuteProcedureWithParms(QString(), 0,
                  wire(QStringLiteral("int|P_ID|1|I|string|P_NAME|x|O|int|P_COUNT|4|IO|")), status),
        wire(QStringLiteral("U|P_NAME|one|O|U|P_COUNT|5|IO|")));
    EXPECT_EQ(status, 1);
    // A missing item leaves the output null: the empty-text mark.
    EXPECT_EQ(p->ExecuteProcedureWithParms(
                  QString(), 0, wire(QStringLiteral("|int|P_ID|99|I||int|P_COUNT|0|IO")), status),
        wire(QStringLiteral("U|P_NAME|~|O|U|P_COUNT|1|IO|")));

    auto add = procedure(database, QStringLiteral("ADDUP"));
    // An empty request leaves A and B null, so RESULT comes back as the empty-text mark and status
    // is still 1.
    EXPECT_EQ(add->ExecuteProcedureWithParms(QString(), 0, QString(), status),
        wire(QStringLiteral("U|RESULT|~|R|")));
    EXPECT_EQ(status, 1);
    status = 9;
    // An unknown type, an unknown direction or a group cut short each give an empty answer and set
    // status to 0.
    EXPECT_EQ(add->ExecuteProcedureWithParms(QString(), 0, wire(QStringLiteral("float|A|1|I|")), status),
        QString());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(
        add->ExecuteProcedureWithParms(QString(), 0, wire(QStringLiteral("int|A|1|X|")), status), QString());
    EXPECT_EQ(
        add->ExecuteProcedureWithParms(QString(), 0, wire(QStringLiteral("int|A|1|")), status), QString());
    EXPECT_EQ(status, 0);

    auto echo = procedure(database, QStringLiteral("ECHO"));
    // The empty-text mark in a request makes an empty string, not a null.
    EXPECT_EQ(echo->SetParameters(wire(QStringLiteral("string|S|~|I|"))), 1);
    EXPECT_FALSE(
        echo->GetStoredProc()->GetParams().ParamByName(QStringLiteral("S"))->IsNull()); // empty, not null

    // A number that does not convert is no database error: the call fails with its message.
    try {
        // dispatch::ByRef passes status by reference, as the automation frame would. FAIL is
        // reached only if no AutomationError is thrown.
        dispatch::call(Variant(add), QStringLiteral("ExecuteProcedureWithParms"),
            { QString(), 0, wire(QStringLiteral("int|A|x|I|")), dispatch::ByRef(status) });
        FAIL();
    } catch (const dispatch::AutomationError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("'x' is not a valid integer value"));
        EXPECT_EQ(e.source(), QStringLiteral("DStoredProcedureAuto"));
    }
}

// ITEM_NAME has no result parameter, so each return getter adds one "No return parameter found"
// error, which makes two in total. Bit32Flag is called with no expectation, so the test only
// requires that it returns normally.
TEST_P(StoredProcedureAutoTest, AProcedureWithoutAResultAnswersTheFailureValues)
{
    auto database = makeDatabase();
    auto p = procedure(database, QStringLiteral("ITEM_NAME"));
    EXPECT_EQ(p->ClearParameters(), 1); // unprepared: nothing to clear
    EXPECT_EQ(p->GetStringReturnParameter(), QStringLiteral("0"));
    EXPECT_EQ(p->GetIntReturnParameter(), 0);
    EXPECT_EQ(database->ErrorCount(), 2);
    EXPECT_EQ(database->GetErrorMessage(0), QStringLiteral("No return parameter found"));
    p->Bit32Flag(7);
}

// A disconnected database makes every call answer its failure value without touching the error
// list or status, which stays 9. ExecuteProcedureWithParms answers "0" here but an empty text for
// a malformed request.
TEST_P(StoredProcedureAutoTest, NotConnectedAnswersAtOnce)
{
    auto database = makeDatabase(false);
    auto p = procedure(database, QStringLiteral("ADDUP"));
    qint32 status = 9;
    EXPECT_EQ(p->Execute(), 0);
    EXPECT_EQ(p->SetIntParameter(QStringLiteral("A"), 1, 1), 0);
    EXPECT_EQ(p->GetDoubleParameter(QStringLiteral("A")), 0.0);
    EXPECT_EQ(p->GetStringReturnParameter(), QString());
    EXPECT_EQ(p->ExecuteProcedureWithParms(QString(), 0, QString(), status), QStringLiteral("0"));
    EXPECT_EQ(status, 9);
    EXPECT_EQ(database->ErrorCount(), 0);
}

// Preparation happens on first use. Its not-found error is recorded before the error of the call
// that triggered it.
TEST_P(StoredProcedureAutoTest, AnUnknownProcedureFailsItsPreparation)
{
    auto database = makeDatabase();
    auto p = procedure(database, QStringLiteral("NO_SUCH_PROC"));
    EXPECT_EQ(p->SetIntParameter(QStringLiteral("A"), 1, 1), 0);
    EXPECT_EQ(database->GetErrorMessage(0), QStringLiteral("Stored procedure 'NO_SUCH_PROC' not found"));
    EXPECT_EQ(database->GetErrorMessage(1), QStringLiteral("Parameter 'A' not found"));
}

// The second Destroy leaves the count at 1, so only the creation reference is dropped. Once p goes
// out of scope, the live count returns to its start, which shows the object was freed.
TEST_P(StoredProcedureAutoTest, DestroyDropsTheCreationReference)
{
    auto database = makeDatabase();
    const int live = dispatch::AutoObject::liveCount();
    {
        auto p = procedure(database, QStringLiteral("ADDUP"));
        EXPECT_EQ(p->refCount(), 2);
        p->Destroy();
        p->Destroy();
        EXPECT_EQ(p->refCount(), 1);
        EXPECT_EQ(p->Execute(), 0); // no component any more
    }
    EXPECT_EQ(dispatch::AutoObject::liveCount(), live);
}

// TEST_P tests run only once instantiated; this macro does it for this fixture.
INSTANTIATE_ON_BACKENDS(StoredProcedureAutoTest);

} // namespace
