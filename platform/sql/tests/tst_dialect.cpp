// The texts of the three dialects, compared as text, and the statement reader under them.
#include "platform/sql/OracleDialect_p.h"
#include "platform/sql/PostgresDialect_p.h"
#include "platform/sql/SqliteDialect_p.h"
#include "platform/sql/StatementText.h"
#include "platform/sql/Transaction.h"

#include <gtest/gtest.h>

using namespace sql;

namespace {

// keyStatement puts next and key around the name as given, while sequenceStatement takes the whole
// sequence name. tableKeyStatement gives the key sequence a table uses, which need not follow the
// table's name (ERRORLOG gives nextERRLOGkey), and an empty text for a table without one
// (DSCRPLOG). alterSessionTimeZone's second argument selects the lower-case text.
TEST(OracleDialect, FixedTextsAreExact)
{
    const OracleDialect o;
    const std::pair<QString, const char*> cases[] = {
        { o.keyStatement(QStringLiteral("ErrLog")), "SELECT nextErrLogkey.NextVal FROM DUAL" },
        { o.keyStatement(QStringLiteral("node")), "SELECT nextnodekey.NextVal FROM DUAL" },
        { o.keyStatement(QStringLiteral("dt")), "SELECT nextdtkey.NextVal FROM DUAL" },
        { o.keyStatement(QStringLiteral("swsaction")), "SELECT nextswsactionkey.NextVal FROM DUAL" },
        { o.sequenceStatement(QStringLiteral("nextPatientkey")), "SELECT nextPatientkey.NextVal FROM DUAL" },
        { o.tableKeyStatement(QStringLiteral("ERRORLOG")), "select nextERRLOGkey.nextval from dual" },
        { o.tableKeyStatement(QStringLiteral("USERS")), "select nextUSERkey.nextval from dual" },
        { o.tableKeyStatement(QStringLiteral("PATIENT")), "select nextPATIENTkey.nextval from dual" },
        { o.tableKeyStatement(QStringLiteral("DSCRPLOG")), "" },
        { o.alterSessionTimeZone(QStringLiteral("US/Eastern")),
            "ALTER SESSION SET TIME_ZONE = 'US/Eastern'" },
        { o.alterSessionTimeZone(QStringLiteral("-05:00"), true), "alter session set time_zone = '-05:00'" },
        { o.serverDate(), "SELECT SYSDATE FROM DUAL" },
        { o.sessionZone().text, "SELECT SESSIONTIMEZONE FROM DUAL" },
        // Refused names give no text at all.
        { o.keyStatement(QStringLiteral("x.y")), "" },
        { o.sequenceStatement(QStringLiteral("a b")), "" },
        { o.alterSessionTimeZone(QStringLiteral("UTC'; --")), "" },
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, QString::fromLatin1(expected));
}

// render reads an Oracle-style statement and gives its kind, the backend's text and the values to
// bind. A key fetch becomes NextValue with the sequence name lower-cased as a bound value, so
// nextERRLOGkey gives nexterrlogkey on both backends.
TEST(Dialects, RenderTheSystemsStatements)
{
    const PostgresDialect pg;
    const SqliteDialect lite;
    struct Case {
        const Dialect* dialect;
        const char* input;
        Dialect::Kind kind;
        const char* text;
        QVariantList values;
    };
    // PostgreSQL numbers placeholders $1, $2 in order of appearance whether written :k or ?, and
    // SQLite turns :name into ?. Markers inside quotes or comments, and the x::int cast, are left
    // as they are. SYSDATE outside quotes becomes sysdate() on PostgreSQL, while SQLite returns a
    // text already calling sysdate() unchanged.
    const Case cases[] = {
        { &pg, "SELECT nextErrLogkey.NextVal FROM DUAL", Dialect::Kind::NextValue,
            "SELECT nextval($1) AS nextval", { QStringLiteral("nexterrlogkey") } },
        { &lite, "select nextERRLOGkey.nextval from dual", Dialect::Kind::NextValue,
            "UPDATE seq_keys SET value = value + 1 WHERE name = ? RETURNING value AS nextval",
            { QStringLiteral("nexterrlogkey") } },
        { &pg, "ALTER SESSION SET TIME_ZONE = 'US/Eastern'", Dialect::Kind::SetSessionZone,
            "SET TIME ZONE 'US/Eastern'", {} },
        { &pg, "alter session set time_zone = '-05:00'", Dialect::Kind::SetSessionZone,
            "SET TIME ZONE INTERVAL '-05:00' HOUR TO MINUTE", {} },
        { &pg, "SELECT SESSIONTIMEZONE FROM DUAL", Dialect::Kind::SessionZone,
            "SELECT current_setting('TimeZone') AS sessiontimezone", {} },
        { &pg, "SELECT a FROM t WHERE d > SYSDATE AND k = :k AND s = 'SYSDATE :x ?' AND c = x::int AND n = ?",
            Dialect::Kind::Plain,
            "SELECT a FROM t WHERE d > sysdate() AND k = $1 AND s = 'SYSDATE :x ?' AND c = x::int AND n = $2",
            {} },
        { &lite, "UPDATE t SET v = :v /* :not */ WHERE k = :k -- :no\n", Dialect::Kind::Plain,
            "UPDATE t SET v = ? /* :not */ WHERE k = ? -- :no\n", {} },
        { &lite, "SELECT sysdate() FROM x.sysdate", Dialect::Kind::Plain, "SELECT sysdate() FROM x.sysdate",
            {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto r = c.dialect->render(QString::fromLatin1(c.input));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // The kinds are compared as int so that a failure prints the kind's number.
        EXPECT_EQ(int(r.kind), int(c.kind));
        EXPECT_EQ(r.text, QString::fromLatin1(c.text));
        EXPECT_EQ(r.values, c.values);
    }
    // serverDate on PostgreSQL gives the same call that render makes of SYSDATE.
    EXPECT_EQ(pg.serverDate(), QStringLiteral("SELECT sysdate()"));
}

// A sequence name has 1 to 30 characters, starts with an ASCII letter and then takes letters or
// digits. One character more, a leading digit or underscore, a dot, quote, space, trailing line
// end or non-ASCII letter refuses the whole name.
TEST(Dialects, NamePatterns)
{
    const std::pair<const char*, bool> sequences[] = {
        { "nextErrLogkey", true }, { "a", true }, { "a23456789012345678901234567890", true },
        { "a234567890123456789012345678901", false }, { "1abc", false }, { "_abc", false }, { "a.b", false },
        { "a'b", false }, { "", false }, { "nextErr Logkey", false },
        { "nextErrLogkey\n", false }, // a line end after the name is no part of a name either
        { "n\xE4"
          "chste",
            false }, // letters are ASCII letters
    };
    for (const auto& [name, ok] : sequences)
        EXPECT_EQ(Dialect::isSequenceName(QString::fromLatin1(name)), ok) << name;
    // A zone is either a region path such as US/Eastern (underscores and + allowed in its parts)
    // or a signed offset up to +14:00. An unsigned offset, a quote, a space, an empty name or a
    // leading slash is refused.
    const std::pair<const char*, bool> zones[] = {
        { "US/Eastern", true },
        { "America/Argentina/Buenos_Aires", true },
        { "Etc/GMT+5", true },
        { "UTC", true },
        { "-05:00", true },
        { "+14:00", true },
        { "+15:00", false },
        { "05:00", false },
        { "US/Eastern'", false },
        { "a b", false },
        { "", false },
        { "/x", false },
    };
    for (const auto& [zone, ok] : zones)
        EXPECT_EQ(Dialect::isTimeZoneName(QString::fromLatin1(zone)), ok) << zone;
}

// A text one character over kMaxLength, or with one placeholder over kMaxPlaceholders, is refused
// with ok false. redacted turns each single-quoted literal, a doubled quote inside it included,
// into '***' and keeps numbers and double-quoted names.
TEST(StatementText, LimitsAndRedaction)
{
    EXPECT_FALSE(StatementText::translate(
        QString(StatementText::kMaxLength + 1, u' '), StatementText::Markers::Question, true)
                     .ok);
    QString many;
    // i runs from 0 to kMaxPlaceholders inclusive, so many has kMaxPlaceholders + 1 markers.
    for (int i = 0; i <= StatementText::kMaxPlaceholders; ++i)
        many += u'?';
    EXPECT_FALSE(StatementText::translate(many, StatementText::Markers::Dollar, false).ok);
    EXPECT_EQ(
        StatementText::redacted(u"UPDATE users SET mspw = 'secret''s' WHERE userkey = 2 AND \"Name\" = 'x'"),
        QStringLiteral("UPDATE users SET mspw = '***' WHERE userkey = 2 AND \"Name\" = '***'"));
}

// maskDbParm replaces the value of each password key (password, LogPass, PWD) with ***, swallowing
// a quoted value whole even with a separator inside, and leaves other keys and the separators as
// given.
TEST(Transaction, DbParmPasswordsAreMasked)
{
    const std::pair<const char*, const char*> cases[] = {
        { "port=5432;password=hunter2;sslmode=disable", "port=5432;password=***;sslmode=disable" },
        { "LogPass='a;b', PWD=xyz", "LogPass=***, PWD=***" },
        { "DisableBind=1", "DisableBind=1" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(sql::Transaction::maskDbParm(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

} // namespace
