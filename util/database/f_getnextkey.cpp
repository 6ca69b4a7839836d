#include "util/database/f_getnextkey.h"

#include "util/errors/f_sqlerror.h"
#include "util/globals.h"

#include "platform/sql/Backend.h"
#include "platform/sql/DynamicCursor.h"

namespace {

qint32 readKey(const rt::Nullable<QString>& sequence, const QString& script)
{
    qint32 key = 0;
    int status = 1;
    auto step = [&](const char* message) {
        if (sqlca.SQLCode == -1L)
            status = -1;
        f_sqlerror(sqlca, QString::fromLatin1(message), script);
    };

    sql::DynamicCursor cursor(sqlca);
    if (!sequence || !sql::Dialect::isSequenceName(*sequence)) {
        sqlca.SQLCode = -1;
        sqlca.SQLDBCode = sql::code::kNoSequence;
        sqlca.SQLErrText = QStringLiteral("Sequence name refused: \"%1\"").arg(sequence.value_or(QString()));
    }
    step("Error DECLARING cursor for next key.");
    if (status == 1) {
        cursor.prepare(QStringLiteral("SELECT ") + *sequence + QStringLiteral(".NextVal FROM DUAL"));
        step("Error PREPARING cursor for next key.");
    }
    if (status == 1) {
        cursor.open();
        step("Error OPENING cursor for next key.");
    }
    if (status == 1) {
        QVariant value;
        cursor.fetch({ &value });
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
    return readKey(
        name ? rt::Nullable<QString>(QStringLiteral("next") + *name + QStringLiteral("key")) : std::nullopt,
        QStringLiteral("f_getnextkey"));
}

qint32 f_getnextkey_nonstandard(const rt::Nullable<QString>& sequence)
{
    return readKey(sequence, QStringLiteral("f_getnextkey_nonstandard"));
}
