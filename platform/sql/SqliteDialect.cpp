/*
 * Renders SQLite's forms of the special statements: a sequence step as an UPDATE ... RETURNING on
 * seq_keys, session-zone statements with no text, and plain text with '?' markers.
 */
#include "platform/sql/SqliteDialect_p.h"

namespace sql {

Dialect::Rendered SqliteDialect::nextValue(const QString& sequence) const
{
    Rendered r = accepted(Kind::NextValue,
        QStringLiteral("UPDATE seq_keys SET value = value + 1 WHERE name = ? RETURNING value AS nextval"),
        sequence);
    // These values are bound ahead of the caller's inputs (Transaction::valuesFor prepends them),
    // so the lower-cased key fills the '?'.
    r.values = { sequence.toLower() };
    return r;
}

Dialect::Rendered SqliteDialect::sessionZone() const
{
    return accepted(Kind::SessionZone, QString());
}

Dialect::Rendered SqliteDialect::setSessionZone(const QString& zone) const
{
    if (!isTimeZoneName(zone))
        return refused(Condition::BadZone, QStringLiteral("Time zone name refused"));
    return accepted(Kind::SetSessionZone, QString(), zone);
}

Dialect::Rendered SqliteDialect::plain(const QString& text) const
{
    return translated(text, StatementText::Markers::Question);
}

QString SqliteDialect::serverDate() const
{
    return QStringLiteral("SELECT sysdate()");
}

} // namespace sql
