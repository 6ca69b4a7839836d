/*
 * Tests of the window layer: which kind TypeOf reports for each control, the Control() list,
 * GetParent, tags, clamped geometry, how key, click and selection events reach overridden
 * handlers, error reporting, the first resize, the window timer, closing and focus. The probe
 * classes at the top override event methods and only record what they receive, so each test drives
 * Qt or the script calls and then compares that record. Tests that open a window create it on the
 * heap, open it with OpenModeless and end with Close. The other tests use a window on the stack.
 */
#include "platform/core/ErrorObject.h"
#include "platform/core/RuntimeError.h"
#include "platform/object/DutyTimer.h"
#include "platform/object/Events.h"
#include "platform/object/Message.h"
#include "platform/object/ObjectIdentity.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/Graph.h"
#include "platform/window/OtherControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/Window.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// A descendant edit that records what it saw when ue_key arrived.
class u_sle_probe : public rt::SingleLineEdit {
    Q_OBJECT
public:
    using SingleLineEdit::SingleLineEdit;
    QStringList seen;
    void ue_key(qint32 key, quint32 keyflags) override
    {
        // The text is read before the edit handles the key, so the record shows the contents as
        // they were before the key was typed. Keyflags come out 0 for no modifier and 1 with
        // Shift.
        seen << QStringLiteral("%1/%2/[%3]").arg(key).arg(keyflags).arg(text());
    }
};

class u_cb_counter : public rt::CommandButton {
    Q_OBJECT
public:
    using CommandButton::CommandButton;
    int clicks = 0;
    // Counts each time clicked arrives, whether Qt's click() or trigger_event raised it.
    void clicked() override { ++clicks; }
};

class ddlb_probe : public rt::DropDownListBox {
    Q_OBJECT
public:
    using DropDownListBox::DropDownListBox;
    QList<qint32> changes;
    // Keeps each index that selectionchanged receives, in order of arrival.
    void selectionchanged(qint32 index) override { changes << index; }
};

class u_cb_failing : public rt::CommandButton {
    Q_OBJECT
public:
    using CommandButton::CommandButton;
    // Throws from inside a handler that Qt calls, so the error reporting test can see where the
    // error gets caught.
    void clicked() override { throw rt::RuntimeError(QStringLiteral("null object")); }
};

class w_probe : public rt::Window {
    Q_OBJECT
public:
    using Window::Window;
    QStringList events;
    // Resize, timer and close each append one line, so tests can check both the order and the
    // count of events.
    void resize(qint32 sizetype, qint32 w, qint32 h) override
    {
        events << QStringLiteral("resize %1 %2x%3").arg(sizetype).arg(w).arg(h);
    }
    void timer() override { events << "timer"; }
    // Does nothing, so a refused close could only come from a ReturnValue already set in
    // Message().
    void closequery() override { }
    void close() override { events << "close"; }
};

// Descendants report their base class's kind. A plain QWidget and the window itself report None.
TEST(Window, ControlKindsForTypeOf)
{
    rt::Window window;
    struct Case {
        QWidget* control;
        rt::ControlKind kind;
    };
    const Case cases[] = {
        { new rt::CommandButton(&window, "cb"), rt::ControlKind::CommandButton },
        { new u_cb_counter(&window, "cb_derived"), rt::ControlKind::CommandButton }, // descendant: base kind
        { new rt::PictureButton(&window, "pb"), rt::ControlKind::PictureButton },
        { new rt::StaticText(&window, "st"), rt::ControlKind::StaticText },
        { new rt::RadioButton(&window, "rb"), rt::ControlKind::RadioButton },
        { new rt::CheckBox(&window, "cbx"), rt::ControlKind::CheckBox },
        { new rt::GroupBox(&window, "gb"), rt::ControlKind::GroupBox },
        { new rt::SingleLineEdit(&window, "sle"), rt::ControlKind::SingleLineEdit },
        { new u_sle_probe(&window, "sle_derived"), rt::ControlKind::SingleLineEdit },
        { new rt::MultiLineEdit(&window, "mle"), rt::ControlKind::MultiLineEdit },
        { new rt::EditMask(&window, "em"), rt::ControlKind::EditMask },
        { new rt::DropDownListBox(&window, "ddlb"), rt::ControlKind::DropDownListBox },
        { new rt::Tab(&window, "tab"), rt::ControlKind::Tab },
        { new rt::RectangleControl(&window, "r"), rt::ControlKind::Rectangle },
        { new rt::Picture(&window, "p"), rt::ControlKind::Picture },
        { new rt::OleControl(&window, "ole"), rt::ControlKind::OleControl },
        { new rt::UserObject(&window, "uo"), rt::ControlKind::UserObject },
        { new rt::Graph(&window, "gr"), rt::ControlKind::Graph },
        { new QWidget(&window), rt::ControlKind::None },
    };
    // The object name is streamed with each failure to show which case broke.
    for (const Case& c : cases)
        EXPECT_EQ(rt::TypeOf(c.control), c.kind) << c.control->objectName().toStdString();
    EXPECT_EQ(rt::TypeOf(&window), rt::ControlKind::None);
    // cases[1] is the u_cb_counter, and ClassName answers "cb_derived", its object name, not its
    // C++ class.
    EXPECT_EQ(rt::ClassName(cases[1].control), "cb_derived"); // a control's class name is its name
    EXPECT_EQ(rt::kindName(rt::ControlKind::OleControl), "OLE");
}

// Control() holds only the window's direct controls. Controls placed on a tab page or inside a
// user object are left out, and a deleted control drops out.
TEST(Window, ControlListKeepsCreationOrderOfOwnControls)
{
    rt::Window window;
    auto* first = new rt::StaticText(&window, "st_1");
    auto* tab = new rt::Tab(&window, "tab_1");
    auto* page = new rt::UserObject(tab, "tabpage_1");
    tab->addTab(page, "Page");
    new rt::SingleLineEdit(page, "sle_on_page"); // belongs to the page
    auto* uo = new rt::UserObject(&window, "uo_1");
    new rt::CommandButton(uo, "cb_in_uo"); // belongs to the user object
    auto* gone = new rt::CheckBox(&window, "cbx_1");
    auto* last = new rt::CommandButton(&window, "cb_last");
    // raise() changes the stacking order only, and the list still starts with st_1.
    first->raise(); // stacking changes do not reorder Control[]
    delete gone;

    QStringList names;
    for (QWidget* control : window.Control())
        names << control->objectName();
    EXPECT_EQ(names, (QStringList { "st_1", "tab_1", "uo_1", "cb_last" }));
    EXPECT_EQ(window.Control().last(), last);
}

// A group box is passed over, so its radio button answers the window. A tab page or a user object
// is where the search stops.
TEST(Window, GetParentSkipsGroupBoxesAndStopsAtPagesAndUserObjects)
{
    rt::Window window;
    auto* gb = new rt::GroupBox(&window, "gb_1");
    auto* inGroup = new rt::RadioButton(gb, "rb_1");
    auto* tab = new rt::Tab(&window, "tab_1");
    // The page is created without a parent and only joins the tab through addTab.
    auto* page = new rt::UserObject(nullptr, "tabpage_1");
    tab->addTab(page, "P");
    auto* onPage = new rt::SingleLineEdit(page, "sle_1");
    auto* uo = new rt::UserObject(&window, "uo_scan");
    auto* inUo = new rt::CommandButton(uo, "cb_1");
    EXPECT_EQ(rt::GetParent(inGroup), &window);
    EXPECT_EQ(rt::GetParent(onPage), page);
    EXPECT_EQ(rt::GetParent(inUo), uo);
    EXPECT_EQ(rt::GetParent(uo), &window);
    EXPECT_EQ(rt::GetParent(nullptr), nullptr);
}

// An empty string is a set tag and is kept apart from nullopt. Setting nullopt clears the tag
// again.
TEST(Window, TagIsNullUntilSet)
{
    rt::Window window;
    auto* cb = new rt::CommandButton(&window, "cb_1");
    EXPECT_EQ(rt::Tag(cb), std::nullopt);
    rt::SetTag(cb, QString());
    EXPECT_EQ(rt::Tag(cb), QString());
    rt::SetTag(&window, QStringLiteral("v;h"));
    EXPECT_EQ(rt::Tag(&window), QStringLiteral("v;h"));
    rt::SetTag(&window, std::nullopt);
    EXPECT_EQ(rt::Tag(&window), std::nullopt);
}

// Width and height below zero become 0, while x and y keep negative values. Values above 32767
// come back unchanged.
TEST(Window, GeometryClampsSizesAndNeverWraps)
{
    rt::Window window;
    auto* cb = new rt::CommandButton(&window, "cb_1");
    struct Case {
        qint32 x, y, width, height;
        qint32 expectX, expectY, expectWidth, expectHeight;
    };
    const Case cases[] = {
        { 10, 20, 100, 30, 10, 20, 100, 30 },
        { -5, -7, -1, -100, -5, -7, 0, 0 }, // sizes stop at 0; places may be negative
        { 40000, 33000, 70000, 32768, 40000, 33000, 70000, 32768 }, // past 16 bits: no wrap
    };
    for (const Case& c : cases) {
        rt::Move(cb, c.x, c.y);
        rt::Resize(cb, c.width, c.height);
        EXPECT_EQ(rt::X(cb), c.expectX);
        EXPECT_EQ(rt::Y(cb), c.expectY);
        EXPECT_EQ(rt::Width(cb), c.expectWidth);
        EXPECT_EQ(rt::Height(cb), c.expectHeight);
    }
    window.SetWidth(-20);
    EXPECT_EQ(window.Width(), 0);
    // Read as 0x00BBGGRR, this is red 0x40 = 64, green 0x80 = 128 and blue 0xFF = 255. 64 +
    // 256*128 + 65536*255 = 16744512, which is 0xFF8040, so the value round-trips.
    window.SetBackColor(0x00FF8040); // RGB(64, 128, 255)
    EXPECT_EQ(window.BackColor(), 64 + 256 * 128 + 65536 * 255);
}

// The cursor sits at the end, so each typed character is appended. ue_key sees "ab" and then
// "abc", and the final "abc@" shows that the edit still handled both keys.
TEST(Window, KeyReachesUeKeyBeforeTheControlAndIsNotSwallowed)
{
    auto* window = new rt::Window;
    auto* sle = new u_sle_probe(window, "sle_1");
    sle->setText("ab");
    sle->setCursorPosition(2);
    rt::OpenModeless(window);
    QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    QApplication::sendEvent(sle, &c);
    QKeyEvent at(QEvent::KeyPress, Qt::Key_At, Qt::ShiftModifier, QStringLiteral("@"));
    QApplication::sendEvent(sle, &at);
    EXPECT_EQ(sle->seen, (QStringList { "67/0/[ab]", "50/1/[abc]" }));
    EXPECT_EQ(sle->text(), "abc@");
    rt::Close(window);
}

// AddItem answers the 1-based index of the new item. SelectItem(text, start) searches after index
// start and matches case. From 0 it finds 1, from 1 it finds the second "Alpha" at 3, and "alpha"
// gives 0.
TEST(Window, ClickAndSelectionEventsArriveByName)
{
    rt::Window window;
    auto* cb = new u_cb_counter(&window, "cb_1");
    cb->click();
    rt::trigger_event(cb, "clicked"); // a script pressing the button
    EXPECT_EQ(cb->clicks, 2);

    auto* ddlb = new ddlb_probe(&window, "ddlb_1");
    EXPECT_EQ(ddlb->AddItem("Alpha"), 1);
    ddlb->AddItem("Beta");
    ddlb->AddItem("Alpha");
    EXPECT_EQ(ddlb->SelectItem("Alpha", 0), 1);
    EXPECT_EQ(ddlb->SelectItem("Alpha", 1), 3);
    EXPECT_EQ(ddlb->SelectItem("alpha", 0), 0);
    EXPECT_EQ(ddlb->Text(), "Alpha");
    // Only the user's pick raises selectionchanged, never the script's AddItem or SelectItem.
    EXPECT_TRUE(ddlb->changes.isEmpty());
    // With item 3 selected, Up moves to item 2, and that user move is the only one recorded.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(ddlb, &up);
    EXPECT_EQ(ddlb->changes, QList<qint32> { 2 });

    auto* sle = new rt::SingleLineEdit(&window, "sle_1");
    sle->setText("abcdef");
    // The start is 1-based, so (2, 3) selects "bcd". The answer is the count actually selected:
    // from 5 only "ef" remains, so asking for 10 gives 2.
    EXPECT_EQ(sle->SelectText(2, 3), 3);
    EXPECT_EQ(sle->selectedText(), "bcd");
    EXPECT_EQ(sle->SelectText(5, 10), 2);
}

// The throw inside clicked reaches the installed handler once. The handler gets the message, the
// control's name and the event name, and nothing propagates out of click().
TEST(Window, RuntimeErrorInAControlEventIsReportedAtTheQtBoundary)
{
    QList<rt::ErrorObject> reported;
    rt::setSystemErrorHandler([&](const rt::ErrorObject& e) { reported << e; });
    rt::Window window;
    auto* cb = new u_cb_failing(&window, "cb_fail");
    cb->click(); // Qt calls in; the error must not unwind through Qt's frames
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.at(0).Text, "null object");
    EXPECT_EQ(reported.at(0).Object, "cb_fail");
    EXPECT_EQ(reported.at(0).ObjectEvent, "clicked");
    // The handler captures `reported` by reference, so it is removed before that list goes out of
    // scope.
    rt::setSystemErrorHandler({});
}

// A first resize delivered before opening is not repeated when the window opens. Setting the same
// width twice gives a single event with size type 0.
TEST(Window, FirstResizeComesOnceAtOpenThenOnlyOnChange)
{
    auto* window = new w_probe;
    window->Resize(200, 100);
    window->deliverFirstResize(); // a descendant asking early: delivered once
    rt::OpenModeless(window);
    window->SetWidth(250);
    window->SetWidth(250);
    EXPECT_EQ(window->events, (QStringList { "resize 0 200x100", "resize 0 250x100" }));
    rt::Close(window);
}

// The manual clock drives the timer, which counts milliseconds here. 1 s over 2500 ms gives 2
// ticks. Timer(0.2) restarts at 200 ms, and the next 1000 ms give 5 more, 7 in all, with no
// leftover from the old interval counted. Timer(0) stops the timer.
TEST(Window, TimerReplacesIntervalAndStopsWithZero)
{
    rt::ManualTimerClock clock;
    w_probe window;
    window.Timer(1.0);
    clock.advance(2500);
    EXPECT_EQ(window.events.count("timer"), 2);
    window.Timer(0.2);
    clock.advance(1000);
    EXPECT_EQ(window.events.count("timer"), 7);
    window.Timer(0);
    clock.advance(5000);
    EXPECT_EQ(window.events.count("timer"), 7);
    EXPECT_FALSE(window.windowTimer().isActive());
}

// Close answers 1 and the window is closed, even though ReturnValue still held 1 from an earlier
// event.
TEST(Window, LeftoverReturnValueDoesNotRefuseAClose)
{
    QPointer<w_probe> window(new w_probe);
    rt::OpenModeless(window);
    rt::Message().ReturnValue = 1; // left by an earlier event
    EXPECT_EQ(rt::Close(window), 1);
    EXPECT_TRUE(window->isClosed());
}

// Qt gives focus only inside the active window, and processEvents lets the focus change land
// before the check. When focus sits in the editable combo's inner line edit, GetFocus answers the
// combo itself.
TEST(Window, GetFocusAnswersTheControl)
{
    auto* window = new rt::Window;
    auto* sle = new rt::SingleLineEdit(window, "sle_1");
    auto* ddlb = new rt::DropDownListBox(window, "ddlb_1");
    ddlb->setEditable(true);
    rt::OpenModeless(window);
    QApplication::setActiveWindow(window);
    sle->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(rt::GetFocus(), sle);
    ddlb->lineEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(rt::GetFocus(), ddlb);
    rt::Close(window);
}

} // namespace

#include "tst_window.moc"
