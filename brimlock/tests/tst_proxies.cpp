#include "brimlock/DDatabase.h"
#include "brimlock/DDatabaseError.h"
#include "brimlock/DQuery.h"
#include "brimlock/DQueryIter.h"
#include "brimlock/DSequence.h"
#include "brimlock/DStoredProcedure.h"
#include "brimlock/tests/BrimlockTestSupport.h"
#include "brimlock/tests/FakeDatabaseServer.h"

#include <QMetaProperty>

#include <thread>

using dispatch::Variant;

namespace {

class ProxyTest : public BrimlockTest {
protected:
    void SetUp() override
    {
        BrimlockTest::SetUp();
        fake::install();
    }
    void TearDown() override
    {
        fake::uninstall();
        BrimlockTest::TearDown();
    }
    // The fake server's call log, shared by every proxy object a test makes.
    static QStringList& journal() { return FakeServerState::get().journal; }
    // The journal from now on.
    static QStringList since(qsizetype mark) { return journal().mid(mark); }
    // Queues count errors with codes 13000, 13001 and so on and messages "error 0", "error 1" and
    // so on, for the next error check to find.
    static void addErrors(int count)
    {
        for (int i = 0; i < count; ++i) {
            FakeError e;
            e.code = 13000 + i;
            e.message = QStringLiteral("error %1").arg(i);
            FakeServerState::get().errors.push_back(e);
        }
    }
    // The eight calls, in this order, that read the error at index from db1.
    static QStringList errorReads(int index)
    {
        QStringList out;
        for (const char* m : { "GetErrorCategory", "GetErrorCode", "GetNativeError", "GetErrorSubCode",
                 "GetErrorSql", "GetErrorMessage", "IsAlreadyDisconnected", "IsDisconnected" })
            out << QStringLiteral("db1.%1(%2)").arg(QLatin1String(m)).arg(index);
        return out;
    }
};

TEST_F(ProxyTest, AFreshDatabaseAnswersWithoutMakingAServerObject)
{
    DDatabase db;
    // IsConnected, State and Disconnect answer locally while no server object exists, so the
    // journal stays empty.
    EXPECT_FALSE(db.IsConnected());
    EXPECT_EQ(db.State(), 0);
    db.Disconnect();
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(FakeServerState::get().databases, 0);
}

TEST_F(ProxyTest, CreateOrCreateNewByDatabaseName)
{
    DDatabase shared;
    EXPECT_FALSE(shared.Create()); // the fake answers 0
    DDatabase own;
    own.SetDatabaseName(QStringLiteral("N"));
    own.SetUserName(QStringLiteral("u"));
    own.SetPassword(QStringLiteral("p"));
    own.SetDataSource(QStringLiteral("srv"));
    FakeServerState::get().answers[QStringLiteral("CreateNew")] << Variant(qint32(1));
    // With a database name set, Create goes to CreateNew on a second server object, db2, passing
    // user, password, data source and name in that order.
    EXPECT_TRUE(own.Create());
    EXPECT_EQ(journal(),
        QStringList(
            { QStringLiteral("db1.Create(S:T)"), QStringLiteral("db2.CreateNew(S:T,S:u,S:p,S:srv,S:N)") }));
}

TEST_F(ProxyTest, ExecuteRaisesEveryCollectedErrorOnceAndEmptiesTheServersList)
{
    DDatabase db;
    addErrors(3);
    try {
        db.Execute(QStringLiteral("delete from x"));
        FAIL() << "no exception";
    } catch (const DDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("DDatabaseError exception"));
        ASSERT_EQ(e.GetErrorCount(), 3);
        EXPECT_EQ(e.GetError(0)->GetErrorCode(), 13000);
        EXPECT_EQ(e.GetError(2)->GetMessageA(), QStringLiteral("error 2"));
        // Indexes outside 0 to count − 1 give null instead of throwing.
        EXPECT_EQ(e.GetError(3), nullptr);
        EXPECT_EQ(e.GetError(-1), nullptr);
    }
    // ErrorCount is asked twice before the errors are read; three errors then give 3 × 8 = 24
    // reads and one DestroyErrors.
    QStringList expected { QStringLiteral("db1.Create(S:T)"), QStringLiteral("db1.Execute(S:delete from x)"),
        QStringLiteral("db1.ErrorCount()"), QStringLiteral("db1.ErrorCount()") };
    for (int i = 0; i < 3; ++i)
        expected << errorReads(i);
    expected << QStringLiteral("db1.DestroyErrors()");
    EXPECT_EQ(journal(), expected);
    // After the raise the server's list is empty, so ThrowErrors finds nothing to raise.
    EXPECT_EQ(db.GetErrorCount(), 0);
    EXPECT_NO_THROW(db.ThrowErrors());
}

TEST_F(ProxyTest, ConnectedWritesCallConnectOrDisconnectAsAProcedure)
{
    DDatabase db;
    // Writing the Qt property still sends Connect and DisconnectDatabase, each followed by an
    // error check.
    db.setProperty("Connected", true);
    db.setProperty("Connected", false);
    EXPECT_EQ(journal(),
        QStringList({ QStringLiteral("db1.Create(S:T)"), QStringLiteral("db1.Connect()"),
            QStringLiteral("db1.ErrorCount()"), QStringLiteral("db1.DisconnectDatabase()"),
            QStringLiteral("db1.ErrorCount()") }));
}

TEST_F(ProxyTest, ThePasswordIsNeverStored)
{
    const QMetaObject& meta = DDatabase::staticMetaObject;
    // isStored is false for Password and true for UserName, as set in the property declarations.
    EXPECT_FALSE(meta.property(meta.indexOfProperty("Password")).isStored());
    EXPECT_TRUE(meta.property(meta.indexOfProperty("UserName")).isStored());
}

TEST_F(ProxyTest, AQuerySendsItsStatementOnlyAfterAChange)
{
    DDatabase db;
    DQuery query(QStringLiteral("select 1 from dual"), &db);
    // mark skips the construction calls, so since(mark) holds only what the calls below send.
    const qsizetype mark = journal().size();
    query.Execute();
    query.Execute();
    query.SetExpression(QStringLiteral("select 2 from dual"));
    query.Execute();
    // Constructing the query creates the server query straight after db1.Create.
    EXPECT_EQ(journal().mid(1, 2),
        QStringList(
            { QStringLiteral("db1.CreateQuery(S:select 1 from dual)"), QStringLiteral("db1.ErrorCount()") }));
    // The statement is sent with the first Execute and again only after SetExpression changes it,
    // so the second Execute sends Execute alone.
    EXPECT_EQ(since(mark),
        QStringList({ QStringLiteral("query1.SetExpression(S:select 1 from dual)"),
            QStringLiteral("db1.ErrorCount()"), QStringLiteral("query1.Execute()"),
            QStringLiteral("db1.ErrorCount()"), QStringLiteral("query1.Execute()"),
            QStringLiteral("db1.ErrorCount()"), QStringLiteral("query1.SetExpression(S:select 2 from dual)"),
            QStringLiteral("db1.ErrorCount()"), QStringLiteral("query1.Execute()"),
            QStringLiteral("db1.ErrorCount()") }));
}

TEST_F(ProxyTest, AFailedSetExpressionRaisesBeforeExecute)
{
    DDatabase db;
    DQuery query(QStringLiteral("bad"), &db);
    addErrors(1);
    // The queued error is raised by the check after SetExpression, so Execute is never sent.
    EXPECT_THROW(query.Execute(), DDatabaseError);
    EXPECT_TRUE(journal().filter(QStringLiteral("query1.Execute")).isEmpty());
    query.Execute(); // the flag was cleared: only Execute now
    EXPECT_EQ(journal().filter(QStringLiteral("query1.")),
        QStringList({ QStringLiteral("query1.SetExpression(S:bad)"), QStringLiteral("query1.Execute()") }));
}

TEST_F(ProxyTest, MovingAQueryToAnotherDatabaseDestroysTheOldServerQuery)
{
    DDatabase first;
    DDatabase second;
    DQuery query(QStringLiteral("s"), &first);
    // The old server query is destroyed before db2 creates a new one, and IsConnected goes to
    // query2.
    query.SetDatabase(&second);
    query.IsConnected();
    EXPECT_EQ(journal().filter(QStringLiteral("query"), Qt::CaseInsensitive),
        QStringList({ QStringLiteral("db1.CreateQuery(S:s)"), QStringLiteral("query1.Destroy()"),
            QStringLiteral("db2.CreateQuery(S:s)"), QStringLiteral("query2.IsConnected()") }));
}

TEST_F(ProxyTest, QueryFieldAndParameterCallsSendTheDeclaredArguments)
{
    DDatabase db;
    DQuery query(QStringLiteral("s"), &db);
    const qsizetype mark = journal().size();
    // The bool goes out as I:0 or I:1, and each field call adds an integer passed by reference.
    query.SetFieldValue(QStringLiteral("QTY"), qint32(3), false);
    query.SetFieldValue(QStringLiteral("NAME"), QStringLiteral("x"), true);
    query.SetFieldFlagValue(QStringLiteral("F"), QStringLiteral("Y"), false);
    query.SetFieldValue(QStringLiteral("PRICE"), 1.5, false);
    // ptInput, ptOutput and ptResult reach the server as 1, 2 and 4.
    query.SetParameter(QStringLiteral("p"), qint32(5), ptInput);
    query.SetParameter(QStringLiteral("d"), 2.5, ptOutput);
    query.SetParameter(QStringLiteral("s"), QStringLiteral("v"), ptResult);
    QStringList calls = since(mark).filter(QStringLiteral("query1."));
    EXPECT_EQ(calls,
        QStringList({ QStringLiteral("query1.SetFieldIntValue(S:QTY,I:3,I:0,&I)"),
            QStringLiteral("query1.SetFieldStringValue(S:NAME,S:x,I:1,&I)"),
            QStringLiteral("query1.SetFieldFlagValue(S:F,S:Y,I:0,&I)"),
            QStringLiteral("query1.SetFieldDoubleValue(S:PRICE,D:1.5,I:0,&I)"),
            QStringLiteral("query1.SetIntParameter(S:p,I:5,I:1)"),
            QStringLiteral("query1.SetDoubleParameter(S:d,D:2.5,I:2)"),
            QStringLiteral("query1.SetStringParameter(S:s,S:v,I:4)") }));
}

TEST_F(ProxyTest, QueryGettersAskForNullFirstExceptTheTextGetter)
{
    DDatabase db;
    DQuery query(QStringLiteral("s"), &db);
    auto& state = FakeServerState::get();
    // The first IsFieldNull answer, 1, marks A null and skips the fetch; the second, 0, lets B be
    // fetched.
    state.answers[QStringLiteral("IsFieldNull")] << Variant(qint32(1)) << Variant(qint32(0));
    state.answers[QStringLiteral("GetFieldIntValue")] << Variant(qint32(9));
    qint32 value = -1;
    bool isNull = false;
    query.GetFieldValue(QStringLiteral("A"), value, isNull);
    EXPECT_TRUE(isNull);
    EXPECT_EQ(value, -1); // left as it was
    query.GetFieldValue(QStringLiteral("B"), value, isNull);
    EXPECT_FALSE(isNull);
    EXPECT_EQ(value, 9);
    // The text getter sends no IsFieldNull: the null flag comes back from the call itself, and the
    // text is kept even when the flag says null.
    state.nullFlags[QStringLiteral("GetFieldStringValue2")] << 1;
    state.answers[QStringLiteral("GetFieldStringValue2")] << Variant::oleStr(QStringLiteral("as answered"));
    QString text;
    query.GetFieldValue(QStringLiteral("C"), text, isNull);
    EXPECT_TRUE(isNull);
    EXPECT_EQ(text, QStringLiteral("as answered"));
    EXPECT_EQ(journal().filter(QStringLiteral("query1.")),
        QStringList({ QStringLiteral("query1.IsFieldNull(S:A)"), QStringLiteral("query1.IsFieldNull(S:B)"),
            QStringLiteral("query1.GetFieldIntValue(S:B,&I=1,&I=0)"),
            QStringLiteral("query1.GetFieldStringValue2(S:C,&I=1,&I=0)") }));
}

TEST_F(ProxyTest, TheIteratorRaisesOnlyWhenTheServerSetsTheErrorFlag)
{
    DDatabase db;
    DQuery query(QStringLiteral("s"), &db);
    auto& state = FakeServerState::get();
    {
        DQueryIter iterator(&query);
        addErrors(1);
        state.answers[QStringLiteral("IsEmpty")] << Variant(qint32(0)) << Variant(qint32(1));
        EXPECT_NO_THROW(iterator.Start()); // flag 0: the errors stay on the server
        EXPECT_TRUE(iterator.IsEmpty()); // the server's 0 means no rows
        EXPECT_FALSE(iterator.IsEmpty());
        EXPECT_EQ(state.errors.size(), 1u);
        // Next raises only because the server sets the error flag, and the raise empties the
        // server's error list.
        state.errorFlags[QStringLiteral("Next")] << 1;
        EXPECT_THROW(iterator.Next(), DDatabaseError);
        EXPECT_TRUE(state.errors.empty());
        // The iterator's mutex is free after the raise.
        bool free = false;
        // Another thread opens the same named mutex; tryLock succeeds only if the iterator
        // released it when Next threw.
        std::thread other([&] {
            os::NamedMutex m(QStringLiteral("ClientQueryIterMutex"));
            free = m.tryLock();
            if (free)
                m.unlock();
        });
        other.join();
        EXPECT_TRUE(free);

        state.nullFlags[QStringLiteral("GetFieldIntValue")] << 1;
        state.answers[QStringLiteral("GetFieldIntValue")] << Variant(qint32(0));
        qint32 value = 7;
        bool isNull = false;
        iterator.GetFieldValue(QStringLiteral("N"), value, isNull);
        EXPECT_TRUE(isNull);
        EXPECT_EQ(value, 0); // the server's answer, also for a null field
    }
    // Leaving the block destroys the iterator, which sends Destroy to iter1.
    EXPECT_EQ(journal().filter(QStringLiteral("iter1.")),
        QStringList({ QStringLiteral("iter1.Start(&I)"), QStringLiteral("iter1.IsEmpty(&I)"),
            QStringLiteral("iter1.IsEmpty(&I)"), QStringLiteral("iter1.Next(&I)"),
            QStringLiteral("iter1.GetFieldIntValue(S:N,&I=1,&I=0)"), QStringLiteral("iter1.Destroy()") }));
}

// ERRORLOG and USERS map to their own sequence names, matched case-sensitively, and other names go
// between next and key as given; a name that is empty, longer than 30 characters, starts with a
// digit, or holds a space or semicolon gives an empty statement.
TEST_F(ProxyTest, SequenceStatements)
{
    const struct {
        const char* table;
        const char* statement;
    } cases[] = {
        { "ERRORLOG", "select nextERRLOGkey.nextval from dual" },
        { "USERS", "select nextUSERkey.nextval from dual" },
        { "users", "select nextuserskey.nextval from dual" },
        { "DSCRPLOG", "select nextDSCRPLOGkey.nextval from dual" },
        { "NODE", "select nextNODEkey.nextval from dual" },
        { "A23456789012345678901234567890",
            "select nextA23456789012345678901234567890key.nextval from dual" },
        { "A234567890123456789012345678901", "" },
        { "", "" },
        { "X; drop table users", "" },
        { "1ST", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DSequence::Statement(QString::fromUtf8(c.table)), QString::fromUtf8(c.statement))
            << c.table;

    DDatabase db;
    // A refused table name makes GetNextValue throw before any query is created.
    DSequence refused(QStringLiteral("NODE KEY"), nullptr);
    refused.SetDatabase(&db);
    EXPECT_THROW(refused.GetNextValue(), dispatch::Exception);
    EXPECT_TRUE(journal().filter(QStringLiteral("CreateQuery")).isEmpty());
    // A sequence with no database throws as well.
    DSequence unbound;
    EXPECT_THROW(unbound.GetNextValue(), dispatch::Exception);
}

TEST_F(ProxyTest, SequenceReadsThroughItsQueryAndAnIteratorPerValue)
{
    DDatabase db;
    auto& state = FakeServerState::get();
    // Two answers each for the two GetNextValue calls: valid, not null, then 1000 and 1001.
    state.answers[QStringLiteral("IsValid")] << Variant(qint32(1)) << Variant(qint32(1));
    state.nullFlags[QStringLiteral("GetFieldIntValue")] << 0 << 0;
    state.answers[QStringLiteral("GetFieldIntValue")] << Variant(qint32(1000)) << Variant(qint32(1001));
    DSequence sequence(QStringLiteral("ERRORLOG"), &db);
    EXPECT_EQ(sequence.GetNextValue(), 1000);
    EXPECT_EQ(sequence.GetNextValue(), 1001);
    const qsizetype mark = journal().size();
    // GetCurrentValue returns the last value read without calling the server.
    EXPECT_EQ(sequence.GetCurrentValue(), 1001);
    EXPECT_TRUE(since(mark).isEmpty());
    // The query is created once; each value sends the statement again and reads NEXTVAL through a
    // fresh iterator that is destroyed straight after.
    const QStringList expected { QStringLiteral("db1.CreateQuery(S:select nextERRLOGkey.nextval from dual)"),
        QStringLiteral("query1.SetExpression(S:select nextERRLOGkey.nextval from dual)"),
        QStringLiteral("query1.Execute()"), QStringLiteral("query1.CreateIterator()"),
        QStringLiteral("iter1.Start(&I)"), QStringLiteral("iter1.IsValid(&I)"),
        QStringLiteral("iter1.GetFieldIntValue(S:NEXTVAL,&I=1,&I=0)"), QStringLiteral("iter1.Destroy()"),
        QStringLiteral("query1.SetExpression(S:select nextERRLOGkey.nextval from dual)"),
        QStringLiteral("query1.Execute()"), QStringLiteral("query1.CreateIterator()"),
        QStringLiteral("iter2.Start(&I)"), QStringLiteral("iter2.IsValid(&I)"),
        QStringLiteral("iter2.GetFieldIntValue(S:NEXTVAL,&I=1,&I=0)"), QStringLiteral("iter2.Destroy()") };
    QStringList withoutErrorChecks = journal();
    // Dropping the error checks and the database's creation leaves only the sequence's own calls
    // to compare.
    withoutErrorChecks.removeAll(QStringLiteral("db1.ErrorCount()"));
    withoutErrorChecks.removeAll(QStringLiteral("db1.Create(S:T)"));
    EXPECT_EQ(withoutErrorChecks, expected);
}

TEST_F(ProxyTest, SequenceReadsOnceForTheFirstCurrentValue)
{
    DDatabase db;
    auto& state = FakeServerState::get();
    state.answers[QStringLiteral("IsValid")] << Variant(qint32(1));
    state.nullFlags[QStringLiteral("GetFieldIntValue")] << 0;
    state.answers[QStringLiteral("GetFieldIntValue")] << Variant(qint32(42));
    DSequence sequence(QStringLiteral("NODE"), &db);
    // With no value read yet, the first GetCurrentValue runs the query once and the second reuses
    // the result.
    EXPECT_EQ(sequence.GetCurrentValue(), 42);
    EXPECT_EQ(sequence.GetCurrentValue(), 42);
    EXPECT_EQ(journal().filter(QStringLiteral("query1.Execute")).size(), 1);
}

TEST_F(ProxyTest, StoredProcedureCallsAndDestroy)
{
    DDatabase db;
    auto& state = FakeServerState::get();
    {
        DStoredProcedure procedure(QStringLiteral("P_ONE"), &db);
        // The server procedure is created with P_ONE; the new name reaches the server only as the
        // ExecuteProcedure argument.
        procedure.SetProcedureName(QStringLiteral("P_OTHER"));
        procedure.SetParameter(QStringLiteral("A"), qint32(1), ptInput);
        procedure.Execute();
        state.answers[QStringLiteral("GetIntReturnParameter")] << Variant(qint32(7));
        qint32 result = 0;
        procedure.GetReturnParameter(result);
        EXPECT_EQ(result, 7);
        addErrors(1);
        // The error check after ClearParameters raises the queued error.
        EXPECT_THROW(procedure.ClearParameters(), DDatabaseError);
    }
    DStoredProcedure unbound;
    // Without a database Execute throws dispatch::AutomationError, not DDatabaseError.
    EXPECT_THROW(unbound.Execute(), dispatch::AutomationError);
    QStringList calls = journal();
    calls.removeAll(QStringLiteral("db1.ErrorCount()"));
    // Leaving the block sent Destroy to proc1; CreateProcedure comes last here only because the
    // two filtered lists are joined in that order.
    EXPECT_EQ(calls.filter(QStringLiteral("proc1.")) + calls.filter(QStringLiteral("CreateProcedure")),
        QStringList({ QStringLiteral("proc1.SetIntParameter(S:A,I:1,I:1)"),
            QStringLiteral("proc1.ExecuteProcedure(S:P_OTHER,I:0)"),
            QStringLiteral("proc1.GetIntReturnParameter()"), QStringLiteral("proc1.ClearParameters()"),
            QStringLiteral("proc1.Destroy()"), QStringLiteral("db1.CreateProcedure(S:P_ONE,I:0)") }));
}

TEST_F(ProxyTest, AMutexThatCannotBeOpenedFailsTheConstructor)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray saved = qgetenv("QUORVANTA_LOCK_DIR");
    // A lock directory below a regular file cannot be created, so opening ClientDbMutex fails.
    qputenv("QUORVANTA_LOCK_DIR", QFile::encodeName(blocker.fileName() + QStringLiteral("/x")));
    try {
        DDatabase db;
        ADD_FAILURE() << "constructed";
    } catch (const dispatch::Exception& e) {
        // The DDatabase constructor throws with the mutex name in its message.
        EXPECT_EQ(e.message(), QStringLiteral("Could not create or open mutex : ClientDbMutex"));
    }
    // Puts back the value read before the test.
    qputenv("QUORVANTA_LOCK_DIR", saved);
}

} // namespace
