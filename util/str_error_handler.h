#pragma once
// str_error_handler: the error record that f_error_handler fills and the error window shows.
// error_kind is "sql" or "system" in lower case (null when the caller passed no kind); trans,
// app_message and script_name are filled for "sql" only and keep their initial values (no
// transaction, empty texts) otherwise; display_text, when not blank, replaces the window's own
// message.
//
// The record travels by value. The message object carries objects only, so the open parameter of
// the window is a str_error_handler_parm holding a copy; the window copies the record out of it.

#include "platform/core/Nullable.h"
#include "platform/sql/Transaction.h"

#include <QObject>
#include <QString>

struct str_error_handler {
    rt::Nullable<QString> error_kind;
    sql::Transaction* trans = nullptr;
    QString app_message;
    QString script_name;
    QString display_text;
};

class str_error_handler_parm : public QObject {
    Q_OBJECT
public:
    explicit str_error_handler_parm(const str_error_handler& value, QObject* parent = nullptr);

    const str_error_handler record;
};
