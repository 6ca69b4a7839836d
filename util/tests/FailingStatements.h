#pragma once
// Statements made to fail from inside the database, on either backend, so that the failure paths
// of the repairs and the password reset run against real SQL:
//   failOn(kind, "INSERT", "uservalidation", "NEW.status = 'A'") makes every matching INSERT
//     fail with an error (a trigger that raises);
//   failCommitAfterInsert(kind, "uservalidation") lets the INSERTs pass and makes the next
//     COMMIT fail (each insert adds a row that breaks a deferred foreign key);
//     failCommitAfter(kind, "UPDATE", "application") does the same after UPDATEs;
//   removeErrorLogKeys(kind) takes away the error log's key sequence, so that no log row gets a
//     key, and restoreErrorLogKeys(kind) puts it back (at 5000);
//   failReadsOf(kind, "uservalidation") makes every SELECT of the table fail while INSERTs into
//     it still pass (the table stands behind a view of its name that raises as it is read), and
//     restoreReadsOf("uservalidation") puts the table back with what was inserted.
// Each call commits its DDL on sqlca.

#include "util/globals.h"

#include "platform/sql/tests/SqlTestDatabase.h"

#include <gtest/gtest.h>

namespace failing {

inline void run(const QString& statement)
{
    ASSERT_TRUE(sqlca.execute(statement))
        << statement.toStdString() << ": " << sqlca.SQLErrText.toStdString();
}

inline void failOn(sqltest::Kind kind, const QString& operation, const QString& table,
    const QString& condition = QStringLiteral("1 = 1"))
{
    const QString name = QStringLiteral("fail_%1_%2").arg(operation.toLower(), table);
    if (kind == sqltest::Kind::Sqlite) {
        run(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'injected "
                           "failure'); END")
                .arg(name, operation, table, condition));
    } else {
        run(QStringLiteral(
            "CREATE OR REPLACE FUNCTION fail_injected() RETURNS trigger LANGUAGE plpgsql AS $$ "
            "BEGIN RAISE EXCEPTION 'injected failure'; END $$"));
        run(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN (%4) EXECUTE FUNCTION "
                           "fail_injected()")
                .arg(name, operation, table, condition));
    }
    ASSERT_TRUE(sqlca.commit());
}

inline void failCommitAfter(sqltest::Kind kind, const QString& operation, const QString& table)
{
    run(QStringLiteral("CREATE TABLE t_deferred (userkey INTEGER REFERENCES users (userkey) DEFERRABLE "
                       "INITIALLY DEFERRED)"));
    if (kind == sqltest::Kind::Sqlite) {
        run(QStringLiteral(
            "CREATE TRIGGER break_commit AFTER %1 ON %2 BEGIN INSERT INTO t_deferred (userkey) "
            "VALUES (987654); END")
                .arg(operation, table));
    } else {
        run(QStringLiteral(
            "CREATE FUNCTION break_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT "
            "INTO t_deferred (userkey) VALUES (987654); RETURN NEW; END $$"));
        run(QStringLiteral("CREATE TRIGGER break_commit AFTER %1 ON %2 FOR EACH ROW EXECUTE FUNCTION "
                           "break_commit()")
                .arg(operation, table));
    }
    ASSERT_TRUE(sqlca.commit());
}

inline void failCommitAfterInsert(sqltest::Kind kind, const QString& table)
{
    failCommitAfter(kind, QStringLiteral("INSERT"), table);
}

inline void removeErrorLogKeys(sqltest::Kind kind)
{
    run(kind == sqltest::Kind::Postgres
            ? QStringLiteral("DROP SEQUENCE nexterrlogkey")
            : QStringLiteral("DELETE FROM seq_keys WHERE name = 'nexterrlogkey'"));
    ASSERT_TRUE(sqlca.commit());
}

inline void restoreErrorLogKeys(sqltest::Kind kind)
{
    run(kind == sqltest::Kind::Postgres
            ? QStringLiteral("CREATE SEQUENCE nexterrlogkey START 5000")
            : QStringLiteral("INSERT INTO seq_keys (name, value) VALUES ('nexterrlogkey', 5000)"));
    ASSERT_TRUE(sqlca.commit());
}

inline void failReadsOf(sqltest::Kind kind, const QString& table)
{
    const QString rows = table + QStringLiteral("_rows");
    run(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table, rows));
    if (kind == sqltest::Kind::Sqlite) {
        // abs() of the smallest integer raises "integer overflow" as the statement runs.
        run(QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %2 WHERE abs(-9223372036854775807 - 1) > 0")
                .arg(table, rows));
        QStringList columns;
        auto c = sqlca.retrieve(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(rows));
        while (c && c->next())
            columns << c->value(0).toString();
        ASSERT_FALSE(columns.isEmpty());
        run(QStringLiteral("CREATE TRIGGER %1_insert INSTEAD OF INSERT ON %1 BEGIN INSERT INTO %2 (%3) "
                           "VALUES (NEW.%4); END")
                .arg(
                    table, rows, columns.join(QStringLiteral(", ")), columns.join(QStringLiteral(", NEW."))));
    } else {
        run(QStringLiteral("CREATE OR REPLACE FUNCTION fail_read() RETURNS boolean LANGUAGE plpgsql AS $$ "
                           "BEGIN RAISE EXCEPTION 'injected read failure'; END $$"));
        // A simple view takes INSERTs into its table (with the table's defaults); the condition,
        // which names no column, is checked once as a read starts, rows or none.
        run(QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %2 WHERE (SELECT fail_read())").arg(table, rows));
    }
    ASSERT_TRUE(sqlca.commit());
}

inline void restoreReadsOf(const QString& table)
{
    run(QStringLiteral("DROP VIEW %1").arg(table));
    run(QStringLiteral("ALTER TABLE %1_rows RENAME TO %1").arg(table));
    ASSERT_TRUE(sqlca.commit());
}

} // namespace failing
