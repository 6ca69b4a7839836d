#pragma once
// The rules of a password change, free of windows and of the database: the policy in force (one
// facility's row, then the strictest of all the user's facilities), the character-class check,
// and the decision on one click of OK in the password-change window: the first refusal in the
// fixed order, with its message and which boxes are emptied and focused, or what to save or hand
// back. The window reads the boxes, shows the message and runs the save (PasswordChangeSave).
//
// A password-library failure ("Error1:" or empty) is never stored or compared: a new password
// whose forms cannot be made is refused with kEncodingFailed.

#include "platform/core/Nullable.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The floor of every policy: 4 characters, 2 previous passwords, 0 days.
inline constexpr int kFloorMinLength = 4;
inline constexpr int kFloorMaxPrevious = 2;
inline constexpr int kFloorMinPreviousDays = 0;

struct PasswordPolicy {
    int minLength = 0;
    int maxPrevious = 0;
    int minPreviousDays = 0;
    bool requireLower = false;
    bool requireUpper = false;
    bool requireNumber = false;
    bool requireSpecial = false;

    bool operator==(const PasswordPolicy&) const = default;
};

// One facility's policy columns, administrator or user set (a requirement is on when its text is
// not null).
struct FacilityPolicyRow {
    std::optional<int> minLength;
    std::optional<int> maxPrevious;
    std::optional<int> minPreviousDays;
    bool requireLower = false;
    bool requireUpper = false;
    bool requireNumber = false;
    bool requireSpecial = false;
};

// The policy of the current facility. A null number takes the floor value, a number that is set
// stays, also below the floor. When the select found no row or failed (nullopt), the floor values
// hold and all four requirements are on: the policy is never weaker than the floor because a row
// is missing.
PasswordPolicy singleFacilityPolicy(const std::optional<FacilityPolicyRow>& row);

// The strictest of all the user's facility policies, from the floor up: a requirement on in any
// row is on, each number is the greatest. Without rows the single-facility policy stays.
PasswordPolicy strictestPolicy(const PasswordPolicy& single, const std::vector<FacilityPolicyRow>& rows);

// TRUE when the password holds every required class and only characters 32 to 126; otherwise the
// message says what is missing ("and" between exactly two classes) or that a character is invalid
// and which characters are allowed (kInvalidPasswordCharacter).
bool checkPasswordStrength(const PasswordPolicy& policy, const QString& password, QString& message);

enum class PasswordChangeMode { User, Tolvex, MultiFacility };

// The refusals of a character outside the rule. Each says which characters the rule allows: a
// user who typed a letter with an accent, or of another script, is told why it is not a letter here.
extern const QString kInvalidPasswordCharacter; // codes 32 to 126 only
extern const QString kLettersAndDigitsOnly; // the version-8 scheme: A to Z, a to z, 0 to 9

// What the window tells the user as it opens, in the words of the refusals: the length, the classes
// the policy requires and the characters allowed, in the given mode. The TOLVEX mode asks only for
// a length.
QString passwordRuleText(PasswordChangeMode mode, const QString& appVersion, const PasswordPolicy& policy);

// Why the window opened, when the user's active password is a reset one.
inline const QString kResetPasswordReason
    = QStringLiteral("Your password has been reset and must be changed before you go on.");

// One row of the user's password history, in the order the window retrieved them.
struct PasswordHistoryRow {
    rt::Nullable<QString> mspw;
    rt::Nullable<QString> dash;
    rt::Nullable<QString> mspwupper;
    rt::Nullable<QString> version;
    rt::Nullable<QString> resetpw;
    rt::Nullable<QString> status;
    std::optional<QDateTime> creationDate;
};

// The password library as the rules need it; every answer is nullopt on a library failure.
class PasswordChangeEncoder {
public:
    virtual ~PasswordChangeEncoder() = default;
    virtual std::optional<quint32> v8Value(const QString& password) const = 0; // the "8.4" number
    virtual std::optional<QString> hash90(const QString& text) const = 0; // "9.0" form, no salt
    virtual std::optional<QString> encrypt91(const QString& text) const = 0; // "9.1" form, no salt
    // Whether the entered password is the stored one of the given scheme and salt.
    virtual bool matchesStored(const rt::Nullable<QString>& version, const QString& stored,
        const rt::Nullable<QString>& salt, const QString& entered) const = 0;
};

// The facility's own default reset password, as f_get_password_defaults gives it.
struct FacilityDefault {
    bool used = false;
    QString version;
    QString upper;
};

struct PasswordChangeContext {
    PasswordChangeMode mode = PasswordChangeMode::User;
    QString appVersion;
    PasswordPolicy policy;
    rt::Nullable<QString> cardId;
    rt::Nullable<QString> userName;
    quint32 v8Current = 0;
    quint32 v8Previous = 0;
    QString storedPassword; // the current password's stored form given at open
    QString pwVersion; // the active history row's version
    std::vector<PasswordHistoryRow> history;
    QDateTime now;
    QString defaultResetPassword;
    rt::Nullable<QString> dateFormat; // of the history log entries
    // Asked only when the rules reach the facility-default check (it reads the database).
    std::function<FacilityDefault()> facilityDefault;
};

struct PasswordChangeRequest {
    QString current; // as typed; trimmed here
    QString newPassword;
    QString confirmation;
    bool currentEditable = true; // FALSE when open preset the current password
};

enum class PasswordField { None, Current, New, Confirm };

struct PasswordChangeDecision {
    enum class Outcome { Refuse, Save, Return };
    Outcome outcome = Outcome::Refuse;
    QString message; // shown when not empty
    bool clearCurrent = false;
    bool clearNew = false;
    bool clearConfirm = false;
    PasswordField focus = PasswordField::None;
    QStringList historyLog; // entries of the history checks, in order
    // Save: the new password (trimmed) and its forms.
    QString newPassword;
    bool versionEight = false; // the "8.4" scheme
    quint32 v8Value = 0;
    QString upper91;
    // Return (the two special modes): the result text.
    QString result;
};

inline const QString kEncodingFailed
    = QStringLiteral("The password could not be processed. Please try again or call for support.");

PasswordChangeDecision decidePasswordChange(const PasswordChangeRequest& request,
    const PasswordChangeContext& context, const PasswordChangeEncoder& encoder);
