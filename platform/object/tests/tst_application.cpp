// The application object of the programs with windows (the test's own, as test_main.cpp makes
// it): an exception that escapes a slot or an event handler stops where Qt delivers the event and
// ends the program on it, saying where, rather than unwinding through Qt into std::terminate.
#include "platform/object/Application.h"

#include "platform/core/FatalError.h"
#include "platform/core/Halt.h"
#include "platform/core/RuntimeError.h"

#include <QEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class Throwing : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("the handler failed");
        return QObject::event(e);
    }
};

TEST(Application, AnExceptionFromASlotOrAnEventHandlerEndsTheProgramOnIt)
{
    ASSERT_NE(dynamic_cast<rt::Application*>(QCoreApplication::instance()), nullptr);
    std::vector<rt::ErrorObject> told;
    int halts = 0;
    rt::setFatalErrorHandler([&told](const rt::ErrorObject& e) { told.push_back(e); });
    rt::setHaltHandler([&halts] { ++halts; });

    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [] {
        throw rt::RuntimeError(
            rt::ErrorClass::Registry, QStringLiteral("cannot lock the registry store: Permission denied"));
    });
    timer.start(0);
    ASSERT_TRUE(QTest::qWaitFor([&told] { return !told.empty(); }));
    Throwing receiver;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::processEvents();

    rt::setFatalErrorHandler({});
    rt::setHaltHandler([] { ADD_FAILURE() << "the application was halted"; });
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(halts, 2);
    // The timer's slot runs inside the delivery of its timer event.
    EXPECT_EQ(told[0].Text, u"cannot lock the registry store: Permission denied");
    EXPECT_EQ(told[0].Object, u"QTimer");
    EXPECT_EQ(told[0].ObjectEvent, u"Timer");
    EXPECT_EQ(told[1].Text, u"the handler failed");
    EXPECT_EQ(told[1].Object, u"QObject");
    EXPECT_EQ(told[1].ObjectEvent, u"User");
}

} // namespace
