#pragma once
// ErrorReport: an error record written out in full, for the people who have to act on it. The
// error window shows it under Details and prints it, and a run that nobody watches writes it to
// standard error. It opens with a heading (the application and the date and time of the error in
// the workstation's date format), then one labelled line per detail:
//  - "sql": the message and script of the report, the database's own error text and code, the
//    statement's SQL code and rows, the DBMS, database, server and connection parameters (password
//    values masked);
//  - "system": the run time's error object (text, number, window, object, event, line);
//  - why a lost connection could not be re-established, when it was lost;
//  - the advice text of the record, when there is one.
// Nothing is cut: a value of several lines keeps them all.
//
// Two short forms of the same error: cause(), the database's own reason in one line, for the
// window's first page; action(), what the user was doing when it failed, for naming the printout.

#include "util/errors/str_error_handler.h"

#include "platform/core/ErrorObject.h"

#include <QString>

#include <vector>

class ErrorReport {
public:
    struct Line {
        QString label;
        QString value;
    };

    static QString heading(const QString& appName, const QDateTime& when);
    static std::vector<Line> lines(const str_error_handler& record, const rt::ErrorObject& error);
    // The heading and the lines as one text, one "label: value" line per detail, the further
    // lines of a value indented by kIndent blanks.
    static QString text(
        const QString& appName, const str_error_handler& record, const rt::ErrorObject& error);
    static constexpr int kIndent = 4;

    // The line of a grid's database-error text after which the database's own text follows.
    static const QString kDatabaseMessageIs;

    // The database's reason in one line (line breaks and runs of blanks become one blank): why a
    // lost connection could not be re-established, else the failed statement's own text ("sql"),
    // else what follows kDatabaseMessageIs in a grid's database error ("system"); empty when the
    // error carries none (a run-time error of the application), unless the error ends the
    // application: the user is then told its text as why it has to close.
    static QString cause(const str_error_handler& record, const rt::ErrorObject& error);
    // The report's first line without its full stop ("sql": the message; "system": the error's
    // first line), then " - " and where it happened ("sql": the script; "system": the window),
    // e.g. "Error while retrieving rows - Supplies and lots"; "Error report" when there is none.
    static QString action(const str_error_handler& record, const rt::ErrorObject& error);
};
