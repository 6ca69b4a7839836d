// The transaction object on both backends: the same test bodies run on a fresh SQLite file and,
// when the throwaway cluster is up, on a fresh PostgreSQL database.
#include "platform/sql/tests/SqlTestDatabase.h"

#include "platform/core/DateFunctions.h"
#include "platform/core/Decimal.h"
#include "platform/core/RuntimeError.h"
#include "platform/sql/DynamicCursor.h"
#include "platform/sql/Transaction.h"
#include "platform/sql/WorkNotice.h"
#include "testsupport/ScopedTimeZone.h"
#include "testsupport/StoppedProcess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include <cstdio>

using sql::Transaction;
using sqltest::Kind;
using sqltest::TestDatabase;

namespace {

class TransactionTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        if (GetParam() == Kind::Postgres && !sqltest::pgServer().available)
            GTEST_SKIP() << "PostgreSQL cluster not available";
        db = std::make_unique<TestDatabase>(GetParam());
        ASSERT_TRUE(db->ok()) << db->error().toStdString();
        ASSERT_TRUE(open(t)) << t.SQLErrText.toStdString();
    }

    bool open(Transaction& tr)
    {
        db->configure(tr);
        return tr.connect();
    }

    // `holder` changes user 2 and keeps it held; `waiter` is connected with `dbParm` added.
    void holdUserWith(Transaction& holder, Transaction& waiter, const QString& dbParm)
    {
        ASSERT_TRUE(open(holder));
        ASSERT_TRUE(holder.execute(QStringLiteral("UPDATE users SET username = 'held' WHERE userkey = 2")));
        db->configure(waiter);
        waiter.DBParm += dbParm;
        ASSERT_TRUE(waiter.connect()) << waiter.SQLErrText.toStdString();
    }

    long count(Transaction& tr, const QString& statement, const QVariantList& inputs = {})
    {
        QVariant n;
        EXPECT_TRUE(tr.selectInto(statement, inputs, { &n })) << tr.SQLErrText.toStdString();
        return n.toInt();
    }

    std::unique_ptr<TestDatabase> db;
    Transaction t;
};

TEST_P(TransactionTest, SingletonSelectRules)
{
    struct Case {
        const char* statement;
        QVariantList inputs;
        long sqlCode;
        long dbCode;
        QVariant expected; // what the host variable holds afterwards (it starts as "untouched")
    };
    const QVariant untouched = QStringLiteral("untouched");
    const QVariant nullText = QVariant(QMetaType::fromType<QString>());
    const Case cases[] = {
        { "SELECT username FROM users WHERE userkey = :k", { 2 }, 0, 0, QStringLiteral("jdoe") },
        { "SELECT username FROM users WHERE userkey = ?", { 999 }, 100, 0, untouched },
        { "SELECT usermiddlename FROM users WHERE userkey = :k", { 2 }, 0, 0, nullText },
        { "SELECT username FROM users", {}, -1, 1422, untouched },
        { "SELECT username FROM no_such_table", {}, -1, 942, untouched },
        { "SELECT username FROM users WHERE userkey = :k AND userstatus = :s", { 2 }, -1, 1008, untouched },
        { "SELECT spquantity FROM supplypo WHERE supplypositionkey = :k", { 1 }, 0, 0,
            QStringLiteral("12.5000") },
        { "SELECT nextnodekey.NextVal FROM DUAL", { 1 }, -1, 1008, untouched },
        { "SELECT u.username FROM users u WHERE u.usercardnumber = :card", { QStringLiteral("10002") }, 0, 0,
            QStringLiteral("jdoe") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        QVariant host = untouched;
        t.selectInto(QString::fromLatin1(c.statement), c.inputs, { &host });
        EXPECT_EQ(t.SQLCode.value_or(-99), c.sqlCode) << t.SQLErrText.toStdString();
        EXPECT_EQ(t.SQLDBCode, c.dbCode);
        EXPECT_EQ(host.isNull(), c.expected.isNull());
        EXPECT_EQ(host.metaType(), c.expected.metaType());
        EXPECT_EQ(host.toString(), c.expected.toString());
    }
}

TEST_P(TransactionTest, HostVariablesTakeTheirKind)
{
    QVariant key = QVariant::fromValue<qlonglong>(0);
    QVariant pin = QVariant::fromValue<qlonglong>(0);
    QVariant created = QDateTime();
    ASSERT_TRUE(t.selectInto(
        QStringLiteral("SELECT u.userkey, u.userpin, v.creationdate FROM users u, uservalidation v "
                       "WHERE v.userkey = u.userkey AND v.status = 'A' AND u.userkey = :k"),
        { 2 }, { &key, &pin, &created }))
        << t.SQLErrText.toStdString();
    EXPECT_EQ(key.toLongLong(), 2);
    EXPECT_EQ(pin.toLongLong(), 4023233417LL); // beyond 32 bits
    EXPECT_EQ(created.toDateTime(), rt::DateTime(QDate(2025, 6, 30), QTime(17, 45, 10, 500)));

    // Exact decimals: bound as their text, read back into a decimal host variable.
    ASSERT_TRUE(t.execute(QStringLiteral("UPDATE supplypo SET spquantity = :q WHERE supplypositionkey = 1"),
        { QVariant::fromValue(*rt::Decimal::parse(u"3.25")) }));
    QVariant quantity = QVariant::fromValue(rt::Decimal());
    ASSERT_TRUE(t.selectInto(
        QStringLiteral("SELECT spquantity FROM supplypo WHERE supplypositionkey = 1"), {}, { &quantity }));
    EXPECT_EQ(quantity.value<rt::Decimal>(), *rt::Decimal::parse(u"3.25"));

    QVariant now = QDateTime();
    ASSERT_TRUE(t.selectInto(QStringLiteral("SELECT SYSDATE FROM DUAL"), {}, { &now }))
        << t.SQLErrText.toStdString();
    EXPECT_LT(qAbs(rt::SecondsAfter(now.toDateTime(), QDateTime::currentDateTime())), 120);
}

// Date-times cross as the wall clock they read: one in the hour that daylight saving skips or
// repeats is bound, stored and fetched exactly, whatever the workstation's zone.
TEST_P(TransactionTest, DateTimesInDaylightSavingHoursRoundTrip)
{
    const testsupport::ScopedTimeZone berlin("Europe/Berlin");
    const QString type
        = GetParam() == Kind::Postgres ? QStringLiteral("TIMESTAMP(3)") : QStringLiteral("DATETIME_TEXT");
    ASSERT_TRUE(
        t.execute(QStringLiteral("CREATE TABLE stamp_probe (id INTEGER PRIMARY KEY, ts %1)").arg(type)));
    const struct {
        int id;
        QDate date;
        QTime time;
        const char* text;
    } cases[] = {
        { 1, QDate(2024, 3, 31), QTime(2, 30), "2024-03-31 02:30:00" },
        { 2, QDate(2024, 10, 27), QTime(2, 30, 0, 250), "2024-10-27 02:30:00.250" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(t.execute(
            QStringLiteral("INSERT INTO stamp_probe VALUES (?, ?)"), { c.id, rt::DateTime(c.date, c.time) }))
            << t.SQLErrText.toStdString();
        EXPECT_EQ(count(t,
                      QStringLiteral("SELECT COUNT(*) FROM stamp_probe WHERE id = ? AND ts = '%1'")
                          .arg(QString::fromLatin1(c.text)),
                      { c.id }),
            1);
        ASSERT_TRUE(t.execute(
            QStringLiteral("INSERT INTO stamp_probe VALUES (?, '%1')").arg(QString::fromLatin1(c.text)),
            { c.id + 10 }));
        QVariant fetched = QDateTime();
        ASSERT_TRUE(t.selectInto(
            QStringLiteral("SELECT ts FROM stamp_probe WHERE id = ?"), { c.id + 10 }, { &fetched }))
            << t.SQLErrText.toStdString();
        const QDateTime dt = fetched.toDateTime();
        EXPECT_TRUE(dt.isValid());
        EXPECT_EQ(dt.date(), c.date);
        EXPECT_EQ(dt.time(), c.time);
    }
}

TEST_P(TransactionTest, FailedStatementKeepsTheTransaction)
{
    ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO apptype (apptypekey, apptypename) VALUES (:k, :n)"),
        { 500, QStringLiteral("first") }));
    EXPECT_EQ(t.SQLNRows, 1);
    EXPECT_FALSE(t.execute(QStringLiteral("INSERT INTO apptype (apptypekey, apptypename) VALUES (:k, :n)"),
        { 500, QStringLiteral("again") }));
    EXPECT_EQ(t.SQLCode, -1);
    EXPECT_EQ(t.SQLDBCode, 1);
    EXPECT_FALSE(t.execute(QStringLiteral("UPDATE no_such_table SET x = 1")));
    ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO apptype (apptypekey, apptypename) VALUES (:k, :n)"),
        { 501, QStringLiteral("later") }))
        << t.SQLErrText.toStdString();
    ASSERT_TRUE(t.commit()) << t.SQLErrText.toStdString();

    Transaction other;
    ASSERT_TRUE(open(other));
    EXPECT_EQ(count(other, QStringLiteral("SELECT COUNT(*) FROM apptype WHERE apptypekey IN (500, 501)")), 2);
}

TEST_P(TransactionTest, UncommittedWorkIsNotSeenAndDisconnectRollsBack)
{
    ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO apptype (apptypekey) VALUES (:k)"), { 502 }));
    Transaction other;
    ASSERT_TRUE(open(other));
    EXPECT_EQ(count(other, QStringLiteral("SELECT COUNT(*) FROM apptype WHERE apptypekey = 502")), 0);
    ASSERT_TRUE(t.disconnect());
    EXPECT_FALSE(t.isConnected());
    EXPECT_FALSE(t.execute(QStringLiteral("DELETE FROM apptype")));
    EXPECT_EQ(t.SQLDBCode, 3114);
    ASSERT_TRUE(t.connect());
    EXPECT_EQ(count(t, QStringLiteral("SELECT COUNT(*) FROM apptype WHERE apptypekey = 502")), 0);
}

TEST_P(TransactionTest, EmptyTextIsStoredAsNull)
{
    ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO department (departmentkey, department_name, "
                                         "department_product_filter) VALUES (:k, :n, :f)"),
        { 900, QString(""), QStringLiteral("RX") }));
    EXPECT_EQ(count(t,
                  QStringLiteral("SELECT COUNT(*) FROM department WHERE departmentkey = 900 AND "
                                 "department_name IS NULL")),
        1);
    QVariant name = QStringLiteral("untouched");
    ASSERT_TRUE(
        t.selectInto(QStringLiteral("SELECT department_name FROM department WHERE departmentkey = :k"),
            { 900 }, { &name }));
    EXPECT_EQ(t.SQLCode, 0);
    EXPECT_TRUE(name.isNull());
}

// The values of one statement cross side by side and each whole, run after run of the same statement:
// texts of every length (longer ones after shorter ones), beyond ASCII, empty (stored as null), a
// date-time and a whole number.
TEST_P(TransactionTest, ValuesOfOneStatementCrossWholeRunAfterRun)
{
    const QString insert = QStringLiteral(
        "INSERT INTO errorlog (errorlogkey, errorkey, errordate, systemparm, subsystemparm, componentparm, "
        "subcomponentparm, errorcodeparm) VALUES (:k, :e, :d, :a, :b, :c, :x, :m)");
    const struct {
        int key;
        QString a, b, c, x, m;
    } runs[] = {
        { 901, QStringLiteral("ab"), QStringLiteral("c"), QString(), QStringLiteral("short"),
            QStringLiteral("a message") },
        { 902, QString(300, u'y').left(200), QStringLiteral("M\u00fcller \u2603"), QStringLiteral("x"),
            QString(), QString(900, u'z') },
        { 903, QStringLiteral("k"), QStringLiteral("second, ASCII again"), QStringLiteral("\u00e9"),
            QStringLiteral("ok"), QStringLiteral("last") },
    };
    const QDateTime when = rt::DateTime(QDate(2025, 3, 14), QTime(8, 30, 15));
    for (const auto& r : runs)
        ASSERT_TRUE(t.execute(insert, { r.key, 100 + r.key, when, r.a, r.b, r.c, r.x, r.m }))
            << t.SQLErrText.toStdString();
    for (const auto& r : runs) {
        SCOPED_TRACE(r.key);
        QVariant errorKey = QVariant::fromValue<qlonglong>(0), date = QDateTime(), a = QString(),
                 b = QString(), c = QString(), x = QString(), m = QString();
        ASSERT_TRUE(
            t.selectInto(QStringLiteral("SELECT errorkey, errordate, systemparm, subsystemparm, "
                                        "componentparm, subcomponentparm, errorcodeparm FROM errorlog "
                                        "WHERE errorlogkey = :k"),
                { r.key }, { &errorKey, &date, &a, &b, &c, &x, &m }))
            << t.SQLErrText.toStdString();
        EXPECT_EQ(errorKey.toLongLong(), 100 + r.key);
        EXPECT_EQ(date.toDateTime(), when);
        const std::pair<const QVariant*, const QString*> texts[]
            = { { &a, &r.a }, { &b, &r.b }, { &c, &r.c }, { &x, &r.x }, { &m, &r.m } };
        for (const auto& [read, written] : texts) {
            if (written->isEmpty())
                EXPECT_TRUE(read->isNull()) << read->toString().toStdString();
            else
                EXPECT_EQ(read->toString(), *written);
        }
    }
}

// A text crosses whole: one holding a NUL is stored exactly where the database can hold it
// (SQLite) and refused like any failed statement where it cannot (PostgreSQL), never stored cut
// short; a refused INSERT or UPDATE leaves the row and the transaction as they were.
TEST_P(TransactionTest, TextWithNulIsStoredWholeOrRefused)
{
    const QString text = QStringLiteral("before") + QChar(u'\0') + QStringLiteral("after");
    const bool canHoldNul = GetParam() == Kind::Sqlite;
    const struct {
        const char* statement;
        QVariantList inputs;
    } cases[] = {
        { "INSERT INTO apptype (apptypekey, apptypename) VALUES (:k, :n)", { 600, text } },
        { "UPDATE apptype SET apptypename = :n WHERE apptypekey = :k", { text, 601 } },
    };
    ASSERT_TRUE(
        t.execute(QStringLiteral("INSERT INTO apptype (apptypekey, apptypename) VALUES (601, 'old')")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(t.execute(QString::fromLatin1(c.statement), c.inputs), canHoldNul);
        EXPECT_EQ(t.SQLCode, canHoldNul ? 0 : -1);
        EXPECT_EQ(t.SQLErrText.isEmpty(), canHoldNul);
        EXPECT_EQ(t.SQLNRows, canHoldNul ? 1 : 0);
    }
    for (const int key : { 600, 601 }) {
        QVariant stored = QStringLiteral("untouched");
        ASSERT_TRUE(t.selectInto(
            QStringLiteral("SELECT apptypename FROM apptype WHERE apptypekey = :k"), { key }, { &stored }))
            << t.SQLErrText.toStdString();
        const QString expected = canHoldNul ? text
            : key == 600                    ? QStringLiteral("untouched")
                                            : QStringLiteral("old");
        EXPECT_EQ(stored.toString(), expected) << key;
    }
    EXPECT_TRUE(t.commit()) << t.SQLErrText.toStdString();
}

TEST_P(TransactionTest, SequencesAreOneObjectInAnyCase)
{
    const char* spellings[] = { "SELECT nextErrLogkey.NextVal FROM DUAL",
        "select nextERRLOGkey.nextval from dual", "SELECT NEXTERRLOGKEY.NEXTVAL FROM DUAL" };
    qint64 expected = 1000;
    for (const char* s : spellings) {
        QVariant key;
        ASSERT_TRUE(t.selectInto(QString::fromLatin1(s), {}, { &key })) << s << t.SQLErrText.toStdString();
        EXPECT_EQ(key.toLongLong(), expected++) << s;
    }
    QVariant key = 7;
    EXPECT_FALSE(t.selectInto(QStringLiteral("SELECT nextnosuchkey.NextVal FROM DUAL"), {}, { &key }));
    EXPECT_EQ(t.SQLDBCode, 2289);
    EXPECT_EQ(key.toInt(), 7);
}

// A key step hands out every value once, whether it joins the open transaction (AutoCommit off)
// or is committed at once (on); a statement failing after it leaves the step in place.
TEST_P(TransactionTest, SequenceStepsHoldWithAndWithoutAutoCommit)
{
    const QString next = QStringLiteral("SELECT nextErrLogkey.NextVal FROM DUAL");
    Transaction other;
    ASSERT_TRUE(open(other)) << other.SQLErrText.toStdString();
    for (const bool autoCommit : { false, true }) {
        SCOPED_TRACE(autoCommit ? "AutoCommit on" : "AutoCommit off");
        t.AutoCommit = autoCommit;
        QVariant key;
        ASSERT_TRUE(t.selectInto(next, {}, { &key })) << t.SQLErrText.toStdString();
        const qint64 first = key.toLongLong();
        EXPECT_FALSE(t.execute(
            QStringLiteral("INSERT INTO errorlog (errorlogkey, errordate) VALUES (?, NULL)"), { first }));
        EXPECT_EQ(t.SQLCode, -1);
        ASSERT_TRUE(t.selectInto(next, {}, { &key })) << t.SQLErrText.toStdString();
        EXPECT_EQ(key.toLongLong(), first + 1);
        ASSERT_TRUE(t.commit());
        ASSERT_TRUE(other.selectInto(next, {}, { &key })) << other.SQLErrText.toStdString();
        EXPECT_EQ(key.toLongLong(), first + 2);
        ASSERT_TRUE(other.commit());
    }
}

TEST_P(TransactionTest, RefusedNamesNeverReachTheDatabase)
{
    struct Case {
        const char* text;
        bool immediate;
        long dbCode;
    };
    const Case cases[] = {
        { "SELECT users; DELETE FROM users; --.NextVal FROM DUAL", false, 2289 },
        { "SELECT next'x'key.NextVal FROM DUAL", false, 2289 },
        { "SELECT 1nextkey.NextVal FROM DUAL", false, 2289 },
        { "ALTER SESSION SET TIME_ZONE = 'UTC'' ; DELETE FROM users; --'", true, 1882 },
        { "ALTER SESSION SET TIME_ZONE = 'US/Eastern; DELETE FROM users'", true, 1882 },
        { "ALTER SESSION SET TIME_ZONE = '+99:00'", true, 1882 },
        { "DELETE FROM users", true, 900 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QVariant out;
        const bool ok = c.immediate ? t.executeImmediate(QString::fromLatin1(c.text))
                                    : t.selectInto(QString::fromLatin1(c.text), {}, { &out });
        EXPECT_FALSE(ok);
        EXPECT_EQ(t.SQLCode, -1);
        EXPECT_EQ(t.SQLDBCode, c.dbCode);
        EXPECT_FALSE(t.SQLErrText.isEmpty());
    }
    EXPECT_THROW(t.callRemote(QStringLiteral("gettimezone(1);drop"), {}, {}), rt::RuntimeError);
    EXPECT_EQ(count(t, QStringLiteral("SELECT COUNT(*) FROM users")), 2);
}

TEST_P(TransactionTest, SessionZoneSurvivesRollback)
{
    QVariant zone;
    ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO apptype (apptypekey) VALUES (503)")));
    ASSERT_TRUE(t.executeImmediate(QStringLiteral("ALTER SESSION SET TIME_ZONE = 'America/Chicago'")))
        << t.SQLErrText.toStdString();
    ASSERT_TRUE(t.rollback());
    ASSERT_TRUE(t.selectInto(QStringLiteral("SELECT SESSIONTIMEZONE FROM DUAL"), {}, { &zone }));
    EXPECT_EQ(zone.toString(), QStringLiteral("America/Chicago"));

    ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO apptype (apptypekey) VALUES (503)")));
    ASSERT_TRUE(t.executeImmediate(QStringLiteral("alter session set time_zone = '-05:00'")));
    QVariant before;
    ASSERT_TRUE(t.selectInto(QStringLiteral("SELECT SESSIONTIMEZONE FROM DUAL"), {}, { &before }));
    EXPECT_NE(before.toString(), QStringLiteral("America/Chicago"));
    ASSERT_TRUE(t.rollback());
    ASSERT_TRUE(t.selectInto(QStringLiteral("SELECT SESSIONTIMEZONE FROM DUAL"), {}, { &zone }));
    EXPECT_EQ(zone.toString(), before.toString());

    EXPECT_FALSE(t.executeImmediate(QStringLiteral("ALTER SESSION SET TIME_ZONE = 'Mars/Olympus_Mons'")));
    EXPECT_EQ(t.SQLDBCode, 1882);
}

TEST_P(TransactionTest, TimeZoneProceduresAndRemoteCalls)
{
    QVariant result = QVariant::fromValue<qlonglong>(-1);
    ASSERT_TRUE(t.callFunction(
        QStringLiteral("SETTIMEZONE"), { QStringLiteral("demo"), 1, QStringLiteral("DEMO-WS1") }, &result));
    EXPECT_EQ(result.toLongLong(), 0);
    QVariant zone;
    ASSERT_TRUE(t.selectInto(QStringLiteral("SELECT SESSIONTIMEZONE FROM DUAL"), {}, { &zone }));
    EXPECT_EQ(zone.toString(), QStringLiteral("America/Chicago"));
    ASSERT_TRUE(t.callFunction(
        QStringLiteral("settimezone"), { QStringLiteral("demo"), 1, QStringLiteral("NO-NODE") }, &result));
    EXPECT_EQ(result.toLongLong(), 100);

    auto blanks = [](int n) { return QVariant(QString(n, u' ')); };
    QList<QVariant> out { blanks(200), blanks(200), blanks(200), blanks(100), blanks(3), blanks(50) };
    QList<QVariant*> refs;
    for (QVariant& v : out)
        refs.append(&v);
    EXPECT_EQ(t.callRemote(QStringLiteral("gettimezone"),
                  { QStringLiteral("demo"), 2, QStringLiteral("DEMO-WS1") }, refs),
        0);
    EXPECT_EQ(out[0].toString(), QStringLiteral("Eastern Standard Time"));
    EXPECT_TRUE(out[1].isNull());
    EXPECT_EQ(out[3].toString(), QStringLiteral("-05:00"));
    EXPECT_EQ(t.callRemote(QStringLiteral("gettimezone"),
                  { QStringLiteral("demo"), 9, QStringLiteral("DEMO-WS1") }, refs),
        100);

    EXPECT_TRUE(
        t.executeProcedure(QStringLiteral("J_HandleV8PasswordChanges"), { QStringLiteral("text"), 24 }));
    try {
        t.callRemote(QStringLiteral("mergepatient"), { 1, 2 }, {});
        ADD_FAILURE() << "an unknown procedure must raise";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.errorClass(), rt::ErrorClass::Database);
        EXPECT_EQ(t.SQLCode, -1);
        EXPECT_EQ(t.SQLDBCode, 6550);
    }
    // The transaction goes on after the failed call.
    EXPECT_EQ(count(t, QStringLiteral("SELECT COUNT(*) FROM users")), 2);
}

TEST_P(TransactionTest, ErrorNumbersAreMapped)
{
    // Values the database refuses to store, by the rules of the table.
    ASSERT_TRUE(t.execute(QStringLiteral("CREATE TABLE refusals (k INTEGER PRIMARY KEY, note VARCHAR(5) NOT "
                                         "NULL, n NUMERIC(3, 0), c INTEGER CHECK (c > 0))")));
    ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO refusals VALUES (2, 'a', 1, 1)")));
    using ErrKind = rt::DbErrorKind;
    struct Case {
        const char* statement;
        long dbCode;
        ErrKind kind;
        bool serverOnly = false; // SQLite keeps no length or precision
    };
    const Case cases[] = {
        { "SELECT * FROM no_such_table", 942, ErrKind::Other },
        { "INSERT INTO apptype (apptypekey) VALUES (10)", 1, ErrKind::ValueRefused },
        { "INSERT INTO node (nodekey, nodename, departmentkey) VALUES (900, 'X', 999)", 2291,
            ErrKind::ValueRefused },
        { "DELETE FROM department WHERE departmentkey = 1", 2292, ErrKind::Other },
        { "INSERT INTO refusals (k, c) VALUES (3, 1)", 1400, ErrKind::ValueRefused },
        { "UPDATE refusals SET note = NULL WHERE k = 2", 1407, ErrKind::ValueRefused },
        { "UPDATE refusals SET c = 0 WHERE k = 2", 2290, ErrKind::ValueRefused },
        { "UPDATE refusals SET note = 'longer' WHERE k = 2", 12899, ErrKind::ValueRefused, true },
        { "UPDATE refusals SET n = 1000 WHERE k = 2", 1438, ErrKind::ValueRefused, true },
        { "SELEC 1", 0, ErrKind::Other }, // any other failure: a number that reads as no Oracle number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        if (c.serverOnly && GetParam() != Kind::Postgres)
            continue;
        EXPECT_FALSE(t.execute(QString::fromLatin1(c.statement)));
        EXPECT_EQ(t.SQLCode, -1);
        if (c.dbCode)
            EXPECT_EQ(t.SQLDBCode, c.dbCode);
        else
            EXPECT_GE(t.SQLDBCode, 100000);
        EXPECT_EQ(t.SQLErrKind, c.kind);
    }
    EXPECT_TRUE(t.execute(QStringLiteral("UPDATE refusals SET c = 1 WHERE k = 2")));
    EXPECT_EQ(t.SQLErrKind, ErrKind::None) << "a statement that went through clears the kind";

    Transaction nowhere;
    db->configure(nowhere);
    if (GetParam() == Kind::Sqlite)
        nowhere.Database = QStringLiteral("/nonexistent-folder/workstation.db");
    else
        nowhere.DBParm = QStringLiteral("port=1");
    EXPECT_FALSE(nowhere.connect());
    EXPECT_EQ(nowhere.SQLDBCode, 12541);
    // What the server says besides its answers does not reach standard error.
    if (GetParam() == Kind::Postgres) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(t.execute(QStringLiteral("DO $$BEGIN RAISE WARNING 'a word of the server'; END$$")));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string());
    }
    // The database's or the client library's own words, not the driver's name for itself.
    EXPECT_FALSE(nowhere.SQLErrText.contains(QStringLiteral("QPSQL"))) << nowhere.SQLErrText.toStdString();
    EXPECT_FALSE(nowhere.SQLErrText.trimmed().isEmpty());
}

// A refusal comes whole (lastError()): its condition, and the table, column and constraint the
// database names. The server names them as fields of its answer, and a constraint over one column
// names that column; SQLite names them in its sentence, a column only where it names exactly one,
// a check only by its name. Fields a caller sets itself make the value, with nothing besides.
TEST_P(TransactionTest, ARefusalNamesItsTableColumnAndConstraint)
{
    ASSERT_TRUE(t.execute(QStringLiteral(
        "CREATE TABLE named_refusals (k INTEGER PRIMARY KEY, note VARCHAR(5) NOT NULL, c INTEGER CONSTRAINT "
        "named_refusals_positive CHECK (c > 0), w INTEGER UNIQUE, u INTEGER, v INTEGER, CONSTRAINT "
        "named_refusals_uv UNIQUE (u, v))")));
    ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO named_refusals VALUES (1, 'a', 1, 1, 1, 1)")));
    const bool server = GetParam() == Kind::Postgres;
    const struct {
        const char* statement;
        sql::Condition condition;
        const char* table;
        const char* column;
        const char* constraint; // the server's name of it; SQLite names a named check only
    } cases[] = {
        { "UPDATE named_refusals SET note = NULL WHERE k = 1", sql::Condition::NullUpdate, "named_refusals",
            "note", "" },
        { "UPDATE named_refusals SET c = 0 WHERE k = 1", sql::Condition::CheckFailed,
            server ? "named_refusals" : "", server ? "c" : "", "named_refusals_positive" },
        { "INSERT INTO named_refusals VALUES (2, 'b', 1, 1, 2, 2)", sql::Condition::UniqueKey,
            "named_refusals", "w", server ? "named_refusals_w_key" : "" },
        { "INSERT INTO named_refusals VALUES (3, 'c', 1, 3, 1, 1)", sql::Condition::UniqueKey,
            "named_refusals", "", server ? "named_refusals_uv" : "" },
        { "INSERT INTO named_refusals VALUES (1, 'd', 1, 4, 4, 4)", sql::Condition::UniqueKey,
            "named_refusals", "k", server ? "named_refusals_pkey" : "" },
        { "SELECT * FROM no_such_table", sql::Condition::NoTable, "", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_FALSE(t.execute(QString::fromLatin1(c.statement)));
        const sql::DbError e = t.lastError();
        EXPECT_EQ(e.condition, c.condition);
        EXPECT_EQ(e.code, t.SQLDBCode);
        EXPECT_EQ(e.kind, t.SQLErrKind);
        EXPECT_EQ(e.text, t.SQLErrText);
        EXPECT_EQ(e.table, QString::fromLatin1(c.table));
        EXPECT_EQ(e.column, QString::fromLatin1(c.column));
        EXPECT_EQ(e.constraint, QString::fromLatin1(c.constraint));
    }
    EXPECT_TRUE(t.execute(QStringLiteral("UPDATE named_refusals SET c = 2 WHERE k = 1")))
        << "the transaction goes on after each refusal, the column's question among it";
    EXPECT_EQ(t.lastError().code, 0);

    EXPECT_FALSE(t.execute(QStringLiteral("UPDATE named_refusals SET note = NULL WHERE k = 1")));
    t.SQLErrText = QStringLiteral("told otherwise");
    EXPECT_FALSE(t.lastError().condition.has_value());
    EXPECT_EQ(t.lastError().text, QStringLiteral("told otherwise"));
    EXPECT_TRUE(t.lastError().column.isEmpty());
}

// A connect that fails is told by what it takes to go on: a setting to correct (a wait limit that
// is no number, a database interface that is not known, a database file whose folder is not there,
// a database or login the server does not know) or a database that cannot be reached now (the
// server refuses the connection). The numbers stay the Oracle ones the system tests.
TEST_P(TransactionTest, AFailedConnectIsToldAsASettingOrAsNoAnswer)
{
    using ErrKind = rt::DbErrorKind;
    const bool server = GetParam() == Kind::Postgres;
    const struct {
        const char* what;
        std::function<void(Transaction&)> set;
        long dbCode;
        ErrKind kind;
        bool serverOnly;
    } cases[] = {
        { "a wait limit that is no number",
            [](Transaction& c) { c.DBParm += QStringLiteral(";lock_wait=abc"); }, 12541,
            ErrKind::Configuration, false },
        { "an unknown database interface", [](Transaction& c) { c.DBMS = QStringLiteral("Informix"); }, 12541,
            ErrKind::Configuration, false },
        { server ? "a database the server does not know" : "a file in a folder that is not there",
            [server](Transaction& c) {
                c.Database = server ? QStringLiteral("rt_no_such_database")
                                    : QStringLiteral("/nonexistent-folder/workstation.db");
            },
            server ? 12514 : 12541, ErrKind::Configuration, false },
        { "a wrong password", [](Transaction& c) { c.LogPass = QStringLiteral("not-the-password"); }, 1017,
            ErrKind::Configuration, true },
        { "a server that refuses connections", [](Transaction& c) { c.DBParm = QStringLiteral("port=1"); },
            12541, ErrKind::ConnectionLost, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.serverOnly && !server)
            continue;
        Transaction refused;
        db->configure(refused);
        c.set(refused);
        EXPECT_FALSE(refused.connect());
        EXPECT_EQ(refused.SQLCode, -1);
        EXPECT_EQ(refused.SQLDBCode, c.dbCode) << refused.SQLErrText.toStdString();
        EXPECT_EQ(refused.SQLErrKind, c.kind) << refused.SQLErrText.toStdString();
    }
}

// The error text of a refused statement names what was refused, never the values it carried:
// a unique key, a missing value or a value of the wrong type, written as a literal or bound.
TEST_P(TransactionTest, ErrorTextsQuoteNoValues)
{
    ASSERT_TRUE(
        t.execute(QStringLiteral("CREATE TABLE pwprobe (k INTEGER PRIMARY KEY, pw VARCHAR(40) UNIQUE, "
                                 "note VARCHAR(40) NOT NULL)")));
    ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO pwprobe VALUES (1, 'Lit3ralPw0rd', 'a')")));
    ASSERT_TRUE(t.execute(
        QStringLiteral("INSERT INTO pwprobe VALUES (2, ?, 'b')"), { QStringLiteral("B0undPw0rd") }));
    const struct {
        const char* what;
        const char* statement;
        QVariantList inputs;
        const char* secret;
        const char* sqlState; // in the text on PostgreSQL
    } cases[] = {
        { "unique key, literal", "INSERT INTO pwprobe VALUES (3, 'Lit3ralPw0rd', 'c')", {}, "Lit3ralPw0rd",
            "23505" },
        { "unique key, bound", "INSERT INTO pwprobe VALUES (?, ?, 'c')", { 3, QStringLiteral("B0undPw0rd") },
            "B0undPw0rd", "23505" },
        { "missing value", "INSERT INTO pwprobe (k, pw) VALUES (?, ?)", { 4, QStringLiteral("N0tNullPw") },
            "N0tNullPw", "23502" },
        { "value of the wrong type", "UPDATE pwprobe SET k = ? WHERE k = 1", { QStringLiteral("Typ3dPw0rd") },
            "Typ3dPw0rd", "22P02" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(t.execute(QString::fromLatin1(c.statement), c.inputs));
        EXPECT_EQ(t.SQLCode, -1);
        EXPECT_FALSE(t.SQLErrText.isEmpty());
        EXPECT_FALSE(t.SQLErrText.contains(QString::fromLatin1(c.secret))) << t.SQLErrText.toStdString();
        if (GetParam() == Kind::Postgres) {
            EXPECT_TRUE(t.SQLErrText.contains(QString::fromLatin1(c.sqlState))) << t.SQLErrText.toStdString();
        }
    }
}

// Reads that change nothing leave no transaction open on the server (a workstation between two of
// a user's reads is "idle", never "idle in transaction"), each sees what others committed, and the
// transaction that a change opens holds every change since the last COMMIT or ROLLBACK, a query
// that changes rows included.
TEST_P(TransactionTest, ReadsLeaveNothingOpenAndRollbackCoversEveryChange)
{
    const bool pg = GetParam() == Kind::Postgres;
    QVariant pid;
    if (pg) {
        ASSERT_TRUE(t.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, { &pid }));
    }
    Transaction other;
    ASSERT_TRUE(open(other));
    other.AutoCommit = true;
    // What the server says of t's session between two statements; "" on SQLite.
    const auto state = [&] {
        QVariant s;
        if (pg) {
            EXPECT_TRUE(other.selectInto(
                QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = ?"), { pid }, { &s }));
        }
        return s.toString().toStdString();
    };
    const std::string idle = pg ? "idle" : "";
    const std::string pending = pg ? "idle in transaction" : "";

    QVariant value;
    const std::pair<const char*, std::function<bool()>> reads[] = {
        { "singleton select",
            [&] { return t.selectInto(QStringLiteral("SELECT count(*) FROM apptype"), {}, { &value }); } },
        { "whole retrieve",
            [&] {
                auto rows = t.retrieve(QStringLiteral("SELECT apptypekey FROM apptype"));
                while (rows && rows->next()) { }
                return rows && !rows->failed();
            } },
        { "streamed retrieve",
            [&] {
                auto rows = t.retrieve(
                    QStringLiteral("SELECT apptypekey FROM apptype"), {}, Transaction::Fetch::Blocks);
                while (rows && rows->next()) { }
                return rows && !rows->failed();
            } },
        { "described query",
            [&] {
                sql::DynamicCursor c(t);
                return c.prepare(QStringLiteral("SELECT apptypekey FROM apptype")) && c.describe() == 1;
            } },
        { "server date",
            [&] {
                QVariant now;
                return t.selectInto(QStringLiteral("SELECT SYSDATE FROM DUAL"), {}, { &now });
            } },
        { "session zone",
            [&] { return t.executeImmediate(QStringLiteral("ALTER SESSION SET TIME_ZONE = 'UTC'")); } },
        { "failed read",
            [&] { return !t.selectInto(QStringLiteral("SELECT nothing FROM apptype"), {}, { &value }); } },
        { "procedure that reads",
            [&] {
                QVariant name = QString(200, u' ');
                return t.callRemote(QStringLiteral("gettimezone"),
                           { QStringLiteral("demo"), 9, QStringLiteral("X") },
                           { &name, &name, &name, &name, &name, &name })
                    == 100;
            } },
    };
    for (const auto& [name, read] : reads) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(read()) << t.SQLErrText.toStdString();
        EXPECT_EQ(state(), idle);
    }

    // Another workstation's committed row is seen by the next read; a change opens the transaction,
    // and reads after it stay inside it until ROLLBACK, which takes back every change since.
    ASSERT_TRUE(other.execute(QStringLiteral("INSERT INTO apptype (apptypekey) VALUES (700)")));
    EXPECT_EQ(count(t, QStringLiteral("SELECT count(*) FROM apptype WHERE apptypekey = 700")), 1);
    ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO apptype (apptypekey) VALUES (701)")));
    EXPECT_EQ(state(), pending);
    EXPECT_EQ(count(t, QStringLiteral("SELECT count(*) FROM apptype WHERE apptypekey IN (700, 701)")), 2);
    EXPECT_EQ(state(), pending);
    ASSERT_TRUE(t.rollback());
    EXPECT_EQ(state(), idle);
    EXPECT_EQ(count(other, QStringLiteral("SELECT count(*) FROM apptype WHERE apptypekey IN (700, 701)")), 1);

    if (!pg)
        return;
    // A query whose function writes is refused outside the transaction and runs inside it: its row
    // waits for COMMIT and goes with ROLLBACK like any change. So does a row lock.
    ASSERT_TRUE(t.runScript(
        QStringLiteral("CREATE FUNCTION rt_add_apptype(k integer) RETURNS integer LANGUAGE sql AS "
                       "$$ INSERT INTO apptype (apptypekey) VALUES (k) RETURNING k $$")))
        << t.SQLErrText.toStdString();
    ASSERT_TRUE(t.selectInto(QStringLiteral("SELECT rt_add_apptype(702) FROM DUAL"), {}, { &value }))
        << t.SQLErrText.toStdString();
    EXPECT_EQ(value.toInt(), 702);
    EXPECT_EQ(state(), pending);
    EXPECT_EQ(count(other, QStringLiteral("SELECT count(*) FROM apptype WHERE apptypekey = 702")), 0);
    ASSERT_TRUE(t.callFunction(QStringLiteral("rt_add_apptype"), { 703 }, &value))
        << t.SQLErrText.toStdString();
    ASSERT_TRUE(t.rollback());
    EXPECT_EQ(count(other, QStringLiteral("SELECT count(*) FROM apptype WHERE apptypekey IN (702, 703)")), 0);
    auto locked
        = t.retrieve(QStringLiteral("SELECT apptypekey FROM apptype WHERE apptypekey = 700 FOR UPDATE"), {},
            Transaction::Fetch::Blocks);
    ASSERT_TRUE(locked) << t.SQLErrText.toStdString();
    while (locked->next()) { }
    locked.reset();
    EXPECT_EQ(state(), pending) << "the row lock is held until the transaction ends";
    ASSERT_TRUE(t.commit());
    EXPECT_EQ(state(), idle);
}

TEST_P(TransactionTest, LostServerIsReportedAs3113Then3114)
{
    if (GetParam() != Kind::Postgres)
        GTEST_SKIP() << "an embedded database has no connection to lose";
    QVariant pid;
    ASSERT_TRUE(t.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, { &pid }));
    Transaction killer;
    ASSERT_TRUE(open(killer));
    QVariant done;
    ASSERT_TRUE(killer.selectInto(QStringLiteral("SELECT pg_terminate_backend(:pid)"), { pid }, { &done }));
    QVariant now;
    EXPECT_FALSE(t.selectInto(QStringLiteral("SELECT SYSDATE FROM DUAL"), {}, { &now }));
    EXPECT_EQ(t.SQLDBCode, 3113);
    EXPECT_EQ(t.SQLErrKind, rt::DbErrorKind::ConnectionLost);
    EXPECT_FALSE(t.selectInto(QStringLiteral("SELECT SYSDATE FROM DUAL"), {}, { &now }));
    EXPECT_EQ(t.SQLDBCode, 3114);
    EXPECT_EQ(t.SQLErrKind, rt::DbErrorKind::ConnectionLost);
    EXPECT_FALSE(t.isConnected());
    // The connection check's repair: disconnect and connect again.
    t.disconnect();
    ASSERT_TRUE(t.connect()) << t.SQLErrText.toStdString();
    EXPECT_TRUE(t.selectInto(QStringLiteral("SELECT SYSDATE FROM DUAL"), {}, { &now }));
}

// A statement that needs what another connection holds for a change of its own (PostgreSQL: the
// row; SQLite: the file) waits for it no longer than the connection's lock_wait, telling the busy
// pointer's notice meanwhile, then fails as busy (54) alone; once the other connection is done,
// the same statement goes through.
TEST_P(TransactionTest, AWaitForWhatAnotherConnectionHoldsEndsAfterTheLockWaitAsBusy)
{
    Transaction holder, waiter;
    holdUserWith(holder, waiter, QStringLiteral(";lock_wait=0.3"));
    static int notices = 0;
    notices = 0;
    sql::setWorkNotice([] { ++notices; });
    const bool updated
        = waiter.execute(QStringLiteral("UPDATE users SET username = 'mine' WHERE userkey = 2"));
    const int duringTheWait = notices - 1; // one is the statement's own start
    sql::setWorkNotice(nullptr);
    EXPECT_FALSE(updated);
    EXPECT_EQ(waiter.SQLCode, -1);
    EXPECT_EQ(waiter.SQLDBCode, 54) << waiter.SQLErrText.toStdString();
    EXPECT_EQ(waiter.SQLErrKind, rt::DbErrorKind::Busy);
    EXPECT_GE(duringTheWait, 1) << "the wait tells the busy pointer's notice";
    EXPECT_TRUE(waiter.isConnected());

    ASSERT_TRUE(holder.rollback());
    ASSERT_TRUE(waiter.execute(QStringLiteral("UPDATE users SET username = 'mine' WHERE userkey = 2")))
        << waiter.SQLErrText.toStdString();
    ASSERT_TRUE(waiter.commit());
    QVariant name;
    ASSERT_TRUE(t.selectInto(QStringLiteral("SELECT username FROM users WHERE userkey = 2"), {}, { &name }));
    EXPECT_EQ(name.toString(), QStringLiteral("mine"));
}

// The server counts a statement's wait for a held row as the statement's work: the lock wait ends
// before answer_wait does. With only a short answer_wait given, the lock wait gives way to it, and a
// statement kept waiting by a held row ends as busy, not as a statement that ran too long; the two
// given the other way round refuse the connect, naming both, as a setting to correct.
TEST_P(TransactionTest, ALockWaitEndsBeforeTheAnswerWait)
{
    if (GetParam() != Kind::Postgres)
        GTEST_SKIP() << "an embedded database has no limit on a statement";
    Transaction holder, waiter;
    holdUserWith(holder, waiter, QStringLiteral(";answer_wait=1"));
    EXPECT_FALSE(waiter.execute(QStringLiteral("UPDATE users SET username = 'mine' WHERE userkey = 2")));
    EXPECT_EQ(waiter.SQLDBCode, 54) << waiter.SQLErrText.toStdString();
    EXPECT_EQ(waiter.SQLErrKind, rt::DbErrorKind::Busy);
    EXPECT_TRUE(waiter.isConnected());
    ASSERT_TRUE(holder.rollback());

    Transaction contrary;
    db->configure(contrary);
    contrary.DBParm += QStringLiteral(";lock_wait=2;answer_wait=1");
    EXPECT_FALSE(contrary.connect());
    EXPECT_EQ(contrary.SQLErrKind, rt::DbErrorKind::Configuration);
    EXPECT_TRUE(contrary.SQLErrText.contains(QStringLiteral("lock_wait (2 seconds)"))
        && contrary.SQLErrText.contains(QStringLiteral("answer_wait (1 second)")))
        << contrary.SQLErrText.toStdString();
}

// A server process that stops answering (stopped: the kernel still acknowledges what is sent, so
// the connection looks alive) is given up once nothing has come for answer_wait and a little more:
// the statement fails as a lost connection (3113), the next as not connected (3114), and the
// connection check's disconnect and connect reach a new session. A statement that only runs long
// is ended by the server itself at answer_wait, and the connection stays.
TEST_P(TransactionTest, AServerThatStopsAnsweringIsGivenUpAsALostConnection)
{
    if (GetParam() != Kind::Postgres)
        GTEST_SKIP() << "an embedded database has no server to wait for";
    Transaction slow;
    db->configure(slow);
    slow.DBParm += QStringLiteral(";answer_wait=0.2");
    ASSERT_TRUE(slow.connect()) << slow.SQLErrText.toStdString();
    QVariant slept;
    EXPECT_FALSE(slow.selectInto(QStringLiteral("SELECT pg_sleep(5) IS NULL"), {}, { &slept }));
    EXPECT_NE(slow.SQLDBCode, 3113) << slow.SQLErrText.toStdString();
    EXPECT_TRUE(slow.SQLErrText.contains(QStringLiteral("statement timeout")))
        << slow.SQLErrText.toStdString();
    EXPECT_TRUE(slow.isConnected());

    QVariant pid;
    ASSERT_TRUE(slow.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, { &pid }));
    QVariant now;
    {
        const testsupport::StoppedProcess stopped(pid.toLongLong());
        ASSERT_TRUE(stopped.stopped());
        EXPECT_FALSE(slow.selectInto(QStringLiteral("SELECT SYSDATE FROM DUAL"), {}, { &now }));
        EXPECT_EQ(slow.SQLDBCode, 3113);
        EXPECT_TRUE(slow.SQLErrText.contains(QStringLiteral("no answer"))) << slow.SQLErrText.toStdString();
        EXPECT_FALSE(slow.isConnected());
        EXPECT_FALSE(slow.selectInto(QStringLiteral("SELECT SYSDATE FROM DUAL"), {}, { &now }));
        EXPECT_EQ(slow.SQLDBCode, 3114);
        slow.disconnect();
        ASSERT_TRUE(slow.connect()) << slow.SQLErrText.toStdString();
        EXPECT_TRUE(slow.selectInto(QStringLiteral("SELECT SYSDATE FROM DUAL"), {}, { &now }));
    }
}

// A COMMIT whose answer is lost (the session's server process is stopped: the COMMIT goes out,
// nothing comes back, and the connection is given up) is not taken as failed: what became of the
// transaction is asked on a new connection, by the id its BEGIN read (in a session zone of its own,
// which the new connection does not have). The test decides it in the step between the give-up and
// the question: the process goes on and carries the COMMIT out; it is terminated first; or it stays
// stopped, and the question asked again once it went on says stored.
TEST_P(TransactionTest, ACommitWhoseAnswerWasLostIsLookedUpNotGuessed)
{
    if (GetParam() != Kind::Postgres)
        GTEST_SKIP() << "an embedded database answers every COMMIT itself";
    using sql::CommitOutcome;
    enum class Then { GoesOn, Terminated, StaysStopped };
    const struct {
        const char* what;
        Then then;
        bool committed; // commit()'s answer
        CommitOutcome outcome;
        const char* says; // in SQLErrText when it failed
        bool stored; // the table holds the change at the end
    } cases[] = {
        { "the process goes on and commits", Then::GoesOn, true, CommitOutcome::Committed, "", true },
        { "the process is terminated first", Then::Terminated, false, CommitOutcome::NotCommitted,
            "did not store the transaction", false },
        { "the process stays stopped", Then::StaysStopped, false, CommitOutcome::NotKnown, "is not known yet",
            true },
    };
    const QString nameOf2 = QStringLiteral("SELECT username FROM users WHERE userkey = 2");
    QVariant original;
    ASSERT_TRUE(t.selectInto(nameOf2, {}, { &original }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Transaction w;
        db->configure(w);
        w.DBParm += QStringLiteral(";answer_wait=0.2");
        ASSERT_TRUE(w.connect()) << w.SQLErrText.toStdString();
        QVariant pid;
        ASSERT_TRUE(w.selectInto(QStringLiteral("SELECT pg_backend_pid()"), {}, { &pid }));
        ASSERT_TRUE(w.executeImmediate(QStringLiteral("ALTER SESSION SET TIME_ZONE = 'Pacific/Auckland'")));
        ASSERT_TRUE(w.execute(QStringLiteral("UPDATE users SET username = 'answer lost' WHERE userkey = 2")));
        auto stopped = std::make_unique<testsupport::StoppedProcess>(pid.toLongLong());
        ASSERT_TRUE(stopped->stopped());
        bool stepRan = false;
        {
            const sql::CommitAnswerLostStep step([&] {
                stepRan = true;
                if (c.then == Then::StaysStopped)
                    return;
                QVariant ended;
                if (c.then == Then::Terminated) {
                    EXPECT_TRUE(t.selectInto(
                        QStringLiteral("SELECT pg_terminate_backend(:pid)"), { pid }, { &ended }));
                }
                stopped.reset();
                EXPECT_TRUE(sqltest::serverSessionSettled(t, pid.toLongLong()));
            });
            EXPECT_EQ(w.commit(), c.committed) << w.SQLErrText.toStdString();
        }
        EXPECT_TRUE(stepRan) << "the answer was given up";
        const sql::CommitRecord record = w.lastCommit();
        EXPECT_EQ(record.outcome, c.outcome);
        EXPECT_TRUE(record.answerLost);
        EXPECT_NE(record.transaction.id, 0u);
        EXPECT_FALSE(w.isConnected()) << "the connection that lost the answer is not used again";
        EXPECT_EQ(w.SQLCode, c.committed ? 0 : -1);
        if (!c.committed) {
            EXPECT_EQ(w.SQLDBCode, 3113);
            EXPECT_TRUE(w.SQLErrText.contains(QLatin1String(c.says))) << w.SQLErrText.toStdString();
        }
        if (c.then == Then::StaysStopped) {
            EXPECT_EQ(w.askCommitOutcome(record.transaction), CommitOutcome::NotKnown) << "still at it";
            stopped.reset();
            ASSERT_TRUE(sqltest::serverSessionSettled(t, pid.toLongLong()));
            EXPECT_EQ(w.askCommitOutcome(record.transaction), CommitOutcome::Committed);
        }
        QVariant name;
        ASSERT_TRUE(t.selectInto(nameOf2, {}, { &name }));
        EXPECT_EQ(name.toString(), c.stored ? QStringLiteral("answer lost") : original.toString());
        ASSERT_TRUE(
            t.execute(QStringLiteral("UPDATE users SET username = :name WHERE userkey = 2"), { original }));
        ASSERT_TRUE(t.commit());
    }
}

TEST_P(TransactionTest, DynamicCursorSteps)
{
    sql::DynamicCursor keyCursor(t);
    QVariant key;
    EXPECT_FALSE(keyCursor.fetch({ &key })); // before OPEN
    EXPECT_EQ(t.SQLCode, -1);
    ASSERT_TRUE(keyCursor.prepare(QStringLiteral("SELECT nextnodekey.NextVal FROM DUAL")));
    ASSERT_TRUE(keyCursor.open());
    ASSERT_TRUE(keyCursor.fetch({ &key }));
    EXPECT_EQ(t.SQLCode, 0);
    EXPECT_EQ(key.toLongLong(), 1000);
    ASSERT_TRUE(keyCursor.close());
    EXPECT_FALSE(keyCursor.prepare(QStringLiteral("SELECT next-node-key.NextVal FROM DUAL")));

    // Described results: an orphan lot row, found by the repair query.
    ASSERT_TRUE(
        t.execute(QStringLiteral("UPDATE supplypo SET supplypostatus = 'I' WHERE supplypositionkey = 2")));
    sql::DynamicCursor described(t);
    ASSERT_TRUE(described.prepare(QStringLiteral(
        "SELECT SUPPLYPOSITIONKEY FROM SUPPLYPOLOT WHERE SPLOTSTATUS = 'A' AND SUPPLYPOSITIONKEY NOT IN "
        "(SELECT "
        "SUPPLYPOSITIONKEY FROM SUPPLYPO WHERE SUPPLYKEY IS NOT NULL AND SUPPLYPOSTATUS = 'A')")));
    EXPECT_EQ(described.describe(), 1);
    ASSERT_TRUE(described.open());
    ASSERT_TRUE(described.fetch());
    EXPECT_EQ(t.SQLCode, 0);
    EXPECT_EQ(described.getDynamicNumber(1), 2.0);
    EXPECT_EQ(described.getDynamicString(1), QStringLiteral("2"));
    ASSERT_TRUE(described.fetch());
    EXPECT_EQ(t.SQLCode, 100);
    EXPECT_TRUE(described.close());
}

TEST_P(TransactionTest, OracleTextsOfTheDataEngineRun)
{
    // The user list of the data engine: TO_CHAR and SYSDATE as written for Oracle.
    auto rows = t.retrieve(QStringLiteral(
        "SELECT U.*, TO_CHAR(UD.EXPIRATIONDATE,          'YYYY:MM:DD:HH24:MI') AS EXPIRATIONDATE FROM "
        "V_USERS U, "
        "USERDEPT UD          WHERE U.USERKEY = UD.USERKEY AND UD.DEPARTMENTKEY = 1 AND U.USERSTATUS='A' AND "
        "         "
        "(UD.EXPIRATIONDATE > SYSDATE OR UD.EXPIRATIONDATE          IS NULL) order by u.userkey"));
    ASSERT_TRUE(rows) << t.SQLErrText.toStdString();
    ASSERT_EQ(rows->columnCount(), 9);
    EXPECT_EQ(rows->columnName(8).toLower(), QStringLiteral("expirationdate"));
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->toInt64(0), 1);
    EXPECT_TRUE(rows->isNull(8));
    ASSERT_TRUE(rows->next());
    EXPECT_EQ(rows->toText(8), QStringLiteral("2099:12:31:23:59"));
    EXPECT_FALSE(rows->next());
    EXPECT_FALSE(rows->failed());
}

SQLTEST_BACKENDS(TransactionTest);

// A database file deleted or replaced while a workstation has it open: the next statement says
// that the database is gone, naming the file and what became of it, rather than going on in a
// file nobody will open again; every later statement says the same. For the rest of the run no
// connect of the process opens that path again: neither an empty file made anew nor the file put
// in its place (another database than the one the workstation read its rows from), which stays
// as it was put there.
TEST(SqliteFile, DeletedOrReplacedWhileOpenIsGoneForTheRestOfTheRun)
{
    for (const bool replaced : { false, true }) {
        SCOPED_TRACE(replaced ? "replaced" : "deleted");
        TestDatabase db(Kind::Sqlite);
        ASSERT_TRUE(db.ok());
        Transaction t;
        db.configure(t);
        ASSERT_TRUE(t.connect()) << t.SQLErrText.toStdString();
        const QString path = t.Database;
        QVariant now;
        ASSERT_TRUE(t.selectInto(QStringLiteral("SELECT SYSDATE FROM DUAL"), {}, { &now }));
        if (replaced) {
            // Another file with a row of its own takes the database's place.
            const QString other = path + QStringLiteral(".restored");
            ASSERT_TRUE(QFile::copy(path, other));
            Transaction restore;
            restore.DBMS = QStringLiteral("SQLite");
            restore.Database = other;
            ASSERT_TRUE(restore.connect()) << restore.SQLErrText.toStdString();
            ASSERT_TRUE(restore.execute(QStringLiteral("INSERT INTO errorlog (errorlogkey, errordate, "
                                                       "errorcodeparm) VALUES (777, SYSDATE, 'restored')")));
            ASSERT_TRUE(restore.commit());
            ASSERT_TRUE(restore.disconnect());
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        } else {
            ASSERT_TRUE(QFile::remove(path));
        }
        const QString words
            = QStringLiteral("The database file %1 was %2 while in use")
                  .arg(path,
                      replaced ? QStringLiteral("replaced by another file") : QStringLiteral("deleted"));

        EXPECT_FALSE(t.execute(QStringLiteral(
            "INSERT INTO errorlog (errorlogkey, errordate, errorcodeparm) VALUES (778, SYSDATE, 'lost')")));
        EXPECT_EQ(t.SQLCode, -1);
        EXPECT_EQ(t.SQLDBCode, 3113);
        EXPECT_EQ(t.SQLErrKind, rt::DbErrorKind::DatabaseGone);
        EXPECT_EQ(t.SQLErrText, words);
        EXPECT_EQ(t.databaseGone(), words);
        EXPECT_FALSE(t.isConnected());
        EXPECT_FALSE(t.selectInto(QStringLiteral("SELECT SYSDATE FROM DUAL"), {}, { &now }));
        EXPECT_EQ(t.SQLErrKind, rt::DbErrorKind::DatabaseGone);
        EXPECT_FALSE(t.commit());

        // The connect again, of this transaction and of another of the process.
        t.disconnect();
        Transaction other;
        db.configure(other);
        for (Transaction* connecting : { &t, &other }) {
            EXPECT_FALSE(connecting->connect());
            EXPECT_EQ(connecting->SQLDBCode, 3113);
            EXPECT_EQ(connecting->SQLErrKind, rt::DbErrorKind::DatabaseGone) << "not a setting, nor a wait";
            EXPECT_TRUE(connecting->SQLErrText.startsWith(words)) << connecting->SQLErrText.toStdString();
            EXPECT_TRUE(connecting->SQLErrText.contains(QStringLiteral("opens no other file in its place")))
                << connecting->SQLErrText.toStdString();
        }
        EXPECT_FALSE(t.execute(QStringLiteral("DELETE FROM errorlog")));
        EXPECT_EQ(t.SQLErrKind, rt::DbErrorKind::DatabaseGone);
        EXPECT_EQ(t.databaseGone(), words) << "the words that found it gone";
        if (replaced) {
            // Looked at through a copy: this process opens nothing at the path any more.
            const QString copy = path + QStringLiteral(".seen");
            ASSERT_TRUE(QFile::copy(path, copy));
            Transaction look;
            look.DBMS = QStringLiteral("SQLite");
            look.Database = copy;
            QVariant n;
            ASSERT_TRUE(look.connect()) << look.SQLErrText.toStdString();
            ASSERT_TRUE(look.selectInto(
                QStringLiteral("SELECT COUNT(*) FROM errorlog WHERE errorlogkey IN (777, 778)"), {}, { &n }));
            EXPECT_EQ(n.toInt(), 1) << "the file put in its place stays as it was";
        } else {
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

// A PostgreSQL database dropped while a connection is on it (its sessions ended by the drop): the
// statement that meets the end is a lost connection, and the connect again finds the database
// gone, in words that name it; so does every statement after it. A name the server does not know
// at a connect that never reached it is the profile's to correct, not a database gone.
TEST(PostgresDatabase, DroppedWhileInUseIsGone)
{
    if (!sqltest::pgServer().available)
        GTEST_SKIP() << "PostgreSQL cluster not available";
    const QString name = QStringLiteral("rt_dropped_%1").arg(QCoreApplication::applicationPid());
    Transaction admin;
    sqltest::configureAdmin(admin);
    ASSERT_TRUE(admin.connect()) << admin.SQLErrText.toStdString();
    Transaction t;
    sqltest::configureAdmin(t, name);
    t.AutoCommit = false;
    EXPECT_FALSE(t.connect());
    EXPECT_EQ(t.SQLDBCode, 12514);
    EXPECT_EQ(t.SQLErrKind, rt::DbErrorKind::Configuration);
    EXPECT_TRUE(t.databaseGone().isEmpty());

    ASSERT_TRUE(admin.execute(QStringLiteral("CREATE DATABASE %1").arg(name)))
        << admin.SQLErrText.toStdString();
    ASSERT_TRUE(t.connect()) << t.SQLErrText.toStdString();
    QVariant one;
    ASSERT_TRUE(t.selectInto(QStringLiteral("SELECT 1"), {}, { &one }));
    ASSERT_TRUE(admin.execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(name)))
        << admin.SQLErrText.toStdString();
    EXPECT_FALSE(t.selectInto(QStringLiteral("SELECT 1"), {}, { &one }));
    EXPECT_EQ(t.SQLErrKind, rt::DbErrorKind::ConnectionLost);

    t.disconnect();
    EXPECT_FALSE(t.connect());
    EXPECT_EQ(t.SQLDBCode, 3113);
    EXPECT_EQ(t.SQLErrKind, rt::DbErrorKind::DatabaseGone);
    EXPECT_TRUE(t.SQLErrText.startsWith(
        QStringLiteral("The database %1 on the server %2 was dropped (or renamed) while in use")
            .arg(name, t.ServerName)))
        << t.SQLErrText.toStdString();
    EXPECT_EQ(t.databaseGone(), t.SQLErrText);
    EXPECT_FALSE(t.selectInto(QStringLiteral("SELECT 1"), {}, { &one }));
    EXPECT_EQ(t.SQLErrKind, rt::DbErrorKind::DatabaseGone);
}

// Statements inside an open transaction, and a key step that opens one, do not look at the file;
// the COMMIT does: a file deleted while the transaction runs, or before its key step, fails the
// transaction as a lost connection that says so, and the work is in no file anybody opens.
TEST(SqliteFile, DeletedWhileATransactionRunsFailsItsCommit)
{
    const QString insert = QStringLiteral(
        "INSERT INTO errorlog (errorlogkey, errordate, errorcodeparm) VALUES (?, SYSDATE, 'entry')");
    for (const bool keyOpensIt : { false, true }) {
        SCOPED_TRACE(keyOpensIt ? "a key step opens the transaction" : "an insert opened it before");
        TestDatabase db(Kind::Sqlite);
        ASSERT_TRUE(db.ok());
        Transaction t;
        db.configure(t);
        ASSERT_TRUE(t.connect()) << t.SQLErrText.toStdString();
        if (!keyOpensIt) {
            ASSERT_TRUE(t.execute(insert, { 781 }));
        }
        ASSERT_TRUE(QFile::remove(t.Database));
        // The key step may be refused at once (SQLite will not begin writing into the file) or
        // taken: then its COMMIT fails.
        QVariant key = 782;
        const bool keyTaken = !keyOpensIt
            || t.selectInto(QStringLiteral("SELECT nextErrLogkey.NextVal FROM DUAL"), {}, { &key });
        if (keyTaken) {
            EXPECT_TRUE(t.execute(insert, { key })) << t.SQLErrText.toStdString();
            EXPECT_FALSE(t.commit());
            // The file answers its COMMIT itself: never a lost answer to look up.
            EXPECT_EQ(t.lastCommit().outcome, sql::CommitOutcome::NotCommitted);
            EXPECT_FALSE(t.lastCommit().answerLost);
        }
        EXPECT_EQ(t.SQLCode, -1);
        EXPECT_EQ(t.SQLDBCode, 3113);
        EXPECT_TRUE(t.SQLErrText.contains(QStringLiteral("deleted"))) << t.SQLErrText.toStdString();
        EXPECT_FALSE(t.isConnected());
        t.disconnect();
        EXPECT_FALSE(t.connect());
        EXPECT_FALSE(QFile::exists(t.Database));
    }
}

// Two processes writing one SQLite file at once: both finish (the busy time-out waits for the
// other writer) and every row is there.
constexpr int kRowsPerWriter = 200;

// Another process that writes kRowsPerWriter rows from errorlogkey `base` into `file` and closes;
// given `sees`, it fails unless it finds the row of that key first.
QProcess* startWriter(const QString& file, int base, int sees = 0)
{
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RT_SQL_WRITER_FILE"), file);
    env.insert(QStringLiteral("RT_SQL_WRITER_BASE"), QString::number(base));
    env.insert(QStringLiteral("RT_SQL_WRITER_SEES"), QString::number(sees));
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_also_run_disabled_tests"),
            QStringLiteral("--gtest_filter=SqliteWriters.DISABLED_Writer") });
    return p;
}

TEST(SqliteWriters, TwoProcessesWriteOneFile)
{
    TestDatabase db(Kind::Sqlite);
    ASSERT_TRUE(db.ok());
    Transaction setup;
    db.configure(setup);
    ASSERT_TRUE(setup.connect()); // creates the file before the writers start
    QVariant journal;
    ASSERT_TRUE(setup.selectInto(QStringLiteral("PRAGMA journal_mode"), {}, { &journal }));
    EXPECT_EQ(journal.toString(), QStringLiteral("wal"));
    ASSERT_TRUE(setup.disconnect());

    QList<QProcess*> writers;
    for (int w = 0; w < 2; ++w)
        writers.append(startWriter(setup.Database, 10000 + w * kRowsPerWriter));
    for (QProcess* p : writers) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
        delete p;
    }
    Transaction check;
    db.configure(check);
    ASSERT_TRUE(check.connect());
    QVariant n;
    ASSERT_TRUE(check.selectInto(
        QStringLiteral("SELECT COUNT(*) FROM errorlog WHERE errorlogkey >= 10000"), {}, { &n }));
    EXPECT_EQ(n.toInt(), 2 * kRowsPerWriter);
}

// The locks that SQLite holds on a file belong to the whole process, and closing any other handle
// on the file drops them all. Were a connection's close to do that while another connection of
// the process is open, a writer in another process would find the file free when it closes, fold
// the journal into the file and delete it, and the open connection's next commits would go into
// a deleted journal: gone once it closes.
TEST(SqliteWriters, ClosingAConnectionKeepsTheLocksOfTheOthers)
{
    TestDatabase db(Kind::Sqlite);
    ASSERT_TRUE(db.ok());
    Transaction open;
    db.configure(open);
    ASSERT_TRUE(open.connect()) << open.SQLErrText.toStdString();
    const QString insert = QStringLiteral(
        "INSERT INTO errorlog (errorlogkey, errordate, errorcodeparm) VALUES (:k, SYSDATE, 'open')");
    ASSERT_TRUE(open.execute(insert, { 901 }));
    ASSERT_TRUE(open.commit());
    {
        Transaction other;
        db.configure(other);
        ASSERT_TRUE(other.connect()) << other.SQLErrText.toStdString();
        ASSERT_TRUE(other.disconnect());
    }
    for (const int key : { 902, 903 }) {
        SCOPED_TRACE(key);
        std::unique_ptr<QProcess> writer(startWriter(open.Database, 10000 * (key - 900), key - 1));
        ASSERT_TRUE(writer->waitForFinished(120000));
        ASSERT_EQ(writer->exitCode(), 0) << writer->readAllStandardOutput().toStdString();
        ASSERT_TRUE(open.execute(insert, { key })) << open.SQLErrText.toStdString();
        ASSERT_TRUE(open.commit()) << open.SQLErrText.toStdString();
    }
}

// Run only as the child of the tests above.
TEST(SqliteWriters, DISABLED_Writer)
{
    const QString file = qEnvironmentVariable("RT_SQL_WRITER_FILE");
    ASSERT_FALSE(file.isEmpty());
    const int base = qEnvironmentVariableIntValue("RT_SQL_WRITER_BASE");
    const int sees = qEnvironmentVariableIntValue("RT_SQL_WRITER_SEES");
    Transaction t;
    t.DBMS = QStringLiteral("SQLite");
    t.Database = file;
    ASSERT_TRUE(t.connect()) << t.SQLErrText.toStdString();
    if (sees) {
        QVariant n;
        ASSERT_TRUE(t.selectInto(
            QStringLiteral("SELECT COUNT(*) FROM errorlog WHERE errorlogkey = :k"), { sees }, { &n }));
        ASSERT_EQ(n.toInt(), 1) << "row " << sees << " is not there";
    }
    for (int i = 0; i < kRowsPerWriter; ++i) {
        ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO errorlog (errorlogkey, errordate, errorcodeparm) "
                                             "VALUES (:k, SYSDATE, :m)"),
            { base + i, QStringLiteral("row %1").arg(i) }))
            << t.SQLErrText.toStdString();
        ASSERT_TRUE(t.commit()) << t.SQLErrText.toStdString();
    }
}

} // namespace
