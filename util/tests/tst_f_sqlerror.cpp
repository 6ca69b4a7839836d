#include "ErrorWindowStandIn.h"
#include "UtilTestFixture.h"

#include "util/f_sqlerror.h"
#include "util/globals.h"

#include "platform/core/Halt.h"
#include "platform/object/MessageBox.h"

namespace {

const QString kMessage = QStringLiteral("  Error selecting from Users table. ");

class FSqlError : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        ErrorWindowStandIn::install();
        rt::setHaltHandler([this] {
            ++m_halts;
            m_rowsAtHalt = count();
        });
    }
    void TearDown() override
    {
        rt::setHaltHandler({});
        ErrorWindowStandIn::uninstall();
        UtilTest::TearDown();
    }
    // The SQL error rows: category, component, message.
    std::vector<QStringList> reports()
    {
        return rows(QStringLiteral("systemparm, subsystemparm, errorcodeparm"));
    }

    int m_halts = 0;
    long m_rowsAtHalt = -1;
};
UTIL_BACKENDS(FSqlError);

// Only a failure is reported (a null code counts as one), and not while the switch is on. The
// report goes to the router first and carries the code and text of the failed statement,
// although the router's connection check runs a statement of its own on the same transaction.
TEST_P(FSqlError, WhatIsReported)
{
    const struct {
        const char* what;
        std::optional<long> code;
        rt::Nullable<bool> errorsOff;
        bool reported;
    } cases[] = {
        { "success", 0L, std::nullopt, false },
        { "no row", 100L, std::nullopt, false },
        { "failure", -1L, std::nullopt, true },
        { "failure with the switch off", -1L, false, true },
        { "failure with the switch on", -1L, true, false },
        { "null code", std::nullopt, std::nullopt, true },
        { "null code with the switch on", std::nullopt, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorWindowStandIn::opened.clear();
        const long before = count();
        g_sql_errors_off = c.errorsOff;
        sqlca.SQLCode = c.code;
        sqlca.SQLDBCode = 70000; // a code beyond 16 bits is written in full
        sqlca.SQLErrText = QStringLiteral("  table or view does not exist  ");

        f_sqlerror(sqlca, kMessage, QStringLiteral("f_has_rights"));

        g_sql_errors_off = std::nullopt;
        EXPECT_EQ(count(), before + (c.reported ? 1 : 0));
        EXPECT_EQ(ErrorWindowStandIn::opened.size(), c.reported ? 1u : 0u);
        if (!c.reported)
            continue;
        const str_error_handler& r = ErrorWindowStandIn::opened.front();
        EXPECT_EQ(r.error_kind, QStringLiteral("sql"));
        EXPECT_EQ(r.trans, &sqlca);
        EXPECT_EQ(r.app_message, kMessage); // untrimmed to the router
        EXPECT_EQ(r.script_name, "f_has_rights");
        EXPECT_EQ(reports().back(),
            (QStringList { "f_has_rights", "SQL Error",
                "Error selecting from Users table. (70000) table or view does not exist" }));
    }
    EXPECT_EQ(m_halts, 0);
}

// Only "shutdown" halts, and only after the entry was written.
TEST_P(FSqlError, AnswersOfTheRouter)
{
    const struct {
        const char* what;
        std::optional<QString> answer;
        int halts;
    } cases[] = {
        { "ignore", QStringLiteral("ignore"), 0 },
        { "no answer", std::nullopt, 0 },
        { "another text", QStringLiteral("Shutdown"), 0 },
        { "shutdown", QStringLiteral("shutdown"), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_halts = 0;
        m_rowsAtHalt = -1;
        ErrorWindowStandIn::answer = c.answer;
        const long before = count();
        sqlca.SQLCode = -1L;
        f_sqlerror(sqlca, kMessage, QStringLiteral("f_caller"));
        EXPECT_EQ(count(), before + 1);
        EXPECT_EQ(m_halts, c.halts);
        if (c.halts) {
            EXPECT_EQ(m_rowsAtHalt, before + 1);
        }
    }
}

// A statement that failed because the connection was gone: the router reconnects silently (one
// box, no window, no halt) and the entry reaches the table through the new connection with the
// failed statement's code.
TEST_P(FSqlError, SilentReconnect)
{
    rt::ScriptedMessageBoxes boxes;
    sqlca.disconnect();
    EXPECT_FALSE(sqlca.execute(QStringLiteral("UPDATE users SET username = username")));
    const QString expected
        = QStringLiteral("Error updating Users table. (%1) %2").arg(sqlca.SQLDBCode).arg(sqlca.SQLErrText);
    ASSERT_NE(sqlca.SQLDBCode, 0);

    f_sqlerror(sqlca, QStringLiteral("Error updating Users table."), QStringLiteral("f_caller"));

    EXPECT_EQ(boxes.asked().size(), 1);
    EXPECT_TRUE(ErrorWindowStandIn::opened.empty());
    EXPECT_EQ(m_halts, 0);
    ASSERT_TRUE(sqlca.isConnected());
    ASSERT_FALSE(reports().empty());
    EXPECT_EQ(reports().back(), (QStringList { "f_caller", "SQL Error", expected }));
}

} // namespace
