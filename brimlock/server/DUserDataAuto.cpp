/*
 * Caches one department's active users and their access rights in two row sets, and answers
 * lookups, rights checks and PIN validation from that cache through a numbered method table.
 * Create records the department key and loads users, then rights; later calls read those row sets,
 * finding users by key through the USERKEY key field or by card number through an index built on
 * USERCARDNUMBER. Rights rows are loaded ordered by user key, so one user's rights sit together
 * and HasAccess walks forward from the first of them. Expiry is judged against now(), which
 * SetClockForTesting can replace.
 */
#include "brimlock/server/DUserDataAuto.h"

#include "brimlock/server/DDatabaseAuto.h"
#include "brimlock/server/DField.h"
#include "brimlock/server/DFieldInfo.h"
#include "brimlock/server/DRecord.h"
#include "brimlock/server/DRowSet.h"
#include "brimlock/server/DTracer.h"
#include "brimlock/server/ServerExceptions.h"

#include <mutex>

using dispatch::Variant;

namespace {

// Held by both now() and SetClockForTesting so that reading and replacing the clock never overlap.
std::mutex g_clockGuard;
// A function-local static, so the clock exists before its first use; an empty function means the
// real clock.
std::function<QDateTime()>& fixedClock()
{
    static std::function<QDateTime()> c;
    return c;
}

QDateTime now()
{
    std::lock_guard<std::mutex> lock(g_clockGuard);
    // An empty function falls back to the system's local time.
    return fixedClock() ? fixedClock()() : QDateTime::currentDateTime();
}

// Ten spaces placed between the SQL fragments below so adjacent words never run together.
const QString kGap = QString(10, u' ');

} // namespace

// Passing an empty function restores the real clock.
void DUserDataAuto::SetClockForTesting(std::function<QDateTime()> fixed)
{
    std::lock_guard<std::mutex> lock(g_clockGuard);
    fixedClock() = std::move(fixed);
}

DUserDataAuto::DUserDataAuto()
    : DUserDataAuto(nullptr, nullptr)
{
}

// Both row sets share this object's logger and the database object given here; the default
// constructor passes null for both.
DUserDataAuto::DUserDataAuto(DLogger* parentLogger, DDatabaseAuto* owner)
    : m_logger(std::make_unique<DLogger>(parentLogger, QStringLiteral("DUserDataAuto"), QString(), true))
    , m_database(owner)
{
    m_logger->GetName(); // named now: the parent may go first
    m_users = dispatch::makeRef<DRowSet>(m_logger.get(), owner);
    m_rights = dispatch::makeRef<DRowSet>(m_logger.get(), owner);
}

DUserDataAuto::~DUserDataAuto()
{
    m_logger->EmitToStatusLog(QStringLiteral("message"), QStringLiteral("DUserDataAuto dtor"));
    // Let go of the rows before counting what is left alive (a client may still hold a row set).
    m_users.reset();
    m_rights.reset();
    counts();
}

// Logs the live DRecord and DField instance counts; Create and the destructor call it.
void DUserDataAuto::counts()
{
    m_logger->EmitToStatusLog(
        QStringLiteral("message"), QStringLiteral("RecordCount(%1)").arg(DRecord::GetInstanceCount()));
    m_logger->EmitToStatusLog(
        QStringLiteral("message"), QStringLiteral("FieldCount(%1)").arg(DField::GetInstanceCount()));
}

const dispatch::MethodTable& DUserDataAuto::methodTable() const
{
    using U = DUserDataAuto;
    static const dispatch::MethodTable table {
        dispatch::method<&U::GetUserObjectByKey>("GetUserObjectByKey", 206),
        dispatch::method<&U::GetUserObjectById>("GetUserObjectById", 207),
        dispatch::method<&U::GetFirstAccessRightIndex>("GetFirstAccessRightIndex", 208),
        dispatch::method<&U::GetAccessRightForUser>("GetAccessRightForUser", 209),
        dispatch::method<&U::GetUserRowSetObject>("GetUserRowSetObject", 210),
        dispatch::method<&U::GetAccessRightRowSetObject>("GetAccessRightRowSetObject", 211),
        dispatch::method<&U::Create>("Create", 212),
        dispatch::method<&U::IsCreated>("IsCreated", 213),
        dispatch::method<&U::HasAccess>("HasAccess", 214),
        dispatch::method<&U::PurgeExpired>("PurgeExpired", 215),
        dispatch::method<&U::ValidateUser>("ValidateUser", 216),
        dispatch::method<&U::ValidateUserByKey>("ValidateUserByKey", 217),
        dispatch::method<&U::IsUserAccountExpiredById>("IsUserAccountExpiredById", 218),
        dispatch::method<&U::IsUserAccountExpiredByKey>("IsUserAccountExpiredByKey", 219),
        dispatch::method<&U::DeleteAccessRights>("DeleteAccessRights", 220),
        dispatch::method<&U::LoadRightsForUserKey>("LoadRightsForUserKey", 221),
        dispatch::method<&U::DeleteUser>("DeleteUser", 222),
        dispatch::method<&U::SortUsers>("SortUsers", 223),
    };
    return table;
}

// ---- loading

qint32 DUserDataAuto::Create(qint32 key)
{
    DTracer tracer(QStringLiteral("DUserDataAuto::Create"), QString());
    return traced(*m_logger, "DUserDataAuto::Create()", [&] {
        m_departmentKey = key;
        LoadUsers();
        LoadRights();
        m_created = true;
        counts();
        return 1;
    });
}

qint32 DUserDataAuto::IsCreated()
{
    DTracer tracer(QStringLiteral("DUserDataAuto::IsCreated"), QString());
    return m_created ? 1 : 0;
}

void DUserDataAuto::LoadUsers()
{
    traced(*m_logger, "DUserDataAuto::LoadUsers()", [&] {
        m_logger->EmitToStatusLog(QStringLiteral("message"), QStringLiteral("LoadUsers() starting"));
        // countSql is both the count query and the body of the ordered query; the department key
        // is formatted in as a number, and only status 'A' users whose department link has not
        // expired are kept. Expiry comes back as text in YYYY:MM:DD:HH24:MI form, which
        // IsUserAccountExpired compares with the current time.
        const QString countSql = QStringLiteral("SELECT U.*, TO_CHAR(UD.EXPIRATIONDATE,") + kGap
            + QStringLiteral("'YYYY:MM:DD:HH24:MI') AS EXPIRATIONDATE FROM V_USERS U, USERDEPT UD") + kGap
            + QStringLiteral("WHERE U.USERKEY = UD.USERKEY AND UD.DEPARTMENTKEY = ")
            + QString::number(m_departmentKey) + QStringLiteral(" AND U.USERSTATUS='A' AND") + kGap
            + QStringLiteral("(UD.EXPIRATIONDATE > SYSDATE OR UD.EXPIRATIONDATE") + kGap
            + QStringLiteral("IS NULL)");
        const QString sql = countSql + QStringLiteral(" order by u.userkey");
        m_users->SetDatabase(m_database.get());
        m_users->LoadFromQuery(sql, countSql);
        m_logger->EmitToStatusLog(
            QStringLiteral("message"), QStringLiteral("LoadUsers() User DRowSet loaded"));
        // A department without users gives no columns to choose from: its cache is simply empty.
        if (m_users->FieldCount() > 0)
            m_users->SetKeyFieldInfo(QStringLiteral("USERKEY"));
        // Null when the result has no USERCARDNUMBER column; lookups by id then find no user.
        m_userIdField = m_users->GetFieldInfo(QStringLiteral("USERCARDNUMBER"));
        if (m_userIdField)
            m_userIdField->BuildIndex(m_users.get(), false);
        m_logger->EmitToStatusLog(QStringLiteral("message"), QStringLiteral("LoadUsers() finished"));
    });
}

void DUserDataAuto::LoadRights()
{
    traced(*m_logger, "DUserDataAuto::LoadRights()", [&] {
        m_logger->EmitToStatusLog(QStringLiteral("message"), QStringLiteral("LoadRights() starting"));
        // Same filters as LoadUsers but one row per right; ordering by user key keeps each user's
        // rights adjacent, which the forward walk in HasAccess depends on.
        const QString countSql = QStringLiteral("select ua.* from users u, userdept ud, useraccess") + kGap
            + QStringLiteral("ua where u.userkey = ud.userkey and u.userkey = ua.userkey and") + kGap
            + QStringLiteral("u.userstatus = 'A' and ud.departmentkey =") + QString::number(m_departmentKey)
            + QStringLiteral(" and (ud.expirationdate is null or") + kGap
            + QStringLiteral("ud.expirationdate > sysdate)");
        const QString sql = countSql + QStringLiteral(" order by u.userkey");
        m_rights->SetDatabase(m_database.get());
        m_rights->LoadFromQuery(sql, countSql);
        m_logger->EmitToStatusLog(
            QStringLiteral("message"), QStringLiteral("LoadRights() User DRowSet loaded"));
        if (m_rights->FieldCount() > 0)
            m_rights->SetKeyFieldInfo(QStringLiteral("USERKEY"));
        // GetAccessRightForUser reads each right's value from this column.
        m_accessKeyField = m_rights->GetFieldInfo(QStringLiteral("ACCESSKEY"));
        m_logger->EmitToStatusLog(QStringLiteral("message"), QStringLiteral("LoadRights() finished"));
    });
}

// Adds the given user's current rights to the loaded set rather than reloading it; the same query
// serves as its own count query, and it does not filter by department.
void DUserDataAuto::LoadRightsForUserKey(qint32 userKey)
{
    DTracer tracer(QStringLiteral("DUserDataAuto::LoadRightsForUserKey"), QString());
    traced(*m_logger, "DUserDataAuto::LoadRightsForUserKey()", [&] {
        const QString sql = QStringLiteral("select ua.* from users u, userdept ud, useraccess") + kGap
            + QStringLiteral("ua where ua.userkey = ") + QString::number(userKey)
            + QStringLiteral(" and ud.userkey = ua.userkey and") + kGap
            + QStringLiteral("u.userkey=ua.userkey and u.userstatus = 'A'") + kGap
            + QStringLiteral("and (ud.expirationdate is null or ud.expirationdate > sysdate)");
        m_rights->InsertRowsFromQuery(sql, sql);
    });
}

// ---- lookups

DRecord* DUserDataAuto::GetUserById(const QString& id)
{
    return traced(*m_logger, "DUserDataAuto::GetUserById()", [&]() -> DRecord* {
        if (id.isEmpty() || !m_userIdField)
            return nullptr; // an empty id names nobody
        // A search that finds nothing is logged under "exception" and answered as null.
        try {
            return m_users->Search(m_userIdField->Index(), Variant::string(id));
        } catch (const DERowNotFound&) {
            m_logger->EmitToStatusLog(
                QStringLiteral("exception"), QStringLiteral("DUserDataAuto::GetUserById(") + id + u')');
            return nullptr;
        }
    });
}

DRecord* DUserDataAuto::GetUserByKey(qint32 userKey)
{
    return traced(*m_logger, "DUserDataAuto::GetUserByKey()", [&]() -> DRecord* {
        // An empty set answers null without searching, and a key not found does the same.
        if (m_users->RowCount() == 0)
            return nullptr;
        try {
            return m_users->GetRowByKey(userKey);
        } catch (const DERowNotFound&) {
            return nullptr;
        }
    });
}

Variant DUserDataAuto::GetUserObjectByKey(qint32 userKey)
{
    DTracer tracer(QStringLiteral("DUserDataAuto::GetUserObjectByKey"), QString());
    return traced(*m_logger, "DUserDataAuto::GetUserObjectByKey()",
        [&] { return m_users->GetRowObjectByKey(userKey); });
}

Variant DUserDataAuto::GetUserObjectById(const QString& id)
{
    DTracer tracer(QStringLiteral("DUserDataAuto::GetUserObjectById"), QString());
    return traced(*m_logger, "DUserDataAuto::GetUserObjectById()", [&] {
        // Unlike GetUserById, an empty id or a missing index raises DERowNotFound to the caller
        // instead of answering null.
        if (id.isEmpty() || !m_userIdField)
            Raise<DERowNotFound>(*m_logger, QStringLiteral("DUserDataAuto::GetUserObjectById() : "));
        return m_users->SearchForStringRowObject(m_userIdField->Index(), id);
    });
}

qint32 DUserDataAuto::GetFirstAccessRightIndex(qint32 userKey)
{
    DTracer tracer(QStringLiteral("DUserDataAuto::GetFirstAccessRightIndex"), QString());
    return traced(*m_logger, "DUserDataAuto::GetFirstAccessRightIndex()",
        [&] { return m_rights->GetIndexByKey(userKey); });
}

qint32 DUserDataAuto::GetAccessRightForUser(qint32 userKey, qint32 position)
{
    DTracer tracer(QStringLiteral("DUserDataAuto::GetAccessRightForUser"), QString());
    return traced(*m_logger, "DUserDataAuto::GetAccessRightForUser()", [&] {
        DRecord* row = m_rights->GetRow(position);
        // Answers -1 once the row at position belongs to another user, which is how HasAccess
        // knows it has passed the user's last right; otherwise the right's ACCESSKEY value.
        if (!row->GetField(m_rights->GetKeyField())->IntegerEqualTo(userKey))
            return -1;
        return row->GetField(m_accessKeyField->Index())->Value().toInt();
    });
}

Variant DUserDataAuto::GetUserRowSetObject()
{
    DTracer tracer(QStringLiteral("DUserDataAuto::GetUserRowSetObject"), QString());
    // The client receives a reference to the cached set itself, so later purges and deletions show
    // through it.
    return Variant(m_users);
}

Variant DUserDataAuto::GetAccessRightRowSetObject()
{
    DTracer tracer(QStringLiteral("DUserDataAuto::GetAccessRightRowSetObject"), QString());
    return Variant(m_rights);
}

qint32 DUserDataAuto::HasAccess(qint32 userKey, qint32 accessKey)
{
    DTracer tracer(QStringLiteral("DUserDataAuto::HasAccess"), QString());
    return traced(*m_logger, "DUserDataAuto::HasAccess()", [&] {
        // Worked case: rights rows for user keys 7, 7, 9 and a query for user 7, access 5 with
        // neither right equal to 5: the walk starts at position 0, reads both rights of user 7 and
        // gets -1 from user 9 at position 2, answering 0.
        if (m_rights->RowCount() == 0)
            return 0;
        try {
            qint32 position = GetFirstAccessRightIndex(userKey);
            for (;;) {
                const qint32 a = GetAccessRightForUser(userKey, position);
                if (a == accessKey)
                    return 1;
                if (a == -1)
                    return 0;
                ++position;
            }
        } catch (const DERowNotFound&) {
            return 0; // the user has no rights
        } catch (const DEBadRowIndex&) {
            return 0; // the user's rights run to the end of the list
        }
    });
}

// ---- expiry and validation

bool DUserDataAuto::IsUserAccountExpired(qint32 position)
{
    return traced(*m_logger, "DUserDataAuto::IsUserAccountExpired()", [&] {
        // An out-of-range position counts as expired, while a null expiry below counts as never
        // expiring.
        if (position < 0 || position >= m_users->RowCount())
            return true;
        const DFieldInfo* expiry = m_users->GetFieldInfo(QStringLiteral("EXPIRATIONDATE"));
        DField* f = m_users->GetRow(position)->GetField(expiry ? expiry->Index() : -1);
        if (f->Null())
            return false;
        const QDateTime t = now();
        // Both texts share the same fixed-width shape for four-digit years, so text order matches
        // time order; an expiry equal to the current minute counts as expired.
        const QString current = QString::asprintf("%d:%02d:%02d:%02d:%02d", t.date().year(), t.date().month(),
            t.date().day(), t.time().hour(), t.time().minute());
        return !(f->Value().toText() > current);
    });
}

qint32 DUserDataAuto::IsUserAccountExpiredById(const QString& id)
{
    DTracer tracer(QStringLiteral("DUserDataAuto::IsUserAccountExpiredById"), QString());
    return traced(*m_logger, "DUserDataAuto::IsUserAccountExpiredById()", [&] {
        // Answers 1 only for a user found and expired; an unknown id answers 0.
        DRecord* row = GetUserById(id);
        return row && IsUserAccountExpired(m_users->GetIndex(row)) ? 1 : 0;
    });
}

qint32 DUserDataAuto::IsUserAccountExpiredByKey(qint32 userKey)
{
    DTracer tracer(QStringLiteral("DUserDataAuto::IsUserAccountExpiredByKey"), QString());
    return traced(*m_logger, "DUserDataAuto::IsUserAccountExpiredByKey()", [&] {
        DRecord* row = GetUserByKey(userKey);
        return row && IsUserAccountExpired(m_users->GetIndex(row)) ? 1 : 0;
    });
}

qint32 DUserDataAuto::validate(DRecord* user, const QString& pin, qint32 checkPin)
{
    if (!user)
        return 0;
    const DFieldInfo* pinField = m_users->GetFieldInfo(QStringLiteral("UserPin"));
    // Stored PINs are unsigned 32-bit numbers, held by 64-bit columns: compared as such.
    const DField* field = user->GetField(pinField ? pinField->Index() : -1);
    // A null stored PIN becomes -1, which no hash can equal since HashPassword answers an unsigned
    // 32-bit value; with checkPin 0, computed is set to stored, so only expiry decides.
    const qint64 stored = field->Null() ? -1 : qint64(field->Value().toDouble());
    const qint64 computed = checkPin ? qint64(HashPassword(pin)) : stored;
    if (computed != stored)
        return 0;
    return IsUserAccountExpired(m_users->GetIndex(user)) ? 0 : 1;
}

namespace {
// The form a PIN must have: a number of 4 to 8 characters.
bool pinHasForm(const QString& pin)
{
    try {
        dispatch::TextToInt(pin);
    } catch (const dispatch::EConvertError&) {
        return false;
    }
    // "1234" passes, while "123" fails on length even though it converts.
    return pin.size() >= 4 && pin.size() <= 8;
}
} // namespace

qint32 DUserDataAuto::ValidateUser(const QString& id, const QString& pin, qint32 checkPin)
{
    DTracer tracer(QStringLiteral("DUserDataAuto::ValidateUser"), QString());
    return traced(*m_logger, "DUserDataAuto::ValidateUser()",
        [&] { return pinHasForm(pin) ? validate(GetUserById(id), pin, checkPin) : 0; });
}

qint32 DUserDataAuto::ValidateUserByKey(qint32 userKey, const QString& pin, qint32 checkPin)
{
    DTracer tracer(QStringLiteral("DUserDataAuto::ValidateUserByKey"), QString());
    return traced(*m_logger, "DUserDataAuto::ValidateUserByKey()",
        [&] { return pinHasForm(pin) ? validate(GetUserByKey(userKey), pin, checkPin) : 0; });
}

quint32 DUserDataAuto::HashPassword(const QString& pin)
{
    // Digits are folded in reverse order: "1234" gives 4, 43, 432, then 4321. At most 8 characters
    // are taken, and 99999999 stays below 2^32, so the fold does not wrap for digit-only PINs.
    quint32 value = 0;
    const QString digits = pin.left(8);
    for (qsizetype i = digits.size() - 1; i >= 0; --i)
        value = value * 10u + quint32(digits[i].unicode()) - quint32('0');
    // The folded number runs through the shift register below, and its remainder by kHashPrime is
    // what validate compares with the stored PIN.
    return GenerateRandomNumber(value) % kHashPrime;
}

quint32 DUserDataAuto::GenerateRandomNumber(quint32 value)
{
    // A left-shifting register: each step copies the register's low bit into result bit number
    // bit, then shifts left and, when a set top bit was shifted out, XORs in kFeedbackMask;
    // kHashSteps sets how many result bits are produced.
    quint32 reg = value;
    quint32 result = 0;
    for (int bit = 0; bit < kHashSteps; ++bit) {
        result |= (reg & 1u) << bit;
        const bool carry = (reg & 0x80000000u) != 0;
        reg <<= 1;
        if (carry)
            reg ^= kFeedbackMask;
    }
    return result;
}

// ---- keeping the cache in step

qint32 DUserDataAuto::PurgeExpired()
{
    DTracer tracer(QStringLiteral("DUserDataAuto::PurgeExpired"), QString());
    return traced(*m_logger, "DUserDataAuto::PurgeExpired()", [&] {
        // position advances only past users that stay; after a removal the next row moves into the
        // same position, so it is checked without advancing.
        qint32 position = 0;
        while (position < m_users->RowCount()) {
            if (!IsUserAccountExpired(position)) {
                ++position;
                continue;
            }
            DRecord* row = m_users->GetRow(position);
            // The key is read before RemoveRecord, while the row is still in the set.
            const qint32 userKey = row->GetField(m_users->GetKeyField())->Value().toInt();
            row->IncrementUpdateCount();
            m_users->RemoveRecord(position); // the row set's reference comes back and goes here
            // A purged user's rights leave the cache with the user.
            DeleteAccessRights(userKey);
        }
        return 1;
    });
}

void DUserDataAuto::DeleteAccessRights(qint32 userKey)
{
    DTracer tracer(QStringLiteral("DUserDataAuto::DeleteAccessRights"), QString());
    traced(*m_logger, "DUserDataAuto::DeleteAccessRights()", [&] {
        // Each pass searches the rights again by key and removes the match found, until the search
        // throws DERowNotFound; position is looked up afresh every pass because a removal shifts
        // later rows.
        for (;;) {
            qint32 position = 0;
            try {
                position = m_rights->GetIndexByKey(userKey);
            } catch (const DERowNotFound&) {
                return;
            }
            m_rights->RemoveRecord(position);
        }
    });
}

void DUserDataAuto::DeleteUser(qint32 position)
{
    // Same removal as in PurgeExpired, by position, but the user's rights stay and there is no
    // traced wrapper.
    DRecord* row = m_users->GetRow(position);
    row->IncrementUpdateCount();
    m_users->RemoveRecord(position);
}

qint32 DUserDataAuto::SortUsers()
{
    // Before Create nothing is sorted and 0 is answered; otherwise the card-number index is
    // rebuilt, a step skipped when that column is missing.
    if (!m_created)
        return 0;
    try {
        m_logger->EmitToStatusLog(
            QStringLiteral("trace"), QStringLiteral("DUserDataAuto::SortUsers() start"));
        if (m_userIdField)
            m_userIdField->BuildIndex(m_users.get(), false);
        m_logger->EmitToStatusLog(QStringLiteral("trace"), QStringLiteral("DUserDataAuto::SortUsers() end"));
        return 1;
    } catch (const std::exception&) {
        m_logger->EmitToDebugLog(QStringLiteral("trace"), QStringLiteral("DUserDataAuto::SortUsers()"));
        return 0;
    }
}

void DUserDataAuto::LogUserIndex()
{
    // When the first debug line is not written, the whole listing is skipped.
    if (!m_logger->EmitToDebugLog(QStringLiteral("debug"), QStringLiteral("Start of user index log")))
        return;
    const QList<DRecord*>* list = m_userIdField ? m_userIdField->GetIndexList() : nullptr;
    const DFieldInfo* key = m_users->GetKeyFieldInfo();
    // Each line shows the index position, the card number and the user key, or 0 for the key when
    // the set has no key field.
    for (qsizetype i = 0; list && i < list->size(); ++i) {
        DRecord* r = list->at(i);
        m_logger->EmitToDebugLog(QStringLiteral("debug"),
            QString::number(i) + QStringLiteral("    ")
                + r->GetField(m_userIdField->Index())->Value().toText() + QStringLiteral("    ")
                + QString::number(key ? r->GetField(key->Index())->Value().toInt() : 0));
    }
    m_logger->EmitToDebugLog(QStringLiteral("debug"), QStringLiteral("End of user index log"));
}
