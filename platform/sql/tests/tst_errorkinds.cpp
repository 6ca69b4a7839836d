// The database layer's conditions and the tables that map each backend's native conditions to
// them: every condition the layer knows, with the number SQLDBCode carries and its kind, written
// out here once more so that a change of a number or a kind in the tables is a decision, not a
// slip. Each table of the backends is read in full: a native condition added there without a row
// here fails.
#include "platform/sql/DbCondition.h"
#include "platform/sql/PostgresBackend_p.h"
#include "platform/sql/SqliteBackend_p.h"

#include <QSet>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace rt {
// Kinds by name in the failure messages.
void PrintTo(DbErrorKind kind, std::ostream* out)
{
    *out << dbErrorKindName(kind).data();
}
} // namespace rt

using namespace sql;
using Kind = rt::DbErrorKind;

namespace {

// An expected mapping is the number SQLDBCode carries and the kind. In the PostgreSQL rows a code
// of 0 stands for a number of the state's own, which is checked only as a lower bound.
struct Expected {
    long code;
    Kind kind;
};

// Each row pins failureOf's code and kind for one Condition. The DB_CONDITION expansion below then
// checks every condition listed in DbConditions.def against the names tested here, so a condition
// added there without a row fails under its own name.
TEST(ErrorKinds, EveryConditionHasItsNumberAndKind)
{
    // Several conditions share a number and differ only in kind. 3113 is ConnectionLost for
    // LostConnection but DatabaseGone for DatabaseGone, 12541 is ConnectionLost for NoListener but
    // Configuration for SettingRefused, and 54 is Busy for both Busy and DatabaseHeld.
    const struct {
        Condition condition;
        const char* name;
        Expected expected;
    } rows[] = {
        { Condition::LostConnection, "LostConnection", { 3113, Kind::ConnectionLost } },
        { Condition::NotConnected, "NotConnected", { 3114, Kind::ConnectionLost } },
        { Condition::NoListener, "NoListener", { 12541, Kind::ConnectionLost } },
        { Condition::DatabaseGone, "DatabaseGone", { 3113, Kind::DatabaseGone } },
        { Condition::SettingRefused, "SettingRefused", { 12541, Kind::Configuration } },
        { Condition::NoDatabase, "NoDatabase", { 12514, Kind::Configuration } },
        { Condition::LoginRefused, "LoginRefused", { 1017, Kind::Configuration } },
        { Condition::NoTransaction, "NoTransaction", { 3114, Kind::Other } },
        { Condition::Busy, "Busy", { 54, Kind::Busy } },
        { Condition::Deadlock, "Deadlock", { 60, Kind::Busy } },
        { Condition::DatabaseHeld, "DatabaseHeld", { 54, Kind::Busy } },
        { Condition::UniqueKey, "UniqueKey", { 1, Kind::ValueRefused } },
        { Condition::NullInsert, "NullInsert", { 1400, Kind::ValueRefused } },
        { Condition::NullUpdate, "NullUpdate", { 1407, Kind::ValueRefused } },
        { Condition::CheckFailed, "CheckFailed", { 2290, Kind::ValueRefused } },
        { Condition::ParentMissing, "ParentMissing", { 2291, Kind::ValueRefused } },
        { Condition::TooLarge, "TooLarge", { 12899, Kind::ValueRefused } },
        { Condition::TooPrecise, "TooPrecise", { 1438, Kind::ValueRefused } },
        { Condition::RuleRaised, "RuleRaised", { 20000, Kind::ValueRefused } },
        { Condition::ChildFound, "ChildFound", { 2292, Kind::Other } },
        { Condition::InvalidTime, "InvalidTime", { 1878, Kind::Other } },
        { Condition::NoSequence, "NoSequence", { 2289, Kind::Other } },
        { Condition::NoTable, "NoTable", { 942, Kind::Other } },
        { Condition::BadZone, "BadZone", { 1882, Kind::Other } },
        { Condition::NoProcedure, "NoProcedure", { 6550, Kind::Other } },
        { Condition::NotAllBound, "NotAllBound", { 1008, Kind::Other } },
        { Condition::TooManyRows, "TooManyRows", { 1422, Kind::Other } },
        { Condition::SelectList, "SelectList", { 1007, Kind::Other } },
        { Condition::BadConversion, "BadConversion", { 1722, Kind::Other } },
        { Condition::BadStatement, "BadStatement", { 900, Kind::Other } },
        { Condition::RowChanged, "RowChanged", { -3, Kind::Other } },
    };
    // The names are kept as QString so they compare with the #name string the macro below makes.
    QSet<QString> tested;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failureOf(row.condition).code, row.expected.code);
        EXPECT_EQ(failureOf(row.condition).kind, row.expected.kind);
        tested << QString::fromLatin1(row.name);
    }
#define DB_CONDITION(name, number, kind) EXPECT_TRUE(tested.contains(QStringLiteral(#name))) << #name;
#include "platform/sql/DbConditions.def"
#undef DB_CONDITION
}

// mapSqlState reads the SQLSTATE, and for some states also the statement's kind or text. 23503 is
// ChildFound (2292) for a DELETE, even with a leading space and in lower case, and ParentMissing
// (2291) otherwise. 23502 splits into NullUpdate or NullInsert by UPDATE or INSERT, and 42P01 is
// NoSequence under NextValue and NoTable otherwise. 22023 is BadZone only under SetSessionZone,
// and P0001 is RuleRaised for COMMIT but not for an UPDATE.
TEST(ErrorKinds, PostgresStatesMapToTheirConditions)
{
    using DK = Dialect::Kind;
    // The kind and text are passed for every row, though only the states above change with them.
    const struct {
        const char* sqlState;
        DK statementKind;
        const char* statement;
        Expected expected;
    } rows[] = {
        { "23505", DK::Plain, "INSERT INTO t VALUES (1)", { 1, Kind::ValueRefused } },
        { "23514", DK::Plain, "UPDATE t SET c = 0", { 2290, Kind::ValueRefused } },
        { "22001", DK::Plain, "UPDATE t SET note = 'longer'", { 12899, Kind::ValueRefused } },
        { "22003", DK::Plain, "UPDATE t SET n = 1000", { 1438, Kind::ValueRefused } },
        { "22008", DK::Plain, "SELECT 1", { 1878, Kind::Other } },
        { "22009", DK::Plain, "SELECT 1", { 1878, Kind::Other } },
        { "40P01", DK::Plain, "UPDATE t SET c = 1", { 60, Kind::Busy } },
        { "55P03", DK::Plain, "SELECT * FROM t", { 54, Kind::Busy } },
        { "42883", DK::Plain, "SELECT * FROM f()", { 6550, Kind::Other } },
        { "08003", DK::Plain, "SELECT 1", { 3113, Kind::ConnectionLost } },
        { "08006", DK::Plain, "SELECT 1", { 3113, Kind::ConnectionLost } },
        { "57P01", DK::Plain, "UPDATE t SET c = 1", { 3113, Kind::ConnectionLost } },
        { "57P02", DK::Plain, "SELECT 1", { 3113, Kind::ConnectionLost } },
        { "57P03", DK::Plain, "SELECT 1", { 3113, Kind::ConnectionLost } },
        // Read with the statement.
        { "23503", DK::Plain, " delete FROM t", { 2292, Kind::Other } },
        { "23503", DK::Plain, "INSERT INTO t VALUES (1)", { 2291, Kind::ValueRefused } },
        { "23502", DK::Plain, "UPDATE t SET c = NULL", { 1407, Kind::ValueRefused } },
        { "23502", DK::Plain, "INSERT INTO t VALUES (NULL)", { 1400, Kind::ValueRefused } },
        { "42P01", DK::NextValue, "SELECT nextval('x')", { 2289, Kind::Other } },
        { "42P01", DK::Plain, "SELECT * FROM nowhere", { 942, Kind::Other } },
        { "22023", DK::SetSessionZone, "SET TIME ZONE 'Mars'", { 1882, Kind::Other } },
        { "P0001", DK::Plain, "COMMIT", { 20000, Kind::ValueRefused } },
        // Any other: its own number beyond the Oracle numbers, of the kind Other. A statement the
        // server ended at answer_wait is one of them.
        { "22023", DK::Plain, "SELECT 1", { 0, Kind::Other } },
        { "57014", DK::Plain, "SELECT pg_sleep(9)", { 0, Kind::Other } },
        { "25006", DK::Plain, "UPDATE t SET c = 1", { 0, Kind::Other } },
        { "P0001", DK::Plain, "UPDATE t SET c = 1", { 0, Kind::Other } },
        { "", DK::Plain, "SELECT 1", { 900, Kind::Other } },
    };
    QSet<QByteArray> tested;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.sqlState);
        const DbError f = PostgresBackend::mapSqlState(
            QByteArray(row.sqlState), row.statementKind, QString::fromLatin1(row.statement));
        // For a row with code 0 the test asks only that the number is at least 262144 and of the
        // kind Other. An empty state instead gives BadStatement's 900.
        if (row.expected.code)
            EXPECT_EQ(f.code, row.expected.code);
        else
            EXPECT_GE(f.code, 262144);
        EXPECT_EQ(f.kind, row.expected.kind);
        // The states are collected as QByteArray to match the string literals PG_STATE gives
        // below.
        tested << QByteArray(row.sqlState);
    }
// Each PG_STATE line of PostgresStates.def becomes a check on tested, so every state mapped there
// needs a row above. The condition argument goes unused, since the rows check the result.
#define PG_STATE(state, condition) EXPECT_TRUE(tested.contains(QByteArray(state))) << state;
#include "platform/sql/PostgresStates.def"
#undef PG_STATE
}

// A failed connect has no SQLSTATE, so connectFailure reads the driver's message. Refused,
// starting up, shutting down and a timeout are ConnectionLost with 12541. A bad password is 1017
// and a missing database 12514, while a missing role or a bad connection option is Configuration
// with 12541.
TEST(ErrorKinds, AFailedPostgresConnectIsReadFromItsText)
{
    const struct {
        const char* text;
        Expected expected;
    } rows[] = {
        { "connection to server at \"127.0.0.1\", port 1 failed: Connection refused\n\tIs the server running "
          "on that host and accepting TCP/IP connections?\nQPSQL: Unable to connect",
            { 12541, Kind::ConnectionLost } },
        { "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  the database system is starting "
          "up\nQPSQL: Unable to connect",
            { 12541, Kind::ConnectionLost } },
        { "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  the database system is shutting "
          "down\nQPSQL: Unable to connect",
            { 12541, Kind::ConnectionLost } },
        { "timeout expired\nQPSQL: Unable to connect", { 12541, Kind::ConnectionLost } },
        { "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  password authentication failed "
          "for user \"x\"\nQPSQL: Unable to connect",
            { 1017, Kind::Configuration } },
        { "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  database \"nowhere\" does not "
          "exist\nQPSQL: Unable to connect",
            { 12514, Kind::Configuration } },
        { "connection to server at \"127.0.0.1\", port 5432 failed: FATAL:  role \"nobody\" does not "
          "exist\nQPSQL: Unable to connect",
            { 12541, Kind::Configuration } },
        { "invalid connection option \"colour\"\nQPSQL: Unable to connect", { 12541, Kind::Configuration } },
        { "invalid integer value \"abc\" for connection option \"port\"\nQPSQL: Unable to connect",
            { 12541, Kind::Configuration } },
    };
    // Every text ends with the QPSQL driver's own closing line, so the rows differ only in the
    // server's or client library's part before it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // connectFailure gives a Condition, which failureOf turns into the code and kind just as
        // in the first test.
        const Failure f = failureOf(PostgresBackend::connectFailure(QString::fromUtf8(row.text)));
        EXPECT_EQ(f.code, row.expected.code);
        EXPECT_EQ(f.kind, row.expected.kind);
    }
}

// mapResult takes SQLite's extended result code with the message, statement and statement kind.
// Foreign-key and not-null failures are told apart by the statement's first word, with a leading
// space and case ignored. SQLITE_ERROR is told apart by its "no such table" message together with
// the statement kind.
TEST(ErrorKinds, SqliteResultsMapToTheirConditions)
{
    // name is the code's name as the .def spells it and feeds the coverage check; a row with an
    // empty name tests only the mapping.
    const struct {
        int code;
        const char* name;
        const char* message;
        const char* statement;
        Dialect::Kind statementKind;
        Expected expected;
    } rows[] = {
        { SQLITE_CONSTRAINT_UNIQUE, "SQLITE_CONSTRAINT_UNIQUE", "", "INSERT", Dialect::Kind::Plain,
            { 1, Kind::ValueRefused } },
        { SQLITE_CONSTRAINT_PRIMARYKEY, "SQLITE_CONSTRAINT_PRIMARYKEY", "", "INSERT", Dialect::Kind::Plain,
            { 1, Kind::ValueRefused } },
        { SQLITE_CONSTRAINT_ROWID, "SQLITE_CONSTRAINT_ROWID", "", "INSERT", Dialect::Kind::Plain,
            { 1, Kind::ValueRefused } },
        { SQLITE_CONSTRAINT_CHECK, "SQLITE_CONSTRAINT_CHECK", "", "UPDATE", Dialect::Kind::Plain,
            { 2290, Kind::ValueRefused } },
        { SQLITE_BUSY, "SQLITE_BUSY", "database is locked", "UPDATE", Dialect::Kind::Plain,
            { 54, Kind::Busy } },
        { SQLITE_BUSY_SNAPSHOT, "SQLITE_BUSY", "database is locked", "UPDATE", Dialect::Kind::Plain,
            { 54, Kind::Busy } },
        { SQLITE_LOCKED, "SQLITE_LOCKED", "database table is locked", "SELECT", Dialect::Kind::Plain,
            { 54, Kind::Busy } },
        { SQLITE_CANTOPEN, "SQLITE_CANTOPEN", "unable to open database file", "SELECT", Dialect::Kind::Plain,
            { 12541, Kind::ConnectionLost } },
        { SQLITE_NOTADB, "SQLITE_NOTADB", "file is not a database", "SELECT", Dialect::Kind::Plain,
            { 12541, Kind::Configuration } },
        // Read with the statement.
        { SQLITE_CONSTRAINT_FOREIGNKEY, "", "", " DELETE FROM t", Dialect::Kind::Plain,
            { 2292, Kind::Other } },
        { SQLITE_CONSTRAINT_FOREIGNKEY, "", "", "INSERT INTO t", Dialect::Kind::Plain,
            { 2291, Kind::ValueRefused } },
        { SQLITE_CONSTRAINT_NOTNULL, "", "", "update t", Dialect::Kind::Plain, { 1407, Kind::ValueRefused } },
        { SQLITE_CONSTRAINT_NOTNULL, "", "", "INSERT INTO t", Dialect::Kind::Plain,
            { 1400, Kind::ValueRefused } },
        { SQLITE_ERROR, "", "no such table: seq_keys", "UPDATE seq_keys", Dialect::Kind::NextValue,
            { 2289, Kind::Other } },
        { SQLITE_ERROR, "", "no such table: nowhere", "SELECT", Dialect::Kind::Plain, { 942, Kind::Other } },
        // Any other: 100000 + the extended code, of the kind Other (a trigger's RAISE among them).
        { SQLITE_ERROR, "", "near \"SELEC\": syntax error", "SELEC 1", Dialect::Kind::Plain,
            { 100000 + SQLITE_ERROR, Kind::Other } },
        { SQLITE_CONSTRAINT_TRIGGER, "", "refused", "UPDATE", Dialect::Kind::Plain,
            { 100000 + SQLITE_CONSTRAINT_TRIGGER, Kind::Other } },
        { SQLITE_FULL, "", "database or disk is full", "INSERT", Dialect::Kind::Plain,
            { 100000 + SQLITE_FULL, Kind::Other } },
    };
    QSet<QString> tested;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        const DbError f = mapResult(row.code, QString::fromLatin1(row.message),
            QString::fromLatin1(row.statement), row.statementKind);
        EXPECT_EQ(f.code, row.expected.code);
        EXPECT_EQ(f.kind, row.expected.kind);
        // An empty name adds the empty string, which matches no code of the .def. The
        // SQLITE_BUSY_SNAPSHOT row adds "SQLITE_BUSY" under its name.
        tested << QString::fromLatin1(row.name);
    }
// Two macros, because the .def lists extended and primary codes apart; both stringise the code's
// name, such as SQLITE_CONSTRAINT_UNIQUE, and look it up in tested.
#define SQLITE_EXTENDED(code, condition) EXPECT_TRUE(tested.contains(QStringLiteral(#code))) << #code;
#define SQLITE_PRIMARY(code, condition) EXPECT_TRUE(tested.contains(QStringLiteral(#code))) << #code;
#include "platform/sql/SqliteResults.def"
#undef SQLITE_EXTENDED
#undef SQLITE_PRIMARY
}

// What another connection holds is the condition's to say, whichever number the two share: the
// embedded database's file (a save is refused as a whole), or a row on the server (the row is named).
TEST(ErrorKinds, WhatIsHeldIsTheConditionNotTheBackend)
{
    // Each failure is built as the array is initialised, by the same mapping functions as above,
    // so the table holds results rather than inputs.
    const struct {
        const char* what;
        DbError failure;
        Condition condition;
    } rows[] = {
        { "SQLITE_BUSY",
            mapResult(SQLITE_BUSY, QStringLiteral("database is locked"), QStringLiteral("UPDATE t"),
                Dialect::Kind::Plain),
            Condition::DatabaseHeld },
        { "SQLITE_BUSY_SNAPSHOT",
            mapResult(SQLITE_BUSY_SNAPSHOT, QStringLiteral("database is locked"), QStringLiteral("UPDATE t"),
                Dialect::Kind::Plain),
            Condition::DatabaseHeld },
        { "SQLITE_LOCKED",
            mapResult(SQLITE_LOCKED, QStringLiteral("database table is locked"), QStringLiteral("SELECT"),
                Dialect::Kind::Plain),
            Condition::DatabaseHeld },
        { "55P03", PostgresBackend::mapSqlState("55P03", Dialect::Kind::Plain, u"UPDATE t SET c = 1"),
            Condition::Busy },
        { "40P01", PostgresBackend::mapSqlState("40P01", Dialect::Kind::Plain, u"UPDATE t SET c = 1"),
            Condition::Deadlock },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.failure.condition, row.condition);
        // Busy and DatabaseHeld both carry 54, and Deadlock carries 60 (54 + 6). The number alone
        // cannot tell SQLite's held file from a PostgreSQL row lock, only the condition can.
        EXPECT_EQ(row.failure.code, 54 + (row.condition == Condition::Deadlock ? 6 : 0));
    }
}

// SQLite names what it refused in its sentence: the table and column of a missing value or of a
// unique key over one column, the name of a named check. A column only where exactly one is named;
// nothing from any other sentence, nor from a check's expression.
TEST(ErrorKinds, SqliteSentencesNameTheirTableColumnAndConstraint)
{
    // For a two-column key the table is still named but no column. The result code decides which
    // sentences are read, so the NOT NULL wording under SQLITE_CONSTRAINT_TRIGGER names nothing,
    // and neither does SQLITE_ERROR's "no such column".
    const struct {
        int code;
        const char* message;
        const char* table;
        const char* column;
        const char* constraint;
    } rows[] = {
        { SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: supply.supplydescription", "supply",
            "supplydescription", "" },
        { SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: users.userid", "users", "userid", "" },
        { SQLITE_CONSTRAINT_PRIMARYKEY, "UNIQUE constraint failed: supply.supplykey", "supply", "supplykey",
            "" },
        { SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: lot.supplykey, lot.lotnumber", "lot", "", "" },
        { SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: supply_schedule_check", "", "",
            "supply_schedule_check" },
        { SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: deaschedule BETWEEN 1 AND 5", "", "", "" },
        { SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed", "", "", "" },
        { SQLITE_CONSTRAINT_TRIGGER, "NOT NULL constraint failed: a.b", "", "", "" },
        { SQLITE_ERROR, "no such column: supply.size", "", "", "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        // Every row uses the same UPDATE statement, so the table, column and constraint can come
        // only from the message.
        const DbError f = mapResult(row.code, QString::fromUtf8(row.message),
            QStringLiteral("UPDATE supply SET x = ?"), Dialect::Kind::Plain);
        EXPECT_EQ(f.text, QString::fromUtf8(row.message)) << "the sentence is the failure's text";
        EXPECT_EQ(f.table, QString::fromUtf8(row.table));
        EXPECT_EQ(f.column, QString::fromUtf8(row.column));
        // constraint is filled only from a CHECK sentence whose text after the colon is a bare
        // name, and stays empty when an expression follows instead.
        EXPECT_EQ(f.constraint, QString::fromUtf8(row.constraint));
    }
}

} // namespace
