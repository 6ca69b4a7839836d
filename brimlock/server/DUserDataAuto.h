#pragma once
// DUserDataAuto: the active users of one department and their access rights, loaded into two row
// sets: users in ascending order of USERKEY with an index on USERCARDNUMBER (the user id), rights in
// ascending order of USERKEY. It answers user lookups by key and id, access-right checks, account
// expiry and PIN validation without asking the database again.
//
// An account expires at the minute its EXPIRATIONDATE names ("YYYY:MM:DD:HH24:MI"; a null one never
// expires). An empty user id names nobody (a user without a card number cannot be found or logged in
// by id). A PIN is 4 to 8 digits; with checkPin 0 (the interface's explicit "do not check" flag) only
// the user's existence, the PIN's form and the expiry are tested. Purging expired users takes their
// access rights out of the cache with them; deleting one user by position leaves its rights. A
// department without users loads as an empty cache (lookups find nobody) rather than failing.
//
// PIN hashing: the stored USERPIN is the PIN's digits read in reverse as a number, run through a
// 32-bit Galois LFSR (one result bit per step) and reduced modulo a prime. The step count, feedback
// mask and prime below are placeholders: the values the sites' stored PINs were made with have to
// replace them before PINs stored elsewhere validate here.

#include "brimlock/DLogger.h"

#include "platform/dispatch/AutoObject.h"
#include "platform/dispatch/Method.h"

#include <QDateTime>

#include <functional>
#include <memory>

class DDatabaseAuto;
class DFieldInfo;
class DRecord;
class DRowSet;

class DUserDataAuto : public dispatch::AutoObject {
public:
    static constexpr int kHashSteps = 32;
    static constexpr quint32 kFeedbackMask = 0x04C11DB7u;
    static constexpr quint32 kHashPrime = 2147483647u;

    DUserDataAuto();
    DUserDataAuto(DLogger* parentLogger, DDatabaseAuto* database);
    ~DUserDataAuto() override;

    // Automation methods (dispatch numbers 206 to 223).
    dispatch::Variant GetUserObjectByKey(qint32 userKey);
    dispatch::Variant GetUserObjectById(const QString& id);
    qint32 GetFirstAccessRightIndex(qint32 userKey);
    qint32 GetAccessRightForUser(qint32 userKey, qint32 position);
    dispatch::Variant GetUserRowSetObject();
    dispatch::Variant GetAccessRightRowSetObject();
    qint32 Create(qint32 departmentKey);
    qint32 IsCreated();
    qint32 HasAccess(qint32 userKey, qint32 accessKey);
    qint32 PurgeExpired();
    qint32 ValidateUser(const QString& id, const QString& pin, qint32 checkPin);
    qint32 ValidateUserByKey(qint32 userKey, const QString& pin, qint32 checkPin);
    qint32 IsUserAccountExpiredById(const QString& id);
    qint32 IsUserAccountExpiredByKey(qint32 userKey);
    void DeleteAccessRights(qint32 userKey);
    void LoadRightsForUserKey(qint32 userKey);
    void DeleteUser(qint32 position);
    qint32 SortUsers();

    // For the server's own code.
    DRecord* GetUserById(const QString& id);
    DRecord* GetUserByKey(qint32 userKey);
    bool IsUserAccountExpired(qint32 position);
    // The stored form of a PIN: an unsigned 32-bit number.
    static quint32 HashPassword(const QString& pin);
    static quint32 GenerateRandomNumber(quint32 value);
    void LoadUsers();
    void LoadRights();
    DRowSet* GetUserRowSet() const { return m_users.get(); }
    DRowSet* GetAccessRightRowSet() const { return m_rights.get(); }
    void LogUserIndex();

    // The local time the expiry is measured against; tests fix it.
    static void SetClockForTesting(std::function<QDateTime()> clock);

    QString className() const override { return QStringLiteral("DUserDataAuto"); }
    const dispatch::MethodTable& methodTable() const override;

private:
    qint32 validate(DRecord* user, const QString& pin, qint32 checkPin);
    void counts();

    std::unique_ptr<DLogger> m_logger;
    dispatch::WeakRef<DDatabaseAuto> m_database;
    dispatch::Ref<DRowSet> m_users;
    dispatch::Ref<DRowSet> m_rights;
    // Descriptors of the row sets above, gone with a load that replaces them.
    dispatch::WeakRef<DFieldInfo> m_userIdField;
    dispatch::WeakRef<DFieldInfo> m_accessKeyField;
    qint32 m_departmentKey = 0;
    bool m_created = false;
};
