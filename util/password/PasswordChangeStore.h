#pragma once
// The database side of a password change: the user's row, the facility policies and the history
// that the password-change window reads at open, and the save of an accepted new password.
//
// The save is one unit of work on sqlca: the history row (the active row made inactive, the new
// one added and active) and the USERS update are committed together. When a statement of the
// unit or the COMMIT fails, the unit is rolled back first and the failure reported after (the
// report commits an error-log row on the same transaction, so reporting first would commit half
// a change); the answer is then -1 and the database is as before. "User password changed" is
// logged only after a COMMIT that succeeded.
//
// The history is what the reuse check reads and what the save retires the active row of: a save
// is made only on a history that was read. A read that fails is reported ("Error Selecting from
// UserValidation table.") and may be tried again; until one succeeds, save answers -1 and stores
// nothing, since an unread history would let an old password through and leave two active rows.

#include "util/UtilDataStore.h"
#include "util/password/PasswordChangeRules.h"
#include "util/password/PasswordForms.h"

#include <QString>

#include <memory>

// The password library behind the rules: PasswordForms with the site's key settings.
class FormsPasswordEncoder : public PasswordChangeEncoder {
public:
    explicit FormsPasswordEncoder(const PasswordForms& forms)
        : m_forms(forms)
    {
    }
    std::optional<quint32> v8Value(const QString& password) const override;
    std::optional<QString> hash90(const QString& text) const override;
    std::optional<QString> encrypt91(const QString& text) const override;
    bool matchesStored(const rt::Nullable<QString>& version, const QString& stored,
        const rt::Nullable<QString>& salt, const QString& entered) const override;

private:
    const PasswordForms& m_forms;
};

struct PasswordChangeUser {
    rt::Nullable<QString> cardId;
    rt::Nullable<QString> userName;
    quint32 v8Current = 0;
    quint32 v8Previous = 0;
};

// Reads, reported through f_sqlerror with the window title as the error report's script.
class PasswordChangeStore {
public:
    PasswordChangeStore(qint32 userKey, QString title);
    ~PasswordChangeStore();

    // The USERS row; a missing row leaves the given card id and empty values.
    PasswordChangeUser readUser(const rt::Nullable<QString>& cardId) const;
    // The current facility's administrator or user policy; nullopt when no row or a failed read.
    std::optional<FacilityPolicyRow> readFacilityPolicy(bool administrator) const;
    // The policies of every facility the user belongs to through a department.
    std::vector<FacilityPolicyRow> readUserFacilityPolicies(bool administrator) const;
    // Reads the history (newest row first, held for the save) unless it was read already; false,
    // after the report, when the read fails.
    [[nodiscard]] bool readHistory();
    bool historyRead() const { return m_historyRead; }
    // The rows read; none before a read succeeded.
    std::vector<PasswordHistoryRow> historyRows() const;

    // Saves the accepted password (decision.outcome Save), decided on historyRows() of a history
    // that was read. Answers 1 or -1.
    int save(
        const PasswordChangeDecision& decision, const PasswordChangeUser& user, const PasswordForms& forms);

private:
    qint32 m_userKey;
    QString m_title;
    std::unique_ptr<UtilDataStore> m_history;
    bool m_historyRead = false;
};
