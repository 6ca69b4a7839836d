/*
 * Drives rt::ResponseWindow through wr_sample. The dialog reads its parameter from
 * rt::Message().StringParm in open, fires ue_init at once and posts ue_after_open. It answers
 * through cb_ok and cb_cancel, which permit closing and call CloseWithReturn. A test plays the
 * user by storing a callback with whenShown, which ue_after_open runs once on a zero-delay timer.
 * g_log records the event order and g_shows counts real shows. The fixture clears the log and
 * callback, drops posted events and resets StringParm before each test, so no case leaks into the
 * next.
 */
#include "platform/object/Events.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/object/Unattended.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/ResponseWindow.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {

// Event order the tests compare, e.g. "open,ue_init,resize 0 300x120,ue_after_open", then
// closequery entries and "close" last.
QStringList g_log;
// Shared across all wr_sample objects; the tests that check it reset it first.
int g_shows = 0;
// What the user does once the dialog is up (after its ue_after_open).
std::function<void(class wr_sample*)> g_user;

// A dialog written the way the framework's dialogs are: parameter in through the message
// object, answer out through its buttons; in "presaved" mode it stays invisible and answers
// by itself after asking one question.
class wr_sample : public rt::ResponseWindow {
    Q_OBJECT
public:
    // Permits the close before returning the edit's text; without setCloseAllowed the close is
    // refused, as the "without the flag" case shows with -1.
    class cb_ok_t : public rt::CommandButton {
    public:
        using CommandButton::CommandButton;
        void clicked() override
        {
            auto* w = static_cast<wr_sample*>(parentWidget());
            w->setCloseAllowed(true);
            rt::CloseWithReturn(w, w->sle_value->text());
        }
    };
    // Answers "0", the value every cancelled or refused close ends with.
    class cb_cancel_t : public rt::CommandButton {
    public:
        using CommandButton::CommandButton;
        void clicked() override
        {
            auto* w = static_cast<wr_sample*>(parentWidget());
            w->setCloseAllowed(true);
            rt::CloseWithReturn(w, QStringLiteral("0"));
        }
    };

    // Default member initializers run before the constructor body, so the controls exist when
    // their geometry is set.
    rt::SingleLineEdit* sle_value = new rt::SingleLineEdit(this, "sle_value");
    cb_ok_t* cb_ok = new cb_ok_t(this, "cb_ok");
    cb_cancel_t* cb_cancel = new cb_cancel_t(this, "cb_cancel");
    // Counts shows of this instance only; the presaved "No" case expects 1.
    int shown = 0;
    bool presaved = false;

    wr_sample()
    {
        SetTitle("Sample");
        // This size is reported back as "resize 0 300x120" in every log.
        Resize(300, 120);
        sle_value->setGeometry(10, 10, 280, 24);
        cb_ok->setGeometry(120, 80, 80, 26);
        cb_cancel->setGeometry(210, 80, 80, 26);
    }

    void open() override
    {
        ResponseWindow::open();
        g_log << "open";
        QString parm = rt::Message().StringParm;
        presaved = parm.startsWith("presaved;");
        if (presaved) {
            // Drops the 9-character "presaved;" prefix: "presaved;criteria" leaves "criteria".
            parm = parm.mid(9);
            SetVisible(false);
        }
        sle_value->setText(parm);
        // ue_init runs now, ue_after_open later from the queue, which gives the logged order with
        // the resize between them.
        rt::trigger_event(this, "ue_init");
        rt::post_event(this, "ue_after_open");
    }
    void ue_init() override { g_log << "ue_init"; }
    void ue_after_open() override
    {
        g_log << "ue_after_open";
        // A reply of 1 (Yes) answers through OK at once; any other reply falls through so the user
        // sees the dialog.
        if (presaved && rt::MessageBox("Sample", "Apply?", rt::Icon::Question, rt::Buttons::YesNo) == 1) {
            rt::trigger_event(cb_ok, "clicked");
            return;
        }
        if (g_user)
            QTimer::singleShot(0, this, [this] {
                // g_user is cleared before the call, so an action runs once and a later dialog
                // cannot pick it up; the timer's context skips the call if the dialog is gone.
                auto user = std::exchange(g_user, nullptr);
                user(this);
            });
    }
    // Reached when a close request is refused (close box, Escape, Close from code), and answers as
    // Cancel does.
    void ue_cancel() override
    {
        g_log << "ue_cancel";
        rt::trigger_event(cb_cancel, "clicked");
    }
    void resize(qint32 sizetype, qint32 w, qint32 h) override
    {
        g_log << QStringLiteral("resize %1 %2x%3").arg(sizetype).arg(w).arg(h);
    }
    void closequery() override
    {
        ResponseWindow::closequery();
        // Logs the refusal state: 1 where the close came back as ue_cancel, 0 for a close the
        // buttons permitted.
        g_log << QStringLiteral("closequery %1").arg(rt::Message().ReturnValue);
    }
    void close() override { g_log << "close"; }

protected:
    void showEvent(QShowEvent* e) override
    {
        ++shown;
        ++g_shows;
        ResponseWindow::showEvent(e);
    }
};

void whenShown(std::function<void(wr_sample*)> act)
{
    g_user = std::move(act);
}

class ResponseWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        g_user = nullptr;
        // Drops events left by an earlier test, such as a pending ue_after_open.
        rt::discardPostedEvents();
        // A marker that shows whether a run wrote an answer.
        rt::Message().StringParm = "untouched";
    }
    // The tests play the user themselves (whenShown), through real button clicks and keys.
    const rt::TestPlaysUser m_user;
};

TEST_F(ResponseWindowTest, RoundTripThroughEachWayOfClosing)
{
    struct Case {
        const char* what;
        std::function<void(wr_sample*)> user;
        QString answer;
        bool refusedFirst; // the close request met closequery's refusal and came back as ue_cancel
    };
    const Case cases[] = {
        { "OK button",
            [](wr_sample* w) {
                w->sle_value->setText("typed");
                w->cb_ok->click();
            },
            "typed", false },
        { "Cancel button", [](wr_sample* w) { w->cb_cancel->click(); }, "0", false },
        { "close box", [](wr_sample* w) { EXPECT_FALSE(w->QWidget::close()); }, "0", true },
        { "Escape",
            [](wr_sample* w) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(w, &esc);
            },
            "0", true },
        { "Close from code", [](wr_sample* w) { EXPECT_EQ(rt::Close(w), -1); }, "0", true },
        { "CloseWithReturn without the flag",
            [](wr_sample* w) { EXPECT_EQ(rt::CloseWithReturn(w, "x"), -1); }, "0", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        QPointer<wr_sample> dialog(new wr_sample);
        whenShown(c.user);
        // Returns 1 only after the dialog closed, so the answer can be read right away.
        EXPECT_EQ(rt::OpenWithParm(dialog, QStringLiteral("param in")), 1);
        EXPECT_EQ(rt::Message().StringParm, c.answer);
        EXPECT_TRUE(dialog.isNull()) << "a closed response window is destroyed";
        ASSERT_GE(g_log.size(), 4);
        // The first four entries come in this order in every case; only what follows varies.
        EXPECT_EQ(g_log.mid(0, 4).join(','), "open,ue_init,resize 0 300x120,ue_after_open");
        EXPECT_EQ(g_log.contains("closequery 1"), c.refusedFirst);
        EXPECT_EQ(g_log.contains("ue_cancel"), c.refusedFirst);
        EXPECT_EQ(g_log.last(), "close");
    }
}

TEST_F(ResponseWindowTest, ParameterArrivesBeforeOpenEnds)
{
    whenShown([](wr_sample* w) {
        EXPECT_EQ(w->sle_value->text(), "param in");
        w->cb_ok->click();
    });
    rt::OpenWithParm(new wr_sample, QStringLiteral("param in"));
    // OK returns the edit's text, which still holds the parameter.
    EXPECT_EQ(rt::Message().StringParm, "param in");
}

TEST_F(ResponseWindowTest, PresavedRunCompletesWithoutShowingAndStillAsks)
{
    // The scripted reply 1 is Yes, so OK is clicked from ue_after_open and no refusal shows
    // ("closequery 0").
    rt::ScriptedMessageBoxes boxes { 1 };
    QPointer<wr_sample> dialog(new wr_sample);
    g_shows = 0;
    EXPECT_EQ(rt::OpenWithParm(dialog, QStringLiteral("presaved;criteria")), 1);
    EXPECT_EQ(rt::Message().StringParm, "criteria");
    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(g_shows, 0) << "a presaved dialog is never shown";
    EXPECT_EQ(g_log.join(','), "open,ue_init,resize 0 300x120,ue_after_open,closequery 0,close");
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked().at(0).text, "Apply?");
}

TEST_F(ResponseWindowTest, PresavedDialogThatDoesNotCloseIsShownForTheUser)
{
    // With the reply 2 the dialog is shown once and the user's Cancel answers "0".
    rt::ScriptedMessageBoxes boxes { 2 }; // "No": the dialog stays open
    int shown = -1;
    whenShown([&](wr_sample* w) {
        shown = w->shown;
        w->cb_cancel->click();
    });
    rt::OpenWithParm(new wr_sample, QStringLiteral("presaved;x"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(rt::Message().StringParm, "0");
}

TEST_F(ResponseWindowTest, NumberAndObjectAnswersLeaveTheTextAlone)
{
    QObject record;
    struct Case {
        const char* what;
        std::function<void(wr_sample*)> close;
        std::function<void()> check;
    };
    const Case cases[] = {
        { "number",
            [](wr_sample* w) {
                w->setCloseAllowed(true);
                // Number and object answers land in DoubleParm and PowerObjectParm; StringParm
                // must keep the marker.
                rt::CloseWithReturn(w, -1.0);
            },
            [] { EXPECT_EQ(rt::Message().DoubleParm, -1.0); } },
        { "object",
            [&record](wr_sample* w) {
                w->setCloseAllowed(true);
                rt::CloseWithReturn(w, &record);
            },
            [&record] { EXPECT_EQ(rt::Message().PowerObjectParm, &record); } },
        { "no answer",
            [](wr_sample* w) {
                w->setCloseAllowed(true);
                rt::Close(w);
            },
            [] {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::Message().StringParm = "untouched";
        whenShown(c.close);
        rt::Open(new wr_sample);
        c.check();
        EXPECT_EQ(rt::Message().StringParm, "untouched");
    }
}

// The seam plays the user once the dialog is up; a dialog left open, or met with the script used
// up, is asked to close by its close box and answers through ue_cancel.
TEST_F(ResponseWindowTest, ScriptedUserAnswersTheDialogOnceItIsUp)
{
    QStringList seenAtAction;
    // Actions are used in order; the second leaves the dialog open, and the third dialog finds the
    // script used up. Both end through ue_cancel with "0", and opened() lists all three.
    rt::ScriptedResponseWindows script {
        [&](rt::Window* w) {
            seenAtAction = g_log;
            auto* dialog = qobject_cast<wr_sample*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->sle_value->setText("typed");
            dialog->cb_ok->click();
        },
        [](rt::Window*) {}, // looks and leaves it open
    };
    EXPECT_EQ(rt::OpenWithParm(new wr_sample, QStringLiteral("first")), 1);
    EXPECT_EQ(rt::Message().StringParm, "typed");
    EXPECT_TRUE(seenAtAction.contains("ue_after_open")) << "the action runs after the open work";

    for (const char* what : { "left open", "script used up" }) {
        SCOPED_TRACE(what);
        g_log.clear();
        EXPECT_EQ(rt::OpenWithParm(new wr_sample, QStringLiteral("x")), 1);
        EXPECT_EQ(rt::Message().StringParm, "0");
        EXPECT_TRUE(g_log.contains("ue_cancel"));
    }
    EXPECT_EQ(script.opened(), QStringList({ "wr_sample", "wr_sample", "wr_sample" }));
}

// Offscreen, with no script and no test playing the user, a dialog that would wait for an answer
// does not: a dialog without an answer of its own for that case is closed through its close box
// (so it answers as Cancel does) and standard error names it; one that has its own answer gives
// it.
TEST(ResponseWindowNobody, DialogNobodyCanAnswerDoesNotWait)
{
    class wr_sure : public wr_sample {
    public:
        // Answers by clicking OK, so the reply is the parameter still in the edit.
        void answerForNobody() override { cb_ok->click(); }
    };
    const struct {
        const char* what;
        std::function<wr_sample*()> make;
        const char* answer;
        bool said;
    } cases[] = {
        { "closed unanswered", [] { return new wr_sample; }, "0", true },
        { "its own answer", [] { return new wr_sure; }, "param in", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_log.clear();
        g_shows = 0;
        // Captures standard error to check whether the unanswered dialog was named by its title
        // and class.
        testing::internal::CaptureStderr();
        QPointer<wr_sample> dialog(c.make());
        EXPECT_EQ(rt::OpenWithParm(dialog, QStringLiteral("param in")), 1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rt::Message().StringParm, c.answer);
        EXPECT_TRUE(dialog.isNull());
        EXPECT_EQ(g_shows, 0);
        EXPECT_EQ(said.find("\"Sample\" (wr_sample") != std::string::npos, c.said) << said;
    }
}

TEST_F(ResponseWindowTest, NoWindowIsAnError)
{
    // With no window both calls answer -1 and leave the marker untouched.
    EXPECT_EQ(rt::OpenWithParm(nullptr, QStringLiteral("x")), -1);
    EXPECT_EQ(rt::CloseWithReturn(nullptr, QStringLiteral("x")), -1);
    EXPECT_EQ(rt::Message().StringParm, "untouched");
}

} // namespace

#include "tst_responsewindow.moc"
