// Closing the function windows of a frame before exit: the kept sheets (letter case ignored on
// both sides), a sheet that refuses, the log line, and a call without a frame.
#include "util/desktop/f_close_all_function_windows.h"
#include "util/tests/TempRegistryTest.h"

#include "platform/object/Message.h"
#include "platform/object/ObjectIdentity.h"
#include "platform/window/Frame.h"
#include "platform/window/WindowOpen.h"

#include <QPointer>

namespace {

// A sheet that can refuse to close: after the base closequery it sets the message's return value
// to 1 when refuse is set, and the sheet then stays open.
class SheetFixture : public rt::Window {
public:
    using rt::Window::Window;
    bool refuse = false;
    void closequery() override
    {
        rt::Window::closequery();
        if (refuse)
            rt::Message().ReturnValue = 1;
    }
};

class CloseAll : public TempRegistryTest {
protected:
    // Each test gets a temporary registry, SQL errors off, the default login class and a fresh
    // open frame set as g_frame.
    void SetUp() override
    {
        TempRegistryTest::SetUp();
        g_sql_errors_off = true;
        g_login_window_class.clear();
        m_frame = new rt::Frame;
        rt::Open(m_frame);
        g_frame = m_frame.data();
    }
    void TearDown() override
    {
        // Refusal is lifted on every surviving sheet before the frame is deleted.
        for (SheetFixture* s : m_sheets) {
            if (s)
                s->refuse = false;
        }
        delete m_frame.data();
        g_frame = nullptr;
        TempRegistryTest::TearDown();
    }
    // A sheet that answers to the given class name.
    QPointer<SheetFixture> sheet(const char* className, bool refuse = false)
    {
        auto* s = new SheetFixture;
        s->setObjectName(QString::fromLatin1(className));
        s->setProperty(rt::kNamedControlProperty, true);
        s->refuse = refuse;
        rt::OpenSheet(s, m_frame);
        m_sheets << s;
        return s;
    }
    // The last non-blank line of the text log, where the exit line is written.
    QString lastLine() const { return textLog().trimmed().section(u'\n', -1); }
    QPointer<rt::Frame> m_frame;
    QList<QPointer<SheetFixture>> m_sheets;
};

// A sheet counts as open while it still exists and has not been closed.
bool open(const QPointer<SheetFixture>& s)
{
    return s && !s->isClosed();
}

TEST_F(CloseAll, KeptSheetsStayAndTheOthersClose)
{
    auto login = sheet("w_login");
    // Mixed case in the sheet's class still matches the kept scanner name.
    auto scanner = sheet("W_Scanner_Interface");
    auto menu = sheet("w_main_menu");
    auto orders = sheet("w_orders");
    EXPECT_EQ(f_close_all_function_windows(QStringLiteral("home")), 1);
    EXPECT_TRUE(open(login));
    EXPECT_TRUE(open(scanner));
    EXPECT_TRUE(open(menu));
    EXPECT_FALSE(open(orders));
    EXPECT_TRUE(lastLine().contains(QStringLiteral("home:  1 windows closed."))) << textLog().toStdString();

    // "Home" is not "home": the main menu goes too.
    EXPECT_EQ(f_close_all_function_windows(QStringLiteral("Home")), 1);
    EXPECT_FALSE(open(menu));
    EXPECT_TRUE(lastLine().contains(QStringLiteral("Home:  1 windows closed.")));
    // An occasion of blanks only gives no prefix, and nothing is left to close.
    EXPECT_EQ(f_close_all_function_windows(QStringLiteral("   ")), 1);
    EXPECT_TRUE(lastLine().contains(QStringLiteral("- 0 windows closed.")));
    EXPECT_FALSE(lastLine().contains(QStringLiteral(":  0"))) << "blanks only: no prefix";
}

TEST_F(CloseAll, LoginClassWithCapitalsIsKept)
{
    // The login class is lower-cased before comparing, so w_login_sheet stays and the plain
    // w_login now closes.
    g_login_window_class = QStringLiteral("W_Login_Sheet");
    auto own = sheet("w_login_sheet");
    auto plain = sheet("w_login");
    EXPECT_EQ(f_close_all_function_windows(QString()), 1);
    EXPECT_TRUE(open(own));
    EXPECT_FALSE(open(plain));
}

TEST_F(CloseAll, RefusingSheetsCancelTheExit)
{
    sheet("w_first", true);
    sheet("w_second", true);
    auto gone = sheet("w_gone");
    EXPECT_EQ(f_close_all_function_windows(QStringLiteral("exit")), 0);
    EXPECT_FALSE(open(gone));
    const QString line = lastLine();
    // The order of the two names follows the frame's sheet order, which the test does not fix.
    EXPECT_TRUE(line.contains(QStringLiteral("exit:  2 windows still open (w_second/w_first). Cancel exit."))
        || line.contains(QStringLiteral("exit:  2 windows still open (w_first/w_second). Cancel exit.")))
        << line.toStdString();
}

TEST_F(CloseAll, NoFrameClosesNothing)
{
    // g_frame is cleared while the frame object itself stays open.
    g_frame = nullptr;
    EXPECT_EQ(f_close_all_function_windows(QStringLiteral("exit")), 1);
    EXPECT_TRUE(lastLine().contains(QStringLiteral("exit:  No frame is open")));
}

} // namespace
