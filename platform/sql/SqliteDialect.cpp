#include "platform/sql/SqliteDialect.h"

#include "platform/sql/StatementText.h"

namespace sql {

Dialect::Rendered SqliteDialect::nextValue(const QString& sequence) const
{
    Rendered r;
    r.ok = true;
    r.kind = Kind::NextValue;
    r.name = sequence;
    r.text
        = QStringLiteral("UPDATE seq_keys SET value = value + 1 WHERE name = ? RETURNING value AS nextval");
    r.values = { sequence.toLower() };
    return r;
}

Dialect::Rendered SqliteDialect::sessionZone() const
{
    Rendered r;
    r.ok = true;
    r.kind = Kind::SessionZone;
    return r;
}

Dialect::Rendered SqliteDialect::setSessionZone(const QString& zone) const
{
    if (!isTimeZoneName(zone))
        return refused(1882, QStringLiteral("Time zone name refused"));
    Rendered r;
    r.ok = true;
    r.kind = Kind::SetSessionZone;
    r.name = zone;
    return r;
}

Dialect::Rendered SqliteDialect::plain(const QString& text) const
{
    const auto t = StatementText::translate(text, StatementText::Markers::Question, true);
    Rendered r;
    r.ok = t.ok;
    r.error = t.error;
    r.text = t.text;
    r.placeholders = t.placeholders;
    return r;
}

QString SqliteDialect::serverDate() const
{
    return QStringLiteral("SELECT sysdate()");
}

} // namespace sql
