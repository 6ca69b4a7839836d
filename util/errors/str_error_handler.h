#pragma once
// str_error_handler: the error record that f_error_handler fills and the error window shows.
// error_kind is "sql" or "system" in lower case (null when the caller passed no kind); trans,
// app_message and script_name are filled for "sql" only and keep their initial values (no
// transaction, empty texts) otherwise; display_text, when not blank, replaces the window's own
// message.
//
// The router also keeps what the error was at the moment it was routed, because its connection
// check runs statements of its own on the same transaction before the window opens:
// trans_status, the failed statement's status (a record without it shows what trans holds);
// connection_lost, why a lost connection could not be re-established (empty when it was not
// lost); and when, the time of the report. ends_application: the error met a step whose failure
// ends the application (ClosingNotice.h), so the window offers only to close.
//
// The kind of the database failure reported travels with it: in the statement's status for "sql"
// (sqlerrkind, beside sqldbcode) and in the run time's error object for "system" (DbKind);
// databaseKind() reads whichever the record's kind names.
//
// The record travels by value. The message object carries objects only, so the open parameter of
// the window is a str_error_handler_parm holding a copy; the window copies the record out of it.

#include "platform/core/ErrorObject.h"
#include "platform/core/Nullable.h"
#include "platform/sql/Transaction.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

// A transaction's status after a statement, as the error window shows it.
struct str_sql_status {
    std::optional<long> sqlcode;
    long sqldbcode = 0;
    long sqlnrows = 0;
    QString sqlerrtext;
    QString sqlreturndata;
    rt::DbErrorKind sqlerrkind = rt::DbErrorKind::None;

    static str_sql_status of(const sql::Transaction& transaction);
};

struct str_error_handler {
    rt::Nullable<QString> error_kind;
    sql::Transaction* trans = nullptr;
    QString app_message;
    QString script_name;
    QString display_text;
    std::optional<str_sql_status> trans_status;
    QString connection_lost;
    QDateTime when;
    bool ends_application = false;

    // The status to show: the one taken when the error was routed, else what trans holds now.
    std::optional<str_sql_status> statementStatus() const;
    // The kind of the database failure: the statement's ("sql") or the error object's ("system");
    // None for any other record.
    rt::DbErrorKind databaseKind(const rt::ErrorObject& error) const;
};

class str_error_handler_parm : public QObject {
    Q_OBJECT
public:
    explicit str_error_handler_parm(const str_error_handler& value, QObject* parent = nullptr);

    const str_error_handler record;
};
