// The control ancestors offscreen, driven by real key and focus events: keyboard-wedge scans in
// edits and buttons (text put back before the window hears of the code, only in the edit the scan
// started in), F1 help, microhelp in the frame's status bar, the default button, containers, and
// the focus a command button keeps during a scan. The parents record what reaches them.
#include "ancestor/globals.h"
#include "ancestor/u_cb.h"
#include "ancestor/u_cbox.h"
#include "ancestor/u_ddlb.h"
#include "ancestor/u_em.h"
#include "ancestor/u_mle.h"
#include "ancestor/u_pb.h"
#include "ancestor/u_rb.h"
#include "ancestor/u_scanner.h"
#include "ancestor/u_sle.h"
#include "util/tests/TempRegistryTest.h"

#include "platform/object/Events.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/Frame.h"
#include "platform/window/OtherControls.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QStatusBar>
#include <QTest>
#include <functional>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

QString textOf(const QWidget* control)
{
    if (auto* sle = qobject_cast<const QLineEdit*>(control))
        return sle->text();
    if (auto* mle = qobject_cast<const rt::MultiLineEdit*>(control))
        return mle->Text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return QString();
}

// What reaches a parent: the event, the decoder's code, the text of the watched control and the
// control that has the focus at that moment.
struct Recorder {
    QStringList events;
    const QWidget* watched = nullptr;

    void record(const char* event)
    {
        QString line = QString::fromLatin1(event);
        if (line == u"scanned") {
            const QWidget* focus = rt::GetFocus();
            line += QStringLiteral(" code=%1 text=%2 focus=%3")
                        .arg(g_scanner_decoder ? g_scanner_decoder->is_barcode : QStringLiteral("<none>"),
                            textOf(watched), focus ? focus->objectName() : QStringLiteral("<none>"));
        }
        events << line;
    }
};

class RecordingWindow : public rt::Window {
    Q_OBJECT
public:
    Recorder recorder;
    Q_INVOKABLE void ue_help() { recorder.record("help"); }
    Q_INVOKABLE void ue_keyboard_barcode_scanned() { recorder.record("scanned"); }
};

class RecordingUserObject : public rt::UserObject {
    Q_OBJECT
public:
    using rt::UserObject::UserObject;
    Recorder recorder;
    Q_INVOKABLE void ue_help() { recorder.record("help"); }
    Q_INVOKABLE void ue_keyboard_barcode_scanned() { recorder.record("scanned"); }
};

class RecordingPage : public QWidget {
    Q_OBJECT
public:
    Recorder recorder;
    Q_INVOKABLE void ue_help() { recorder.record("help"); }
    Q_INVOKABLE void ue_keyboard_barcode_scanned() { recorder.record("scanned"); }
};

class ControlAncestors : public TempRegistryTest {
protected:
    void SetUp() override
    {
        TempRegistryTest::SetUp();
        g_scanner_switch_1 = true;
        g_scanner_switch_2 = true;
        g_help_enabled = true;
        g_scanner_decoder = std::make_unique<u_scanner>([] { return QTime(10, 0, 0); });
        frame = new rt::Frame;
        g_frame = frame;
        QObject::connect(frame->statusBar(), &QStatusBar::messageChanged,
            [this](const QString& text) { microhelp << text; });

        window = new RecordingWindow;
        window->setGeometry(40, 40, 420, 300);
        sle = new u_sle(window, QStringLiteral("sle_1"));
        sle2 = new u_sle(window, QStringLiteral("sle_2"));
        mle = new u_mle(window, QStringLiteral("mle_1"));
        em = new u_em(window, QStringLiteral("em_1"));
        cb = new u_cb(window, QStringLiteral("cb_ok"));
        pb = new u_pb(window, QStringLiteral("pb_print"));
        rb = new u_rb(window, QStringLiteral("rb_all"));
        ddlb = new u_ddlb(window, QStringLiteral("ddlb_site"));
        cbox = new u_cbox(window, QStringLiteral("cbx_active"));
        int y = 4;
        for (QWidget* c : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            c->setGeometry(4, y, 200, 24);
            y += 28;
        }
        cb->setText(QStringLiteral("OK"));
        pb->setText(QStringLiteral("Print"));
        rt::OpenModeless(window);
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        rt::Close(window);
        delete window;
        delete frame;
        rt::discardPostedEvents();
        g_scanner_decoder.reset();
        g_scanner_switch_1.reset();
        g_scanner_switch_2.reset();
        g_help_enabled.reset();
        TempRegistryTest::TearDown();
    }

    static void focus(QWidget* w)
    {
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    static void keys(QWidget* w, std::initializer_list<Qt::Key> list)
    {
        for (Qt::Key k : list)
            QTest::keyClick(w, k);
    }
    static void prefix(QWidget* w) { keys(w, { Qt::Key_F11, Qt::Key_F12 }); }
    static void suffix(QWidget* w) { keys(w, { Qt::Key_F12, Qt::Key_F11, Qt::Key_F12 }); }
    // The scanner typing a whole code into the control that has the focus.
    static void scan(QWidget* w, const char* body)
    {
        prefix(w);
        QTest::keyClicks(w, QString::fromLatin1(body));
        suffix(w);
    }

    // sle_1 shows "abc" and receives the prefix keys and "1".
    void beginScanInSle()
    {
        window->recorder.watched = sle;
        sle->setText(QStringLiteral("abc"));
        focus(sle);
        prefix(sle);
        QTest::keyClicks(sle, QStringLiteral("1"));
    }

    rt::Frame* frame = nullptr;
    RecordingWindow* window = nullptr;
    u_sle* sle = nullptr;
    u_sle* sle2 = nullptr;
    u_mle* mle = nullptr;
    u_em* em = nullptr;
    u_cb* cb = nullptr;
    u_pb* pb = nullptr;
    u_rb* rb = nullptr;
    u_ddlb* ddlb = nullptr;
    u_cbox* cbox = nullptr;
    QStringList microhelp;
};

} // namespace

TEST_F(ControlAncestors, AnEditShowsItsOwnTextAgainBeforeTheWindowHearsOfTheCode)
{
    struct Case {
        QWidget* edit;
        std::function<void(const QString&)> setText;
    };
    const Case cases[] = {
        { sle, [this](const QString& t) { sle->setText(t); } },
        { mle, [this](const QString& t) { mle->SetText(t); } },
        { em, [this](const QString& t) { em->SetText(t); } },
    };
    for (const Case& c : cases) {
        window->recorder.events.clear();
        window->recorder.watched = c.edit;
        c.setText(QStringLiteral("abc"));
        focus(c.edit);
        QTest::keyClick(c.edit, Qt::Key_End);
        prefix(c.edit);
        QTest::keyClicks(c.edit, QStringLiteral("12"));
        EXPECT_EQ(textOf(c.edit), "abc12") << c.edit->objectName().toStdString(); // typed as it comes
        suffix(c.edit);
        EXPECT_EQ(window->recorder.events,
            QStringList { QStringLiteral("scanned code=12 text=abc focus=%1").arg(c.edit->objectName()) });
        EXPECT_EQ(textOf(c.edit), "abc") << c.edit->objectName().toStdString();
        EXPECT_TRUE(c.edit->updatesEnabled());
        EXPECT_TRUE(dynamic_cast<ScanningControlAncestor*>(c.edit)->b_key_in_scan); // the last key was taken
    }
}

TEST_F(ControlAncestors, ABrokenScanLeavesTheTypedTextAndItsBreakingKeyGoesToTheF1Test)
{
    beginScanInSle();
    QTest::keyClick(sle, Qt::Key_F12); // first suffix key
    QTest::keyClick(sle, Qt::Key_F1); // not the second suffix key: the scan breaks off, F1 is down
    EXPECT_FALSE(g_scanner_decoder->b_scan_in_progress);
    EXPECT_FALSE(sle->b_key_in_scan);
    EXPECT_EQ(window->recorder.events, QStringList { QStringLiteral("help") });
    EXPECT_EQ(sle->text(), "abc1");
}

TEST_F(ControlAncestors, AButtonPassesTheCodeToItsWindowAndKeepsItsCaption)
{
    for (QWidget* button : std::initializer_list<QWidget*> { cb, pb }) {
        window->recorder.events.clear();
        window->recorder.watched = button;
        const QString caption = textOf(button);
        focus(button);
        scan(button, "A7");
        EXPECT_EQ(window->recorder.events,
            QStringList {
                QStringLiteral("scanned code=A7 text=%1 focus=%2").arg(caption, button->objectName()) });
        EXPECT_EQ(textOf(button), caption);
    }
}

TEST_F(ControlAncestors, RadioButtonListAndCheckBoxNeverFeedTheDecoder)
{
    for (QWidget* control : std::initializer_list<QWidget*> { rb, ddlb, cbox }) {
        window->recorder.events.clear();
        focus(control);
        scan(control, "12");
        EXPECT_FALSE(g_scanner_decoder->b_code_complete) << control->objectName().toStdString();
        prefix(control);
        EXPECT_FALSE(g_scanner_decoder->b_scan_in_progress) << control->objectName().toStdString();
        EXPECT_TRUE(window->recorder.events.isEmpty()) << control->objectName().toStdString();
        QTest::keyClick(control, Qt::Key_F1);
        EXPECT_EQ(window->recorder.events, QStringList { QStringLiteral("help") })
            << control->objectName().toStdString();
    }
}

// F1 asks the window for help whether help is on or not: the window's help says when it is
// turned off (WindowHelp.h), so F1 is never passed over in silence.
TEST_F(ControlAncestors, HelpWhileF1IsDown)
{
    struct Case {
        rt::Nullable<bool> help;
        rt::Nullable<bool> switch2;
        int helps; // F1 clicked, F1 pressed and held, a letter typed while F1 is held
    };
    const Case cases[] = {
        { true, true, 3 },
        { false, true, 3 },
        { std::nullopt, true, 3 },
        { true, false, 3 }, // scanning off: every key goes to the F1 test
        { true, std::nullopt, 3 },
    };
    for (const Case& c : cases) {
        g_help_enabled = c.help;
        g_scanner_switch_2 = c.switch2;
        window->recorder.events.clear();
        focus(sle);
        QTest::keyClick(sle, Qt::Key_F1);
        QTest::keyPress(sle, Qt::Key_F1);
        QTest::keyClick(sle, Qt::Key_A);
        QTest::keyRelease(sle, Qt::Key_F1);
        QTest::keyClick(sle, Qt::Key_B); // F1 is up again
        EXPECT_EQ(window->recorder.events.count(QStringLiteral("help")), c.helps)
            << "help " << (c.help ? int(*c.help) : -1) << " switch " << (c.switch2 ? int(*c.switch2) : -1);
        if (!rt::isTrue(c.switch2)) {
            prefix(sle);
            EXPECT_FALSE(g_scanner_decoder->b_scan_in_progress);
        }
    }
}

TEST_F(ControlAncestors, F1TakenIntoAScanGivesNoHelp)
{
    focus(sle);
    prefix(sle);
    QTest::keyClick(sle, Qt::Key_F1); // a body key of the scan
    EXPECT_TRUE(sle->b_key_in_scan);
    suffix(sle);
    EXPECT_EQ(window->recorder.events.size(), 1);
    EXPECT_TRUE(window->recorder.events.value(0).startsWith(QStringLiteral("scanned code=F1 ")));
}

TEST_F(ControlAncestors, MicrohelpShowsReadyThenTheNewControlsTrimmedDescription)
{
    EXPECT_EQ(sle->uf_set_microhelp(QStringLiteral("  Accept the changes  ")), 1);
    EXPECT_EQ(cb->uf_set_microhelp(std::nullopt), 1);
    EXPECT_EQ(cb->is_microhelp, "");
    ddlb->uf_set_microhelp(QStringLiteral("Site"));
    focus(rb);
    microhelp.clear();
    focus(sle);
    EXPECT_EQ(microhelp, (QStringList { QStringLiteral("Ready"), QStringLiteral("Accept the changes") }));
    focus(cb);
    EXPECT_EQ(frame->microHelp(), ""); // never described: empty, not "Ready"
    focus(ddlb);
    EXPECT_EQ(frame->microHelp(), "Site");
    focus(cbox);
    EXPECT_EQ(frame->microHelp(), "");
}

// A button is the default while it has the focus; the window's own default (here OK) is again
// once the focus has left the buttons, so Enter presses OK wherever the user has been.
TEST_F(ControlAncestors, AButtonIsTheDefaultWhileItHasTheFocusThenTheWindowsOwnAgain)
{
    cb->SetDefault(true);
    focus(cb);
    EXPECT_TRUE(cb->Default());
    focus(sle);
    EXPECT_TRUE(cb->Default());

    focus(pb);
    EXPECT_TRUE(pb->Default());
    EXPECT_FALSE(cb->Default());
    focus(em);
    EXPECT_FALSE(pb->Default());
    EXPECT_TRUE(cb->Default());
    focus(rb);
    EXPECT_TRUE(cb->Default());
    EXPECT_FALSE(pb->Default());
}

TEST_F(ControlAncestors, ContainersReceiveTheEventsOfTheirControls)
{
    auto* object = new RecordingUserObject(window, QStringLiteral("uo_lookup"));
    object->setGeometry(220, 4, 180, 60);
    auto* inObject = new u_sle(object, QStringLiteral("sle_lookup"));
    inObject->setGeometry(4, 4, 160, 24);

    auto* tab = new rt::Tab(window, QStringLiteral("tab_1"));
    tab->setGeometry(220, 80, 180, 120);
    auto* page = new RecordingPage;
    tab->addTab(page, QStringLiteral("Lots"));
    auto* onPage = new u_cb(page, QStringLiteral("cb_lot"));
    onPage->setGeometry(4, 4, 100, 24);
    object->show();
    tab->show();

    for (auto [control, recorder] : { std::pair<QWidget*, Recorder*> { inObject, &object->recorder },
             std::pair<QWidget*, Recorder*> { onPage, &page->recorder } }) {
        focus(control);
        QTest::keyClick(control, Qt::Key_F1);
        scan(control, "9");
        ASSERT_EQ(recorder->events.size(), 2) << control->objectName().toStdString();
        EXPECT_EQ(recorder->events[0], "help");
        EXPECT_TRUE(recorder->events[1].startsWith(QStringLiteral("scanned code=9 ")));
    }
    EXPECT_TRUE(window->recorder.events.isEmpty());
}

// A scan that moves on to another edit puts back the text of the edit it began in; the edit it
// completes in keeps what was typed there and is never set to its own stale saved text.
TEST_F(ControlAncestors, OnlyTheEditTheScanStartedInGetsItsTextBack)
{
    // sle_2 saved "old" at an earlier scan; the user has typed "xyz" since.
    sle2->setText(QStringLiteral("old"));
    focus(sle2);
    scan(sle2, "5");
    ASSERT_EQ(sle2->is_saved_text, "old");
    sle2->setText(QStringLiteral("xyz"));

    window->recorder.events.clear();
    beginScanInSle();
    focus(sle2); // the focus moves during the scan
    QTest::keyClicks(sle2, QStringLiteral("2"));
    suffix(sle2);
    EXPECT_EQ(
        window->recorder.events, QStringList { QStringLiteral("scanned code=12 text=abc focus=sle_1") });
    EXPECT_EQ(sle->text(), "abc");
    EXPECT_EQ(sle2->text(), "xyz2");

    // A scan begun on a button puts back nothing.
    mle->SetText(QStringLiteral("notes"));
    focus(cb);
    prefix(cb);
    focus(mle);
    mle->moveCursor(QTextCursor::End);
    QTest::keyClicks(mle, QStringLiteral("3"));
    suffix(mle);
    EXPECT_EQ(mle->Text(), "notes3");
    EXPECT_EQ(mle->is_saved_text, "");
}

TEST_F(ControlAncestors, WithoutDecoderOrFrameTheStepIsSkipped)
{
    g_scanner_decoder.reset();
    focus(sle);
    scan(sle, "12");
    EXPECT_EQ(sle->text(), "12");
    QTest::keyClick(sle, Qt::Key_F1);
    EXPECT_EQ(window->recorder.events, QStringList { QStringLiteral("help") });

    g_frame = nullptr;
    focus(cb);
    EXPECT_TRUE(cb->Default());
    focus(pb);
    EXPECT_TRUE(pb->Default());
    EXPECT_FALSE(cb->Default());
}

TEST_F(ControlAncestors, ACommandButtonTakesTheFocusBackDuringAScan)
{
    window->recorder.watched = cb;
    focus(cb);
    prefix(cb);
    QTest::keyClick(cb, Qt::Key_Tab); // a body key that moves the focus on
    rt::processPostedEvents();
    QApplication::processEvents();
    EXPECT_EQ(rt::GetFocus(), cb);
    QTest::keyClicks(cb, QStringLiteral("4"));
    suffix(cb);
    EXPECT_EQ(
        window->recorder.events, QStringList { QStringLiteral("scanned code=Tab4 text=OK focus=cb_ok") });

    // Outside a scan, or with a switch off, the focus moves on.
    QTest::keyClick(cb, Qt::Key_Tab);
    rt::processPostedEvents();
    QApplication::processEvents();
    EXPECT_NE(rt::GetFocus(), cb);
    focus(cb);
    prefix(cb);
    g_scanner_switch_1 = false;
    focus(sle);
    cb->ue_keep_focus();
    rt::processPostedEvents();
    QApplication::processEvents();
    EXPECT_EQ(rt::GetFocus(), sle);
}

#include "tst_control_ancestors.moc"
