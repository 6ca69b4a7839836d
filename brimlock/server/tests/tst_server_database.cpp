/*
 * Drives the server's database automation object directly, without the client classes. The tests
 * cover connection states and their status lines, statements and their uppercasing, the error list
 * and its masked log lines, and the registry list of native numbers that marks a lost connection.
 * They also cover CreateNew's naming and settings, log thresholds and flags, calls through the
 * automation frame, and dispatch numbers across all server classes. Objects come from the
 * fixture's makeDatabase, and tests steer the server by writing values under kServerKey.
 */
#include "brimlock/server/DApplicationData.h"
#include "brimlock/server/DField.h"
#include "brimlock/server/DFieldInfo.h"
#include "brimlock/server/DQueryAuto.h"
#include "brimlock/server/DQueryIterAuto.h"
#include "brimlock/server/DRecord.h"
#include "brimlock/server/DRowSet.h"
#include "brimlock/server/DStoredProcedureAuto.h"
#include "brimlock/server/DUserDataAuto.h"
#include "brimlock/server/tests/ServerFixture.h"

#include "platform/dispatch/Exception.h"
#include "platform/dispatch/Invoke.h"

#include <set>

using dispatch::Variant;

namespace {

// The logger name that starts each status line of an object made by makeDatabase: the server's
// application key and version, then the fixture's client title T.
const QString kPrefix = QStringLiteral("App(\"Quorvanta Database Access Server 4.1\").DDatabaseAuto(\"T\")");
// The machine registry key of the server's settings; tests write the values the server reads below
// it.
const QString kServerKey = QStringLiteral(
    "HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Quorvanta Database Access Server\\4.1");

class DatabaseAutoTest : public ServerTest { };

TEST_P(DatabaseAutoTest, ConnectionStatesAndTheirLines)
{
    auto db = makeDatabase(false);
    EXPECT_EQ(db->State(), 0);
    EXPECT_EQ(db->IsConnected(), 0);
    // Connection(0) on an unconnected object returns 0 and writes no status line; the expected
    // lines below likewise have none for Connection(1) while connected.
    EXPECT_EQ(db->Connection(0), 0);
    EXPECT_EQ(db->Connect(), 1);
    EXPECT_EQ(db->State(), DDatabaseAuto::CONNECTED);
    EXPECT_EQ(db->Connection(1), 0); // no such transition
    EXPECT_EQ(db->Disconnect(), 1);
    EXPECT_EQ(db->State(), DDatabaseAuto::STANDALONE);
    EXPECT_TRUE(db->GetDatabase()->Connected()); // the connection stays open
    EXPECT_EQ(db->Execute(QStringLiteral("delete from items")), 0); // and runs nothing
    // The read goes through this->db because the local db hides the fixture's member; the table
    // still holds its 3 rows.
    EXPECT_EQ(
        this->db->column(QStringLiteral("SELECT count(*) FROM items")), QStringList { QStringLiteral("3") });
    db->Connect();
    EXPECT_EQ(db->State(), DDatabaseAuto::CONNECTED);
    db->DisconnectDatabase();
    // From STANDALONE, Connection(1) returns 6 and moves to CONNECTED, then Connection(0) returns
    // 5 and moves back, giving the last two expected lines.
    EXPECT_EQ(db->Connection(1), 6);
    EXPECT_EQ(db->Connection(0), 5);
    // The filter keeps only the message lines, in the order they were written.
    const QStringList status = lines(QStringLiteral("statusLog")).filter(QStringLiteral(":message("));
    EXPECT_EQ(status,
        QStringList({ kPrefix + QStringLiteral(":message(\"Database connection created.\")"),
            kPrefix + QStringLiteral(":message(\"State transition to CONNECTED state from UNCONNECTED\")"),
            kPrefix + QStringLiteral(":message(\"State transition to STANDALONE from CONNECTED\")"),
            kPrefix + QStringLiteral(":message(\"State transition to CONNECTED from STANDALONE\")"),
            kPrefix + QStringLiteral(":message(\"State transition to STANDALONE from CONNECTED\")"),
            kPrefix + QStringLiteral(":message(\"State transition to CONNECTED from STANDALONE\")"),
            kPrefix + QStringLiteral(":message(\"State transition to STANDALONE from CONNECTED\")") }));
}

TEST_P(DatabaseAutoTest, ExecuteRunsOnlyWhileConnected)
{
    auto unconnected = makeDatabase(false);
    // An unconnected object's Execute returns 1 and deletes nothing.
    EXPECT_EQ(unconnected->Execute(QStringLiteral("delete from items")), 1);
    EXPECT_EQ(db->column(QStringLiteral("SELECT count(*) FROM items")), QStringList { QStringLiteral("3") });
    auto connected = makeDatabase();
    EXPECT_EQ(connected->Execute(QStringLiteral("delete from items where name = 'two'")), 1);
    // GetExpression gives the last statement as it ran, uppercased outside quotes.
    EXPECT_EQ(connected->GetExpression(), QStringLiteral("DELETE FROM ITEMS WHERE NAME = 'two'"));
    EXPECT_EQ(db->column(QStringLiteral("SELECT count(*) FROM items")), QStringList { QStringLiteral("2") });
    // An empty statement returns 0 and leaves both the previous expression and the error list
    // untouched.
    EXPECT_EQ(connected->Execute(QString()), 0);
    EXPECT_EQ(connected->GetExpression(), QStringLiteral("DELETE FROM ITEMS WHERE NAME = 'two'"));
    EXPECT_EQ(connected->ErrorCount(), 0);
}

TEST_P(DatabaseAutoTest, UppercaseOutsideQuotes)
{
    // Single-quoted literals keep their case, even with a doubled quote inside or with no closing
    // quote. Double-quoted names are uppercased, a non-ASCII letter stays as it is, and empty text
    // stays empty.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        { "select 'abc', 'it''s' from x", "SELECT 'abc', 'it''s' FROM X" },
        { "where a = 'open literal", "WHERE A = 'open literal" },
        { "\"quoted\" ident", "\"QUOTED\" IDENT" },
        { "äbc", "äBC" },
        { "", "" },
    };
    for (const auto& c : cases) {
        QString text = QString::fromUtf8(c.in);
        DDatabaseAuto::UppercaseOutsideQuotes(text);
        EXPECT_EQ(text, QString::fromUtf8(c.out)) << c.in;
    }
}

TEST_P(DatabaseAutoTest, AFailedStatementBecomesAnEntryWithAMaskedLine)
{
    auto object = makeDatabase();
    // The duplicate id makes the insert fail, with Execute returning 1 as on success and one entry
    // listed.
    EXPECT_EQ(object->Execute(QStringLiteral("insert into items (id, name) values (1, 'secret')")), 1);
    ASSERT_EQ(object->ErrorCount(), 1);
    EXPECT_EQ(object->GetErrorCode(0), dbengine::engine::kGeneralSqlError);
    // The code logged as 13059 is 0x3303, whose high and low bytes are the category and subcode
    // expected here.
    EXPECT_EQ(object->GetErrorCategory(0), 0x33);
    EXPECT_EQ(object->GetErrorSubCode(0), 0x03);
    EXPECT_NE(object->GetNativeError(0), 0);
    EXPECT_EQ(object->GetErrorSql(0), QStringLiteral("INSERT INTO ITEMS (ID, NAME) VALUES (1, 'secret')"));
    EXPECT_EQ(object->IsAlreadyDisconnected(0), 0);
    EXPECT_EQ(object->IsDisconnected(0), 0);
    const QStringList engine = lines(QStringLiteral("statusLog")).filter(QStringLiteral(":EDbEngineError("));
    ASSERT_EQ(engine.size(), 1);
    // The one status line carries the code and the native number and masks the quoted literal as
    // '***', while the debug log never shows it.
    EXPECT_TRUE(engine[0].contains(QStringLiteral(" : ErrorCode=13059, NativeError=")));
    EXPECT_TRUE(engine[0].contains(QStringLiteral(", SQL=INSERT INTO ITEMS (ID, NAME) VALUES (1, '***')")));
    EXPECT_FALSE(engine[0].contains(QStringLiteral("connection error")));
    EXPECT_TRUE(lines(QStringLiteral("debugLog")).filter(QStringLiteral("secret")).isEmpty());
    // Outside the list: 0 and "0".
    EXPECT_EQ(object->GetErrorMessage(-1), QStringLiteral("0"));
    EXPECT_EQ(object->GetErrorSql(1), QStringLiteral("0"));
    EXPECT_EQ(object->GetErrorCode(-1), 0);
    object->DestroyErrors();
    EXPECT_EQ(object->ErrorCount(), 0);
}

TEST_P(DatabaseAutoTest, TheDeveloperSettingShowsStatementsInClear)
{
    // Set before the object is made; with it, the debug log carries the quoted literal as written,
    // where the masked case above kept 'secret' out.
    registry::Registry::Machine().writeInt(kServerKey, QStringLiteral("LogValuesInClear"), 1);
    auto object = makeDatabase();
    object->Execute(QStringLiteral("update items set name = 'visible' where id = 2"));
    EXPECT_FALSE(lines(QStringLiteral("debugLog")).filter(QStringLiteral("'visible'")).isEmpty());
}

TEST_P(DatabaseAutoTest, ListedNumbersMarkALostConnection)
{
    auto object = makeDatabase();
    // A value named after a native number lists that number as marking a lost connection.
    registry::Registry::Machine().writeString(kServerKey + QStringLiteral("\\Database Errors\\Native"),
        QStringLiteral("3114"), QStringLiteral("Not Connected To Oracle"));
    // The error with the listed number moves the object to STANDALONE and closes the engine
    // connection; the trailing newline of its message is dropped.
    object->AddEngineError({ 13578, 3114, QStringLiteral("gone\n") }, QString(), nullptr);
    EXPECT_EQ(object->State(), DDatabaseAuto::STANDALONE);
    EXPECT_FALSE(object->GetDatabase()->Connected());
    EXPECT_EQ(object->IsDisconnected(0), 1);
    EXPECT_EQ(object->GetErrorMessage(0), QStringLiteral("gone"));
    // A second such error after the connection is gone is flagged as already disconnected and
    // writes no engine status line.
    object->AddEngineError({ 13578, 3114, QStringLiteral("gone again") }, QString(), nullptr);
    EXPECT_EQ(object->IsAlreadyDisconnected(1), 1);
    const QStringList engine = lines(QStringLiteral("statusLog")).filter(QStringLiteral(":EDbEngineError("));
    ASSERT_EQ(engine.size(), 1); // none while not connected
    EXPECT_TRUE(
        engine[0].endsWith(QStringLiteral("gone : ErrorCode=13578, NativeError=3114, connection error\")")));
    // A later Connect opens the connection again.
    object->Connect();
    EXPECT_EQ(object->State(), DDatabaseAuto::CONNECTED);
    EXPECT_TRUE(object->GetDatabase()->Connected());
}

TEST_P(DatabaseAutoTest, ANumberAddedByHandCountsFromTheNextErrorOn)
{
    auto object = makeDatabase();
    object->Execute(QStringLiteral("insert into items (id) values (1)"));
    const qint32 native = object->GetNativeError(0);
    EXPECT_EQ(object->State(), DDatabaseAuto::CONNECTED);
    // The first failure's native number was unlisted then and left the object connected; once
    // listed, the same failure moves it to STANDALONE, so a number listed after the object is made
    // still counts.
    registry::Registry::Machine().writeString(kServerKey + QStringLiteral("\\Database Errors\\Native"),
        QString::number(native), QStringLiteral("site"));
    object->Execute(QStringLiteral("insert into items (id) values (1)"));
    EXPECT_EQ(object->State(), DDatabaseAuto::STANDALONE);
    // The second error is entry 1, since the first stays in the list.
    EXPECT_EQ(object->IsDisconnected(1), 1);
}

TEST_P(DatabaseAutoTest, ALostPostgresConnectionMovesTheObjectToStandalone)
{
    if (!postgres())
        GTEST_SKIP() << "a PostgreSQL connection can be lost from outside";
    registry::Registry::Machine().writeString(kServerKey + QStringLiteral("\\Database Errors\\Native"),
        QStringLiteral("3113"), QStringLiteral("End Of File On Communication Channel"));
    auto object = makeDatabase();
    // Run on the shared connection's database name, this asks for that connection's own backend
    // process id.
    dbengine::Query pid;
    pid.SetDatabaseName(QStringLiteral("QuorvantaData"));
    pid.AddSQL(QStringLiteral("SELECT pg_backend_pid()"));
    pid.Open();
    // The fixture's direct connection ends that backend, so the next statement finds the
    // connection lost.
    ASSERT_TRUE(db->direct().execute(
        QStringLiteral("SELECT pg_terminate_backend(") + pid.Fields(0)->AsString() + u')'));
    // On the lost connection Execute returns 0, the listed native number moves the object to
    // STANDALONE, and BounceConnection opens the connection again.
    EXPECT_EQ(object->Execute(QStringLiteral("delete from items")), 0);
    EXPECT_EQ(object->State(), DDatabaseAuto::STANDALONE);
    EXPECT_EQ(object->IsDisconnected(0), 1);
    EXPECT_EQ(object->BounceConnection(), 1);
    EXPECT_TRUE(object->GetDatabase()->Connected());
}

TEST_P(DatabaseAutoTest, CreateNewNamesConnectionsApartAndTakesTheSettings)
{
    auto& store = registry::Registry::Machine();
    store.writeString(kServerKey + QStringLiteral("\\Shared Connection"), QStringLiteral("USER NAME"),
        QStringLiteral("shared"));
    TDataModule1::DestroyInstanceForTesting(); // made again below, reading the setting
    // These two settings apply to CreateNew connections and are checked on the first of them
    // below.
    store.writeString(kServerKey + QStringLiteral("\\Connection Parameters"), QStringLiteral("ROWSET SIZE"),
        QStringLiteral("20"));
    store.writeString(kServerKey + QStringLiteral("\\Connection Parameters"), QStringLiteral("SERVER NAME"),
        QStringLiteral("site"));
    auto first = makeDatabase(false);
    // The shared connection keeps its name and takes its user name from the Shared Connection
    // setting.
    EXPECT_EQ(first->GetDatabase()->DatabaseName(), QStringLiteral("QuorvantaData"));
    EXPECT_EQ(first->GetDatabase()->Param(QStringLiteral("USER NAME")), QStringLiteral("shared"));
    EXPECT_TRUE(first->GetDatabase()->Param(QStringLiteral("PASSWORD")).isEmpty()); // nothing built in

    dispatch::Module::Scope scope(ServerModule());
    QList<dispatch::Ref<DDatabaseAuto>> own;
    // A taken name gets a number from 2 up: three requests for N give N, N2 and N3, and
    // QuorvantaData, held by the shared connection, gives QuorvantaData2.
    for (const char* name : { "N", "N", "N", "QuorvantaData" }) {
        own << dispatch::makeRef<DDatabaseAuto>();
        EXPECT_EQ(own.last()->CreateNew(QStringLiteral("T"), QString(), QStringLiteral("pw"),
                      QStringLiteral("srv"), QString::fromLatin1(name)),
            1);
    }
    QStringList names;
    for (const auto& o : own)
        names << o->GetDatabase()->DatabaseName();
    EXPECT_EQ(names,
        QStringList({ QStringLiteral("N"), QStringLiteral("N2"), QStringLiteral("N3"),
            QStringLiteral("QuorvantaData2") }));
    const dbengine::Database* n = own[0]->GetDatabase();
    EXPECT_EQ(n->DriverName(), QStringLiteral("Oracle"));
    // USER NAME comes from the Shared Connection setting and PASSWORD from the call.
    EXPECT_EQ(n->Param(QStringLiteral("USER NAME")), QStringLiteral("shared"));
    EXPECT_EQ(n->Param(QStringLiteral("PASSWORD")), QStringLiteral("pw"));
    EXPECT_EQ(n->Param(QStringLiteral("SERVER NAME")), QStringLiteral("site")); // the registry's value wins
    EXPECT_EQ(n->Param(QStringLiteral("ROWSET SIZE")), QStringLiteral("20"));
    if (!postgres()) { // the made-up login would not pass a real server
        own[1]->Connect();
        EXPECT_EQ(own[1]->State(), DDatabaseAuto::CONNECTED); // the same test database, through the driver
    }

    TDataModule1* module = TDataModule1::Instance();
    // The shared connection plus the four made here make five, and FormCloseQuery refuses to close
    // while these objects live.
    EXPECT_EQ(module->Databases().size(), 5);
    EXPECT_FALSE(module->FormCloseQuery());
    module->ShowDatabase(1);
    module->ShowDatabase(1);
    // Two ShowDatabase(1) calls leave index 2; dropping the first two own objects keeps it at 2,
    // and dropping the third brings it to 1.
    EXPECT_EQ(module->DatabaseIndex(), 2);
    own.removeAt(0);
    own.removeAt(0);
    EXPECT_EQ(module->DatabaseIndex(), 2);
    own.removeAt(0);
    EXPECT_EQ(module->DatabaseIndex(), 1);
    EXPECT_EQ(dbengine::Database::Find(QStringLiteral("N")), nullptr); // destroyed with its object
    own.clear();
    first.reset();
    // With every object released, first included, the module may close.
    EXPECT_TRUE(module->FormCloseQuery());
}

TEST_P(DatabaseAutoTest, ThresholdsFlagsAndTheApplicationData)
{
    auto object = makeDatabase();
    // The thresholds are process-wide DLogger values, and each setter changes only its own
    // channel.
    object->SetStatusLogThreshhold(3);
    EXPECT_EQ(DLogger::statusLogThreshhold.load(), 3);
    EXPECT_EQ(DLogger::errorLogThreshhold.load(), 0);
    object->SetDebugLogThreshhold(2);
    object->SetErrorLogThreshhold(4);
    EXPECT_EQ(DLogger::debugLogThreshhold.load(), 2);
    EXPECT_EQ(DLogger::errorLogThreshhold.load(), 4);
    DLogger::ResetProcessStateForTesting();
    // Objects start as 32-bit clients, and Bit32Flag(0) clears that.
    EXPECT_EQ(object->IsClient32Bit(), 1);
    object->Bit32Flag(0);
    EXPECT_EQ(object->IsClient32Bit(), 0);
    object->Test1(99);
    const Variant a = object->GetApplicationDataObject();
    const Variant b = object->GetApplicationDataObject();
    // Both calls hand out the same application data object.
    EXPECT_EQ(a.object(), b.object());
    EXPECT_EQ(object->Create(QStringLiteral("again")), 0); // a second Create is refused
}

TEST_P(DatabaseAutoTest, CallsThroughTheAutomationFrame)
{
    const Variant object(makeDatabase());
    // State answers as a function. DisconnectDatabase is a procedure: called as a function it is
    // not found, and through callProc it runs, after which State is 2.
    EXPECT_EQ(dispatch::call(object, QStringLiteral("State")).toInt(), 1);
    try {
        dispatch::call(object, QStringLiteral("DisconnectDatabase"));
        FAIL() << "a procedure answered as a function";
    } catch (const dispatch::AutomationError& e) {
        EXPECT_EQ(e.code(), dispatch::status::kMemberNotFound);
    }
    dispatch::callProc(object, QStringLiteral("DisconnectDatabase"));
    EXPECT_EQ(dispatch::call(object, QStringLiteral("State")).toInt(), 2);
}

TEST(ServerFrame, DispatchNumbersAreUniqueAcrossTheServer)
{
    // No fixture here; the objects are made inside the server module only to read their method
    // tables.
    dispatch::Module::Scope scope(ServerModule());
    std::vector<dispatch::Ref<dispatch::AutoObject>> objects;
    objects.emplace_back(dispatch::makeRef<DStoredProcedureAuto>());
    objects.emplace_back(dispatch::makeRef<DQueryAuto>());
    objects.emplace_back(dispatch::makeRef<DQueryIterAuto>());
    objects.emplace_back(dispatch::makeRef<DDatabaseAuto>());
    objects.emplace_back(dispatch::makeRef<DField>());
    objects.emplace_back(dispatch::makeRef<DRecord>());
    objects.emplace_back(dispatch::makeRef<DRowSet>());
    objects.emplace_back(dispatch::makeRef<DFieldInfo>());
    objects.emplace_back(dispatch::makeRef<DApplicationData>());
    objects.emplace_back(dispatch::makeRef<DUserDataAuto>());
    std::set<int> ids;
    int count = 0;
    for (const auto& o : objects) {
        for (const dispatch::Method& m : o->methodTable().methods()) {
            ids.insert(m.dispId);
            ++count;
        }
    }
    // An equal count and set size mean no number repeats, and with 1 as the smallest and 223 as
    // the largest the numbers fill 1 to 223 without gaps.
    EXPECT_EQ(count, 223);
    EXPECT_EQ(int(ids.size()), 223);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 223);
}

INSTANTIATE_ON_BACKENDS(DatabaseAutoTest);

} // namespace
