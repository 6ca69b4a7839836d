/*
 * Builds the Oracle text of each fixed statement. A sequence or zone name that fails the Dialect's
 * pattern check yields an empty text. plain() keeps the caller's text as written and uses
 * StatementText::translate only for the placeholder count and any error.
 */
#include "platform/sql/OracleDialect_p.h"

#include "platform/sql/StatementText.h"

namespace sql {

Dialect::Rendered OracleDialect::nextValue(const QString& sequence) const
{
    // sequenceStatement checks the name, so a refused name reaches accepted() as an empty text.
    return accepted(Kind::NextValue, sequenceStatement(sequence), sequence);
}

Dialect::Rendered OracleDialect::sessionZone() const
{
    return accepted(Kind::SessionZone, QStringLiteral("SELECT SESSIONTIMEZONE FROM DUAL"));
}

Dialect::Rendered OracleDialect::setSessionZone(const QString& zone) const
{
    return accepted(Kind::SetSessionZone, alterSessionTimeZone(zone), zone);
}

Dialect::Rendered OracleDialect::plain(const QString& text) const
{
    // Oracle takes the host variables as written; only their count is of interest here.
    const auto t = StatementText::translate(text, StatementText::Markers::Question, false);
    Rendered r;
    r.ok = t.ok;
    r.error = t.error;
    r.text = text;
    r.placeholders = t.placeholders;
    return r;
}

QString OracleDialect::serverDate() const
{
    return QStringLiteral("SELECT SYSDATE FROM DUAL");
}

QString OracleDialect::keyStatement(const QString& name) const
{
    // "next" and "key" add 7 characters. "ErrLog" gives nextErrLogkey, and a name longer than 23
    // characters fails the 30-character limit, so it gives no text.
    const QString sequence = QStringLiteral("next") + name + QStringLiteral("key");
    return isSequenceName(sequence)
        ? QStringLiteral("SELECT ") + sequence + QStringLiteral(".NextVal FROM DUAL")
        : QString();
}

QString OracleDialect::sequenceStatement(const QString& sequence) const
{
    return isSequenceName(sequence)
        ? QStringLiteral("SELECT ") + sequence + QStringLiteral(".NextVal FROM DUAL")
        : QString();
}

QString OracleDialect::tableKeyStatement(const QString& table) const
{
    QString name = table;
    // ERRORLOG and USERS, in any case, map to their sequence stems, and DSCRPLOG returns before
    // any text is built. Any other table is used as written, so Orders gives select
    // nextOrderskey.nextval from dual.
    if (table.compare(u"ERRORLOG", Qt::CaseInsensitive) == 0)
        name = QStringLiteral("ERRLOG");
    else if (table.compare(u"USERS", Qt::CaseInsensitive) == 0)
        name = QStringLiteral("USER");
    else if (table.compare(u"DSCRPLOG", Qt::CaseInsensitive) == 0)
        return QString();
    const QString sequence = QStringLiteral("next") + name + QStringLiteral("key");
    return isSequenceName(sequence)
        ? QStringLiteral("select ") + sequence + QStringLiteral(".nextval from dual")
        : QString();
}

QString OracleDialect::alterSessionTimeZone(const QString& zone, bool lowerCase) const
{
    // The zone is quoted into the text, so it is checked first: US/Eastern gives ALTER SESSION SET
    // TIME_ZONE = 'US/Eastern', and a refused zone gives an empty text.
    if (!isTimeZoneName(zone))
        return QString();
    return (lowerCase ? QStringLiteral("alter session set time_zone = '")
                      : QStringLiteral("ALTER SESSION SET TIME_ZONE = '"))
        + zone + u'\'';
}

} // namespace sql
