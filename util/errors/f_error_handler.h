#pragma once
// f_error_handler: decides what the user sees of an error and answers the decision as a text.
//
// kind is compared in lower case: "sql" for a failed statement (source is its transaction),
// "system" and the inventory application's "wox validation" / "wox" for errors that the run
// time's error object describes (source is not used). For every kind but "sql" the error
// object's text decides first, in this order, by case-blind substring:
//  - "woxautoactivate": the window opens with the advice to log off and on again;
//  - "woxauto": the error is dropped;
//  - "null object" with kind "wox validation" or "wox": the error is dropped.
// Those two kinds are shown as "system". The advice of the caller's RoutedErrors::Advice, when it
// gives one, is the record's display text, unless that text holds advice already. Every error that
// is not dropped first goes to the connection check: when it has just re-established the connection
// the user gets one message box and the error counts as handled. Otherwise the error window
// "wr_error_handler" opens (by class name, modally) with a str_error_handler_parm as its parameter.
// The record carries the failed statement's status as it was before the check ran statements of its
// own (its kind of database failure among it), and why a lost connection could not be
// re-established.
//
// The kind of database failure (the statement's for "sql", the error object's otherwise) decides
// three cases before that: a refused setting (Configuration) skips the check, which could only
// connect again with the same setting, and goes straight to the window, which says that a setting
// has to be corrected; a database that is gone (DatabaseGone) skips it too, as connecting again
// cannot bring it back, and goes to the window, which says so, unless its caller tells the user
// of it (RoutedErrors::LostConnectionToldByCaller): "ignore"; a lost connection that the check
// could not re-establish while its caller tells the user of it opens no window either: "ignore".
//
// One window per error and action, and none for an error met while another is being reported
// (RoutedErrors.h): a repeat is answered as the first one was, a nested one with "ignore". Nor
// does one open while the application is closing (ClosingNotice.h): "ignore", the way out goes
// on; and an error met in a step whose failure ends the application is shown as such, the window
// offering only to close. The answer "shutdown" begins the closing. In a
// run nobody watches (platform/object/Unattended.h) the error is also written in full to
// standard error (ErrorReport.h) before the window is asked.
//
// Answers "ignore" for a dropped or handled error, else the window's answer ("ignore" or
// "shutdown"), "" when the window closed without one. No window class registered under that
// name (an application that has none) also answers "". The router logs nothing itself.

#include "platform/core/Nullable.h"
#include "platform/sql/Transaction.h"

#include <QString>

QString f_error_handler(const rt::Nullable<QString>& kind, sql::Transaction* source, const QString& message,
    const QString& script);

// An error the application cannot go past (platform/core/FatalError.h), described by the run
// time's error object: the error window of kind "system" in its closing form, as f_error_handler
// shows it, but without the connection check (the error is none of the database's). Answers as
// f_error_handler does.
QString f_error_handler_closing();
