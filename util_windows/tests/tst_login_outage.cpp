// The login window while the database server is really stopped and started again (a cluster of
// this test's own): a login that cannot be checked says so once, is neither counted nor logged as
// a refused password, and the first try once the server is back gets in.

#include "testsupport/TypingUser.h"
#include "util/tests/ErrorWindowStandIn.h"
#include "util/tests/KnownPassword.h"
#include "util/tests/UtilTestFixture.h"

#include "util/globals.h"
#include "util/users/LoginCheck.h"
#include "util/users/LoginThrottle.h"
#include "util_windows/LoginPanel.h"
#include "util_windows/wr_login.h"

#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/window/WindowOpen.h"
#include "testsupport/PgClusterOutage.h"

namespace {

// User 1 gets this password in SetUp, so the only thing that can stop a login with it is the
// stopped server.
const QString kKnown = QStringLiteral("Start1pw");

class LoginOutage : public UtilTest {
protected:
    void SetUp() override
    {
        // The cluster check comes before the base set-up, so a machine without a cluster of its
        // own skips instead of failing on the database.
        if (!m_outage.available())
            GTEST_SKIP() << "needs a PostgreSQL cluster of its own (scripts/pg-cluster.sh run)";
        UtilTest::SetUp();
        // After a skip or fatal failure in the base set-up there is no database to prepare, so
        // going on would only add failures.
        if (IsSkipped() || HasFatalFailure())
            return;
        usePasswordTestGlobals();
        // This is the right asked at login; the test expects user 1 to pass it once the server is
        // back.
        g_login_access_key = 30;
        giveKnownPassword(1, kKnown);
        // Error windows are recorded instead of opened, so the test can show that none appeared.
        ErrorWindowStandIn::install();
    }
    void TearDown() override
    {
        // Restarts the server even when an assertion ended the test while it was down, so later
        // tests and the base tear-down find it running.
        m_outage.up(); // whatever the test left
        UtilTest::TearDown();
    }

    QStringList boxes() const { return m_boxes.askedTexts(); }

    testsupport::PgClusterOutage m_outage;
};
// Only the PostgreSQL backend applies, because only its cluster can be stopped; the lambda names
// the instance.
INSTANTIATE_TEST_SUITE_P(Server, LoginOutage, ::testing::Values(sqltest::Kind::Postgres),
    [](const auto&) { return std::string("PostgreSQL"); });

TEST_P(LoginOutage, ServerDownAtLoginIsSaidOnceAndTheFirstTryAfterItGetsIn)
{
    auto* window = rt::Factory::createAs<rt::Window>(QStringLiteral("wr_login"));
    ASSERT_NE(qobject_cast<wr_login*>(window), nullptr);
    // The script runs while the login window is open modally. It stops the server only after the
    // window is active, makes one try, starts the server, then types the password again with focus
    // back on the password field.
    rt::ScriptedResponseWindows script({ [&](rt::Window* w) {
        auto& panel = dynamic_cast<LoginPanel&>(*w);
        QString error;
        ASSERT_TRUE(activate(w));
        ASSERT_TRUE(m_outage.down(&error)) << error.toStdString();
        ASSERT_EQ(QApplication::focusWidget(), panel.sle_userid);
        type(QStringLiteral("service"));
        press(Qt::Key_Tab);
        type(kKnown);
        press(Qt::Key_Return);
        EXPECT_FALSE(w->isClosed());
        EXPECT_EQ(boxes(), QStringList({ kLoginNotReachable }));
        EXPECT_TRUE(ErrorWindowStandIn::opened.empty()) << "no error window before the message";
        EXPECT_EQ(g_user_key, 0);

        ASSERT_TRUE(m_outage.up(&error)) << error.toStdString();
        ASSERT_EQ(QApplication::focusWidget(), panel.sle_password);
        type(kKnown);
        press(Qt::Key_Return);
    } });
    // Reset so the 1.0 checked below can only come from the window's answer.
    rt::Message().DoubleParm = 0;
    rt::OpenWithParm(window, QStringLiteral("login"));

    EXPECT_EQ(rt::Message().DoubleParm, 1.0);
    EXPECT_EQ(g_user_key, 1);
    EXPECT_EQ(boxes(), QStringList({ kLoginNotReachable })) << "no reconnect box, no refusal";
    EXPECT_TRUE(ErrorWindowStandIn::opened.empty());
    EXPECT_EQ(LoginThrottle().counts().refusedAtWorkstation(), 0)
        << "a login that could not be checked counts for nothing";
    const QString log = textLogLines().join(u'\n');
    EXPECT_FALSE(log.contains(QStringLiteral("Login refused"))) << log.toStdString();
    // Both the loss and the reconnection must reach the text log.
    EXPECT_TRUE(log.contains(QStringLiteral("Database connection lost (12541 - "))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Database connection re-established."))) << log.toStdString();
    EXPECT_EQ(count(QStringLiteral("errorcodeparm LIKE 'Login refused%'")), 0);
    // The entry made while the server was away waits in the offline file.
    EXPECT_TRUE(offlineText().contains(QStringLiteral("Database connection lost")))
        << offlineText().toStdString();
}

} // namespace
