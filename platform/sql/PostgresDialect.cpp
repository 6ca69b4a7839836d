/*
 * Renders the PostgreSQL forms of the dialect's statements: a sequence key, reading and setting
 * the session zone, plain text with $-numbered placeholders, and the server date.
 */
#include "platform/sql/PostgresDialect_p.h"

namespace sql {

Dialect::Rendered PostgresDialect::nextValue(const QString& sequence) const
{
    Rendered r = accepted(Kind::NextValue, QStringLiteral("SELECT nextval($1) AS nextval"), sequence);
    // The bound values are replaced after accepted(), so $1 carries only the lower-cased name.
    r.values = { sequence.toLower() };
    return r;
}

Dialect::Rendered PostgresDialect::sessionZone() const
{
    return accepted(
        Kind::SessionZone, QStringLiteral("SELECT current_setting('TimeZone') AS sessiontimezone"));
}

Dialect::Rendered PostgresDialect::setSessionZone(const QString& zone) const
{
    if (!isTimeZoneName(zone))
        return refused(Condition::BadZone, QStringLiteral("Time zone name refused"));
    // The name passed the strict pattern (no quote can occur), so it may enter the text.
    return accepted(Kind::SetSessionZone,
        isZoneOffset(zone) ? QStringLiteral("SET TIME ZONE INTERVAL '%1' HOUR TO MINUTE").arg(zone)
                           : QStringLiteral("SET TIME ZONE '%1'").arg(zone),
        zone);
}

Dialect::Rendered PostgresDialect::plain(const QString& text) const
{
    return translated(text, StatementText::Markers::Dollar);
}

QString PostgresDialect::serverDate() const
{
    return QStringLiteral("SELECT sysdate()");
}

} // namespace sql
