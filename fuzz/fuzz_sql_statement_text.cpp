// The statement reader and the dialects' recognisers take client SQL text: they must never crash,
// never loop, and never let a refused sequence or zone name through. The wait limits are read from
// DBParm, a profile's text: a limit taken is in range, and no limit reaches the driver.
#include "platform/sql/Dialect.h"
#include "platform/sql/PostgresDialect_p.h"
#include "platform/sql/SqliteDialect_p.h"
#include "platform/sql/StatementText.h"
#include "platform/sql/WaitLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    return 0;
}
