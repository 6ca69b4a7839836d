#pragma once
// The error-log row that f_log and f_offline store: one INSERT of the ten columns into the
// errorlog table on the given transaction, values bound. save() answers 1 when the row is
// in, -1 otherwise (the transaction's status tells why); it neither commits nor rolls back.

#include "platform/core/Nullable.h"
#include "platform/sql/Transaction.h"

#include <QDateTime>
#include <QString>

struct dtb_errorlog {
    qint32 errorlogkey = 0;
    rt::Nullable<qint32> errorkey;
    rt::Nullable<qint32> dtkey;
    QDateTime errordate;
    rt::Nullable<qint32> userkey;
    rt::Nullable<QString> systemparm;
    rt::Nullable<QString> subsystemparm;
    rt::Nullable<QString> componentparm;
    rt::Nullable<QString> subcomponentparm;
    rt::Nullable<QString> errorcodeparm;

    int save(sql::Transaction& transaction) const;
};
