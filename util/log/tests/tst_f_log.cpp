#include "util/tests/FailingStatements.h"
#include "util/tests/UtilTestFixture.h"

#include "util/database/f_getnextkey.h"
#include "util/database/f_getsystemdate.h"
#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/core/DateFunctions.h"
#include "testsupport/ScopedTimeZone.h"

#include <QFile>
#include <QRegularExpression>

namespace {

int offlineRecords(const QString& text)
{
    return int(text.count(QStringLiteral("[errorlog]\r\n")));
}

const QString kStamp = QStringLiteral(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)");

} // namespace

class FLog : public UtilTest { };
SQLTEST_BACKENDS(FLog);

// What each level reaches: the text log always (within g_log_level), the table for "u", "s"
// and "1", the offline file instead of the table when the database is gone.
TEST_P(FLog, LevelTable)
{
    const struct {
        rt::Nullable<QString> level;
        const char* lineLevel;
        bool row;
        int errorKey;
    } cases[] = {
        { QStringLiteral("u"), "1", true, 200 },
        { QStringLiteral("s"), "1", true, 100 },
        { QStringLiteral("System"), "1", true, 100 },
        { QStringLiteral("1"), "1", true, 100 },
        { QStringLiteral("1 no commit"), "1", true, 100 },
        { QStringLiteral("2"), "2", false, 0 },
        { QStringLiteral("3"), "3", false, 0 },
        { QStringLiteral(" "), "2", false, 0 },
        { std::nullopt, "1", true, 100 },
    };
    for (const bool databaseUp : { true, false }) {
        if (!databaseUp)
            loseDatabase();
        for (const auto& c : cases) {
            SCOPED_TRACE(
                c.level.value_or(QStringLiteral("<null>")).toStdString() + (databaseUp ? " up" : " down"));
            const int lines = int(withoutConnectionCheck(textLogLines()).size());
            const int records = offlineRecords(offlineText());
            const long rowsBefore = databaseUp ? count() : 0;
            f_log(c.level, QStringLiteral("Cat"), QStringLiteral("comp"), QStringLiteral("scr"), QString(),
                QStringLiteral("msg"));
            // With the database gone no key is asked for, so no SQL error is reported either.
            const QStringList log = withoutConnectionCheck(textLogLines());
            ASSERT_EQ(log.size(), lines + 1);
            EXPECT_TRUE(log.at(lines).contains(
                QStringLiteral(" -%1-   Cat - msg  > comp - scr    > ").arg(c.lineLevel)))
                << log.at(lines).toStdString();
            if (databaseUp) {
                EXPECT_EQ(count(), rowsBefore + (c.row ? 1 : 0));
                if (c.row) {
                    EXPECT_EQ(count(QStringLiteral("errorkey = %1").arg(c.errorKey)), 1);
                }
                ASSERT_TRUE(sqlca.execute(QStringLiteral("DELETE FROM errorlog")));
                ASSERT_TRUE(sqlca.commit());
                EXPECT_EQ(offlineRecords(offlineText()), records);
            } else {
                EXPECT_EQ(offlineRecords(offlineText()), records + (c.row ? 1 : 0));
            }
        }
    }
}

TEST_P(FLog, ConfiguredLevelDropsHigherEntries)
{
    const struct {
        rt::Nullable<qint32> configured;
        const char* level;
        bool recorded;
    } cases[] = { { 0, "1", false }, { 0, "u", false }, { 1, "1", true }, { 1, "2", false }, { 2, "2", true },
        { 2, "3", false }, { std::nullopt, "3", true } };
    for (const auto& c : cases) {
        g_log_level = c.configured;
        const int lines = int(textLogLines().size());
        f_log(QString::fromLatin1(c.level), QStringLiteral("C"), QString(), QString(), QString(),
            QStringLiteral("m"));
        EXPECT_EQ(textLogLines().size(), lines + (c.recorded ? 1 : 0)) << c.level;
    }
}

TEST_P(FLog, ExactTextLogLineAndRow)
{
    g_application_key = 2;
    g_user_key = 1;
    f_log(QStringLiteral("1"), QStringLiteral("Login"), QStringLiteral("w_login"),
        QStringLiteral("ue_validate_login"), QStringLiteral("E42"), QStringLiteral("line one\r\nline two"));
    const QStringList log = textLogLines(); // the message's line break goes into the log as it is
    ASSERT_EQ(log.size(), 2);
    const QRegularExpression line(QStringLiteral("^") + kStamp
        + QRegularExpression::escape(
            QStringLiteral(" -1-   Login - line one\r\nline two  > w_login - ue_validate_login - E42    > "))
        + QStringLiteral("$"));
    EXPECT_TRUE(line.match(log.join(QStringLiteral("\r\n"))).hasMatch()) << log.join(u'|').toStdString();
    const auto r = rows(QStringLiteral("errorkey, dtkey, userkey, systemparm, subsystemparm, componentparm, "
                                       "subcomponentparm, errorcodeparm"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0],
        (QStringList {
            "100", "2", "1", "Login", "w_login", "ue_validate_login", "E42", "line one;line two" }));
    EXPECT_EQ(g_log_file_length, -1); // measured before the first line: no log yet
    EXPECT_FALSE(g_log_busy);
}

TEST_P(FLog, NullCategoryGivesNoLineButARow)
{
    f_log(
        QStringLiteral("1"), std::nullopt, QStringLiteral("c"), QString(), QString(), QStringLiteral("   "));
    EXPECT_TRUE(textLogLines().isEmpty());
    const auto r = rows(QStringLiteral("systemparm, subsystemparm, errorcodeparm"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0], (QStringList { "<null>", "c", "<null>" }));
}

TEST_P(FLog, NoCommitLeavesTheRowToTheCaller)
{
    f_log(QStringLiteral("1 no commit"), QStringLiteral("C"), QString(), QString(), QString(),
        QStringLiteral("m"));
    EXPECT_EQ(count(), 1);
    sqlca.rollback();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(offlineText(), QString());
}

// A failed key, a failed save and a failed COMMIT each leave exactly one offline record, and
// the SQL error that the key read reports reaches the text log only.
TEST_P(FLog, EachTableFailureWritesOneOfflineRecord)
{
    ASSERT_TRUE(
        sqlca.execute(QStringLiteral("CREATE TABLE t_deferred (userkey INTEGER REFERENCES users (userkey) "
                                     "DEFERRABLE INITIALLY DEFERRED)")));
    ASSERT_TRUE(sqlca.commit());
    const struct {
        const char* what;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
        int textLines; // the entry (two lines: its message holds CR LF) and any SQL error reported
        const char* userKey;
        bool keyTaken; // the record names the row key
    } cases[] = {
        { "key", [&] { failing::removeErrorLogKeys(GetParam()); },
            [&] { failing::restoreErrorLogKeys(GetParam()); }, 3, "", false },
        { "save", [] { g_user_key = 999; }, [] { g_user_key = 0; }, 2, "999", true },
        { "commit",
            [] {
                ASSERT_TRUE(sqlca.execute(QStringLiteral("INSERT INTO t_deferred (userkey) VALUES (999)")));
            },
            [] { sqlca.rollback(); }, 2, "", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(offlinePath());
        QFile::remove(m_dir.filePath(QStringLiteral("app.log")));
        c.breakIt();
        f_log(QStringLiteral("1"), QStringLiteral("Cat"), QStringLiteral("comp"), QStringLiteral("scr"),
            QString(), QStringLiteral("m1\r\nm2"));
        c.mendIt();
        EXPECT_EQ(withoutConnectionCheck(textLogLines()).size(), c.textLines)
            << textLogLines().join(u'\n').toStdString();
        const QRegularExpression record(QStringLiteral("^\\[errorlog\\]\r\n")
            + (c.keyTaken ? QStringLiteral("errorlogkey=\\d+\r\n") : QString())
            + QStringLiteral("errorkey=100\r\ndtkey=\r\nerrordate=") + kStamp
            + QStringLiteral("\r\nuserkey=%1\r\nsystemparm=Cat\r\nsubsystemparm=comp\r\ncomponentparm=scr\r\n"
                             "subcomponentparm=\r\nerrorcodeparm=m1;m2\r\n$")
                  .arg(QString::fromLatin1(c.userKey)));
        EXPECT_TRUE(record.match(offlineText()).hasMatch()) << offlineText().toStdString();
        EXPECT_EQ(count(), 0);
        EXPECT_FALSE(g_log_busy);
    }
}

TEST_P(FLog, OfflineFileNeedsANameAndAFolder)
{
    loseDatabase();
    const struct {
        rt::Nullable<QString> file;
        QString folder;
    } cases[] = { { std::nullopt, QString() }, { QString(), QString() },
        { QStringLiteral("offline.log"), QString() } };
    for (const auto& c : cases) {
        g_offline_log_file = c.file;
        g_offline_log_folder = c.folder;
        f_log(QStringLiteral("1"), QStringLiteral("C"), QString(), QString(), QString(), QStringLiteral("m"));
    }
    EXPECT_EQ(textLogLines().size(), 3); // each entry, and no key read that could report an error
    EXPECT_FALSE(QFile::exists(offlinePath()));
    EXPECT_FALSE(QFile::exists(QStringLiteral("offline.log"))); // not beside the program either
}

// On the embedded database the workstation's clock is read in the zone that holds at the time: a
// zone set between two readings shows in the second one at once, within the same second too.
TEST_P(FLog, SystemDateFollowsAZoneChangeAtOnce)
{
    if (sqlca.isPostgres())
        GTEST_SKIP() << "the server's clock";
    auto wallClock = [](const char* zone) {
        const testsupport::ScopedTimeZone scoped(zone);
        const QDateTime now = f_getsystemdate();
        return QDateTime(now.date(), now.time(), Qt::UTC);
    };
    const QDateTime utc = wallClock("UTC");
    const QDateTime tokyo = wallClock("Asia/Tokyo"); // nine hours ahead, no daylight saving
    EXPECT_LE(qAbs(utc.secsTo(tokyo) - 9 * 3600), 2);
}

// The server's date, or the workstation's when there is no server.
TEST_P(FLog, SystemDateFallsBackToTheWorkstation)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    EXPECT_GE(rt::SecondsAfter(before, f_getsystemdate()), 0);
    sqlca.disconnect();
    const QDateTime fallback = f_getsystemdate();
    EXPECT_GE(rt::SecondsAfter(before, fallback), 0);
    EXPECT_GE(rt::SecondsAfter(fallback, QDateTime::currentDateTime()), 0);
    EXPECT_TRUE(textLogLines().isEmpty()); // nothing reported
}
