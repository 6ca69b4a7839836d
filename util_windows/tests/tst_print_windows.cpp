// The print range, toolbar and progress windows offscreen, opened the way applications open
// them and played by a scripted user.
#include "util/tests/TempRegistryTest.h"
#include "util_windows/wp_progress.h"
#include "util_windows/wr_print.h"
#include "util_windows/wr_settoolbars.h"

#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/Frame.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QKeyEvent>
#include <functional>

// Lets GoogleTest print a QString in failure messages as quoted text instead of raw bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Play = std::function<void(rt::Window*)>;

// Opens a dialog by class name, lets `user` play it, answers the message boxes from `boxes`;
// the dialog's answer.
QString run(const QString& className, const Play& user, QObject* parm = nullptr)
{
    // Built before the dialog is created and kept until the answer is read, so the scripted user
    // is in place for the whole time the dialog is open.
    rt::ScriptedResponseWindows script { user };
    // A marker answer: if the dialog never writes StringParm, the caller sees "<untouched>" and
    // not a value left by an earlier case.
    rt::Message().StringParm = QStringLiteral("<untouched>");
    auto* window = rt::Factory::createAs<rt::Window>(className);
    // The toolbar tests pass the frame here, so the dialog receives it as its parameter; without
    // one the dialog is opened plainly.
    if (parm)
        rt::OpenWithParm(window, parm);
    else
        rt::Open(window);
    // Read once Open has returned: the answer is whatever the dialog left in StringParm.
    return rt::Message().StringParm;
}

class PrintRange : public TempRegistryTest { };

TEST_F(PrintRange, AnswersTable)
{
    enum Option { All, Current, Range, None };
    // One row per OK click: the option and the two texts typed, then either the answer or the
    // refusal text, the contents of both fields after OK, and the object name of the widget that
    // should hold the focus after a refusal.
    struct Case {
        Option option;
        const char* from;
        const char* to;
        const char* answer; // "<open>": the dialog stayed open with `message`
        const char* message;
        const char* fromAfter;
        const char* toAfter;
        const char* focus;
    };
    // Traced rows: "12" and "3" answer "3-12", so the lower page comes first; " 9" and "10 "
    // answer "9-10" while the fields keep their spaces; "ab" and "cd" empty only the From field
    // and focus sle_from, but "ab" with an empty To names the missing range and focuses sle_to.
    const Case cases[] = {
        { All, "x", "", "A", nullptr, "x", "", nullptr },
        { Current, "", "y", "C", nullptr, "", "y", nullptr },
        { Range, "12", "3", "3-12", nullptr, "12", "3", nullptr },
        { Range, " 9", "10 ", "9-10", nullptr, " 9", "10 ", nullptr },
        { Range, "5", "5", "5-5", nullptr, "5", "5", nullptr },
        { Range, "", "", "<open>", "Please supply the range.", "", "", "sle_from" },
        { Range, "ab", "", "<open>", "Please supply the range.", "ab", "", "sle_to" },
        { Range, "ab", "cd", "<open>", "Please supply a valid range.", "", "cd", "sle_from" },
        { Range, "   ", "4", "<open>", "Please supply a valid range.", "", "4", "sle_from" },
        { Range, "1", "2.5", "<open>", "Please supply a valid range.", "1", "", "sle_to" },
        // Zero and negative pages cannot be printed, and "-2-0" cannot be read back.
        { Range, "0", "-2", "<open>", "Please supply a valid range.", "", "-2", "sle_from" },
        { Range, "3", "-2", "<open>", "Please supply a valid range.", "3", "", "sle_to" },
        { None, "1", "2", "", nullptr, "1", "2", nullptr },
    };
    for (const Case& c : cases) {
        // Labels each failure with the typed texts, e.g. "12|3".
        SCOPED_TRACE(std::string(c.from) + "|" + c.to);
        // Made inside the loop, so the list of asked boxes starts empty for each case.
        rt::ScriptedMessageBoxes boxes;
        QString fromAfter, toAfter, focus;
        bool open = false;
        const QString answer = run(QStringLiteral("wr_print"), [&](rt::Window* up) {
            auto* w = static_cast<wr_print*>(up);
            // Qt does not let the checked button of an auto-exclusive set be unchecked, so
            // exclusivity is switched off first; this lets the None row leave all three unchecked.
            for (rt::RadioButton* option : { w->rb_all, w->rb_current, w->rb_range })
                option->setAutoExclusive(false), option->SetChecked(false);
            w->rb_all->SetChecked(c.option == All);
            w->rb_current->SetChecked(c.option == Current);
            w->rb_range->SetChecked(c.option == Range);
            w->sle_from->setText(QString::fromUtf8(c.from));
            w->sle_to->setText(QString::fromUtf8(c.to));
            rt::trigger_event(w->cb_ok, "clicked");
            // Read inside the script while the window still exists; after the play the dialog may
            // already be gone.
            open = !w->isClosed();
            fromAfter = w->sle_from->text();
            toAfter = w->sle_to->text();
            // No widget may hold the focus, so the pointer is checked before its name is read.
            if (QWidget* f = w->focusWidget())
                focus = f->objectName();
        });
        // A message in the row marks a refusal: the dialog must stay open after one box titled
        // "Print".
        if (c.message) {
            EXPECT_TRUE(open);
            ASSERT_EQ(boxes.asked().size(), 1);
            EXPECT_EQ(boxes.asked().first().text, QString::fromUtf8(c.message));
            EXPECT_EQ(boxes.asked().first().title, QStringLiteral("Print"));
            EXPECT_EQ(focus, QString::fromUtf8(c.focus));
            // An empty answer, not "<untouched>", shows that the dialog did write a cancel answer
            // when it ended.
            EXPECT_EQ(answer, QString()) << "the close box after the refusal cancels";
        } else {
            EXPECT_FALSE(open);
            EXPECT_TRUE(boxes.asked().isEmpty());
            EXPECT_EQ(answer, QString::fromUtf8(c.answer));
        }
        // Checked on both paths: accepted rows must leave both fields exactly as typed.
        EXPECT_EQ(fromAfter, QString::fromUtf8(c.fromAfter));
        EXPECT_EQ(toAfter, QString::fromUtf8(c.toAfter));
    }
}

TEST_F(PrintRange, PageFieldFocusSelectsRangeAndEveryCloseCancels)
{
    bool rangeSelected = false;
    EXPECT_EQ(run(QStringLiteral("wr_print"),
                  [&](rt::Window* up) {
                      auto* w = static_cast<wr_print*>(up);
                      w->rb_current->SetChecked(true);
                      w->sle_to->setFocus();
                      // Lets the pending focus handling run before the Range button is read.
                      QApplication::processEvents();
                      rangeSelected = w->rb_range->Checked();
                      w->close(); // the close box: refused and turned into Cancel
                  }),
        QString());
    EXPECT_TRUE(rangeSelected);
    // The idle time-out cancels it too.
    EXPECT_EQ(run(QStringLiteral("wr_print"), [](rt::Window* up) { rt::trigger_event(up, "ue_cancel"); }),
        QString());
}

class Toolbars : public TempRegistryTest {
protected:
    // One frame per test; it is passed as the dialog's parameter, so the dialog's options act on
    // it and the test reads the result from it.
    rt::Frame m_frame;
};

TEST_F(Toolbars, OptionsApplyAtOnceAndFloatFromTheDialogsPlace)
{
    // Starting state: top aligned and visible, so the dialog should open with Top checked and the
    // visibility button captioned "&Hide".
    m_frame.SetToolbarAlignment(wr_settoolbars::AlignTop);
    m_frame.SetToolbarVisible(true);
    bool topSelected = false;
    QString captions;
    run(
        QStringLiteral("wr_settoolbars"),
        [&](rt::Window* up) {
            auto* w = static_cast<wr_settoolbars*>(up);
            topSelected = w->rb_top->Checked();
            captions = w->cb_visible->text();
            rt::trigger_event(w->cb_visible, "clicked");
            // Each click applies at once: the caption flips and the frame's visibility reads 0,
            // then 1 after the second click, giving "&Hide &Show 0 &Hide 1".
            captions += u' ' + w->cb_visible->text() + u' ' + QString::number(m_frame.ToolbarVisible());
            rt::trigger_event(w->cb_visible, "clicked");
            captions += u' ' + w->cb_visible->text() + u' ' + QString::number(m_frame.ToolbarVisible());

            // With a height of 901 the vertical offset is fractional, 600.67, so truncation (800)
            // and rounding (801) give different expected places.
            w->Move(300, 200);
            w->Resize(1000, 901);
            // Stops early if the geometry did not take, since the expected toolbar place depends
            // on it.
            ASSERT_EQ(w->X(), 300);
            ASSERT_EQ(w->Height(), 901);
            // Floating is clicked before Left: the expectations below require the floating place
            // to be kept even though the final alignment is Left.
            rt::trigger_event(w->rb_floating, "clicked");
            rt::trigger_event(w->rb_left, "clicked");
            rt::trigger_event(w->cb_1, "clicked");
            rt::trigger_event(w->cbx_showtext, "clicked");
            w->close(); // the close box ends in cb_2
        },
        &m_frame);
    EXPECT_TRUE(topSelected);
    EXPECT_EQ(captions, QStringLiteral("&Hide &Show 0 &Hide 1"));
    EXPECT_EQ(m_frame.ToolbarX(), 633);
    EXPECT_EQ(m_frame.ToolbarY(), 800) << "600.67 + 200 truncated, not rounded";
    EXPECT_EQ(m_frame.ToolbarAlignment(), wr_settoolbars::AlignLeft);
}

TEST_F(Toolbars, HiddenToolbarShowsShowAndNoWindowClosesAtOnce)
{
    // Hidden and bottom aligned, so the dialog must open with "&Show" and Bottom checked.
    m_frame.SetToolbarVisible(false);
    m_frame.SetToolbarAlignment(wr_settoolbars::AlignBottom);
    bool bottom = false;
    QString caption;
    run(
        QStringLiteral("wr_settoolbars"),
        [&](rt::Window* up) {
            auto* w = static_cast<wr_settoolbars*>(up);
            caption = w->cb_visible->text();
            bottom = w->rb_bottom->Checked();
            rt::trigger_event(w->cb_2, "clicked");
        },
        &m_frame);
    EXPECT_EQ(caption, QStringLiteral("&Show"));
    EXPECT_TRUE(bottom);

    bool reached = false;
    // run passes no parameter here, so with the power object cleared the dialog gets no window.
    rt::Message().PowerObjectParm = nullptr;
    // reached stays false whether the script is never played or plays a window that is already
    // closed.
    run(QStringLiteral("wr_settoolbars"), [&](rt::Window* up) { reached = !up->isClosed(); });
    EXPECT_FALSE(reached) << "without a window the dialog closes by itself before the user sees it";
}

class Progress : public TempRegistryTest {
protected:
    wp_progress* open(const QString& title)
    {
        // Opened with the title as its parameter; m_window remembers it for TearDown.
        auto* w = rt::Factory::createAs<wp_progress>(QStringLiteral("wp_progress"));
        rt::OpenWithParm(w, title);
        m_window = w;
        return w;
    }
    void TearDown() override
    {
        // QPointer turns null if the window was deleted, so TearDown closes only a window that
        // still exists.
        if (m_window)
            rt::Close(m_window);
        TempRegistryTest::TearDown();
    }
    static void escape(QWidget* w)
    {
        // sendEvent delivers press and release synchronously, so the window's reaction is complete
        // when escape returns.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w, &release);
    }
    QPointer<wp_progress> m_window;
};

TEST_F(Progress, BarTextAndColour)
{
    wp_progress* w = open(QStringLiteral("Printing, page 1; of\n50"));
    EXPECT_EQ(w->Title(), QStringLiteral("Printing, page 1; of\n50"));
    // The expected widths below are the ratio times 300: 0.5 gives 150 and 0.2 gives 60.
    ASSERT_EQ(w->bar_width, 300);
    struct Step {
        double ratio;
        const char* text;
        int bar;
        bool white;
        const char* shown;
    };
    // A ratio above 1 (1.01) is ignored whole: bar and text stay as the previous row left them;
    // -0.5 draws no bar but still shows its text, and the percentage colour, once white, stays
    // white when the ratio goes back down.
    const Step steps[] = {
        { 0.5, "half", 150, true, "half" },
        { 0.2, "back", 60, true, "back" }, // white stays white
        { 1.01, "ignored", 60, true, "back" },
        { 1.0, "all", 300, true, "all" },
        { -0.5, "negative", 0, true, "negative" },
    };
    for (const Step& s : steps) {
        w->wf_update_progress(s.ratio, QString::fromUtf8(s.text));
        EXPECT_EQ(w->dw_progress->barWidth(), s.bar) << s.ratio;
        EXPECT_EQ(w->dw_progress->pctColor() == QColor(Qt::white), s.white) << s.ratio;
        EXPECT_EQ(w->st_name->text(), QString::fromUtf8(s.shown)) << s.ratio;
    }
    EXPECT_EQ(w->dw_progress->pct(), 0.0) << "a negative ratio counts as 0";
}

TEST_F(Progress, ColourTurnsAtTheMiddleAndEscapeIsIgnoredWithoutCancel)
{
    // 0.48 keeps black and 0.49 turns white, so the colour turns between them.
    wp_progress* w = open(QStringLiteral("Job"));
    w->wf_update_progress(0.48, QStringLiteral("x"));
    EXPECT_EQ(w->dw_progress->pctColor(), QColor(Qt::black));
    w->wf_update_progress(0.49, QStringLiteral("x"));
    EXPECT_EQ(w->dw_progress->pctColor(), QColor(Qt::white));
    // An answer is scripted yet none may be used: without cancel_allowed, Escape asks nothing.
    rt::ScriptedMessageBoxes boxes { 1 };
    escape(w);
    EXPECT_TRUE(boxes.asked().isEmpty());
    EXPECT_FALSE(w->cancel_requested);
    EXPECT_FALSE(w->isClosed()) << "Escape never closes the window";
    // Without cancel_allowed the window does not block the rest of the application; compare the
    // next test.
    EXPECT_NE(w->windowModality(), Qt::ApplicationModal);
}

TEST_F(Progress, CancelOnEscapeWhileAllowed)
{
    wp_progress* w = open(QStringLiteral("Long job"));
    // Set after opening; the next update then adds the Escape hint to the text.
    w->cancel_allowed = true;
    w->wf_update_progress(0.1, QStringLiteral("Reading"));
    EXPECT_EQ(w->st_name->text(), QStringLiteral("Reading\r\nHit the escape key to cancel."));
    // Only the progress window takes input while the opener's process runs.
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), w);

    // Scripted answers in order: 2 to the first question, 1 to the second; only the second sets
    // cancel_requested.
    rt::ScriptedMessageBoxes boxes { 2, 1 };
    escape(w);
    EXPECT_FALSE(w->cancel_requested);
    escape(w);
    EXPECT_TRUE(w->cancel_requested);
    ASSERT_EQ(boxes.asked().size(), 2);
    EXPECT_EQ(boxes.asked().first().title, QStringLiteral("Long job"));
    EXPECT_EQ(boxes.asked().first().text, QStringLiteral("Cancel this process?"));
    EXPECT_EQ(boxes.asked().first().buttons, rt::Buttons::YesNo);
    // A granted cancel only raises the flag; the window stays open for its opener to act on.
    EXPECT_FALSE(w->isClosed());
}

} // namespace
