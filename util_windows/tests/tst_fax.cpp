// Faxing a grid, the fax set-up window and the fax recipients window, offscreen, on a temporary
// registry, a temporary spool folder of the fax manager and a default printer set by the test.
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"
#include "util/tests/TempRegistryTest.h"
#include "util_windows/f_fax_dw.h"
#include "util_windows/wr_fax_setup.h"
#include "util_windows/wr_recipients.h"

#include "ancestor/u_dw.h"

#include "platform/core/Value.h"
#include "platform/fax/FaxManager.h"
#include "platform/grid/Definition.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/MessageBox.h"
#include "platform/registry/RegistryFunctions.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/DefaultPrinter.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

// Google Test looks up a PrintTo overload to show a value in a failure message, so QString
// comparisons in these tests print as the quoted text instead of raw bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The title passed to every f_fax_dw call; each message box it raises must carry this title, as
// the first table test checks.
const QString kTitle = QStringLiteral("Dispense Report");
// The driver stored for most tests. The first table test shows that a default printer matching it
// with different letter case still counts as this driver.
const QString kDriver = QStringLiteral("FaxPrinter,Fax Driver,FAX1:");

// Each test gets a temporary registry, its own spool folder named to the fax manager through the
// environment, a default printer read from m_defaultPrinter, and a one-row grid to fax.
class Fax : public TempRegistryTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the temporary registry exists before anything below
        // writes to it.
        TempRegistryTest::SetUp();
        g_sql_errors_off = true; // no database here: the log's error rows go nowhere, quietly
        // The spool folder must exist before its path goes into QUORVANTA_FAX_SPOOL; a test that
        // changes the variable does so after this.
        ASSERT_TRUE(m_spool.isValid());
        qputenv("QUORVANTA_FAX_SPOOL", QFile::encodeName(m_spool.path()));
        // The lambda reads m_defaultPrinter on each call, so a test can change the default printer
        // between cases. TearDown clears the source before the fixture goes away.
        rt::setDefaultPrinterDeviceSource([this] { return m_defaultPrinter; });
        // The definition registry outlives the fixture, so the grid definition is added only the
        // first time and later set-ups find it.
        if (!grid::DefinitionRegistry::find(QStringLiteral("d_fax_test")))
            grid::DefinitionRegistry::add(grid::Definition::parse(R"json({ "name": "d_fax_test", "objects": [
                { "type": "column", "name": "item", "coltype": "char(20)", "properties": { "width": "120" } } ] })json"));
        // The grid has no parent. The fixture owns it and deletes it in TearDown.
        m_grid = new u_dw(nullptr, QStringLiteral("dw_report"));
        m_grid->setDataObject(QStringLiteral("d_fax_test"));
        // One row holding "Gauze" is set on the row number InsertRow returns, so a printed job has
        // content.
        m_grid->SetItem(m_grid->engine().InsertRow(0), QStringLiteral("item"),
            rt::Value::fromString(QStringLiteral("Gauze")));
    }
    void TearDown() override
    {
        // The grid goes first, then the process-wide hooks are reset, and the registry base is
        // torn down last, reversing SetUp.
        delete m_grid;
        rt::setDefaultPrinterDeviceSource({});
        // The recipient hook in ARefusedRecipientStopsTheJob captures a local counter by
        // reference, so it must not outlive that test.
        fax::setSetRemoteHook({});
        TempRegistryTest::TearDown();
    }
    // Writes a string value under the "fax" key, the key where f_fax_dw and both windows keep
    // their settings.
    static void set(const QString& name, const QString& value)
    {
        f_set_registry_setting(QStringLiteral("fax"), name, QString(), value, 0);
    }
    static QString get(const QString& name)
    {
        // An absent value reads "<missing>", while one that is stored but empty reads as an empty
        // string; the set-up window tests rely on telling the two apart.
        QString text;
        qint16 number = 0;
        return f_get_registry_setting(QStringLiteral("fax"), name, QString(), text, number) == 1
            ? text
            : QStringLiteral("<missing>");
    }
    // The commands of each complete job in the spool folder, one job a string.
    QStringList jobs() const
    {
        // Each directory named "*.job" is one complete job. It must hold a fax.pdf whose first
        // four bytes are "%PDF" and a recipients file whose text is returned.
        QStringList out;
        const QDir spool(m_spool.path());
        for (const QString& job : spool.entryList({ QStringLiteral("*.job") }, QDir::Dirs)) {
            QFile pdf(spool.filePath(job + QStringLiteral("/fax.pdf")));
            QFile recipients(spool.filePath(job + QStringLiteral("/recipients")));
            EXPECT_TRUE(pdf.open(QIODevice::ReadOnly) && pdf.read(4) == "%PDF")
                << "the job holds the printed pages";
            EXPECT_TRUE(recipients.open(QIODevice::ReadOnly));
            out << QString::fromUtf8(recipients.readAll());
        }
        return out;
    }
    // Unlike jobs(), this counts every subdirectory, whatever its name, so a withdrawn job that
    // left a partial folder behind is still caught.
    int leftovers() const
    {
        return int(QDir(m_spool.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
    }

    // QTemporaryDir removes the folder and every job in it when the fixture is destroyed.
    QTemporaryDir m_spool;
    // nullopt stands for a workstation without a default printer.
    std::optional<QString> m_defaultPrinter;
    u_dw* m_grid = nullptr;
};

// Whether f_fax_dw treats the print as a fax. Result 1 spools a job, 0 means not a fax and spools
// nothing, -1 is a failure that shows a box only when report is true.
TEST_F(Fax, WhetherTheJobIsAFax)
{
    // One row of the table: the stored driver (null is stored as an empty string), the stored
    // whenprinting value, the default printer, the force and report arguments, and the expected
    // result and box text.
    struct Case {
        const char* driver;
        const char* whenPrinting; // nullptr: missing
        const char* defaultPrinter; // nullptr: none
        bool force;
        bool report;
        qint16 result;
        const char* message;
    };
    // Traced cases: no driver and "fax" fails with the set-up message; " FAX  " with a driver and
    // no default printer gives 1, so the value is trimmed and read without case. "default" gives 1
    // only when the default printer equals the driver. force gives 1 with a driver and 0 without
    // one, with no box either way.
    const Case cases[] = {
        { nullptr, nullptr, nullptr, false, true, 0, nullptr },
        { nullptr, "fax", nullptr, false, true, -1,
            "Cannot fax the report. A fax driver must be defined via Fax Setup." },
        { nullptr, "fax", nullptr, false, false, -1, nullptr },
        { nullptr, "default", nullptr, true, true, 0, nullptr },
        { "FaxPrinter,Fax Driver,FAX1:", "default", "Laser,PCL,LPT1:", false, true, 0, nullptr },
        { "FaxPrinter,Fax Driver,FAX1:", nullptr, "Laser,PCL,LPT1:", false, true, 0, nullptr },
        { "FaxPrinter,Fax Driver,FAX1:", " FAX  ", nullptr, false, true, 1, nullptr },
        { "FaxPrinter,Fax Driver,FAX1:", "default", "faxprinter,FAX DRIVER,fax1:", false, true, 1, nullptr },
        { "FaxPrinter,Fax Driver,FAX1:", "default", nullptr, true, true, 1, nullptr },
    };
    set(QStringLiteral("recipients"), QStringLiteral("1"));
    set(QStringLiteral("recipdata1"), QStringLiteral("Dive Rova;555-0100;ACME;Monthly report;;"));
    // The one recipient is stored once before the loop; each case rewrites only the driver,
    // whenprinting and the default printer.
    for (const Case& c : cases) {
        // Labels any failure with the case's driver presence and whenprinting value.
        SCOPED_TRACE(std::string(c.driver ? "driver " : "no driver ")
            + (c.whenPrinting ? c.whenPrinting : "<missing>"));
        set(QStringLiteral("driver"), QString::fromUtf8(c.driver ? c.driver : ""));
        // whenprinting is deleted first so a value from the previous case cannot leak into a case
        // that wants it missing.
        registry::RegistryDelete(g_registry_root + QStringLiteral("\\fax"), QStringLiteral("whenprinting"));
        if (c.whenPrinting)
            set(QStringLiteral("whenprinting"), QString::fromUtf8(c.whenPrinting));
        m_defaultPrinter
            = c.defaultPrinter ? std::optional(QString::fromUtf8(c.defaultPrinter)) : std::nullopt;
        // Jobs pile up in the same spool folder across cases, so only the difference from this
        // count belongs to the case.
        const int before = int(jobs().size());
        // The recorder is created anew in each iteration, so each case sees only its own boxes.
        rt::ScriptedMessageBoxes boxes;
        EXPECT_EQ(f_fax_dw(m_grid, c.force, c.report, kTitle), c.result);
        EXPECT_EQ(int(jobs().size()) - before, c.result == 1 ? 1 : 0);
        // ASSERT here stops the test before first() is read from an empty list.
        ASSERT_EQ(boxes.asked().size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(boxes.asked().first().title, kTitle);
            EXPECT_EQ(boxes.asked().first().text, QString::fromUtf8(c.message));
        }
    }
}

// Recipients become one Recipient(phone, time, date, name, company, subject) line each. Stored
// records have five fields: name, phone, company, subject, schedule. "06/01/2024 14:30" splits
// into time then date; "tomorrow" leaves both empty. The record with no phone is left out, and
// recipdata3 is read although recipdata2 is absent.
TEST_F(Fax, RecipientsGoToTheFaxManagerAsCommands)
{
    set(QStringLiteral("driver"), kDriver);
    set(QStringLiteral("whenprinting"), QStringLiteral("fax"));
    set(QStringLiteral("recipients"), QStringLiteral("3"));
    set(QStringLiteral("recipdata1"),
        QStringLiteral("Dive Rova;555-0100;ACME;Monthly report;06/01/2024 14:30;No Phone;;X;Y;;"));
    set(QStringLiteral("recipdata3"),
        QStringLiteral("Pat Lane;617-555-0142;Riverside Clinic;Orders;tomorrow;"));
    // No box is expected: all settings are present and at least one recipient has a phone.
    rt::ScriptedMessageBoxes boxes;
    EXPECT_EQ(f_fax_dw(m_grid, false, true, kTitle), 1);
    EXPECT_TRUE(boxes.asked().isEmpty());
    ASSERT_EQ(jobs().size(), 1);
    EXPECT_EQ(jobs().first(),
        QStringLiteral(
            "Recipient(\"555-0100\",\"14:30\",\"06/01/2024\",\"Dive Rova\",\"ACME\",\"Monthly report\")\n"
            "Recipient(\"617-555-0142\",\"\",\"\",\"Pat Lane\",\"Riverside Clinic\",\"Orders\")\n"));
    EXPECT_EQ(m_defaultPrinter, std::nullopt) << "the default printer is only read";
}

// Each argument of the command is set in double quotes, so the first record's name, which holds
// quotes, is dropped with a log line. Pat Lane after it is still sent.
TEST_F(Fax, StoredEntriesTheCommandCannotCarryAreDroppedWithALogLine)
{
    set(QStringLiteral("driver"), kDriver);
    set(QStringLiteral("whenprinting"), QStringLiteral("fax"));
    set(QStringLiteral("recipients"), QStringLiteral("2"));
    set(QStringLiteral("recipdata1"),
        QStringLiteral("Evil\",\"1\",\"\",\"x;555-0199;;;;Pat Lane;555-0100;Clinic;Orders;;"));
    EXPECT_EQ(f_fax_dw(m_grid, false, true, kTitle), 1);
    ASSERT_EQ(jobs().size(), 1);
    EXPECT_EQ(jobs().first(),
        QStringLiteral("Recipient(\"555-0100\",\"\",\"\",\"Pat Lane\",\"Clinic\",\"Orders\")\n"));
    EXPECT_TRUE(textLog().contains(QStringLiteral("its name holds a double quote or a control character")))
        << textLog().toStdString();
}

// Both records lack a phone; the second one's phone is a lone space, and it counts as missing too.
// The job fails and leaves no folder in the spool.
TEST_F(Fax, NoRecipientWithAPhoneIsAFailureAndNothingIsFaxed)
{
    set(QStringLiteral("driver"), kDriver);
    set(QStringLiteral("whenprinting"), QStringLiteral("fax"));
    set(QStringLiteral("recipients"), QStringLiteral("2"));
    set(QStringLiteral("recipdata1"), QStringLiteral("A;;;;;B; ;;;;"));
    rt::ScriptedMessageBoxes boxes;
    EXPECT_EQ(f_fax_dw(m_grid, false, true, kTitle), -1);
    EXPECT_EQ(leftovers(), 0);
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked().first().text,
        QStringLiteral("Cannot fax the report. Fax recipients must be defined via Fax Setup."));
    // A count of zero or a count that is not a number fails the same way. With report false no box
    // is expected.
    for (const char* count : { "0", "abc" }) {
        set(QStringLiteral("recipients"), QString::fromLatin1(count));
        EXPECT_EQ(f_fax_dw(m_grid, false, false, kTitle), -1);
    }
}

TEST_F(Fax, ARefusedRecipientStopsTheJob)
{
    set(QStringLiteral("driver"), kDriver);
    set(QStringLiteral("whenprinting"), QStringLiteral("fax"));
    set(QStringLiteral("recipients"), QStringLiteral("3"));
    set(QStringLiteral("recipdata1"), QStringLiteral("A;555-0101;;;;B;555-0102;;;;C;555-0103;;;;"));
    // The hook sees each recipient's two strings. It refuses the third with -2 and lets the others
    // through by returning nullopt.
    int calls = 0;
    fax::setSetRemoteHook([&calls](const QString&, const QString&) -> std::optional<qint32> {
        return ++calls == 3 ? std::optional<qint32>(-2) : std::nullopt;
    });
    rt::ScriptedMessageBoxes boxes;
    EXPECT_EQ(f_fax_dw(m_grid, false, true, kTitle), -1);
    // Three calls prove that each recipient reached the hook until the refusal, and the expected
    // -1 shows the refusal ended the job.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(leftovers(), 0) << "the job is withdrawn: nothing printed, nothing sent";
    ASSERT_EQ(boxes.asked().size(), 1);
    // The refusal's code appears in the box text and, below, in the text log.
    EXPECT_EQ(boxes.asked().first().text,
        QStringLiteral("Fax Error (#-2. Unable to set a recipient for WinFax Pro."));
    EXPECT_TRUE(
        textLog().contains(QStringLiteral("Fax Error (#-2. Unable to set a recipient for WinFax Pro.")));
}

TEST_F(Fax, ChannelThatCannotOpen)
{
    set(QStringLiteral("driver"), kDriver);
    set(QStringLiteral("whenprinting"), QStringLiteral("fax"));
    set(QStringLiteral("recipients"), QStringLiteral("1"));
    set(QStringLiteral("recipdata1"), QStringLiteral("A;555-0101;;;;"));
    // A plain file inside the spool folder. The spool path is then set to a path beneath it, so
    // the channel's folder cannot be made.
    QFile blocker(m_spool.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    qputenv("QUORVANTA_FAX_SPOOL", QFile::encodeName(blocker.fileName() + QStringLiteral("/spool")));
    {
        rt::ScriptedMessageBoxes boxes;
        // With report false the failure is silent: no box and no log line.
        EXPECT_EQ(f_fax_dw(m_grid, false, false, kTitle), -1);
        EXPECT_TRUE(boxes.asked().isEmpty());
        EXPECT_FALSE(textLog().contains(QStringLiteral("Unable to open a channel")));
    }
    rt::ScriptedMessageBoxes boxes;
    EXPECT_EQ(f_fax_dw(m_grid, false, true, kTitle), -1);
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(
        boxes.asked().first().text, QStringLiteral("Fax Error. Unable to open a channel to WinFax Pro."));
    EXPECT_TRUE(textLog().contains(QStringLiteral("Fax Error. Unable to open a channel to WinFax Pro.")));
}

// --- the fax set-up window -------------------------------------------------------------------

class FaxSetup : public Fax {
protected:
    // Opens the window, plays it, and answers the boxes from `answers`; the boxes asked.
    QList<rt::MessageBoxRequest> play(
        const std::function<void(wr_fax_setup*)>& user, std::initializer_list<int> answers = {})
    {
        // Boxes are answered from `answers` in order. The recorder lives until the window has
        // closed, so it holds every box of the session.
        rt::ScriptedMessageBoxes boxes(answers);
        // The scripted user gets the set-up window as soon as it opens.
        rt::ScriptedResponseWindows script { [&](rt::Window* up) { user(static_cast<wr_fax_setup*>(up)); } };
        rt::Open(rt::Factory::createAs<rt::Window>(QStringLiteral("wr_fax_setup")));
        return boxes.asked();
    }
};

// How the stored whenprinting value picks a radio button, and what OK writes back. Any letter case
// of "fax" checks Always fax and writes "fax". Anything else, " fax" with its space included,
// checks Default printer and writes "default".
TEST_F(FaxSetup, PrintDefaultSelectionAndWhatOkWrites)
{
    struct Case {
        const char* stored; // nullptr: missing
        bool alwaysFax;
        const char* after;
    };
    const Case cases[] = {
        { "fax", true, "fax" },
        { "FAX", true, "fax" },
        { "Fax", true, "fax" },
        { "default", false, "default" },
        { "DEFAULT", false, "default" },
        // A missing or unknown value is read as "default" by faxing: confirming must keep that.
        { nullptr, false, "default" },
        { "", false, "default" },
        { " fax", false, "default" },
    };
    set(QStringLiteral("driver"), kDriver);
    set(QStringLiteral("recipients"), QStringLiteral("2"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "<missing>");
        // Deleting the value first lets the null case find it missing.
        registry::RegistryDelete(g_registry_root + QStringLiteral("\\fax"), QStringLiteral("whenprinting"));
        if (c.stored)
            set(QStringLiteral("whenprinting"), QString::fromUtf8(c.stored));
        bool alwaysFax = false, defaultPrinter = false;
        const auto asked = play([&](wr_fax_setup* w) {
            alwaysFax = w->rb_always_fax->Checked();
            defaultPrinter = w->rb_default_printer->Checked();
            rt::trigger_event(w->cb_ok, "clicked");
        });
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(alwaysFax, c.alwaysFax);
        EXPECT_EQ(defaultPrinter, !c.alwaysFax);
        // OK writes the lowercase value, so "FAX" comes back as "fax".
        EXPECT_EQ(get(QStringLiteral("whenprinting")), QString::fromUtf8(c.after));
        // The driver passes through OK unchanged.
        EXPECT_EQ(get(QStringLiteral("driver")), kDriver);
    }
}

TEST_F(FaxSetup, QuestionsOnOkAndEveryOtherWayOut)
{
    // Empty driver and no recipients: only the driver question; No keeps the window, writes nothing.
    set(QStringLiteral("driver"), kDriver);
    // Set inside the scripted user, after the close box, while the window still exists.
    bool stillOpen = false;
    auto asked = play(
        [&](wr_fax_setup* w) {
            // A field of spaces counts as no driver.
            w->sle_fax->setText(QStringLiteral("   "));
            w->close(); // the close box runs OK's checks
            // The first answer, 2 (No), keeps the window open, and nothing is written yet.
            stillOpen = !w->isClosed();
            // Always fax is checked before the time-out, so the write after Yes shows that the
            // radio state is saved too.
            w->rb_always_fax->SetChecked(true);
            rt::trigger_event(w, "ue_cancel"); // the idle time-out: Yes this time
        },
        { 2, 1 });
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.first().text,
        QStringLiteral(
            "No fax driver has been specified. Without a driver, reports cannot be faxed.\r\nClose anyway?"));
    // No is the question's default button.
    EXPECT_EQ(asked.first().defaultButton, 2);
    EXPECT_EQ(get(QStringLiteral("driver")), QString()) << "after Yes the blank field is stored trimmed";
    EXPECT_EQ(get(QStringLiteral("whenprinting")), QStringLiteral("fax"));

    // A zero, empty or non-numeric count all count as no recipients.
    for (const char* count : { "0", "", "abc" }) {
        set(QStringLiteral("recipients"), QString::fromLatin1(count));
        asked = play(
            [](wr_fax_setup* w) {
                w->sle_fax->setText(QStringLiteral("Other,Driver,COM2:"));
                rt::trigger_event(w->cb_ok, "clicked");
            },
            { 2 });
        // Only the first box is checked; the message depends on the count alone.
        ASSERT_GE(asked.size(), 1) << count; // the close after No asks again
        EXPECT_EQ(asked.first().text,
            QStringLiteral("No fax recipients are defined. Without recipients, reports cannot be "
                           "faxed.\r\nClose anyway?"));
        // The driver written empty in the first part stays empty, because No keeps the new field
        // text out of the registry.
        EXPECT_EQ(get(QStringLiteral("driver")), QString()) << "No writes nothing";
    }
}

// pb_set_fax_driver offers the default printer as the driver. With none, or only a blank one, it
// only informs. When the printer equals the stored driver it says so even though the field holds
// "edited". Otherwise it asks, and only Yes (1) puts the device into the field.
TEST_F(FaxSetup, TakingTheDefaultPrinter)
{
    set(QStringLiteral("driver"), kDriver);
    set(QStringLiteral("recipients"), QStringLiteral("1"));
    struct Case {
        const char* device;
        int answer;
        const char* message;
        const char* field;
    };
    const Case cases[] = {
        { nullptr, 1, "There is no default printer defined for Windows.", "edited" },
        { "  ", 1, "There is no default printer defined for Windows.", "edited" },
        { "FaxPrinter,Fax Driver,FAX1:", 1, "The default printer is already set as the fax driver.",
            "edited" },
        { "Laser,PCL 6,LPT1:", 2, "Are you sure '\u2068Laser,PCL 6,LPT1:\u2069' is the fax driver?",
            "edited" },
        { "Laser,PCL 6,LPT1:", 1, "Are you sure '\u2068Laser,PCL 6,LPT1:\u2069' is the fax driver?",
            "Laser,PCL 6,LPT1:" },
    };
    for (const Case& c : cases) {
        m_defaultPrinter = c.device ? std::optional(QString::fromUtf8(c.device)) : std::nullopt;
        QString field;
        const auto asked = play(
            [&](wr_fax_setup* w) {
                w->sle_fax->setText(QStringLiteral("edited"));
                rt::trigger_event(w->pb_set_fax_driver, "clicked");
                // The field is read right after the button's box, before the field is reset.
                field = w->sle_fax->text();
                // OK then meets a filled field, so it does not ask the driver question.
                w->sle_fax->setText(kDriver);
                rt::trigger_event(w->cb_ok, "clicked");
            },
            { c.answer });
        ASSERT_GE(asked.size(), 1);
        EXPECT_EQ(asked.first().text, QString::fromUtf8(c.message));
        EXPECT_EQ(field, QString::fromUtf8(c.field));
    }
}

// Two responders in opening order: the first plays the set-up window, the second plays the
// recipients window that cb_recipients opens.
TEST_F(FaxSetup, RecipientsWindowUpdatesTheCount)
{
    set(QStringLiteral("driver"), kDriver);
    QString before, after;
    rt::ScriptedMessageBoxes boxes;
    rt::ScriptedResponseWindows script {
        [&](rt::Window* up) {
            auto* w = static_cast<wr_fax_setup*>(up);
            // No count is stored yet, so the count field starts empty.
            before = w->sle_recipients->text();
            rt::trigger_event(w->cb_recipients, "clicked");
            after = w->sle_recipients->text();
            rt::trigger_event(w->cb_ok, "clicked");
        },
        [](rt::Window* up) {
            auto* r = static_cast<wr_recipients*>(up);
            // The recipients window starts an empty list with one new row, so row 1 exists to
            // edit.
            r->dw_1->SetItem(1, QStringLiteral("name"), rt::Value::fromString(QStringLiteral("Pat Lane")));
            // Seven digits are entered; they are stored as "555-0100", as the check on recipdata1
            // shows.
            r->dw_1->SetItem(1, QStringLiteral("phone"), rt::Value::fromString(QStringLiteral("5550100")));
            rt::trigger_event(r->cb_ok, "clicked");
        },
    };
    rt::Open(rt::Factory::createAs<rt::Window>(QStringLiteral("wr_fax_setup")));
    EXPECT_EQ(before, QString());
    EXPECT_EQ(after, QStringLiteral("1"));
    EXPECT_EQ(get(QStringLiteral("recipdata1")), QStringLiteral("Pat Lane;555-0100;;;;"));
    EXPECT_TRUE(boxes.asked().isEmpty());
}

// --- the fax recipients window ---------------------------------------------------------------

class Recipients : public Fax {
protected:
    // Same as FaxSetup::play, for the recipients window.
    QList<rt::MessageBoxRequest> play(
        const std::function<void(wr_recipients*)>& user, std::initializer_list<int> answers = {})
    {
        rt::ScriptedMessageBoxes boxes(answers);
        rt::ScriptedResponseWindows script { [&](rt::Window* up) { user(static_cast<wr_recipients*>(up)); } };
        rt::Open(rt::Factory::createAs<rt::Window>(QStringLiteral("wr_recipients")));
        return boxes.asked();
    }
    // A null cell reads "<null>", which keeps it apart from an empty string.
    static QString cell(wr_recipients* w, int row, const char* column)
    {
        return w->dw_1->engine()
            .GetItemString(row, QString::fromLatin1(column))
            .value_or(QStringLiteral("<null>"));
    }
    static void edit(wr_recipients* w, int row, const char* column, const QString& value)
    {
        w->dw_1->SetItem(row, QString::fromLatin1(column), rt::Value::fromString(value));
    }
    // recipdata1 holds three records in stored order: Rure, Dive Rova 555-0200, Dive Rova
    // 555-0100. recipdata4 holds one more record, past the count of 3.
    void storeThree()
    {
        set(QStringLiteral("recipients"), QStringLiteral("3"));
        set(QStringLiteral("recipdata1"),
            QStringLiteral("Rure;555-0300;;;;Dive Rova;555-0200;ACME;Report;;Dive Rova;555-0100;;;;"));
        set(QStringLiteral("recipdata4"), QStringLiteral("Kept;555-0400;;;;"));
    }
};

TEST_F(Recipients, OpenLoadsSortedAndUnchangedAndOkWithoutChangesWritesNothing)
{
    // The grid shows the rows sorted by name, and recipient_ini_number keeps each record's 1-based
    // place in storage: Rure 1, the two Dive Rova records 3 and 2, Kept 4.
    storeThree();
    QStringList names;
    int current = 0;
    QString column;
    const auto asked = play([&](wr_recipients* w) {
        for (int row = 1; row <= w->dw_1->engine().RowCount(); ++row)
            names << cell(w, row, "name") + u'/' + cell(w, row, "phone") + u'/'
                    + QString::number(
                        *w->dw_1->engine().GetItemNumber(row, QStringLiteral("recipient_ini_number")));
        // After loading, the cursor is on row 1 in the name column.
        current = w->dw_1->GetRow();
        column = w->dw_1->GetColumnName();
        rt::trigger_event(w->cb_ok, "clicked");
    });
    EXPECT_TRUE(asked.isEmpty());
    // recipdata4 is read too: the loader does not stop at the count.
    EXPECT_EQ(names,
        QStringList(
            { "Dive Rova/555-0100/3", "Dive Rova/555-0200/2", "Kept/555-0400/4", "Rure/555-0300/1" }));
    EXPECT_EQ(current, 1);
    EXPECT_EQ(column, QStringLiteral("name"));
    // OK without edits writes nothing: the count stays 3 and recipdata4 is still there.
    EXPECT_EQ(get(QStringLiteral("recipients")), QStringLiteral("3"));
    EXPECT_EQ(get(QStringLiteral("recipdata4")), QStringLiteral("Kept;555-0400;;;;"));
}

TEST_F(Recipients, EmptyListStartsWithANewRowThatOkChecks)
{
    // A missing, empty, non-numeric or zero count all mean an empty list, so recipdata1 is not
    // loaded.
    for (const char* count : std::initializer_list<const char*> { nullptr, "", "abc", "0" }) {
        // Clearing under an empty value name lets the null case start with no count stored.
        registry::RegistryDelete(g_registry_root + QStringLiteral("\\fax"), QString());
        if (count)
            set(QStringLiteral("recipients"), QString::fromLatin1(count));
        set(QStringLiteral("recipdata1"), QStringLiteral("Ignored;555-0100;;;;"));
        int rows = -1;
        QString column;
        const auto asked = play([&](wr_recipients* w) {
            rows = w->dw_1->engine().RowCount();
            // OK on the blank new row fails, keeps the window open and moves the cursor to the
            // phone column; Cancel then closes it.
            rt::trigger_event(w->cb_ok, "clicked");
            column = w->dw_1->GetColumnName();
            rt::trigger_event(w->cb_cancel, "clicked");
        });
        EXPECT_EQ(rows, 1) << (count ? count : "<missing>");
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().text, QStringLiteral("Phone number is missing."));
        EXPECT_EQ(column, QStringLiteral("phone"));
        EXPECT_EQ(get(QStringLiteral("recipdata1")), QStringLiteral("Ignored;555-0100;;;;"))
            << "Cancel writes nothing";
    }
}

// Rows sorted: 1 Dive Rova 555-0100, 2 Dive Rova 555-0200, 3 Kept, 4 Rure. Row 1 gets a new phone
// and row 3 new values. OK checks the changed rows in order, so row 1 is reformatted before row 3
// fails.
TEST_F(Recipients, OkChecksChangedRowsInOrderAndStopsAtTheFirstFailure)
{
    struct Case {
        const char* phone1;
        const char* company2;
        const char* phone2;
        const char* name2;
        const char* message; // nullptr: saved
        const char* column;
    };
    // "555 1212" is refused while "5550101" becomes "555-0101", and "16175551212" becomes
    // "1-617-555-1212". A semicolon, a double quote or a control character is refused in its own
    // column.
    const Case cases[] = {
        { "5550101", "Clinic", "555 1212", "B", "Invalid phone number.", "phone" },
        { "5550101", "Cli;nic", "555-1212", "B", "Semi-colons cannot be used within this window.",
            "company" },
        { "5550101", "Clinic", "555-1212", "B \"the\" one",
            "Double quotes and control characters cannot be used within this window.", "name" },
        { "5550101", "Clinic", "16175551212", "B", nullptr, nullptr },
    };
    for (const Case& c : cases) {
        storeThree();
        QString rewritten;
        int row = 0;
        QString column;
        const auto asked = play([&](wr_recipients* w) {
            edit(w, 1, "phone", QString::fromUtf8(c.phone1));
            edit(w, 3, "phone", QString::fromUtf8(c.phone2));
            edit(w, 3, "company", QString::fromUtf8(c.company2));
            edit(w, 3, "name", QString::fromUtf8(c.name2));
            rt::trigger_event(w->cb_ok, "clicked");
            // On success the window has closed and the values read here keep their defaults.
            if (!w->isClosed()) {
                rewritten = cell(w, 1, "phone");
                row = w->dw_1->GetRow();
                column = w->dw_1->GetColumnName();
                rt::trigger_event(w->cb_cancel, "clicked");
            }
        });
        if (c.message) {
            ASSERT_EQ(asked.size(), 1) << c.message;
            EXPECT_EQ(asked.first().text, QString::fromUtf8(c.message));
            EXPECT_EQ(rewritten, QStringLiteral("555-0101")) << "the row before the failure stays rewritten";
            // A failure leaves the cursor on the failing row and column, and the stored list is
            // untouched.
            EXPECT_EQ(row, 3);
            EXPECT_EQ(column, QString::fromUtf8(c.column));
            EXPECT_EQ(get(QStringLiteral("recipdata1")),
                QStringLiteral("Rure;555-0300;;;;Dive Rova;555-0200;ACME;Report;;Dive Rova;555-0100;;;;"));
        } else {
            EXPECT_TRUE(asked.isEmpty());
            // On success every row is written into recipdata1 in grid order, not sorted again: B
            // stays third although it sorts before Dive Rova.
            EXPECT_EQ(get(QStringLiteral("recipients")), QStringLiteral("4"));
            EXPECT_EQ(get(QStringLiteral("recipdata1")),
                QStringLiteral(
                    "Dive Rova;555-0101;;;;Dive Rova;555-0200;ACME;Report;;B;1-617-555-1212;Clinic;;;"
                    "Rure;555-0300;;;;"));
            EXPECT_EQ(get(QStringLiteral("recipdata4")), QString()) << "a list left over is emptied";
        }
    }
}

// 19 stored recipients, R00 to R18. Add reaches 20; a second Add and an Insert at 20 each refuse
// with a box answered 1.
TEST_F(Recipients, AddInsertLimitAndDelete)
{
    set(QStringLiteral("recipients"), QStringLiteral("19"));
    QString list;
    for (int i = 0; i < 19; ++i)
        list += QStringLiteral("R%1;555-%2;;;;").arg(i, 2, 10, QChar(u'0')).arg(1000 + i);
    set(QStringLiteral("recipdata1"), list);
    int afterAdd = 0, afterSecondAdd = 0, insertedAt = 0;
    QString insertedName;
    const auto asked = play(
        [&](wr_recipients* w) {
            rt::trigger_event(w->cb_add, "clicked");
            afterAdd = w->dw_1->engine().RowCount();
            rt::trigger_event(w->cb_add, "clicked");
            rt::trigger_event(w->cb_insert, "clicked");
            afterSecondAdd = w->dw_1->engine().RowCount();
            // Rows deleted straight through the engine ask no question; only cb_delete asks.
            w->dw_1->engine().DeleteRow(20);
            w->dw_1->SetRow(3);
            // With row 20 gone, Insert at row 3 puts the new row there and pushes R02 down to row
            // 4.
            rt::trigger_event(w->cb_insert, "clicked");
            insertedAt = w->dw_1->GetRow();
            insertedName = cell(w, 4, "name");
            w->dw_1->engine().DeleteRow(3);
            // The delete question shows the name trimmed; the answer 2 (No) keeps the row.
            edit(w, 1, "name", QStringLiteral("  Pat Lane  "));
            w->dw_1->SetRow(1);
            rt::trigger_event(w->cb_delete, "clicked"); // No
            // With row 2's name emptied, the question asks about the current recipient; Yes (1)
            // removes it, leaving 18 rows once the inserted row is also gone.
            edit(w, 2, "name", QString());
            w->dw_1->SetRow(2);
            rt::trigger_event(w->cb_delete, "clicked"); // Yes
            rt::trigger_event(w->cb_ok, "clicked");
        },
        { 1, 1, 2, 1 });
    EXPECT_EQ(afterAdd, 20);
    EXPECT_EQ(afterSecondAdd, 20);
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[0].text, QStringLiteral("Cannot exceed 20 recipients."));
    EXPECT_EQ(asked[1].text, QStringLiteral("Cannot exceed 20 recipients."));
    EXPECT_EQ(insertedAt, 3);
    EXPECT_EQ(insertedName, QStringLiteral("R02"));
    EXPECT_EQ(asked[2].text, QStringLiteral("Delete recipient '\u2068Pat Lane\u2069'?"));
    EXPECT_EQ(asked[3].text, QStringLiteral("Delete the current recipient?"));
    EXPECT_EQ(get(QStringLiteral("recipients")), QStringLiteral("18"));
}

} // namespace
