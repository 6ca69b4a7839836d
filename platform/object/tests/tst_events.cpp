/*
 * Tests calling Q_INVOKABLE methods by name as events. trigger_event runs one at once and answers
 * its result, while post_event queues it to run later in order. A RuntimeError is reported to the
 * system error handler only by the call that starts a chain. Recorder logs what runs, Descendant
 * overrides two of its events, and SetUp empties the queue and resets Message().ReturnValue
 * between tests.
 */
#include "platform/core/ErrorObject.h"
#include "platform/core/RuntimeError.h"
#include "platform/object/Events.h"
#include "platform/object/Message.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

class Recorder : public QObject {
    Q_OBJECT
public:
    QStringList log;

    // Virtual, so a call by name reaches a subclass's override.
    Q_INVOKABLE virtual qint32 ue_double(qint32 x) { return x * 2; }
    Q_INVOKABLE virtual void ue_init() { log << "ancestor ue_init"; }
    Q_INVOKABLE virtual void ue_silent() { }
    Q_INVOKABLE void ue_scroll(qint32 row, qint32 col, const QString& name, bool redraw)
    {
        log << QStringLiteral("%1/%2/%3/%4").arg(row).arg(col).arg(name, redraw ? "true" : "false");
    }
    Q_INVOKABLE void ue_chain()
    {
        log << "chain start";
        // Both posts are queued while trigger_event runs ue_inner at once, so the log reads start,
        // inner, end before either posted call runs.
        rt::post_event(this, "ue_posted", 1);
        rt::post_event(this, "ue_posted", 2);
        rt::trigger_event(this, "ue_inner");
        log << "chain end";
    }
    Q_INVOKABLE void ue_inner() { log << "inner"; }
    Q_INVOKABLE void ue_posted(qint32 n)
    {
        log << QStringLiteral("posted %1").arg(n);
        if (n == 1)
            rt::post_event(this, "ue_posted", 3); // posted from a posted event: goes to the end
    }
    Q_INVOKABLE void ue_fail()
    {
        throw rt::RuntimeError(rt::ErrorClass::Conversion, QStringLiteral("bad number"));
    }
    Q_INVOKABLE qint32 ue_deliver_inside()
    {
        // deliver_event starts a chain of its own, so the error is reported there and does not
        // reach this handler.
        rt::deliver_event(this, "ue_fail");
        return 3; // the handler goes on
    }
    Q_INVOKABLE qint32 ue_guarded()
    {
        try {
            // Nested inside a chain, the RuntimeError propagates to this point as an exception.
            rt::trigger_event(this, "ue_fail");
        } catch (const rt::RuntimeError& e) {
            log << "caught " + e.text();
            return 7;
        }
        return 0;
    }
};

class Descendant : public Recorder {
    Q_OBJECT
public:
    void ue_init() override
    {
        Recorder::ue_init();
        log << "descendant ue_init";
    }
    qint32 ue_double(qint32 x) override { return x * 3; } // replaces the ancestor's
};

class EventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rt::discardPostedEvents();
        rt::Message().ReturnValue = 0;
    }
};

TEST_F(EventsTest, TriggerAnswersTheEventsResult)
{
    Recorder target;
    // ue_silent has no result of its own, so triggering it answers this value.
    rt::Message().ReturnValue = 5;
    struct Case {
        const char* name;
        QVariantList args;
        std::optional<qint32> expected;
    };
    // Each case names an event and its arguments; nullopt means nothing ran: an unknown name, a
    // wrong argument count, or an argument that does not convert to qint32.
    const Case cases[] = {
        { "ue_double", { 21 }, 42 },
        { "ue_double", { QStringLiteral("8") }, 16 }, // converted to the parameter's type
        { "ue_double", { QVariant() }, 0 }, // a null argument arrives as 0
        { "ue_silent", {}, 5 }, // no result of its own: Message.ReturnValue
        { "ue_missing", {}, std::nullopt }, // unknown name: silent no-op
        { "ue_double", {}, std::nullopt }, // wrong argument count: no such event
        { "ue_double", { QStringLiteral("x") }, std::nullopt }, // not convertible
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::triggerEventArgs(&target, c.name, c.args), c.expected) << c.name;
    EXPECT_EQ(rt::trigger_event(nullptr, "ue_double", 1), std::nullopt);
}

TEST_F(EventsTest, ArgumentsOfSeveralTypesTravel)
{
    Recorder target;
    rt::trigger_event(&target, "ue_scroll", 12, 3, "colname", true);
    EXPECT_EQ(target.log, QStringList { "12/3/colname/true" });
}

TEST_F(EventsTest, PostedEventsRunAfterTheChainInFifoOrder)
{
    Recorder target;
    rt::trigger_event(&target, "ue_chain");
    EXPECT_EQ(target.log, (QStringList { "chain start", "inner", "chain end" }));
    // Only posts 1 and 2 are waiting; post 3 is added while post 1 runs.
    EXPECT_EQ(rt::pendingPostedEvents(), 2);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Post 3 lands after post 2, at the end of the queue.
    EXPECT_EQ(target.log,
        (QStringList { "chain start", "inner", "chain end", "posted 1", "posted 2", "posted 3" }));
    EXPECT_EQ(rt::pendingPostedEvents(), 0);
}

TEST_F(EventsTest, PostedEventToADeletedTargetIsDropped)
{
    auto* gone = new Recorder;
    Recorder kept;
    rt::post_event(gone, "ue_posted", 9);
    rt::post_event(&kept, "ue_posted", 2);
    delete gone;
    // Only the event for kept runs; the one for the deleted target is dropped and not counted.
    EXPECT_EQ(rt::processPostedEvents(), 1);
    EXPECT_EQ(kept.log, QStringList { "posted 2" });
}

TEST_F(EventsTest, DescendantExtendsOrReplacesThroughVirtualDispatch)
{
    Descendant target;
    QObject* asObject = &target; // the caller does not know the class
    rt::trigger_event(asObject, "ue_init");
    EXPECT_EQ(target.log, (QStringList { "ancestor ue_init", "descendant ue_init" }));
    // 5 times 3: the override replaces the ancestor's doubling.
    EXPECT_EQ(rt::trigger_event(asObject, "ue_double", 5), 15);
}

TEST_F(EventsTest, RuntimeErrorEndsTheChainAndReachesTheSystemErrorHook)
{
    QList<rt::ErrorObject> reported;
    rt::setSystemErrorHandler([&](const rt::ErrorObject& e) { reported << e; });
    Descendant target;
    // At the top of a chain the error is reported, and the call answers nullopt.
    EXPECT_EQ(rt::trigger_event(&target, "ue_fail"), std::nullopt);
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.at(0).Text, "bad number");
    // Object names the most-derived class of the target.
    EXPECT_EQ(reported.at(0).Object, "Descendant");
    EXPECT_EQ(reported.at(0).ObjectEvent, "ue_fail");

    // Inside a chain the error reaches the caller, which may guard the step.
    EXPECT_EQ(rt::trigger_event(&target, "ue_guarded"), 7);
    // ue_guarded caught the error, so it is not reported again.
    EXPECT_EQ(reported.size(), 1);
    EXPECT_EQ(target.log, QStringList { "caught bad number" });

    // A posted event, and an event the platform delivers from Qt, start chains of their own:
    // the error is reported there, even when delivered from inside a handler.
    rt::post_event(&target, "ue_fail");
    rt::processPostedEvents();
    EXPECT_EQ(reported.size(), 2);
    EXPECT_EQ(rt::trigger_event(&target, "ue_deliver_inside"), 3);
    // Reported from inside deliver_event, while ue_deliver_inside still returns 3.
    EXPECT_EQ(reported.size(), 3);
    rt::setSystemErrorHandler({});
}

TEST_F(EventsTest, HasEventLooksAtNameAndArgumentCount)
{
    Recorder target;
    EXPECT_TRUE(rt::hasEvent(&target, "ue_double"));
    EXPECT_TRUE(rt::hasEvent(&target, "ue_double", 1));
    EXPECT_FALSE(rt::hasEvent(&target, "ue_double", 2));
    // destroyed is a signal of QObject, and hasEvent does not count it.
    EXPECT_FALSE(rt::hasEvent(&target, "destroyed")); // a signal is not an event
    EXPECT_FALSE(rt::hasEvent(nullptr, "ue_double"));
}

} // namespace

#include "tst_events.moc"
