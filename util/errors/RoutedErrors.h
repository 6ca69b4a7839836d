#pragma once
// RoutedErrors: what the error router (f_error_handler) keeps between reports.
//
// One user action, one window per error. A report that repeats one already shown in the same
// action (same kind, message, script, database code and database text, or for the other kinds the
// same error text and number) opens no second window and is answered as the first one was. An
// action lasts until control returns to an event loop: each report queues the end of the action
// behind it, and that end waits while an error window is up (a window's own loop is not the
// action's end), so the same error met again and again by one click, one start-up step or one
// log-out is shown once.
//
// Errors met while another is being reported are logged, not shown: the connection check's log
// entry and the report's own log entry cannot take their error-log keys either when the database
// refuses writing, and the user is already being told of the first error.
//
// The count of reports and the last one let a caller tell that a database error was reported
// during a step of its own (the frame's notice before it closes, the offscreen flow).
//
// A caller that tells its user itself of a lost connection (a save: its changes were not stored,
// they are still shown, save again once the database answers) says so for the span of its work
// (LostConnectionToldByCaller): the router still checks the connection and, where that
// re-establishes it, says so in its box, but opens no error window where it could not. So too for
// a database that is gone (deleted, replaced or dropped while in use), which it does not check.
//
// A caller that knows better than the database's words what an error it may meet means for its
// user (an application that put the database into its profile itself and knows what became of it)
// gives its advice for the span of its work (Advice): the router asks it of each error it routes,
// and advice given stands in the error window in place of the window's own words and in the
// report (str_error_handler::display_text). Scopes nest: the innermost one is asked.

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

struct str_error_handler;

class RoutedErrors {
public:
    struct Report {
        QString identity; // what makes two reports the same error
        QString summary; // message, database code and text in one line
        QDateTime when;
    };

    // While alive, a report is in progress: a report started meanwhile is a nested one.
    class Reporting {
    public:
        Reporting();
        ~Reporting();
        Reporting(const Reporting&) = delete;
        Reporting& operator=(const Reporting&) = delete;
    };
    static bool reportInProgress();

    class LostConnectionToldByCaller {
    public:
        LostConnectionToldByCaller();
        ~LostConnectionToldByCaller();
        LostConnectionToldByCaller(const LostConnectionToldByCaller&) = delete;
        LostConnectionToldByCaller& operator=(const LostConnectionToldByCaller&) = delete;
    };
    static bool lostConnectionToldByCaller();

    // Advice for a record as the router has filled it; empty: none.
    using Adviser = std::function<QString(const str_error_handler& record)>;
    class Advice {
    public:
        explicit Advice(Adviser adviser);
        ~Advice();
        Advice(const Advice&) = delete;
        Advice& operator=(const Advice&) = delete;

    private:
        Adviser m_previous;
    };
    static QString adviceFor(const str_error_handler& record);

    // Counts the report; one that is not nested becomes the last one (a nested one is a
    // consequence of the error being reported, not what the user is told of).
    static void counted(const Report& report, bool nested);
    static int count();
    static std::optional<Report> last();

    // The answer the same error got earlier in this action, if it was shown.
    static std::optional<QString> answerInThisAction(const QString& identity);
    // Remembers the answer for this action and queues the action's end.
    static void answered(const QString& identity, const QString& answer);
    // Ends the action now (the queued end calls it; tests that stand for separate actions too).
    static void endAction();
};
