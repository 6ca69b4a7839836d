#include "platform/sql/PostgresDialect.h"

#include "platform/sql/StatementText.h"

namespace sql {

Dialect::Rendered PostgresDialect::nextValue(const QString& sequence) const
{
    Rendered r;
    r.ok = true;
    r.kind = Kind::NextValue;
    r.name = sequence;
    r.text = QStringLiteral("SELECT nextval($1) AS nextval");
    r.values = { sequence.toLower() };
    return r;
}

Dialect::Rendered PostgresDialect::sessionZone() const
{
    Rendered r;
    r.ok = true;
    r.kind = Kind::SessionZone;
    r.text = QStringLiteral("SELECT current_setting('TimeZone') AS sessiontimezone");
    return r;
}

Dialect::Rendered PostgresDialect::setSessionZone(const QString& zone) const
{
    Rendered r;
    if (!isTimeZoneName(zone))
        return refused(1882, QStringLiteral("Time zone name refused"));
    r.ok = true;
    r.kind = Kind::SetSessionZone;
    r.name = zone;
    // The name passed the strict pattern (no quote can occur), so it may enter the text.
    r.text = isZoneOffset(zone) ? QStringLiteral("SET TIME ZONE INTERVAL '%1' HOUR TO MINUTE").arg(zone)
                                : QStringLiteral("SET TIME ZONE '%1'").arg(zone);
    return r;
}

Dialect::Rendered PostgresDialect::plain(const QString& text) const
{
    const auto t = StatementText::translate(text, StatementText::Markers::Dollar, true);
    Rendered r;
    r.ok = t.ok;
    r.error = t.error;
    r.text = t.text;
    r.placeholders = t.placeholders;
    return r;
}

QString PostgresDialect::serverDate() const
{
    return QStringLiteral("SELECT sysdate()");
}

} // namespace sql
