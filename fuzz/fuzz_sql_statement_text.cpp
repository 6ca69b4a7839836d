// The statement reader and the dialects' recognisers take client SQL text: they must never crash,
// never loop, and never let a refused sequence or zone name through. The wait limits are read from
// DBParm, a profile's text: a limit taken is in range, and no limit reaches the driver. SQLite's
// sentence of a refused constraint names what it refused (names a schema chose): what is read
// from it is a name that stands in it, and a column only with its table.
#include "platform/sql/Dialect.h"
#include "platform/sql/PostgresDialect_p.h"
#include "platform/sql/SqliteBackend_p.h"
#include "platform/sql/SqliteDialect_p.h"
#include "platform/sql/StatementText.h"
#include "platform/sql/WaitLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sqlite3.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    sql::StatementText::translate(text, sql::StatementText::Markers::Question, true);
    sql::StatementText::translate(text, sql::StatementText::Markers::Dollar, false);
    sql::StatementText::redacted(text);
    static const sql::PostgresDialect pg;
    static const sql::SqliteDialect lite;
    for (const sql::Dialect* d :
        { static_cast<const sql::Dialect*>(&pg), static_cast<const sql::Dialect*>(&lite) }) {
        const auto r = d->render(text);
        if (r.ok && r.kind == sql::Dialect::Kind::SetSessionZone && !sql::Dialect::isTimeZoneName(r.name))
            std::abort();
        if (r.ok && r.kind == sql::Dialect::Kind::NextValue && !sql::Dialect::isSequenceName(r.name))
            std::abort();
    }
    sql::WaitLimits limits;
    QString options, error;
    if (sql::WaitLimits::take(text, limits, options, error)) {
        for (const int ms : { limits.lockWaitMs, limits.answerWaitMs })
            if (ms < sql::WaitLimits::kShortestMs || ms > sql::WaitLimits::kLongestMs)
                std::abort();
        sql::WaitLimits again;
        QString left;
        if (!sql::WaitLimits::take(options, again, left, error) || left != options
            || again.lockWaitMs != sql::WaitLimits::kDefaultLockWaitMs
            || again.answerWaitMs != sql::WaitLimits::kDefaultAnswerWaitMs)
            std::abort();
    } else if (error.isEmpty()) {
        std::abort();
    }
    for (const int code : { SQLITE_CONSTRAINT_NOTNULL, SQLITE_CONSTRAINT_UNIQUE, SQLITE_CONSTRAINT_PRIMARYKEY,
             SQLITE_CONSTRAINT_CHECK }) {
        const sql::DbError named
            = sql::mapResult(code, text, QStringLiteral("UPDATE t SET c = ?"), sql::Dialect::Kind::Plain);
        for (const QString* name : { &named.table, &named.column, &named.constraint })
            if (!name->isEmpty() && (!text.contains(*name) || name->contains(u' ') || name->contains(u',')))
                std::abort();
        if (named.text != text || (!named.column.isEmpty() && named.table.isEmpty()))
            std::abort();
    }
    return 0;
}
