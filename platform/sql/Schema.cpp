/*
 * Loads a backend kind's schema script from the built-in resources, appends demonstration data
 * when asked, and runs it as one script through a transaction.
 */
#include "platform/sql/Schema.h"

#include "platform/sql/Transaction.h"

#include <QFile>

namespace sql {

namespace {

QString resource(const QString& path)
{
    QFile file(path);
    // A resource that cannot be opened yields empty text, adding nothing instead of failing here.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString Schema::script(Kind kind, bool demoData)
{
    QString text = resource(kind == Kind::Sqlite ? QStringLiteral(":/db/sqlite/schema.sql")
                                                 : QStringLiteral(":/db/postgresql/schema.sql"));
    if (demoData)
        text += u'\n' + resource(QStringLiteral(":/db/demo_data.sql"));
    return text;
}

bool Schema::install(Transaction& transaction, bool demoData)
{
    return transaction.runScript(script(transaction.isPostgres() ? Kind::Postgres : Kind::Sqlite, demoData));
}

} // namespace sql
