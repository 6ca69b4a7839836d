// The two date-range dialogs: the parameter read by application type, OK's check of the dates in
// the workstation's format, and both windows driven offscreen the way applications open them
// (the automation-button twin also through its forwarding plain buttons).
#include "sorvane/DateRangeLogic_p.h"
#include "sorvane/ServerClock_p.h"
#include "sorvane/globals.h"
#include "sorvane/wr_date_range.h"
#include "sorvane/wr_new_date_range.h"

#include "ancestor/u_cb.h"
#include "util/globals.h"

#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <functional>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

constexpr auto Plain = DateRangeVariant::Plain;
constexpr auto Twin = DateRangeVariant::AutomationButtons;

class DateRange : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_date_format = QStringLiteral("mm/dd/yyyy");
        g_app_type = 28;
        g_default_begin_date = std::nullopt;
        g_messagebox_open = false;
    }
    void TearDown() override
    {
        setServerClockForTesting({});
        g_date_format = std::nullopt;
        g_app_type = std::nullopt;
        g_default_begin_date = std::nullopt;
    }
};

TEST_F(DateRange, ParameterByApplicationType)
{
    struct Case {
        rt::Nullable<qint32> type;
        DateRangeVariant variant;
        const char* parm;
        const char* title;
        qint32 help;
        std::optional<bool> display;
    };
    const Case cases[] = {
        { 28, Plain, "Waste,01/02/2024,01/31/2024,Y", "Waste - Date Range", 180, true },
        { 11, Twin, "Waste,01/02/2024,01/31/2024,N,Y", "Waste - Date Range", 180, false },
        { 19, Plain, "Discrepancy Resolution,a,b,Counted Items,N", "Counted Items", 100, false },
        { 19, Twin, "Discrepancy Resolution,a,b,Counted Items,Y", "Counted Items", 1202, true },
        // Only "Discrepancy Resolution" reads a fifth field.
        { 19, Plain, "Waste,a,b,Wasted Items,Y", "Wasted Items", 40, std::nullopt },
        { 19, Twin, "Waste,a,b,Wasted Items,Y", "Wasted Items", 2, std::nullopt },
        { 19, Twin, "Medication Tracking,a,b,Tracking,Y", "Tracking", 1309, std::nullopt },
        { 19, Plain, "Medication Tracking,a,b,Tracking,Y", "Tracking", 40, std::nullopt },
        { 19, Plain, "discrepancy resolution,a,b,T,Y", "T", 40, std::nullopt },
        { 19, Plain, "Waste,a,b", "", 40, std::nullopt },
        // Flags in another form leave the option hidden; blanks around a field are not part of it.
        { 22, Plain, "Waste,a,b,y", "Waste - Date Range", 472, std::nullopt },
        { 22, Twin, "Waste,a,b,Yes", "Waste - Date Range", 472, std::nullopt },
        { 22, Plain, "Waste,a,b, Y ", "Waste - Date Range", 472, true },
        { std::nullopt, Plain, "Waste,a,b,N", "Waste - Date Range", 472, false },
        { std::nullopt, Twin, "", " - Date Range", 472, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parm);
        const DateRangeOpening o
            = readDateRangeParm(QString::fromUtf8(c.parm), c.type, QStringLiteral("Date Range"), c.variant);
        EXPECT_EQ(o.title, QString::fromUtf8(c.title));
        EXPECT_EQ(o.helpContext, c.help);
        EXPECT_EQ(o.display, c.display);
    }
    const DateRangeOpening o = readDateRangeParm(
        QStringLiteral(" Waste , 01/02/2024 ,01/31/2024 "), 21, QStringLiteral("Date Range"), Plain);
    EXPECT_EQ(o.windowName, "Waste");
    EXPECT_EQ(o.beginText, "01/02/2024");
    EXPECT_EQ(o.endText, "01/31/2024");
    EXPECT_TRUE(readDateRangeParm(std::nullopt, 21, QString(), Plain).beginText.isEmpty());
}

TEST_F(DateRange, OkCheck)
{
    struct Case {
        const char* format;
        const char* begin;
        const char* end;
        DateRangeVariant variant;
        const char* message; // nullptr: accepted
    };
    const Case cases[] = {
        { "mm/dd/yyyy", "01/02/2024", "01/02/2024", Plain, nullptr },
        { "mm/dd/yyyy", " 02/28/2024 ", "02/29/2024  ", Twin, nullptr },
        { "mm/dd/yyyy", "03/09/2024", "03/11/2024", Plain, nullptr }, // across the spring change
        { "mm/dd/yyyy", "13/01/2024", "xx", Plain, "Begin date is not valid." },
        { "mm/dd/yyyy", "", "", Twin, "Begin date is not valid." },
        { "mm/dd/yyyy", "00/00/0000", "01/01/2024", Plain, "Begin date is not valid." },
        { "mm/dd/yyyy", "01/02/2024", "02/30/2024", Plain, "End date is not valid." },
        { "mm/dd/yyyy", "01/02/2024", "  /  /    ", Twin, "End date is not valid." },
        { "mm/dd/yyyy", "01/05/2024", "01/02/2024", Plain, "Begin date is later than end date." },
        { "mm/dd/yyyy", "01/05/2024", "01/02/2024", Twin, "Begin date is later than end date" },
        { "mm/dd/yyyy", "12/31/2024", "01/01/2025", Plain, nullptr },
        // Day first: 05/01 is the fifth of January, after the second.
        { "dd/mm/yyyy", "05/01/2024", "02/01/2024", Plain, "Begin date is later than end date." },
        { "dd/mm/yyyy", "02/01/2024", "05/01/2024", Plain, nullptr },
        { "dd/mm/yyyy", "01/13/2024", "05/01/2024", Plain, "Begin date is not valid." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.begin + "|" + c.end);
        g_date_format = QString::fromUtf8(c.format);
        const DateRangeCheck check
            = checkDateRange(QString::fromUtf8(c.begin), QString::fromUtf8(c.end), c.variant);
        EXPECT_EQ(check.accepted, c.message == nullptr);
        EXPECT_EQ(check.message, c.message ? QString::fromUtf8(c.message) : QString());
        if (check.accepted) {
            EXPECT_EQ(dateRangeAnswer(check, true),
                QString::fromUtf8(c.begin).trimmed() + u',' + QString::fromUtf8(c.end).trimmed() + ",Y");
        }
    }
}

// Opens a dialog by class name with the parameter and lets `user` play it; the dialog's answer.
QString run(const char* className, const QString& parm, const std::function<void(DateRangeWindow*)>& user)
{
    rt::ScriptedResponseWindows script { [&](rt::Window* w) { user(static_cast<DateRangeWindow*>(w)); } };
    rt::Message().StringParm = QStringLiteral("<untouched>");
    rt::OpenWithParm(rt::Factory::createAs<rt::Window>(QString::fromUtf8(className)), parm);
    return rt::Message().StringParm;
}

void press(QObject* window, const char* button)
{
    rt::trigger_event(window->findChild<QObject*>(QString::fromUtf8(button)), "clicked");
}

class BothDialogs : public DateRange, public ::testing::WithParamInterface<const char*> { };
INSTANTIATE_TEST_SUITE_P(Dialogs, BothDialogs, ::testing::Values("wr_date_range", "wr_new_date_range"));

// The opening as the parameter says, the focus in the begin date, and an accepted OK; cb_ok of
// the twin only forwards to its automation button.
TEST_P(BothDialogs, OpensAndAnswers)
{
    QString title;
    qint32 help = 0;
    bool shown = false, ticked = false;
    QString begin, end, focus;
    const QString answer
        = run(GetParam(), QStringLiteral("Waste,01/02/2024,01/31/2024,Y"), [&](DateRangeWindow* w) {
              title = w->Title();
              help = w->il_help_context.value_or(0);
              shown = w->cbx_display->isVisible();
              ticked = w->cbx_display->Checked();
              begin = w->em_begin->Text();
              end = w->em_end->Text();
              if (QWidget* f = w->focusWidget())
                  focus = f->objectName();
              press(w, "cb_ok");
          });
    EXPECT_EQ(title, "Waste - Date Range");
    EXPECT_EQ(help, 180);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ticked);
    EXPECT_EQ(begin, "01/02/2024");
    EXPECT_EQ(end, "01/31/2024");
    EXPECT_EQ(focus, "em_begin");
    EXPECT_EQ(answer, "01/02/2024,01/31/2024,Y");
}

// A refused OK: one box captioned with the title while g_messagebox_open is TRUE, the dialog
// open with its texts; the close box then answers "" as Cancel does.
TEST_P(BothDialogs, RefusalKeepsTheDialogOpen)
{
    rt::ScriptedMessageBoxes boxes;
    bool flagDuringBox = false;
    boxes.whileUp([&](const rt::MessageBoxRequest&) { flagDuringBox = g_messagebox_open; });
    bool open = false;
    QString begin;
    const QString answer
        = run(GetParam(), QStringLiteral("Waste,01/31/2024,01/02/2024,N"), [&](DateRangeWindow* w) {
              press(w, "cb_ok");
              open = !w->isClosed();
              begin = w->em_begin->Text();
          });
    EXPECT_TRUE(open);
    EXPECT_EQ(begin, "01/31/2024");
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].title, "Waste - Date Range");
    EXPECT_TRUE(boxes.asked()[0].text.startsWith("Begin date is later than end date"));
    EXPECT_TRUE(flagDuringBox);
    EXPECT_FALSE(g_messagebox_open);
    EXPECT_EQ(answer, QString());
}

// Defaults writes the application's begin date and the server's date in the workstation's
// format: the server's evening of the spring change stays that date in a zone behind UTC.
TEST_P(BothDialogs, DefaultsThenOk)
{
    g_date_format = QStringLiteral("dd/mm/yyyy");
    g_default_begin_date = QDate(2024, 3, 1);
    setServerClockForTesting([] { return QDateTime(QDate(2024, 3, 10), QTime(23, 30)); });
    const bool twin = QByteArray(GetParam()) == "wr_new_date_range";
    const QString answer = run(GetParam(), QStringLiteral("Waste,,,"), [&](DateRangeWindow* w) {
        press(w, twin ? "olecb_defaults" : "cb_defaults");
        press(w, twin ? "olecb_ok" : "cb_ok");
    });
    EXPECT_EQ(answer, "01/03/2024,10/03/2024,N");
}

TEST_P(BothDialogs, CancelAndCloseBoxAnswerEmpty)
{
    const bool twin = QByteArray(GetParam()) == "wr_new_date_range";
    for (const char* button : { "cb_cancel", twin ? "olecb_cancel" : "cb_cancel", "<close box>" }) {
        SCOPED_TRACE(button);
        bool refused = false, closed = false;
        const QString answer
            = run(GetParam(), QStringLiteral("Waste,01/02/2024,01/31/2024,Y"), [&](DateRangeWindow* w) {
                  if (QByteArray(button) == "<close box>") {
                      w->QWidget::close(); // refused, and ue_cancel posted
                      refused = !w->isClosed();
                      rt::processPostedEvents();
                  } else {
                      refused = true;
                      press(w, button);
                  }
                  closed = w->isClosed();
              });
        EXPECT_TRUE(refused);
        EXPECT_TRUE(closed);
        EXPECT_EQ(answer, QString());
    }
}

// The twin's automation buttons show the captions they were designed with once ue_init has
// moved them, and keep nothing in the second descriptor.
TEST_F(DateRange, TwinMovesItsCaptions)
{
    QStringList captions, contents;
    run("wr_new_date_range", QStringLiteral("Waste"), [&](DateRangeWindow* up) {
        auto* w = static_cast<wr_new_date_range*>(up);
        for (rt::OleCommandButton* b : { w->olecb_ok, w->olecb_cancel, w->olecb_defaults, w->olecb_help }) {
            captions << b->DescriptorText(QStringLiteral("textdescrcaption"));
            contents << b->DescriptorText(QStringLiteral("textdescrct"));
        }
        EXPECT_FALSE(w->cb_ok->isVisible());
        EXPECT_TRUE(w->olecb_ok->isDefault());
    });
    EXPECT_EQ(captions, (QStringList { "OK", "Cancel", "De&faults", "&Help" }));
    EXPECT_EQ(contents, (QStringList { "", "", "", "" }));
}

} // namespace
