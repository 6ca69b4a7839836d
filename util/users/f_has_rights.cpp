/*
 * Checks up to three requirements for a user: an access right, a schedule right and a class. Each
 * starts as met when it is not asked. For the logged-on user, the supply's row may replace the
 * schedule and the class, and unmet requirements are searched in the g_user_access store. For any
 * other user, only the access key is counted, in the database. On a false answer, the name of a
 * missing right may be written into an empty message.
 */
#include "util/users/f_has_rights.h"

#include "util/UtilDataStore.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"

#include "platform/grid/DataGrid.h"

namespace {

// Schedule codes 1 to 6 map to 53 to 58, so schedule 3 gives 55. Codes 37 and 38 give 74 and 75,
// and anything else gives 0.
qint32 scheduleAccessKey(qint32 schedule)
{
    if (schedule >= 1 && schedule <= 6)
        return 52 + schedule;
    if (schedule == 37)
        return 74;
    if (schedule == 38)
        return 75;
    return 0;
}

// Searches all rows for an expression such as "accesskey=55". A found row number is above 0, and
// with no store nothing is held.
bool inRightsStore(const QString& column, qint32 key, int rows)
{
    return g_user_access
        && g_user_access->Find(column + QLatin1Char('=') + QString::number(key), 1, rows) > 0;
}

// A singleton select of one name into the message; a null or missing name leaves "".
void selectName(const QString& statement, qint32 key, rt::Nullable<QString>& message)
{
    QVariant name(QMetaType::fromType<QString>());
    sqlca.selectInto(statement, { key }, { &name });
    message = name.isNull() ? QString() : name.toString();
}

} // namespace

bool f_has_rights(const rt::Nullable<qint32>& userKeyIn, const rt::Nullable<qint32>& supplyKeyIn,
    const rt::Nullable<qint32>& scheduleCodeIn, const rt::Nullable<qint32>& classKeyIn,
    const rt::Nullable<qint32>& accessKeyIn, const rt::Nullable<QString>& /*text*/,
    rt::Nullable<QString>& message)
{
    qint32 userKey = userKeyIn.value_or(0);
    if (userKey < 1)
        userKey = g_user_key;
    const bool current = userKey == g_user_key;

    qint32 supplyKey = 0, schedule = 0, classKey = 0;
    const qint32 accessKey = accessKeyIn.value_or(0);
    // For another user, class and schedule start met and the supply key stays 0, so only the
    // access key decides.
    bool classMet = !current, scheduleMet = !current, accessMet = false;
    if (current) {
        supplyKey = supplyKeyIn.value_or(0);
        schedule = scheduleCodeIn.value_or(0);
        classKey = classKeyIn.value_or(0);
    }

    // A supply whose row could not be read may need any right: none is taken as held.
    bool supplyUnread = false;
    if (supplyKey > 0) {
        auto supply = createDataStore(QStringLiteral("dtb_rights_of_supply"), sqlca);
        supply->Reset();
        const qint32 rows = retrieveReported(*supply, { rt::Value::fromLong(supplyKey) },
            QStringLiteral("Error selecting from Supply table."), QStringLiteral("f_has_rights"));
        // A negative row count means a failed read. Zero rows leave the caller's schedule and
        // class in place.
        supplyUnread = rows < 0;
        if (rows > 0) {
            schedule = qint32(supply->GetItemNumber(1, u"deaschedule").value_or(0));
            classKey = qint32(supply->GetItemNumber(1, u"customerdefinedclasskey").value_or(0));
        }
        supply->Reset();
    }

    qint32 scheduleKey = 0;
    if (schedule < 1)
        scheduleMet = true;
    else
        scheduleKey = scheduleAccessKey(schedule);
    if (classKey < 1)
        classMet = true;
    if (accessKey < 1)
        accessMet = true;

    if (current) {
        if (!(classMet && scheduleMet && accessMet)) {
            const int rows = g_user_access ? g_user_access->RowCount() : 0;
            if (!scheduleMet)
                scheduleMet = inRightsStore(QStringLiteral("accesskey"), scheduleKey, rows);
            if (!classMet)
                classMet = inRightsStore(QStringLiteral("customerdefinedclasskey"), classKey, rows);
            if (!accessMet)
                accessMet = inRightsStore(QStringLiteral("accesskey"), accessKey, rows);
        }
    } else {
        QVariant held = QVariant::fromValue<qint16>(0);
        sqlca.selectInto(
            QStringLiteral("SELECT count(*) FROM useraccess WHERE userkey = ? AND accesskey = ?"),
            { userKey, accessKey }, { &held });
        f_sqlerror(
            sqlca, QStringLiteral("Error selecting user access rights."), QStringLiteral("f_has_rights"));
        if (!held.isNull() && held.toInt() > 0)
            accessMet = true;
    }

    // A supply that could not be read refuses even when every requirement was met.
    if (classMet && scheduleMet && accessMet && !supplyUnread)
        return true;

    if (message == QString()) {
        // The access key wins even when that right was held. With access key 0 and schedule 2,
        // right 54 is named.
        const qint32 nameKey = accessKey > 0 ? accessKey : scheduleKey;
        if (nameKey > 0)
            selectName(
                QStringLiteral("SELECT accessname FROM accessright WHERE accesskey = ?"), nameKey, message);
        else if (classKey > 0)
            selectName(QStringLiteral(
                           "SELECT classname FROM customerdefinedclass WHERE customerdefinedclasskey = ?"),
                classKey, message);
    }
    return false;
}
