#include "platform/core/ErrorObject.h"

#include "platform/core/Halt.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ErrorObjectTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        rt::setSystemErrorHandler({});
        rt::setHaltHandler({});
        rt::error() = rt::ErrorObject();
    }
};

} // namespace

TEST_F(ErrorObjectTest, SignalErrorHandsTheObjectToTheHandler)
{
    std::vector<rt::ErrorObject> seen;
    rt::setSystemErrorHandler([&](const rt::ErrorObject& e) { seen.push_back(e); });
    rt::error().Number = 100001; // kept whole: 32 bits, not the original's 16
    rt::error().Text = u"ORA-01878"_qs;
    rt::error().WindowMenu = u"w_sheet"_qs;
    rt::error().Object = u"dw_1"_qs;
    rt::error().ObjectEvent = u"dberror"_qs;
    rt::error().Line = 12;
    rt::SignalError();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Number, 100001);
    EXPECT_EQ(seen[0].Text, u"ORA-01878");
    EXPECT_EQ(seen[0].Line, 12);

    rt::signalRuntimeError(
        rt::RuntimeError(rt::ErrorClass::Conversion, u"bad date"_qs), u"w_find"_qs, u"ue_init"_qs);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].Number, 0);
    EXPECT_EQ(seen[1].Text, u"bad date");
    EXPECT_EQ(seen[1].Object, u"w_find");
    EXPECT_EQ(seen[1].ObjectEvent, u"ue_init");
    EXPECT_TRUE(seen[1].WindowMenu.isEmpty()); // nothing left over from the previous error
}

TEST_F(ErrorObjectTest, HaltCallsTheInjectedHandlerOrQuitsTheEventLoop)
{
    int halts = 0;
    rt::setHaltHandler([&] { ++halts; });
    rt::Halt();
    EXPECT_EQ(halts, 1);

    rt::setHaltHandler({});
    // A safety net, not the expected path: a loop that Halt does not end ends with 7.
    const auto runLoop = [] {
        QTimer net;
        net.setSingleShot(true);
        QObject::connect(&net, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        net.start(5000);
        return QCoreApplication::exec();
    };
    QTimer::singleShot(0, [] { rt::Halt(); });
    EXPECT_EQ(runLoop(), rt::kHaltStatus);
    // A halt before the application's loop has started (during a program's start-up) ends that
    // loop as soon as it runs.
    rt::Halt();
    EXPECT_EQ(runLoop(), rt::kHaltStatus);
    // Once a loop has ended on it, the halt is spent: the next loop runs.
    QTimer::singleShot(0, [] { QCoreApplication::exit(5); });
    EXPECT_EQ(runLoop(), 5);
}
