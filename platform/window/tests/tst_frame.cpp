#include "platform/object/Message.h"
#include "platform/window/Frame.h"
#include "platform/window/WindowOpen.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

// Texts as texts in the failure messages.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class w_sheet : public rt::Window {
    Q_OBJECT
public:
    using Window::Window;
    bool refuse = false;
    int activations = 0;
    QString parm;
    std::function<void(rt::Window*)> onOpen;
    QStringList heard; // resize events: "sizetype widthxheight"
    void activate() override { ++activations; }
    void resize(qint32 sizetype, qint32 width, qint32 height) override
    {
        heard << QStringLiteral("%1 %2x%3").arg(sizetype).arg(width).arg(height);
    }
    using Window::resize;
    void open() override
    {
        parm = rt::Message().StringParm;
        if (onOpen)
            onOpen(this);
    }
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

TEST(Frame, ToolbarDocksFloatsAndHides)
{
    rt::Frame frame;
    rt::Open(&frame);
    EXPECT_EQ(frame.ToolbarAlignment(), 1); // docked at the top until told otherwise
    frame.SetToolbarX(300);
    frame.SetToolbarY(200);
    struct Case {
        qint32 alignment;
        Qt::ToolBarArea area; // NoToolBarArea: floating
    };
    const Case cases[] = {
        { 0, Qt::LeftToolBarArea },
        { 4, Qt::NoToolBarArea },
        { 2, Qt::RightToolBarArea },
        { 3, Qt::BottomToolBarArea },
        { 4, Qt::NoToolBarArea },
        { 1, Qt::TopToolBarArea },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        frame.SetToolbarAlignment(c.alignment);
        EXPECT_EQ(frame.ToolbarAlignment(), c.alignment);
        EXPECT_EQ(frame.toolbar()->isFloating(), c.area == Qt::NoToolBarArea);
        if (c.area == Qt::NoToolBarArea)
            EXPECT_EQ(frame.toolbar()->pos(), QPoint(300, 200));
        else
            EXPECT_EQ(frame.toolBarArea(frame.toolbar()), c.area);
        EXPECT_TRUE(frame.toolbar()->isVisible());
        EXPECT_EQ(frame.ToolbarX(), 300); // docking keeps the floating place
    }
    for (const qint32 invalid : { -1, 5 }) {
        frame.SetToolbarAlignment(invalid);
        EXPECT_EQ(frame.ToolbarAlignment(), 1);
    }
    frame.SetToolbarVisible(false);
    EXPECT_FALSE(frame.ToolbarVisible());
    EXPECT_FALSE(frame.toolbar()->isVisible());
    frame.SetToolbarAlignment(4); // moving a hidden toolbar keeps it hidden
    EXPECT_FALSE(frame.toolbar()->isVisible());
    frame.SetToolbarVisible(true);
    EXPECT_TRUE(frame.toolbar()->isVisible());
}

// A sheet's sub-window shows the title bar, control menu and boxes of its window: as designed
// before it opened, as its open event sets them (an application type's init takes them away
// there) and after any later change. The system menu lists what the buttons offer.
TEST(Frame, ASheetsSubWindowOffersWhatItsWindowAllows)
{
    rt::Frame frame;
    rt::Open(&frame);
    const auto boxes = [](rt::Window* w) { w->SetMinBox(true), w->SetMaxBox(true); };
    const auto noButtons
        = [](rt::Window* w) { w->SetControlMenu(false), w->SetMinBox(false), w->SetMaxBox(false); };
    struct Case {
        const char* name;
        std::function<void(rt::Window*)> design, open, later;
        const char* offered;
        bool titleBar = true;
    } const cases[] = {
        { "as a window starts", {}, {}, {}, "Close" },
        { "designed with both boxes", boxes, {}, {}, "Restore Minimize Maximize Close" },
        { "all taken away as it opens", boxes, noButtons, {}, "" },
        { "a box given back later", boxes, noButtons, [](rt::Window* w) { w->SetMinBox(true); },
            "Restore Minimize" },
        { "the control menu taken away later", boxes, {}, [](rt::Window* w) { w->SetControlMenu(false); },
            "Restore Minimize Maximize" },
        { "no title bar", boxes, {}, [](rt::Window* w) { w->SetTitleBar(false); }, "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* sheet = new w_sheet;
        if (c.design)
            c.design(sheet);
        sheet->onOpen = c.open;
        ASSERT_EQ(rt::OpenSheet(sheet, &frame), 1);
        if (c.later)
            c.later(sheet);
        auto* sub = qobject_cast<QMdiSubWindow*>(sheet->placementWidget());
        ASSERT_NE(sub, nullptr);
        QStringList offered;
        for (QAction* action : sub->systemMenu()->actions()) {
            const QString text = action->text().remove(u'&');
            if (action->isVisible()
                && QStringList { "Restore", "Minimize", "Maximize", "Close" }.contains(text))
                offered << text;
        }
        EXPECT_EQ(offered.join(u' '), QString::fromLatin1(c.offered));
        EXPECT_EQ(sub->windowFlags().testFlag(Qt::FramelessWindowHint), !c.titleBar);
        EXPECT_EQ(sheet->TitleBar(), c.titleBar);
        delete sub;
    }
}

// A sheet minimized while it is active hands the activation on to the sheet below it, as an MDI
// frame does. Restored, it hears its normal size, never its minimized one as a normal size: the
// resize events follow its sub-window's state once the sub-window has taken it.
TEST(Frame, ASheetMinimizedHandsTheActivationOnAndComesBackAtItsSize)
{
    rt::Frame frame;
    frame.resize(800, 600);
    rt::Open(&frame);
    QApplication::setActiveWindow(&frame);
    auto* below = new w_sheet;
    auto* sheet = new w_sheet;
    sheet->Resize(400, 300);
    rt::OpenSheet(below, &frame);
    rt::OpenSheet(sheet, &frame);
    QMdiArea* area = frame.clientArea();
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(sheet->placementWidget()));
    QApplication::processEvents();
    const QString normal = QStringLiteral("0 %1x%2").arg(sheet->Width()).arg(sheet->Height());
    sheet->heard.clear();

    sheet->SetWindowState(rt::WindowState::Minimized);
    QApplication::processEvents();
    EXPECT_EQ(area->activeSubWindow(), below->placementWidget());
    const QString minimized = QStringLiteral("1 %1x%2").arg(sheet->Width()).arg(sheet->Height());

    sheet->SetWindowState(rt::WindowState::Normal);
    QApplication::processEvents();
    EXPECT_EQ(sheet->heard, (QStringList { minimized, normal }));
    EXPECT_EQ(sheet->size(), QSize(400, 300));
}

// While the active sheet is maximized the frame's title names it: a maximized sheet opened over
// it names itself, and once that one has closed and gone, minimized first or not, the title names
// the sheet below again.
TEST(Frame, TheTitleNamesTheMaximizedSheetAfterAnotherSheetCloses)
{
    rt::Frame frame;
    frame.setWindowTitle(QStringLiteral("Stock"));
    frame.resize(800, 600);
    rt::Open(&frame);
    QApplication::setActiveWindow(&frame);
    auto* lots = new w_sheet;
    lots->SetTitle(QStringLiteral("Lots"));
    rt::OpenSheet(lots, &frame);
    QMdiArea* area = frame.clientArea();
    auto* lotsSub = qobject_cast<QMdiSubWindow*>(lots->placementWidget());
    area->setActiveSubWindow(lotsSub);
    lots->SetWindowState(rt::WindowState::Maximized);
    QApplication::processEvents();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Stock - [Lots]"));

    for (const bool minimizedFirst : { false, true }) {
        SCOPED_TRACE(minimizedFirst ? "minimized first" : "closed maximized");
        auto* over = new w_sheet;
        over->SetTitle(QStringLiteral("Scanner"));
        rt::OpenSheet(over, &frame);
        over->SetWindowState(rt::WindowState::Maximized);
        QApplication::processEvents();
        EXPECT_EQ(frame.windowTitle(), QStringLiteral("Stock - [Scanner]"));
        if (minimizedFirst) {
            // Put away, as the scanner window puts itself; the sheet below is maximized again.
            over->SetWindowState(rt::WindowState::Minimized);
            area->setActiveSubWindow(lotsSub);
            lots->SetWindowState(rt::WindowState::Maximized);
            QApplication::processEvents();
        }
        rt::Close(over);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed one goes
        QApplication::processEvents();
        ASSERT_EQ(area->activeSubWindow(), lotsSub);
        ASSERT_TRUE(lotsSub->isMaximized());
        EXPECT_EQ(frame.windowTitle(), QStringLiteral("Stock - [Lots]"));
    }
}

} // namespace

#include "tst_frame.moc"
