/*
 * Reads one new key per call from a database sequence. readKey runs the cursor steps in order,
 * each followed by step, which reports a failure and stops the rest; both public functions call it
 * with their own script name, f_getnextkey after building the sequence name from its argument.
 */
#include "util/database/f_getnextkey.h"

#include "util/errors/f_sqlerror.h"
#include "util/globals.h"

#include "platform/sql/DbCondition.h"
#include "platform/sql/DynamicCursor.h"

namespace {

qint32 readKey(const rt::Nullable<QString>& sequence, const QString& script)
{
    qint32 key = 0;
    int status = 1;
    // step marks the read failed on SQLCode -1, so every later step is skipped and the key stays
    // 0.
    auto step = [&](const char* message) {
        if (sqlca.SQLCode == -1L)
            status = -1;
        // f_sqlerror reports nothing while SQLCode is 0 or more: the message is built only for a
        // step it reports (every key of every log entry passes here).
        if (!sqlca.SQLCode || *sqlca.SQLCode < 0)
            f_sqlerror(sqlca, QString::fromLatin1(message), script);
    };

    sql::DynamicCursor cursor(sqlca);
    // A null or unfit name becomes a failure on sqlca before any statement, so the DECLARE step
    // reports it and nothing runs.
    if (!sequence || !sql::Dialect::isSequenceName(*sequence)) {
        sqlca.SQLCode = -1;
        const sql::Failure refused = sql::failureOf(sql::Condition::NoSequence);
        sqlca.SQLDBCode = refused.code;
        sqlca.SQLErrKind = refused.kind;
        sqlca.SQLErrText = QStringLiteral("Sequence name refused: \"%1\"").arg(sequence.value_or(QString()));
    }
    step("Error DECLARING cursor for next key.");
    if (status == 1) {
        // The statement of the last sequence is kept: a program mostly reads one sequence again.
        thread_local QString lastSequence, lastText;
        if (lastText.isEmpty() || lastSequence != *sequence) {
            lastSequence = *sequence;
            lastText = QStringLiteral("SELECT ") + *sequence + QStringLiteral(".NextVal FROM DUAL");
        }
        cursor.prepare(lastText);
        step("Error PREPARING cursor for next key.");
    }
    if (status == 1) {
        cursor.open();
        step("Error OPENING cursor for next key.");
    }
    if (status == 1) {
        QVariant value;
        cursor.fetch({ &value });
        // The key is taken only on SQLCode 0; a fetch without a row leaves 0.
        if (sqlca.SQLCode == 0L)
            key = value.toInt();
        step("Error FETCHING cursor for next key.");
    }
    if (status == 1) {
        cursor.close();
        step("Error CLOSING cursor for next key.");
    }
    return key;
}

} // namespace

qint32 f_getnextkey(const rt::Nullable<QString>& name)
{
    if (!name)
        return readKey(std::nullopt, QStringLiteral("f_getnextkey"));
    // The built name is cached per thread: name "dt" gives sequence "nextdtkey", rebuilt only when
    // the name changes.
    thread_local QString lastName;
    thread_local rt::Nullable<QString> lastSequence;
    if (!lastSequence || lastName != *name) {
        lastName = *name;
        lastSequence = QStringLiteral("next") + *name + QStringLiteral("key");
    }
    return readKey(lastSequence, QStringLiteral("f_getnextkey"));
}

qint32 f_getnextkey_nonstandard(const rt::Nullable<QString>& sequence)
{
    return readKey(sequence, QStringLiteral("f_getnextkey_nonstandard"));
}
