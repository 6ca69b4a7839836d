// Pointer, clipboard and Yield: the small process-wide services.
#include "platform/core/RuntimeError.h"
#include "platform/object/Clipboard.h"
#include "platform/object/Pointer.h"
#include "platform/object/Yield.h"

#include <QApplication>
#include <QCursor>
#include <gtest/gtest.h>

namespace {

Qt::CursorShape currentShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BitmapCursor; // "no override"
}

TEST(Pointer, ScopesNestAndRestoreOnEveryPath)
{
    ASSERT_EQ(currentShape(), Qt::BitmapCursor);
    {
        rt::PointerScope busy(rt::Pointer::HourGlass);
        EXPECT_EQ(currentShape(), Qt::WaitCursor);
        {
            rt::PointerScope arrow(rt::Pointer::Arrow);
            EXPECT_EQ(currentShape(), Qt::ArrowCursor);
        }
        EXPECT_EQ(currentShape(), Qt::WaitCursor);
        try {
            rt::PointerScope inner(rt::Pointer::HourGlass);
            throw rt::RuntimeError(QStringLiteral("fetch failed"));
        } catch (const rt::RuntimeError&) {
        }
        EXPECT_EQ(currentShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(currentShape(), Qt::BitmapCursor);
}

TEST(Clipboard, ReplacesAndReadsText)
{
    rt::Clipboard(QStringLiteral("whole text"));
    EXPECT_EQ(rt::Clipboard(), "whole text");
    rt::Clipboard(QString());
    EXPECT_EQ(rt::Clipboard(), "");
}

class EventCounter : public QObject {
public:
    int seen = 0;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            ++seen;
        return QObject::event(e);
    }
};

// Holding back window-system input (Qt's ExcludeUserInputEvents) cannot be driven offscreen
// without Qt's private input interface; what is checked here is that posted work still runs
// inside a teardown and that teardown scopes nest.
TEST(Yield, RunsPostedEventsAlsoWhileADialogTearsDown)
{
    EventCounter target;
    QApplication::postEvent(&target, new QEvent(QEvent::User));
    EXPECT_FALSE(rt::DialogTeardown::active());
    {
        rt::DialogTeardown outer;
        {
            rt::DialogTeardown inner;
        }
        EXPECT_TRUE(rt::DialogTeardown::active());
        rt::Yield();
        EXPECT_EQ(target.seen, 1);
    }
    EXPECT_FALSE(rt::DialogTeardown::active());
    QApplication::postEvent(&target, new QEvent(QEvent::User));
    rt::Yield();
    EXPECT_EQ(target.seen, 2);
}

} // namespace
