// The report-criteria dialog: its parameter, OK's check (counts that do not fit 16 bits are
// refused, never wrapped), the "Currently ..." lines counted back from a fixed server clock in a
// zone with daylight saving, and the window driven offscreen over the facility's criterion read
// from the database (SQLite, and PostgreSQL while the throwaway cluster runs).
#include "sorvane/ReportCriteria_p.h"
#include "sorvane/ServerClock_p.h"
#include "sorvane/wr_rptcrit.h"

#include "ancestor/u_cb.h"
#include "ancestor/u_rb.h"
#include "ancestor/u_sle.h"
#include "util/globals.h"
#include "util/tests/ErrorWindowStandIn.h"
#include "util/tests/UtilTestFixture.h"

#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QTest>

#include <functional>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using Focus = ReportCriteriaOk::Focus;

// Monday 11 March 2024, 08:30 in New York: the clocks went forward at 02:00 the day before.
QDateTime serverNow()
{
    return QDateTime(QDate(2024, 3, 11), QTime(8, 30, 0));
}

class FixedServerClock {
public:
    FixedServerClock()
    {
        g_date_format = QStringLiteral("mm/dd/yyyy");
        setServerClockForTesting([this] {
            ++m_reads;
            return serverNow();
        });
    }
    ~FixedServerClock() { setServerClockForTesting({}); }
    int reads() const { return m_reads; }

private:
    int m_reads = 0;
};

TEST(ReportCriteriaParm, Fields)
{
    struct Case {
        rt::Nullable<QString> parm;
        const char* name;
        const char* days;
        const char* hours;
        bool facility;
    };
    const Case cases[] = {
        { QStringLiteral("Usage"), "Usage", "", "", false },
        { QString(), "", "", "", false },
        { std::nullopt, "", "", "", false },
        { QStringLiteral("Usage; 2 ;3; F "), "Usage", "2", "3", true },
        { QStringLiteral("Usage;2;3;f"), "Usage", "2", "3", false },
        { QStringLiteral("Usage;2;3;F;L;junk"), "Usage", "2", "3", true },
        { QStringLiteral("Usage;abc;;L"), "Usage", "abc", "", false },
    };
    for (const Case& c : cases) {
        const ReportCriteriaParm p = readReportCriteriaParm(c.parm);
        EXPECT_EQ(p.windowName, QString::fromUtf8(c.name));
        EXPECT_EQ(p.daysText, QString::fromUtf8(c.days));
        EXPECT_EQ(p.hoursText, QString::fromUtf8(c.hours));
        EXPECT_EQ(p.facility, c.facility) << c.parm.value_or(QStringLiteral("<null>")).toStdString();
    }
}

TEST(ReportCriteriaOkCheck, Table)
{
    struct Case {
        const char* days;
        const char* hours;
        bool facility;
        const char* answer; // nullptr: refused with `message`
        const char* message;
        Focus focus;
        bool daysFilled, hoursFilled;
    };
    const Case cases[] = {
        { "", "", false, nullptr, "Both days and hours cannot be zero.", Focus::Days, true, true },
        { "", "", true, "0;0;F", nullptr, Focus::None, true, true },
        { "abc", "x", false, nullptr, "Value must be a number.", Focus::Days, false, false },
        { "2", "x", false, nullptr, "Value must be a number.", Focus::Hours, false, false },
        { "1.5", "", false, nullptr, "Value cannot be a decimal.", Focus::Days, false, true },
        { "1e2", "", false, nullptr, "Value is invalid.", Focus::Days, false, true },
        { "-1", "", false, nullptr, "Value cannot be less than 0.", Focus::Days, false, true },
        { "0", "30", false, "1;6;L", nullptr, Focus::None, false, false },
        { " 007 ", "", false, "7;0;L", nullptr, Focus::None, false, true },
        { "2", "48", false, "4;0;L", nullptr, Focus::None, false, false },
        { "abc", "", true, ";;F", nullptr, Focus::None, false, true },
        { "3", "25", true, "4;1;F", nullptr, Focus::None, false, false },
        // Counts beyond 16 bits are refused instead of coming back wrapped.
        { "40000", "0", false, nullptr, "Value cannot exceed 32767.", Focus::Days, false, false },
        { "1", "40000", false, nullptr, "Value cannot exceed 32767.", Focus::Hours, false, false },
        { "32767", "23", false, "32767;23;L", nullptr, Focus::None, false, false },
        { "32767", "24", false, nullptr, "Value cannot exceed 32767.", Focus::Days, false, false },
        { "32767", "48", true, ";;F", nullptr, Focus::None, false, false },
        { "40000", "", true, ";;F", nullptr, Focus::None, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.days) + "|" + c.hours + (c.facility ? " F" : " L"));
        const ReportCriteriaOk ok
            = checkReportCriteria(QString::fromUtf8(c.days), QString::fromUtf8(c.hours), c.facility);
        EXPECT_EQ(ok.accepted, c.answer != nullptr);
        if (c.answer)
            EXPECT_EQ(ok.answer, QString::fromUtf8(c.answer));
        else
            EXPECT_EQ(ok.message, QString::fromUtf8(c.message));
        EXPECT_EQ(ok.focus, c.focus);
        EXPECT_EQ(ok.daysFilled, c.daysFilled);
        EXPECT_EQ(ok.hoursFilled, c.hoursFilled);
    }
}

// The local line while typing, counted back from the server's 08:30 on the Monday after the
// spring change: 30 hours back is 02:30 on the Sunday, a time the zone's clocks skipped, which
// the line shows as the server's wall clock would have read.
TEST(ReportCriteriaLines, TypedLocalLine)
{
    const FixedServerClock clock;
    struct Case {
        const char* days;
        const char* hours;
        const char* line;
    };
    const Case cases[] = {
        { "0", "30", "Currently 03/10/2024 2:30 AM" },
        { "2", "", "Currently 03/09/2024 8:30 AM" },
        { "12", "13", "Currently 02/27/2024 7:30 PM" },
        { " 1 ", " 4 ", "Currently 03/10/2024 4:30 AM" },
        { "-1", "3", "Currently 03/11/2024 5:30 AM" }, // a negative count moves nothing
        { "-2", "", " " },
        { "0", "0", " " },
        { "", "", " " },
        { "abc", "1", " " },
        { "1", "1.5", " " },
        { "1e2", "", " " },
        { "40000", "", " " },
        { "32767", "48", " " },
        { "32766", "24", "Currently 06/25/1934 8:30 AM" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(typedLocalExampleLine(QString::fromUtf8(c.days), QString::fromUtf8(c.hours)),
            QString::fromUtf8(c.line))
            << c.days << "|" << c.hours;
    EXPECT_EQ(facilityExampleLine(qint64(7)), QStringLiteral("Currently 03/04/2024 12:00 AM"));
    EXPECT_EQ(facilityExampleLine(qint64(0)), QStringLiteral("Currently 03/11/2024 12:00 AM"));
    EXPECT_EQ(facilityExampleLine(std::nullopt), std::nullopt);
    EXPECT_EQ(facilityExampleLine(qint64(70000)), std::nullopt);
}

class ReportCriteriaWindow : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ErrorWindowStandIn::install();
        m_clock.emplace();
    }
    void TearDown() override
    {
        m_clock.reset();
        ErrorWindowStandIn::uninstall();
        UtilTest::TearDown();
    }

    // Opens the dialog with the parameter and lets `user` play it; the dialog's answer.
    static QString run(const QString& parm, const std::function<void(wr_rptcrit*)>& user)
    {
        rt::ScriptedResponseWindows script { [&](rt::Window* w) { user(static_cast<wr_rptcrit*>(w)); } };
        rt::Message().StringParm = QStringLiteral("<untouched>");
        rt::OpenWithParm(rt::Factory::createAs<rt::Window>(QStringLiteral("wr_rptcrit")), parm);
        return rt::Message().StringParm;
    }

    std::optional<FixedServerClock> m_clock;
};
SQLTEST_BACKENDS(ReportCriteriaWindow);

// The opening with the facility's 7 days of the demonstration data, then the user types in the
// days: the local criteria are selected and their line follows; OK answers the normalised counts.
TEST_P(ReportCriteriaWindow, OpensTypesAndAnswers)
{
    QString title, facilityDays, facilityLine, localLine, focus, microhelp, typedLine, hoursAfter;
    bool facilitySelected = false, localAfterTyping = false;
    qint32 help = 0;
    const QString answer = run(QStringLiteral("Usage;2;;F"), [&](wr_rptcrit* w) {
        title = w->Title();
        help = w->il_help_context.value_or(0);
        facilityDays = w->sle_report_criteria->text();
        facilityLine = w->sle_example1->text();
        localLine = w->sle_example2->text();
        facilitySelected = w->rb_facility->Checked() && !w->rb_local->Checked();
        if (QWidget* f = w->focusWidget())
            focus = f->objectName();
        microhelp = w->sle_days->is_microhelp;
        w->sle_days->setFocus();
        w->sle_days->end(false);
        QTest::keyClicks(w->sle_days, QStringLiteral("4"));
        QTest::keyClicks(w->sle_hours, QStringLiteral("30"));
        rt::processPostedEvents();
        localAfterTyping = w->rb_local->Checked() && !w->rb_facility->Checked();
        typedLine = w->sle_example2->text();
        rt::trigger_event(w->cb_ok, "clicked");
    });
    EXPECT_EQ(title, "Usage - Report Criteria");
    EXPECT_EQ(help, 1300);
    EXPECT_EQ(facilityDays, "7");
    EXPECT_EQ(facilityLine, "Currently 03/04/2024 12:00 AM");
    EXPECT_EQ(localLine, "Currently 03/09/2024 8:30 AM");
    EXPECT_TRUE(facilitySelected);
    EXPECT_EQ(focus, "gb_1");
    EXPECT_EQ(microhelp, "Number of days for the local report criteria");
    EXPECT_TRUE(localAfterTyping);
    EXPECT_EQ(typedLine, "Currently 02/15/2024 2:30 AM"); // 24 days and 30 hours back
    EXPECT_EQ(answer, "25;6;L");
}

// What the facility's criterion shows when its value is null, when there is no facility row,
// and when the query fails (reported with the dialog's title as its source, then shown as 0).
TEST_P(ReportCriteriaWindow, FacilityOutcomes)
{
    struct Case {
        const char* what;
        const char* statement;
        const char* days;
        const char* line;
        bool reported;
    };
    const Case cases[] = {
        { "null", "UPDATE multifacility SET rptcritdays = NULL", "", "", false },
        { "no row", "UPDATE multifacility SET defaultfacility = 'N'", "0", "Currently 03/11/2024 12:00 AM",
            false },
        { "failure", "DROP VIEW facility", "0", "Currently 03/11/2024 12:00 AM", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sqlca.execute(QString::fromUtf8(c.statement))) << sqlca.SQLErrText.toStdString();
        ErrorWindowStandIn::opened.clear();
        const long before = count();
        QString days, line;
        const QString answer = run(QStringLiteral("Usage;;;F"), [&](wr_rptcrit* w) {
            days = w->sle_report_criteria->text();
            line = w->sle_example1->text();
            rt::trigger_event(w->cb_cancel, "clicked");
        });
        EXPECT_EQ(answer, QString());
        EXPECT_EQ(days, QString::fromUtf8(c.days));
        EXPECT_EQ(line, QString::fromUtf8(c.line));
        ASSERT_EQ(ErrorWindowStandIn::opened.size(), c.reported ? 1u : 0u);
        EXPECT_EQ(count(), before + (c.reported ? 1 : 0));
        if (c.reported) {
            EXPECT_EQ(ErrorWindowStandIn::opened[0].app_message, "Error selecting from Facility table.");
            EXPECT_EQ(ErrorWindowStandIn::opened[0].script_name, "Usage - Report Criteria");
            const QStringList row = rows(QStringLiteral("systemparm, subsystemparm, errorcodeparm")).back();
            EXPECT_EQ(row[0], "Usage - Report Criteria");
            EXPECT_EQ(row[1], "SQL Error");
            EXPECT_TRUE(row[2].startsWith("Error selecting from Facility table. (")) << row[2].toStdString();
        }
        ASSERT_TRUE(sqlca.rollback());
    }
}

// A refused OK of the local criteria: the empty edits now show "0", the reason in a box captioned
// with the title, the focus in the days, the dialog open; the close box then answers "".
TEST_P(ReportCriteriaWindow, RefusedOkAndCloseBox)
{
    rt::ScriptedMessageBoxes boxes;
    QString days, hours, focus;
    bool open = false, closedByCloseBox = false;
    const QString answer = run(QStringLiteral("Usage"), [&](wr_rptcrit* w) {
        rt::trigger_event(w->cb_ok, "clicked");
        days = w->sle_days->text();
        hours = w->sle_hours->text();
        if (QWidget* f = w->focusWidget())
            focus = f->objectName();
        open = !w->isClosed();
        w->QWidget::close();
        rt::processPostedEvents();
        closedByCloseBox = w->isClosed();
    });
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].text, "Both days and hours cannot be zero.");
    EXPECT_EQ(boxes.asked()[0].title, "Usage - Report Criteria");
    EXPECT_EQ(days, "0");
    EXPECT_EQ(hours, "0");
    EXPECT_EQ(focus, "sle_days");
    EXPECT_TRUE(open);
    EXPECT_TRUE(closedByCloseBox);
    EXPECT_EQ(answer, QString());
}

} // namespace
