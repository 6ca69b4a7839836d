// The window ancestors offscreen: the resize layout (as a rule per control, then as a pass over a
// real window), help routing, the edit actions on the focused control, titles, the popup closing
// on deactivation and the response ancestor's open count, registry and close discipline.
#include "ancestor/EditActions_p.h"
#include "ancestor/ResizeLayout_p.h"
#include "ancestor/WindowHelp.h"
#include "ancestor/globals.h"
#include "ancestor/w_child_anc.h"
#include "ancestor/w_popup_anc.h"
#include "ancestor/w_resp_anc.h"
#include "util/desktop/u_window.h"
#include "util/globals.h"

#include "platform/grid/Definition.h"
#include "platform/gridview/GridView.h"
#include "platform/object/Clipboard.h"
#include "platform/object/Events.h"
#include "platform/object/HelpService.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"
#include "testsupport/ScopedHelpFile.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// Checks the ancestors' behaviour in three ways. The resize rule is tested as a table of single
// controls passed to layoutControl. The layout pass is tested on small w_child_anc subclasses
// whose previous-size fields are fed back into each resizeLayoutPass call. Help routing, edit
// actions, titles and popups are tested through shared globals and rt::trigger_event. The
// response-ancestor tests use a probe dialog and rt::ScriptedResponseWindows callbacks, which run
// while each dialog is open, so nesting is expressed by opening a dialog inside a callback. The
// PrintTo overload here lets gtest print a QString as quoted text in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using rt::ControlKind;

// ---- the rule per control ------------------------------------------------------------------

TEST(ResizeLayoutRule, EachKindAndTagCodeMovesOrStretchesAsItShould)
{
    // Every row shares these inputs. For a main grid, the first margin (20) comes off the height
    // and the second (10) off the width: 600 - 50 - 10 = 540 wide and 500 - 40 - 20 = 440 high, as
    // the "dw_anc" row expects.
    const QSize window(600, 500);
    const QSize change(100, 100);
    const LayoutMargins margins { 20, 10 };
    const QRect at(50, 40, 200, 100);
    // One row per control: its kind, its tag (absent when nullopt), how the tag is cased before
    // matching, the geometry expected after a change of 100 in each direction, and whether the
    // grid's end button should widen.
    struct Case {
        ControlKind kind;
        std::optional<QString> tag;
        TagCodeCase letterCase;
        QRect expected;
        bool endButton;
    };
    // Grids match the whole tag, so "dw_anc " with a trailing blank stays put. Lower-casing makes
    // "dw_anc2" stretch while "Bottom" stays. "bottom" moves down and stretches only in width, ""
    // moves both ways, and a null tag stays. Every grid row widens the end button, even the rows
    // that stay. For buttons, "v" moves down only and "hv", "" or null move right only. Upper "V"
    // and unknown codes move both ways, unless lower-casing turns "V" into "v".
    const Case cases[] = {
        // Grids, on the whole tag.
        { ControlKind::DataWindow, QString("dw_anc"), TagCodeCase::AsWritten, QRect(50, 40, 540, 440), true },
        { ControlKind::DataWindow, QString("dw_anc2"), TagCodeCase::Lower, QRect(50, 40, 540, 440), true },
        { ControlKind::DataWindow, QString("dw_anc "), TagCodeCase::AsWritten, at, true },
        { ControlKind::DataWindow, QString("bottom"), TagCodeCase::AsWritten, QRect(50, 140, 540, 100),
            true },
        { ControlKind::DataWindow, QString("Bottom"), TagCodeCase::Lower, at, true },
        { ControlKind::DataWindow, QString(""), TagCodeCase::AsWritten, QRect(150, 140, 200, 100), true },
        { ControlKind::DataWindow, std::nullopt, TagCodeCase::AsWritten, at, true },
        // Buttons, on the tag code.
        { ControlKind::CommandButton, QString(""), TagCodeCase::AsWritten, QRect(150, 40, 200, 100), false },
        { ControlKind::CommandButton, std::nullopt, TagCodeCase::AsWritten, QRect(150, 40, 200, 100), false },
        { ControlKind::PictureButton, QString("hv"), TagCodeCase::AsWritten, QRect(150, 40, 200, 100),
            false },
        { ControlKind::CommandButton, QString("v"), TagCodeCase::AsWritten, QRect(50, 140, 200, 100), false },
        { ControlKind::CommandButton, QString("V"), TagCodeCase::AsWritten, QRect(150, 140, 200, 100),
            false },
        { ControlKind::CommandButton, QString("V"), TagCodeCase::Lower, QRect(50, 140, 200, 100), false },
        { ControlKind::CommandButton, QString("x"), TagCodeCase::AsWritten, QRect(150, 140, 200, 100),
            false },
        // Text fields; a leading blank makes the code "".
        { ControlKind::StaticText, QString(""), TagCodeCase::AsWritten, QRect(150, 140, 200, 100), false },
        { ControlKind::SingleLineEdit, QString(" v"), TagCodeCase::AsWritten, QRect(150, 140, 200, 100),
            false },
        { ControlKind::MultiLineEdit, QString("v"), TagCodeCase::AsWritten, QRect(50, 140, 200, 100), false },
        { ControlKind::GroupBox, QString("h"), TagCodeCase::AsWritten, QRect(150, 40, 200, 100), false },
        { ControlKind::RadioButton, QString("H"), TagCodeCase::AsWritten, at, false },
        { ControlKind::RadioButton, QString("H"), TagCodeCase::Lower, QRect(150, 40, 200, 100), false },
        { ControlKind::SingleLineEdit, QString("x"), TagCodeCase::AsWritten, at, false },
        // Every other kind stays.
        { ControlKind::CheckBox, QString(""), TagCodeCase::AsWritten, at, false },
        { ControlKind::EditMask, QString("v"), TagCodeCase::AsWritten, at, false },
    };
    for (const Case& c : cases) {
        // Names each failing row by kind and tag, printing "<null>" for an absent tag, because the
        // loop otherwise reports every row at the same line.
        SCOPED_TRACE(
            rt::kindName(c.kind).toStdString() + " tag=" + (c.tag ? c.tag->toStdString() : "<null>"));
        const LayoutResult result
            = layoutControl({ c.kind, c.tag, at }, window, change, margins, c.letterCase);
        EXPECT_EQ(result.geometry, c.expected);
        EXPECT_EQ(result.widenEndButton, c.endButton);
    }
}

// The window is 200 wide but the grid starts at x 300, so 200 - 300 - 10 = -110, and the height
// gives 100 - 250 - 20 = -170. Both must clamp to 0.
TEST(ResizeLayoutRule, AMainGridNeverGetsANegativeSize)
{
    // A window made smaller than the grid's position and margins: 0, not negative or wrapped.
    const LayoutResult result
        = layoutControl({ ControlKind::DataWindow, QString("dw_anc"), QRect(300, 250, 10, 10) },
            QSize(200, 100), QSize(-400, -400), LayoutMargins { 20, 10 }, TagCodeCase::AsWritten);
    EXPECT_EQ(result.geometry.size(), QSize(0, 0));
    // Far beyond 16 bits: no wrap.
    const LayoutResult wide
        = layoutControl({ ControlKind::DataWindow, QString("dw_anc"), QRect(0, 0, 10, 10) },
            QSize(70000, 40000), QSize(0, 0), LayoutMargins {}, TagCodeCase::AsWritten);
    // 70000 exceeds 65535, so a size kept in 16 bits would wrap. With no margins and the grid at
    // the origin, the size must equal the window exactly.
    EXPECT_EQ(wide.geometry.size(), QSize(70000, 40000));
}

// ---- the pass over a real window -------------------------------------------------------------

class LayoutWindow : public w_child_anc {
    Q_OBJECT
public:
    // Three controls, all at (10, 10) in a resizable 400 by 300 window, give the pass tests a
    // fixed starting point.
    LayoutWindow()
    {
        rt::attachControl(edit, QStringLiteral("sle_a"));
        rt::attachControl(hidden, QStringLiteral("sle_hidden"));
        rt::attachControl(button, QStringLiteral("cb_ok"));
        // Tag code "v" makes the button move down only, which tells its result apart from the
        // untagged edit's.
        rt::SetTag(button, QStringLiteral("v"));
        for (QWidget* c :
            { static_cast<QWidget*>(edit), static_cast<QWidget*>(hidden), static_cast<QWidget*>(button) })
            rt::Move(c, 10, 10);
        // Hidden, so an ordinary pass skips it; only a pass asked to include hidden controls moves
        // it.
        hidden->hide();
        // A window that cannot be resized is skipped by the pass, so this is needed for any layout
        // to happen.
        SetResizable(true);
        rt::Window::Resize(400, 300);
    }
    rt::SingleLineEdit* edit = new rt::SingleLineEdit(this, QStringLiteral("sle_a"));
    rt::SingleLineEdit* hidden = new rt::SingleLineEdit(this, QStringLiteral("sle_hidden"));
    rt::CommandButton* button = new rt::CommandButton(this, QStringLiteral("cb_ok"));
};

// Reads a control's position through the platform's X and Y, in the same units that rt::Move set.
QPoint at(const QWidget* c)
{
    return { rt::X(c), rt::Y(c) };
}

TEST(ResizeLayoutPass, FirstRecordsThenLaysOutVisibleControlsByTheChange)
{
    LayoutWindow w;
    // The second argument is the window state: 0 here, and 1 in the skip test, where it stands for
    // minimised. The first pass only records the current size as the previous one and moves
    // nothing.
    EXPECT_EQ(
        resizeLayoutPass(w, 0, { w.il_prev_height, w.il_prev_width, {}, false }, TagCodeCase::AsWritten),
        LayoutPass::Recorded);
    EXPECT_EQ(w.il_prev_width, 400);
    EXPECT_EQ(at(w.edit), QPoint(10, 10));

    // The change from the recorded 400 by 300 is +50 wide and +20 high, so the edit goes from (10,
    // 10) to (60, 30). The button, tagged "v", moves down only, to (10, 30).
    w.rt::Window::Resize(450, 320);
    EXPECT_EQ(
        resizeLayoutPass(w, 0, { w.il_prev_height, w.il_prev_width, {}, false }, TagCodeCase::AsWritten),
        LayoutPass::LaidOut);
    EXPECT_EQ(at(w.edit), QPoint(60, 30));
    EXPECT_EQ(at(w.button), QPoint(10, 30));
    EXPECT_EQ(at(w.hidden), QPoint(10, 10)); // not visible: left alone
    EXPECT_EQ(w.il_prev_width, 450);

    // With hidden controls laid out too; the change is measured from the size recorded last.
    w.rt::Window::Resize(460, 320);
    // The last field asks for hidden controls too. The change is 460 - 450 = 10 wide and 0 high,
    // so both the hidden edit and the visible edit shift right by 10.
    resizeLayoutPass(w, 0, { w.il_prev_height, w.il_prev_width, {}, true }, TagCodeCase::AsWritten);
    EXPECT_EQ(at(w.hidden), QPoint(20, 10));
    EXPECT_EQ(at(w.edit), QPoint(70, 30));
}

TEST(ResizeLayoutPass, MainGridStretchesToTheMarginsAndItsEndButtonWidens)
{
    // The definition registry outlives a single test, so the definition is added only when it is
    // not already there.
    if (!grid::DefinitionRegistry::find(QStringLiteral("t_layout")))
        grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(R"json({
          "name": "t_layout",
          "objects": [
            { "type": "column", "name": "id", "coltype": "number" },
            { "type": "button", "name": "cb_end", "band": "header", "properties": { "x": "0", "width": "40" } }
          ]})json")));
    LayoutWindow w;
    auto* grid = new gridview::GridView(&w);
    rt::attachControl(grid, QStringLiteral("dw_main"));
    // setDataObject reports success as 1; the rest of the test is meaningless without the
    // definition loaded.
    ASSERT_EQ(grid->setDataObject(QStringLiteral("t_layout")), 1);
    rt::SetTag(grid, QStringLiteral("dw_anc"));
    rt::Move(grid, 20, 50);
    rt::Resize(grid, 100, 100);
    const LayoutMargins margins { 30, 15 };
    // The first pass records 400 by 300; the grid's own starting size of 100 by 100 plays no part
    // in the result.
    resizeLayoutPass(w, 0, { w.il_prev_height, w.il_prev_width, margins, false }, TagCodeCase::AsWritten);
    w.rt::Window::Resize(480, 290);
    resizeLayoutPass(w, 0, { w.il_prev_height, w.il_prev_width, margins, false }, TagCodeCase::AsWritten);
    // The grid fills to the margins: 480 - 20 - 15 = 445 wide and 290 - 50 - 30 = 210 high.
    EXPECT_EQ(QSize(rt::Width(grid), rt::Height(grid)), QSize(480 - 20 - 15, 290 - 50 - 30));
    // The end button widens by the window's width change: 40 + (480 - 400) = 120.
    EXPECT_EQ(grid->Describe(QStringLiteral("cb_end.width")), "120");
}

TEST(ResizeLayoutPass, MinimisedOrFixedSizeWindowIsLeftAloneAndKeepsItsRecordedSize)
{
    // Covers both ways of being skipped: a minimised state passed as 1, and a window whose
    // resizing was switched off after the first record.
    for (const bool minimised : { true, false }) {
        SCOPED_TRACE(minimised ? "minimised" : "not resizable");
        LayoutWindow w;
        resizeLayoutPass(w, 0, { w.il_prev_height, w.il_prev_width, {}, false }, TagCodeCase::AsWritten);
        if (!minimised)
            w.SetResizable(false);
        w.rt::Window::Resize(500, 400);
        EXPECT_EQ(resizeLayoutPass(w, minimised ? 1 : 0, { w.il_prev_height, w.il_prev_width, {}, false },
                      TagCodeCase::AsWritten),
            LayoutPass::Skipped);
        EXPECT_EQ(at(w.edit), QPoint(10, 10));
        // A skipped pass must not overwrite the recorded width, so the next real pass still
        // measures from 400.
        EXPECT_EQ(w.il_prev_width, 400);
    }
}

// ---- help ------------------------------------------------------------------------------------

TEST(WindowHelp, RouteByTheSwitchTheContextAndTheRegistryValue)
{
    struct Case {
        const char* name;
        rt::Nullable<bool> enabled;
        rt::Nullable<qint32> context;
        QString setting;
        HelpRoute route;
        bool readsRegistry;
    };
    // A switch that is off or null routes to nothing. A context that is null or 0 routes to the
    // index. Both cases are decided without reading the registry. Only a real context reads it,
    // and only the exact value "win" picks the system help engine; "Win" or an empty value falls
    // back to a topic.
    const Case cases[] = {
        { "disabled", false, 5, "win", HelpRoute::None, false },
        { "switch null", rt::Nullable<bool>(), 5, "win", HelpRoute::None, false },
        { "context null", true, rt::Nullable<qint32>(), "win", HelpRoute::Index, false },
        { "context 0", true, 0, "win", HelpRoute::Index, false },
        { "win", true, 7, "win", HelpRoute::SystemHelpEngine, true },
        { "Win is another value", true, 7, "Win", HelpRoute::Topic, true },
        { "missing value", true, 7, "", HelpRoute::Topic, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int reads = 0;
        // The registry reader is passed as a callback and counted, so the test shows whether
        // helpRoute read it at all, not just what it returned.
        const HelpRoute route = helpRoute(c.enabled, c.context, [&] {
            ++reads;
            return c.setting;
        });
        EXPECT_EQ(route, c.route);
        EXPECT_EQ(reads > 0, c.readsRegistry);
    }
}

// Context 0 (or none) opens the help file's index; help turned off opens nothing and says so.
TEST(WindowHelp, ContextZeroOpensTheIndexAndHelpTurnedOffSaysSo)
{
    // The scoped help file supplies a path and records each help URL shown. The scripted boxes
    // record every message box instead of displaying it.
    const testsupport::ScopedHelpFile help;
    const QString file = help.path();
    rt::ScriptedMessageBoxes boxes;
    g_help_enabled = true;
    g_help_file = file;
    // Context 0 and a null context both open the index, so neither may raise a message box.
    showWindowHelp(0, QStringLiteral("Supplies"));
    showWindowHelp(rt::Nullable<qint32>(), QStringLiteral("Supplies"));
    EXPECT_TRUE(boxes.asked().isEmpty());
    // Set so the turned-off message can name the application; cleared again below so later tests
    // do not see it.
    g_app_name = QStringLiteral("Ravelbay");
    // False and null both count as turned off, and each of the two calls raises one box.
    for (const rt::Nullable<bool> off : { rt::Nullable<bool>(false), rt::Nullable<bool>() }) {
        g_help_enabled = off;
        showWindowHelp(4, QStringLiteral("Supplies"));
    }
    g_app_name.clear();
    // Only the two index openings reach the help file. The first is the index URL with no topic.
    ASSERT_EQ(help.shown().size(), 2);
    EXPECT_EQ(help.shown()[0], rt::helpUrl(file, rt::HelpCommand::Index, std::nullopt));
    ASSERT_EQ(boxes.asked().size(), 2);
    // The box takes the window's title passed to showWindowHelp, while its text names the
    // application.
    EXPECT_EQ(boxes.asked()[0].title, QStringLiteral("Supplies"));
    EXPECT_EQ(
        boxes.asked()[1].text, QStringLiteral("Help is not available: help is turned off for Ravelbay."));
}

// ---- edit actions ----------------------------------------------------------------------------

class EditWindow : public w_child_anc {
    Q_OBJECT
public:
    EditWindow()
    {
        rt::attachControl(sle, QStringLiteral("sle_text"));
        rt::attachControl(mle, QStringLiteral("mle_text"));
        rt::attachControl(button, QStringLiteral("cb_ok"));
        rt::Move(mle, 0, 40);
        rt::Move(button, 0, 120);
    }
    rt::SingleLineEdit* sle = new rt::SingleLineEdit(this, QStringLiteral("sle_text"));
    rt::MultiLineEdit* mle = new rt::MultiLineEdit(this, QStringLiteral("mle_text"));
    rt::CommandButton* button = new rt::CommandButton(this, QStringLiteral("cb_ok"));
};

class EditActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Shown and made active so that setFocus takes effect and rt::GetFocus reports the focused
        // control.
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // Seeds the clipboard with a known value, so a test can tell whether an action wrote to
        // it.
        rt::Clipboard(QStringLiteral("before"));
    }
    void focus(QWidget* control)
    {
        control->setFocus();
        // Fails the test early if focus did not land, since every action works on the focused
        // control.
        ASSERT_EQ(rt::GetFocus(), control);
    }
    EditWindow w;
};

TEST_F(EditActions, CopyTakesTheSelectionOrElseTheWholeText)
{
    w.sle->setText("alpha beta");
    focus(w.sle);
    w.sle->deselect();
    rt::trigger_event(&w, "ue_copy");
    EXPECT_EQ(rt::Clipboard(), "alpha beta");
    // The start is counted from 1: in "alpha beta", position 7 is the "b", and 4 characters give
    // "beta".
    w.sle->SelectText(7, 4);
    rt::trigger_event(&w, "ue_copy");
    EXPECT_EQ(rt::Clipboard(), "beta");

    // A multi-line edit with nothing selected copies its whole text, line break included.
    w.mle->SetText("one\ntwo");
    focus(w.mle);
    rt::trigger_event(&w, "ue_copy");
    EXPECT_EQ(rt::Clipboard(), "one\ntwo");
}

TEST_F(EditActions, CutWithoutSelectionCutsNothingAndPasteInserts)
{
    w.sle->setText("alpha");
    focus(w.sle);
    w.sle->deselect();
    // Puts the caret at the end of "alpha", so the later paste appends the clipboard text there.
    w.sle->setCursorPosition(5);
    // With no selection, cut changes neither the text nor the clipboard.
    rt::trigger_event(&w, "ue_cut");
    EXPECT_EQ(w.sle->text(), "alpha");
    EXPECT_EQ(rt::Clipboard(), "before");
    rt::trigger_event(&w, "ue_paste");
    EXPECT_EQ(w.sle->text(), "alphabefore");
    // Selects "alpha" (start 1, length 5) of "alphabefore"; cutting it leaves "before" and puts
    // "alpha" on the clipboard.
    w.sle->SelectText(1, 5);
    rt::trigger_event(&w, "ue_cut");
    EXPECT_EQ(w.sle->text(), "before");
    EXPECT_EQ(rt::Clipboard(), "alpha");
}

TEST_F(EditActions, OtherControlsOrNoFocusAreLeftAlone)
{
    // A command button is not an edit control, so copy leaves the clipboard as seeded.
    focus(w.button);
    rt::trigger_event(&w, "ue_copy");
    EXPECT_EQ(rt::Clipboard(), "before");
    w.button->clearFocus();
    // With focus on the window itself, no control has focus, which the assertion below confirms.
    w.setFocus();
    ASSERT_EQ(rt::GetFocus(), nullptr);
    rt::trigger_event(&w, "ue_paste"); // skipped and logged, no crash
    EXPECT_EQ(rt::Clipboard(), "before");
}

// ---- titles and the popup ------------------------------------------------------------------

TEST(WindowTitles, ChildPublishesItsTitlePopupOnlyWhenAskedTo)
{
    // The title is reset to null so the first open shows that a child window publishes its title.
    g_window_title = rt::Nullable<QString>();
    auto* child = new w_child_anc;
    child->SetTitle("Supplies");
    rt::OpenModeless(child);
    EXPECT_EQ(g_window_title, QString("Supplies"));

    // A popup without the switch keeps its title in is_title but leaves the shared title alone.
    auto* quiet = new w_popup_anc;
    quiet->SetTitle("Information");
    rt::OpenModeless(quiet);
    EXPECT_EQ(g_window_title, QString("Supplies"));
    EXPECT_EQ(quiet->is_title, "Information");

    auto* loud = new w_popup_anc;
    loud->ibool_set_window_title = true;
    loud->SetTitle("Counts");
    rt::OpenModeless(loud);
    EXPECT_EQ(g_window_title, QString("Counts"));
    // Reactivating the child publishes its own title again over the loud popup's.
    rt::trigger_event(child, "activate");
    EXPECT_EQ(g_window_title, QString("Supplies"));
    // Each window was opened modeless on the heap and is closed here.
    for (rt::Window* w :
        { static_cast<rt::Window*>(child), static_cast<rt::Window*>(quiet), static_cast<rt::Window*>(loud) })
        rt::Close(w);
}

TEST(PopupWindow, ClosesAfterDeactivationOnlyWhenSwitchedSo)
{
    struct Case {
        rt::Nullable<bool> close;
        rt::Nullable<bool> keep;
        bool closes;
    };
    // Only close set to true together with keep set to false closes the popup; a null in either
    // switch counts as not set.
    const Case cases[] = {
        { true, false, true },
        { true, true, false },
        { false, false, false },
        { rt::Nullable<bool>(), false, false },
        { true, rt::Nullable<bool>(), false },
    };
    for (const Case& c : cases) {
        auto* popup = new w_popup_anc;
        // The QPointer becomes null if the popup is deleted, so the test can check its state after
        // the deferred events run.
        QPointer<w_popup_anc> alive(popup);
        popup->ibool_close_on_deactivate = c.close;
        popup->ibool_keep_open = c.keep;
        rt::OpenModeless(popup);
        rt::trigger_event(popup, "deactivate");
        EXPECT_TRUE(alive && popup->isVisible()); // posted: not during the deactivation itself
        // The close is posted. Sending posted events, then deferred deletes, lets both the close
        // and any deleteLater finish before the check.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(!alive || !alive->isVisible(), c.closes);
        // A popup that survives is closed here, so the next row starts without it.
        if (alive)
            rt::Close(alive);
    }
}

// ---- the response ancestor ------------------------------------------------------------------

QStringList g_events;

// A dialog as the framework writes them: its open triggers ue_init unless told not to, its OK
// button sets the close flag and closes, its ue_cancel presses Cancel (answer "0").
class wr_probe : public w_resp_anc {
    Q_OBJECT
public:
    explicit wr_probe(bool registers = true)
        : m_registers(registers)
    {
    }
    void open() override
    {
        // The base open runs first, so the count logged below already includes this dialog.
        w_resp_anc::open();
        g_events << QStringLiteral("open count=%1").arg(g_response_window_count);
        // ue_init is where the dialog registers in the shared list; a probe built with false skips
        // it to test an unregistered dialog.
        if (m_registers)
            rt::trigger_event(this, "ue_init");
    }
    void ue_cancel() override
    {
        g_events << "ue_cancel";
        // Close requests are refused unless allowed first, as the close test shows, so cancel and
        // OK both allow the close before returning.
        setCloseAllowed(true);
        rt::CloseWithReturn(this, QStringLiteral("0"));
    }
    void ok(const QString& answer)
    {
        setCloseAllowed(true);
        rt::CloseWithReturn(this, answer);
    }

private:
    bool m_registers;
};

class ResponseAncestor : public ::testing::Test {
protected:
    // The count, the window list and the message parameter are globals, so each test starts with
    // them empty.
    void SetUp() override
    {
        g_events.clear();
        g_response_windows.reset();
        g_response_window_count = 0;
        rt::Message().StringParm.clear();
    }
};

TEST_F(ResponseAncestor, NestedDialogsCountAndRegisterThemselvesAndLeaveOnClose)
{
    qint16 countInside = -1;
    u_window* listSeenInside = nullptr;
    // The callback runs while the outer dialog is open; opening a second dialog inside it nests
    // the two.
    rt::ScriptedResponseWindows user { [&](rt::Window* outer) {
        listSeenInside = g_response_windows.get();
        rt::ScriptedResponseWindows inner { [&](rt::Window* second) {
            countInside = g_response_windows->ii_count();
            EXPECT_EQ(g_response_window_count, 2);
            // Inside the inner dialog, both the count and the registry show two entries.
            static_cast<wr_probe*>(second)->ok("inner");
        } };
        rt::OpenWithParm(new wr_probe, QString());
        // After the inner dialog closes, the same list object is still in use, now holding only
        // the outer entry.
        EXPECT_EQ(g_response_windows.get(), listSeenInside); // reused
        EXPECT_EQ(g_response_windows->ii_count(), 1);
        static_cast<wr_probe*>(outer)->ok("outer");
    } };
    rt::OpenWithParm(new wr_probe, QString());
    // The message parameter holds the answer of the dialog that closed last, so "inner" has been
    // replaced by "outer".
    EXPECT_EQ(rt::Message().StringParm, "outer");
    EXPECT_NE(listSeenInside, nullptr);
    EXPECT_EQ(countInside, 2);
    EXPECT_EQ(g_response_window_count, 0);
    EXPECT_EQ(g_response_windows->ii_count(), 0);
    // The log holds only the two opens. Closing through OK never triggers ue_cancel.
    EXPECT_EQ(g_events, QStringList({ "open count=1", "open count=2" }));
}

TEST_F(ResponseAncestor, ADialogThatNeverRegisteredLeavesTheOthersEntry)
{
    rt::ScriptedResponseWindows user { [&](rt::Window* outer) {
        rt::ScriptedResponseWindows inner { [&](rt::Window* second) {
            static_cast<wr_probe*>(second)->ok("inner");
        } };
        // This inner dialog never triggers ue_init, so it is not in the list. Closing it must
        // leave the outer dialog's entry in place.
        rt::OpenWithParm(new wr_probe(false), QString());
        ASSERT_EQ(g_response_windows->ii_count(), 1);
        EXPECT_EQ(g_response_windows->iw_windows()[0], outer);
        static_cast<wr_probe*>(outer)->ok("outer");
    } };
    rt::OpenWithParm(new wr_probe, QString());
    EXPECT_EQ(g_response_window_count, 0);
}

TEST_F(ResponseAncestor, CloseRequestsAreRefusedIntoCancelUnlessThereIsNoTitleBar)
{
    for (const bool titleBar : { true, false }) {
        SCOPED_TRACE(titleBar ? "title bar" : "no title bar");
        // Cleared on each pass, because SetUp runs only once for both cases.
        g_events.clear();
        rt::ScriptedResponseWindows user { [&](rt::Window* w) {
            // With a title bar the close is refused with -1 and turned into ue_cancel. Without one
            // it succeeds with 1 and no cancel.
            EXPECT_EQ(rt::Close(w), titleBar ? -1 : 1); // the close box or a close from elsewhere
        } };
        auto* dialog = new wr_probe;
        dialog->SetTitleBar(titleBar);
        rt::OpenWithParm(dialog, QString());
        if (titleBar) {
            EXPECT_TRUE(g_events.contains("ue_cancel"));
            // The cancel path returns "0" as the dialog's answer.
            EXPECT_EQ(rt::Message().StringParm, "0");
        } else {
            EXPECT_FALSE(g_events.contains("ue_cancel"));
        }
        EXPECT_EQ(g_response_window_count, 0);
    }
}

TEST_F(ResponseAncestor, IdleTimeOutCancelsTheOpenDialog)
{
    rt::ScriptedResponseWindows user { [&](rt::Window*) {
        ASSERT_TRUE(g_response_windows);
        // Closing all response windows with true cancels the open dialog through its ue_cancel.
        // The log and the answer "0" below show that path was taken.
        g_response_windows->uf_close_response_windows(rt::Nullable<bool>(true));
    } };
    rt::OpenWithParm(new wr_probe, QString());
    EXPECT_EQ(g_events, QStringList({ "open count=1", "ue_cancel" }));
    EXPECT_EQ(rt::Message().StringParm, "0");
    EXPECT_EQ(g_response_windows->ii_count(), 0);
}

} // namespace

#include "tst_window_ancestors.moc"
