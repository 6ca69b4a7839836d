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
    int code = -1;
    QTimer::singleShot(0, [] { rt::Halt(); });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); }); // a safety net, not the expected path
    code = QCoreApplication::exec();
    EXPECT_EQ(code, 0);
}
