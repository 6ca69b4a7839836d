#include "platform/object/Message.h"
#include "platform/window/Frame.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

class w_sheet : public rt::Window {
    Q_OBJECT
public:
    using Window::Window;
    bool refuse = false;
    int activations = 0;
    QString parm;
    void activate() override { ++activations; }
    void open() override { parm = rt::Message().StringParm; }
    void closequery() override
    {
        if (refuse)
            rt::Message().ReturnValue = 1;
    }
};

TEST(Frame, SheetsOpenAtOnceAndWalkTopFirst)
{
    rt::Frame frame;
    frame.resize(800, 600);
    rt::Open(&frame);
    auto* first = new w_sheet;
    auto* second = new w_sheet;
    EXPECT_EQ(rt::OpenSheetWithParm(first, QStringLiteral("login"), &frame), 1);
    EXPECT_EQ(first->parm, "login");
    EXPECT_EQ(rt::OpenSheetWithParm(second, QStringLiteral("other"), &frame, rt::ArrangeOpen::Layered), 1);
    QApplication::setActiveWindow(&frame);
    frame.clientArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    const int before = second->activations;
    frame.clientArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
    EXPECT_EQ(second->activations, before + 1) << "one activate per activation";

    EXPECT_EQ(frame.GetFirstSheet(), second);
    EXPECT_EQ(frame.GetNextSheet(second), first);
    EXPECT_EQ(frame.GetNextSheet(first), nullptr);

    frame.ArrangeSheets(rt::ArrangeType::Layer);
    EXPECT_EQ(second->placementWidget()->geometry(), frame.clientArea()->viewport()->rect());

    frame.SetMicroHelp("Ready");
    EXPECT_EQ(frame.microHelp(), "Ready");
}

TEST(Frame, ClosingAsksEverySheetAndStopsAtARefusal)
{
    auto* frame = new rt::Frame;
    rt::Open(frame);
    QPointer<w_sheet> keeps(new w_sheet);
    QPointer<w_sheet> goes(new w_sheet);
    rt::OpenSheet(keeps, frame);
    rt::OpenSheet(goes, frame);
    keeps->refuse = true;

    // The top sheet closes; the one below refuses, which keeps it and the frame open.
    EXPECT_FALSE(frame->QWidget::close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(goes.isNull() || goes->isClosed());
    ASSERT_FALSE(keeps.isNull());
    EXPECT_FALSE(keeps->isClosed());
    EXPECT_EQ(frame->sheets(), QList<rt::Window*> { keeps.data() });

    keeps->refuse = false;
    EXPECT_TRUE(frame->QWidget::close());
    EXPECT_TRUE(keeps.isNull() || keeps->isClosed());
    delete frame;
}

} // namespace

#include "tst_frame.moc"
