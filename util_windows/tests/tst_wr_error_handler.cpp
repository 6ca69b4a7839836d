// The error window offscreen, opened the way the router opens it (by class name, modally, the
// record as parameter) and answered by a scripted user: the message template, the detail grids,
// the answers of every way out, Details and Print.
#include "util/desktop/u_window.h"
#include "util/tests/TempRegistryTest.h"
#include "util_windows/tests/GridItemText.h"
#include "util_windows/wr_error_handler.h"

#include "ancestor/u_dw.h"

#include "platform/core/ErrorObject.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"
#include "testsupport/PdfText.h"

#include <QFileInfo>
#include <functional>

// Google Test prints values in failure messages through a PrintTo overload for their type, so
// failed comparisons show a QString as quoted text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Each test starts from the same shared globals. SQL error reporting is off and the application
// name is set. The process-wide error object is emptied so that an error left by an earlier test
// cannot reach the system grid.
class ErrorWindow : public TempRegistryTest {
protected:
    void SetUp() override
    {
        // The base setup runs first; the print tests write their PDF into its m_dir.
        TempRegistryTest::SetUp();
        g_sql_errors_off = true;
        g_app_name = QStringLiteral("Ravelbay");
        rt::error() = rt::ErrorObject {};
    }

    // Opens the window as the router does; `user` sees it once it is up (and may change the
    // design text first through `design`), then the window is answered by `close`.
    QString show(const str_error_handler& record, const std::function<void(wr_error_handler&)>& user,
        const std::function<void(wr_error_handler&)>& close = {}, const QString& design = QString())
    {
        // Creating the window by class name through the factory, as the router does, also checks
        // that the window is registered under that name.
        auto* window = rt::Factory::createAs<rt::Window>(QStringLiteral("wr_error_handler"));
        auto* error = qobject_cast<wr_error_handler*>(window);
        // EXPECT rather than ASSERT, because Google Test allows ASSERT only in functions returning
        // void. The marker returned below makes the caller's comparison of the answer fail
        // visibly.
        EXPECT_NE(error, nullptr);
        if (!error)
            return QStringLiteral("<no window>");
        // A null design keeps the window's own template. Any other text replaces it before the
        // open, so the open's processing fills the given template.
        if (!design.isNull())
            error->mle_error_msg->SetText(design);
        // While this object is in scope, a response window that comes up is handed to the lambda
        // instead of waiting for a real user.
        rt::ScriptedResponseWindows script { [&](rt::Window* up) {
            auto& w = static_cast<wr_error_handler&>(*up);
            user(w);
            // Without a `close`, the scripted user clicks Ignore. Tests that only inspect the
            // window still get it answered and closed.
            if (close)
                close(w);
            else
                rt::trigger_event(w.cb_ignore, "clicked");
        } };
        // The parameter lives on this frame until OpenWithParm returns, which is after the modal
        // window has been answered.
        str_error_handler_parm parm(record);
        // Cleared first, so an answer left by an earlier open cannot pass for this window's
        // answer.
        rt::Message().StringParm.clear();
        rt::OpenWithParm(window, &parm);
        // The window leaves its answer in the message's StringParm when it closes, e.g. "ignore"
        // or "shutdown".
        return rt::Message().StringParm;
    }

    // Builds a record with only the kind and the display text set. Left at its default, the
    // display text is null, so the template applies.
    static str_error_handler kind(const QString& k, const QString& display = QString())
    {
        str_error_handler record;
        record.error_kind = k;
        record.display_text = display;
        return record;
    }
};

TEST_F(ErrorWindow, MessageFollowsTheTemplateOrTheDisplayText)
{
    struct Case {
        const char* name;
        QString kind;
        QString app;
        QString display;
        QString design;
        QString shown;
    };
    // Traced: when the application name lacks the word "application", the design's placeholder
    // name is replaced everywhere. When the name has the word in any case, only the exact
    // lower-case phrase "<placeholder> application" becomes the name; with a capital-A phrase, the
    // template stays unchanged. For "sql", lower-case "system" becomes "database" and "System"
    // stays. A blank display text counts as none; any other display text replaces the template,
    // trimmed, with its placeholders untouched.
    const Case cases[] = {
        { "name without the word", "system", "Ravelbay", "",
            "QuorvantaApp application failed in QuorvantaApp.", "Ravelbay application failed in Ravelbay." },
        { "name with the word, any case", "system", "Supply APPLICATION", "",
            "QuorvantaApp application failed in QuorvantaApp.",
            "Supply APPLICATION failed in QuorvantaApp." },
        { "name with the word, phrase absent", "system", "Supply Application", "",
            "QuorvantaApp Application failed.", "QuorvantaApp Application failed." },
        { "sql: system becomes database, System stays", "sql", "Ravelbay", "", "System: a system error.",
            "System: a database error." },
        { "blank display text keeps the template", "sql", "Ravelbay", "   ", "QuorvantaApp system",
            "Ravelbay database" },
        { "display text as it stands, trimmed", "sql", "Ravelbay", "  Log off the system, QuorvantaApp. ",
            "QuorvantaApp system", "Log off the system, QuorvantaApp." },
        { "another kind fills nothing but adapts the name", "other", "Ravelbay", "", "QuorvantaApp system",
            "Ravelbay system" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window title is expected to be exactly this name in every case.
        g_app_name = c.app;
        QString shown, title, section;
        show(
            kind(c.kind, c.display),
            [&](wr_error_handler& w) {
                shown = w.mle_error_msg->Text();
                title = w.Title();
                // is_section keeps the design title even though the window's title becomes the
                // application name; the grids are labelled with it.
                section = w.is_section;
            },
            {}, c.design);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(title, c.app);
        EXPECT_EQ(section, QStringLiteral("Application Error")); // the design title, for the grids
    }
}

// Every way out answers "ignore" but Exit, also where the error ends the application whatever the
// answer: that window offers no Ignore (it says the application has to close), and closed without
// a choice it leaves the closing to its caller.
TEST_F(ErrorWindow, EveryWayOutAnswersIgnoreButExit)
{
    struct Case {
        const char* name;
        std::function<void(wr_error_handler&)> close;
        QString answer;
    };
    const Case cases[] = {
        { "Exit", [](wr_error_handler& w) { rt::trigger_event(w.cb_exit, "clicked"); }, "shutdown" },
        { "Ignore", [](wr_error_handler& w) { rt::trigger_event(w.cb_ignore, "clicked"); }, "ignore" },
        { "close box", [](wr_error_handler& w) { rt::Close(&w); }, "ignore" },
        { "idle time-out",
            [](wr_error_handler&) {
                // Closes every open response window through the global list, the way an idle
                // time-out does.
                g_response_windows->uf_close_response_windows(rt::Nullable<bool>(true));
            },
            "ignore" },
    };
    // Every way out is tried twice, once for an error that lets the application go on and once for
    // one that ends it.
    for (const bool endsApplication : { false, true }) {
        str_error_handler record = kind("system");
        record.ends_application = endsApplication;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (endsApplication ? ", ends the application" : ""));
            bool ignoreOffered = false;
            EXPECT_EQ(
                show(
                    record, [&](wr_error_handler& w) { ignoreOffered = !w.cb_ignore->isHidden(); }, c.close),
                c.answer);
            // Ignore is shown exactly when the error does not end the application.
            EXPECT_EQ(ignoreOffered, !endsApplication);
            // Whatever closed the window, it must have left the global list of response windows.
            EXPECT_EQ(g_response_windows->ii_count(), 0); // it left the list of open response windows
        }
    }
}

// An error that ends the application whatever the answer: the message says so, in the template's
// words, and names no way to go on.
TEST_F(ErrorWindow, AnErrorThatEndsTheApplicationSaysItHasToClose)
{
    // The "sql" kind makes the template speak of a database error.
    str_error_handler record = kind("sql");
    record.ends_application = true;
    QString shown;
    show(record, [&](wr_error_handler& w) { shown = w.mle_error_msg->Text(); });
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Ravelbay application has met a database error it cannot "
                                                "recover from by itself and has to close.\n\n")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Select Exit to close Ravelbay."))) << shown.toStdString();
    // The Ignore button is hidden for such an error, so the text must not offer it either.
    EXPECT_FALSE(shown.contains(QStringLiteral("Ignore"))) << shown.toStdString();
}

// The message's second paragraph is the database's own reason, in one line, wherever the error
// carries one; a display text stands alone. The printout is named after what failed.
TEST_F(ErrorWindow, TheFirstPageGivesTheDatabasesReasonAndThePrintoutWhatFailed)
{
    // With this variable set, Print writes a PDF at this path instead of going to a printer.
    const QString pdf = m_dir.filePath("error.pdf");
    qputenv("QUORVANTA_PRINT_PDF", QFile::encodeName(pdf));
    // The note shown after printing is answered by the script, so it cannot block the test.
    rt::ScriptedMessageBoxes boxes; // the notes saying where the pages went
    sql::Transaction trans;
    str_error_handler refused = kind("sql");
    refused.trans = &trans;
    refused.app_message = QStringLiteral("Error selecting from Users table.");
    refused.script_name = QStringLiteral("f_has_rights");
    // The error text holds a newline and a tab. The expected cause shows each such break flattened
    // to one space.
    refused.trans_status = str_sql_status { -1, 3113, 0,
        QStringLiteral("server closed the connection unexpectedly\n\tThis probably means the server "
                       "terminated abnormally"),
        QString() };
    // A lost connection's text takes the place of the statement's own text as the cause.
    str_error_handler lost = refused;
    lost.connection_lost = QStringLiteral("Database connection lost (12541 - connection to server failed: "
                                          "Connection refused\n\tIs the server running?)");
    // With a display text, only that text is shown. The template, the cause and the choices are
    // all dropped, as checked after the table.
    str_error_handler advised = refused;
    advised.display_text = QStringLiteral("Log off and on again.");
    // The cause is the part after the "Database error message is:" line, with the trailing newline
    // dropped. The printout is named from the first line without its full stop, then " - " and the
    // window, e.g. "Error while retrieving rows - Supplies and lots".
    const rt::ErrorObject retrieve { 3113,
        QStringLiteral("Error while retrieving rows.\r\nDatabase error message is:\r\nno connection to the "
                       "server\n"),
        QStringLiteral("Supplies and lots"), QStringLiteral("u_dw"), QStringLiteral("DBError"), 0 };
    // A run-time error has no database part. Its printout takes the error text as its whole name.
    const rt::ErrorObject runtime { 2, QStringLiteral("Null object reference"), {}, {}, {}, 0 };
    str_error_handler closing = kind("system");
    closing.ends_application = true;
    // For an error that ends the application, the whole error text is both the cause and the
    // printout's name.
    const rt::ErrorObject unwritable { 0, QStringLiteral("cannot lock the registry store: Permission denied"),
        {}, QStringLiteral("inventory"), QStringLiteral("main"), 0 };
    struct Case {
        const char* name;
        str_error_handler record;
        rt::ErrorObject error;
        QString cause; // "" for none
        QString printedAs;
    };
    // For statement failures, the printout's name is the application message without its full
    // stop, then " - " and the script name.
    const Case cases[] = {
        { "the statement's own text", refused, {},
            "server closed the connection unexpectedly This probably means the server terminated abnormally",
            "Error selecting from Users table - f_has_rights" },
        { "why the reconnect failed comes first", lost, {},
            "Database connection lost (12541 - connection to server failed: Connection refused Is the "
            "server running?)",
            "Error selecting from Users table - f_has_rights" },
        { "a grid's retrieve", kind("system"), retrieve, "no connection to the server",
            "Error while retrieving rows - Supplies and lots" },
        { "a run-time error carries no database reason", kind("system"), runtime, "",
            "Null object reference" },
        { "an error that closes the application: its text", closing, unwritable,
            "cannot lock the registry store: Permission denied",
            "cannot lock the registry store: Permission denied" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The process error object is set per case. Cases that give none reset it to an empty
        // object.
        rt::error() = c.error;
        QString shown, printedAs;
        show(c.record, [&](wr_error_handler& w) {
            shown = w.mle_error_msg->Text();
            // Print is clicked while the window is up, then the report grid's document name gives
            // the printout's name.
            rt::trigger_event(w.cb_print, "clicked");
            printedAs = w.dw_report->documentName();
        });
        // Paragraphs are split on blank lines: the message, the cause if there is one, then the
        // choices.
        const QStringList paragraphs = shown.split(QStringLiteral("\n\n"));
        if (c.cause.isEmpty()) {
            EXPECT_EQ(paragraphs.size(), 2) << shown.toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("Cause"))) << shown.toStdString();
        } else {
            // ASSERT stops the case here, so the indexing below cannot run past a shorter list.
            ASSERT_EQ(paragraphs.size(), 3) << shown.toStdString();
            EXPECT_EQ(paragraphs[1], QStringLiteral("Cause: ") + c.cause);
            EXPECT_TRUE(paragraphs[2].startsWith(QStringLiteral("Select "))) << shown.toStdString();
        }
        EXPECT_EQ(printedAs, c.printedAs);
    }
    // Kept out of the table because the whole text must equal the display text, not just one
    // paragraph.
    QString shown;
    show(advised, [&](wr_error_handler& w) { shown = w.mle_error_msg->Text(); });
    EXPECT_EQ(shown, QStringLiteral("Log off and on again."));
    // Unset so the print path does not outlive this test.
    qunsetenv("QUORVANTA_PRINT_PDF");
}

// A refused setting of the database connection is no error the application met: the first page
// says that a setting has to be corrected (and, where that ends the application, that it has to
// close), then the setting's refusal as the cause, then the choices; so for a statement's failure
// and for a signalled one alike.
TEST_F(ErrorWindow, ARefusedSettingSaysASettingHasToBeCorrected)
{
    const QString refusal
        = QStringLiteral("DBParm lock_wait must be a number of seconds from 0.1 to 3600, not \"abc\"");
    sql::Transaction trans;
    str_error_handler connect = kind("sql");
    connect.trans = &trans;
    connect.app_message = QStringLiteral("Error connecting to the database.");
    // The Configuration kind on the status selects the "setting has to be corrected" wording in
    // place of the usual template.
    connect.trans_status
        = str_sql_status { -1, 12541, 0, refusal, QString(), rt::DbErrorKind::Configuration };
    str_error_handler atStart = connect;
    // The same connect failure, but ending the application: the first paragraph then also says the
    // application has to close.
    atStart.ends_application = true;
    rt::ErrorObject signalled { 12541,
        QStringLiteral("Error while retrieving rows.\r\nDatabase error message is:\r\n") + refusal,
        QStringLiteral("Supplies"), QStringLiteral("u_dw"), QStringLiteral("DBError"), 0 };
    // A grid's signalled error carries the same kind. It gets the same first page as a failed
    // connect, with the refusal taken from after the "Database error message is:" line.
    signalled.DbKind = rt::DbErrorKind::Configuration;
    const QString setting
        = QStringLiteral("Ravelbay application cannot use its database as it is set up: a setting "
                         "of the database connection is refused and has to be corrected");
    const struct {
        const char* name;
        str_error_handler record;
        rt::ErrorObject error;
        QString first;
    } cases[] = {
        { "a connect", connect, {}, setting + u'.' },
        { "a connect that ends the application", atStart, {},
            setting + QStringLiteral(", and the application has to close.") },
        { "a grid's signalled error", kind("system"), signalled, setting + u'.' },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::error() = c.error;
        QString shown;
        // Exit is used so the answer does not depend on whether Ignore is offered.
        show(
            c.record, [&](wr_error_handler& w) { shown = w.mle_error_msg->Text(); },
            [](wr_error_handler& w) { rt::trigger_event(w.cb_exit, "clicked"); });
        const QStringList paragraphs = shown.split(QStringLiteral("\n\n"));
        ASSERT_EQ(paragraphs.size(), 3) << shown.toStdString();
        EXPECT_EQ(paragraphs[0], c.first);
        EXPECT_EQ(paragraphs[1], QStringLiteral("Cause: ") + refusal);
        EXPECT_TRUE(paragraphs[2].startsWith(QStringLiteral("Select "))) << shown.toStdString();
        // The configuration wording replaces the template completely, so none of its words remain.
        EXPECT_FALSE(shown.contains(QStringLiteral("system error"))) << shown.toStdString();
    }
}

TEST_F(ErrorWindow, SqlGridShowsTheTransactionWithThePasswordMasked)
{
    sql::Transaction trans;
    trans.DBMS = QStringLiteral("PostgreSQL");
    trans.Database = QStringLiteral("cabinets");
    trans.ServerName = QStringLiteral("db1");
    // The password must be masked in the grid while the other parameters, such as the port, stay
    // readable.
    trans.DBParm = QStringLiteral("port=5432 password=s3cret");
    trans.SQLCode = -1;
    trans.SQLDBCode = 23505;
    trans.SQLNRows = 0;
    trans.SQLErrText = QStringLiteral("duplicate key");
    str_error_handler record = kind("sql");
    record.trans = &trans;
    record.app_message = QStringLiteral("Error UPDATING next key.");
    record.script_name = QStringLiteral("f_getnextkey");
    QStringList row;
    // Starts at -1, so a window that never comes up fails the check against 1 instead of passing
    // by chance.
    int rows = -1;
    show(record, [&](wr_error_handler& w) {
        rows = w.dw_sql->engine().RowCount();
        // The nine columns are read in this order; the checks below index into the row by that
        // order.
        for (const char* column : { "applmessage", "sqlerrtext", "dbms", "database", "servername", "dbparm",
                 "sqlcode", "sqldbcode", "sqlreturndata" })
            row << item(w.dw_sql, column);
        // For the sql kind the system grid stays empty.
        EXPECT_EQ(w.dw_system->engine().RowCount(), 0);
    });
    EXPECT_EQ(rows, 1);
    ASSERT_EQ(row.size(), 9);
    EXPECT_EQ(row.mid(0, 5),
        QStringList({ "Error UPDATING next key.", "duplicate key", "PostgreSQL", "cabinets", "db1" }));
    EXPECT_FALSE(row[5].contains("s3cret")) << row[5].toStdString();
    EXPECT_TRUE(row[5].contains("port=5432")) << row[5].toStdString();
    // The return data is empty because the transaction sets none.
    EXPECT_EQ(row.mid(6), QStringList({ "-1", "23505", "" }));
}

TEST_F(ErrorWindow, SystemGridTakesTheErrorObjectAndPrefixesTimeZoneErrors)
{
    // Number 1878 gets the time zone notice in front of its text; 2 shows the plain case.
    for (const qint32 number : { 1878, 2 }) {
        SCOPED_TRACE(number);
        rt::error() = rt::ErrorObject { number, QStringLiteral("Bad value"), QStringLiteral("w_dispense"),
            QStringLiteral("dw_detail"), QStringLiteral("itemchanged"), 42 };
        QString text, line;
        show(kind("system"), [&](wr_error_handler& w) {
            text = item(w.dw_system, "errortext");
            line = item(w.dw_system, "errorline");
            EXPECT_EQ(w.dw_sql->engine().RowCount(), 0);
        });
        // The notice and the original text are joined by "\r\n", e.g. notice + "\r\nBad value".
        const QString expected = number == 1878 ? wr_error_handler::kTimeZoneNotice + "\r\nBad value"
                                                : QStringLiteral("Bad value");
        EXPECT_EQ(text, expected);
        // The prefixed text is written back into the process error object, not just into the grid.
        EXPECT_EQ(rt::error().Text, expected); // later readers of the error object see it too
        EXPECT_EQ(line, "42");
    }
}

TEST_F(ErrorWindow, DetailsRevealsTheGridOfTheKindOnce)
{
    struct Case {
        QString kind;
        bool sqlShown;
        bool systemShown;
    };
    // The kind is compared case-sensitively: "SQL" is neither "sql" nor "system", so Details
    // reveals no grid.
    for (const Case& c :
        { Case { "sql", true, false }, Case { "system", false, true }, Case { "SQL", false, false } }) {
        SCOPED_TRACE(c.kind.toStdString());
        // Every case gets a transaction, so the SQL grid would have something to show if the kind
        // selected it.
        sql::Transaction trans;
        str_error_handler record = kind(c.kind);
        record.trans = &trans;
        show(record, [&](wr_error_handler& w) {
            // Both grids stay hidden until Details is clicked.
            EXPECT_FALSE(w.dw_sql->isVisible());
            EXPECT_FALSE(w.dw_system->isVisible());
            rt::trigger_event(w.cb_details, "clicked");
            // Details grows the window to kDetailsHeight and hides the message in favour of the
            // grid.
            EXPECT_EQ(w.Height(), wr_error_handler::kDetailsHeight);
            EXPECT_FALSE(w.mle_error_msg->isVisible());
            EXPECT_EQ(w.dw_sql->isVisible(), c.sqlShown);
            EXPECT_EQ(w.dw_system->isVisible(), c.systemShown);
            // Details is disabled once used, so the grid is revealed only once.
            EXPECT_FALSE(w.cb_details->isEnabled());
        });
    }
}

// The process has one error object: a sheet refreshing behind the window while the database is
// away fills it with its own failure. Details and Print still show the error the window was
// opened for.
TEST_F(ErrorWindow, DetailsAndPrintShowTheErrorTheWindowWasOpenedFor)
{
    const QString pdf = m_dir.filePath("error.pdf");
    qputenv("QUORVANTA_PRINT_PDF", QFile::encodeName(pdf));
    rt::ScriptedMessageBoxes boxes; // the note saying where the pages went
    const QString retrieve = QStringLiteral("Error while retrieving rows.\r\nDatabase error message is:\r\n");
    // This is the error the window is opened for.
    rt::error() = rt::ErrorObject { 3114, retrieve + QStringLiteral("Not connected to the database"),
        QStringLiteral("Scanner Interface - Barcodes"), QStringLiteral("u_ds"), QStringLiteral("DBError"),
        0 };
    QString details, printedAs, gridWindow;
    show(kind("system"), [&](wr_error_handler& w) {
        // The process error object is overwritten while the window is up, as a sheet failing
        // behind it would do.
        rt::error() = rt::ErrorObject { 3114, retrieve + QStringLiteral("Not connected"),
            QStringLiteral("Supplies"), QStringLiteral("u_dw"), QStringLiteral("DBError"), 0 };
        rt::trigger_event(w.cb_details, "clicked");
        // The details text must still name the window and the object of the error the window was
        // opened with.
        details = w.mle_report->Text();
        // The grid's window column must not have picked up the later error either.
        gridWindow = item(w.dw_system, "errorwindowmenu");
        rt::trigger_event(w.cb_print, "clicked");
        printedAs = w.dw_report->documentName();
    });
    qunsetenv("QUORVANTA_PRINT_PDF");
    EXPECT_TRUE(details.contains(QStringLiteral("Window: Scanner Interface - Barcodes\nObject: u_ds")))
        << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("Not connected to the database"))) << details.toStdString();
    EXPECT_FALSE(details.contains(QStringLiteral("Supplies"))) << details.toStdString();
    EXPECT_EQ(gridWindow, QStringLiteral("Scanner Interface - Barcodes"));
    EXPECT_EQ(printedAs, QStringLiteral("Error while retrieving rows - Scanner Interface - Barcodes"));
    // The printed PDF's text is extracted to check what was printed, not just the document's name.
    const QString printed = testsupport::pdfText(pdf);
    EXPECT_TRUE(printed.contains(QStringLiteral("Scanner Interface - Barcodes"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("Supplies"))) << printed.toStdString();
    // The report's rows were put in its grid, not changed by a user: nothing to save.
    EXPECT_FALSE(printed.contains(QStringLiteral("not saved"))) << printed.toStdString();
}

TEST_F(ErrorWindow, PrintBeforeDetailsPrintsTheHiddenGrid)
{
    const QString pdf = m_dir.filePath("error.pdf");
    qputenv("QUORVANTA_PRINT_PDF", QFile::encodeName(pdf));
    rt::ScriptedMessageBoxes boxes; // the note saying where the pages went
    // The same error object serves both opens below.
    rt::error() = rt::ErrorObject { 5, QStringLiteral("Null object reference"), {}, {}, {}, 0 };
    // The "other" kind has no grid, so Print writes no file.
    show(kind("other"), [&](wr_error_handler& w) { rt::trigger_event(w.cb_print, "clicked"); });
    EXPECT_FALSE(QFileInfo::exists(pdf)); // a kind without a grid prints nothing
    // The "system" kind prints its grid even though Details never revealed it.
    show(kind("system"), [&](wr_error_handler& w) { rt::trigger_event(w.cb_print, "clicked"); });
    qunsetenv("QUORVANTA_PRINT_PDF");
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
}

// Opened where nobody can answer it (offscreen, no script), the window does not wait: it answers
// "shutdown", the run ending on the error that the router has written to standard error.
TEST_F(ErrorWindow, NobodyToAnswerEndsTheRunOnTheError)
{
    // No scripted response is in scope and the run is offscreen, so nobody can answer the window.
    str_error_handler_parm parm(kind("system"));
    // Cleared so that "shutdown" can only come from this open.
    rt::Message().StringParm.clear();
    rt::OpenWithParm(rt::Factory::createAs<rt::Window>(QStringLiteral("wr_error_handler")), &parm);
    EXPECT_EQ(rt::Message().StringParm, "shutdown");
}

} // namespace
