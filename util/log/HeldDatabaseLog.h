#pragma once
// HeldDatabaseLog: the log entries written while a failure of the kind Busy is reported. On SQLite
// what another workstation holds for a change of its own is the whole database file: an entry's key
// step on sqlca would wait the connection's lock wait a second time on the same file before the
// entry went to the offline file, and the user would be told of the failure only after both waits.
// While a HeldDatabaseLog of a busy failure lives, such an entry goes to the offline file at once
// (f_log; the replay stores it later). A server holds rows, not the database: its entries go to the
// error log as ever. For any other kind it does nothing.

#include "platform/core/DbErrorKind.h"
#include "platform/sql/Transaction.h"

#include <optional>

class HeldDatabaseLog {
public:
    explicit HeldDatabaseLog(rt::DbErrorKind kind);
    HeldDatabaseLog(const HeldDatabaseLog&) = delete;
    HeldDatabaseLog& operator=(const HeldDatabaseLog&) = delete;

private:
    std::optional<sql::Transaction::NoWaitForHeldFile> m_noWait;
};
