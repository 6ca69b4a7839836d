// The session's time zone and the server's procedures that stand in SQLite's place: settimezone,
// gettimezone and j_handlev8passwordchanges (the rest of SqliteBackend is in SqliteBackend.cpp).
#include "platform/sql/SqliteBackend_p.h"

#include "platform/sql/MemoryCursor_p.h"

#include <QTimeZone>

namespace sql {

bool SqliteBackend::zoneAvailable(const QString& zone) const
{
    // The list of available ids leaves out the zone database's alias names (US/Eastern); a zone
    // that loads counts as well. The name has passed the strict pattern already (no dots).
    return Dialect::isZoneOffset(zone) || QTimeZone::isTimeZoneIdAvailable(zone.toUtf8())
        || QTimeZone(zone.toUtf8()).isValid();
}

// Binds the three values in order to tzprefix, tzkey and nodename. On success the row is cleared,
// then filled with the first match's six columns or left empty when nothing matched; both count as
// true. Only a failed query returns false, and then the row is left untouched.
bool SqliteBackend::lookupZone(const QVariantList& values, QVariantList& row, DbError& status)
{
    qint64 changed = 0;
    Dialect::Rendered st;
    st.ok = true;
    st.text = QStringLiteral(
        "SELECT wintzname, win7tzname, wintzid, oracletzname, dstflag, tzoffset FROM nodetimezone "
        "WHERE tzprefix = ? AND tzkey = ? AND nodename = ?");
    // The changed-row count is required by run but not used here.
    auto cursor = run(st, values, status, changed);
    if (!cursor)
        return false;
    row.clear();
    if (cursor->next()) {
        for (int i = 0; i < 6; ++i)
            row.append(cursor->value(i));
    }
    return true;
}

std::unique_ptr<RowCursor> SqliteBackend::call(
    const QString& name, const QVariantList& values, DbError& status)
{
    if (!m_db) {
        status.set(Condition::NotConnected, QStringLiteral("Not connected"));
        return nullptr;
    }
    // Each call checks the opened file first: a deleted or replaced file fails here with
    // DatabaseGone and marks the connection lost.
    if (!fileStillThere(status))
        return nullptr;
    // The name is matched in lower case, so SetTimeZone is accepted; messages quote the name as
    // given.
    const QString procedure = name.toLower();
    const int expected = procedure == u"settimezone" || procedure == u"gettimezone" ? 3
        : procedure == u"j_handlev8passwordchanges"                                 ? 2
                                                                                    : -1;
    if (expected < 0) {
        status.set(Condition::NoProcedure,
            QStringLiteral("Procedure %1 is not available on this database").arg(name));
        return nullptr;
    }
    if (values.size() != expected) {
        status.set(Condition::NoProcedure,
            QStringLiteral("Wrong number of arguments in call to %1 (%2 expected)").arg(name).arg(expected));
        return nullptr;
    }
    // Only the argument count is checked: the result is one row with one null column.
    if (procedure == u"j_handlev8passwordchanges")
        return std::make_unique<MemoryCursor>(
            QStringList { procedure }, QList<QVariantList> { { QVariant() } });
    QVariantList row;
    if (!lookupZone(values, row, status))
        return nullptr;
    // The result is 100 when no row matched, leaving the session zone unchanged. It is 0 once
    // m_zone takes the oracletzname column (index 3). A name that fails either check gives
    // BadZone, cut to 64 characters, and keeps the old zone.
    if (procedure == u"settimezone") {
        long result = 100;
        if (!row.isEmpty()) {
            const QString zone = row.at(3).toString();
            if (!Dialect::isTimeZoneName(zone) || !zoneAvailable(zone)) {
                status.set(
                    Condition::BadZone, QStringLiteral("Time zone region not found: %1").arg(zone.left(64)));
                return nullptr;
            }
            m_zone = zone;
            result = 0;
        }
        return std::make_unique<MemoryCursor>(
            QStringList { procedure }, QList<QVariantList> { { QVariant::fromValue<qlonglong>(result) } });
    }
    // Always seven columns: the 100/0 result, then the six looked-up values, each null when no row
    // matched.
    QVariantList out { QVariant::fromValue<qlonglong>(row.isEmpty() ? 100 : 0) };
    for (int i = 0; i < 6; ++i)
        out.append(row.isEmpty() ? QVariant() : row.at(i));
    return std::make_unique<MemoryCursor>(
        QStringList { QStringLiteral("result"), QStringLiteral("wintzname"), QStringLiteral("win7tzname"),
            QStringLiteral("wintzid"), QStringLiteral("oracletzname"), QStringLiteral("dstflag"),
            QStringLiteral("tzoffset") },
        QList<QVariantList> { out });
}

} // namespace sql
