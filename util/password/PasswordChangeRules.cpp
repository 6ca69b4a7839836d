/*
 * These functions apply the rules for changing a password and the texts that describe them.
 * passwordRuleText, singleFacilityPolicy, strictestPolicy and checkPasswordStrength build and
 * apply a PasswordPolicy. decidePasswordChange runs a PasswordChangeCheck, which tries thirteen
 * rules in a fixed order; the first one that returns an answer ends the decision. The rules share
 * m_save: some fill in encoded forms or history-log lines that later rules read or that a refusal
 * carries back, so the order of the rules is part of their meaning. Hashing and encryption come
 * from the encoder, and history, policy and the clock come from the context.
 */
#include "util/password/PasswordChangeRules.h"

#include "util/password/f_isvalidpwstring.h"
#include "util/text/f_isalphanumeric.h"

#include "platform/core/StringFormat.h"
#include "platform/core/Value.h"

#include <QTimeZone>

#include <algorithm>

namespace {

// This separator joins the plain and upper forms in the multi-facility result. It is the same text
// the change-password parameter uses.
const QString kSeparator = QStringLiteral(",Qzt<");
const QString kTooClose = QStringLiteral("The password is too close to a previous password.");
const QString kNotAllowed
    = QStringLiteral("This password is not allowed. Please enter a different password.");

// Any version text whose first character is '8' counts, for example "8" or "8.4"; "18" does not.
bool versionEight(const QString& appVersion)
{
    return appVersion.startsWith(u'8');
}

// A decision can be passed in so that a refusal keeps what it already holds, such as m_save's
// history log. Every refusal empties the new and confirm fields and moves focus to New.
PasswordChangeDecision refuse(const QString& message, PasswordChangeDecision decision = {})
{
    decision.outcome = PasswordChangeDecision::Outcome::Refuse;
    decision.message = message;
    decision.clearNew = true;
    decision.clearConfirm = true;
    decision.focus = PasswordField::New;
    return decision;
}

// The format is the date format followed by " h:mm AM/PM"; a null date format leaves only the time
// part.
QString stamp(const QDateTime& at, const rt::Nullable<QString>& dateFormat)
{
    return rt::String(
        rt::Value::fromDateTime(at), dateFormat.value_or(QString()) + QStringLiteral(" h:mm AM/PM"));
}

// Both sides are given the same UTC zone, so comparing them orders by date and then time of day,
// with no zone conversion.
QDateTime wallClock(QDate date, QTime time)
{
    return QDateTime(date, time, QTimeZone::utc());
}

const QString kAllowedLettersAndDigits
    = QStringLiteral("Allowed are the letters A to Z and a to z and the digits 0 to 9.");
const QString kAllowedPrintable
    = QStringLiteral("Allowed are the letters A to Z and a to z, the digits 0 to 9, the space and the signs "
                     "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");

// The classes the policy requires, as the strength message names them.
QString requiredClasses(const PasswordPolicy& policy)
{
    // Two classes are joined with " and ", as in "lower case and number"; three or four use
    // commas, one stands alone, and none gives an empty text.
    QStringList classes;
    if (policy.requireLower)
        classes << QStringLiteral("lower case");
    if (policy.requireUpper)
        classes << QStringLiteral("upper case");
    if (policy.requireNumber)
        classes << QStringLiteral("number");
    if (policy.requireSpecial)
        classes << QStringLiteral("special character");
    return classes.join(classes.size() == 2 ? QStringLiteral(" and ") : QStringLiteral(", "));
}

QString lengthRule(int minLength)
{
    // For example, 8 gives "The password must be at least 8 characters in length."
    return QStringLiteral("The password must be at least %1 characters in length.").arg(minLength);
}

const QString kVersionEightLength = QStringLiteral("The password must be 4 to 8 characters in length.");
const QString kNumbersAndLetters = QStringLiteral("Password must contain numbers and letters only.");

} // namespace

// This message is shared by the strength check and the multi-facility characters rule.
const QString kInvalidPasswordCharacter
    = QStringLiteral("An invalid character was found in the password. ") + kAllowedPrintable;
const QString kLettersAndDigitsOnly = kNumbersAndLetters + u' ' + kAllowedLettersAndDigits;

// The mode is decided first, then version eight, and only then the policy. For example, a policy
// with minimum 10 that requires lower case and number gives the length rule, then " It must
// include lower case and number.", then the printable list.
QString passwordRuleText(PasswordChangeMode mode, const QString& appVersion, const PasswordPolicy& policy)
{
    if (mode == PasswordChangeMode::Tolvex)
        return lengthRule(kFloorMinLength);
    if (mode == PasswordChangeMode::MultiFacility)
        return lengthRule(kFloorMinLength) + u' ' + kAllowedPrintable;
    if (versionEight(appVersion))
        return kVersionEightLength + u' ' + kLettersAndDigitsOnly;
    QString text = lengthRule(policy.minLength);
    if (const QString classes = requiredClasses(policy); !classes.isEmpty())
        text += QStringLiteral(" It must include ") + classes + u'.';
    return text + u' ' + kAllowedPrintable;
}

// With no row, every value is a floor and all four classes are required. With a row, each null
// number falls back to its floor, a stored number is used as it is even when lower, and the class
// flags come from the row unchanged.
PasswordPolicy singleFacilityPolicy(const std::optional<FacilityPolicyRow>& row)
{
    PasswordPolicy policy { kFloorMinLength, kFloorMaxPrevious, kFloorMinPreviousDays, true, true, true,
        true };
    if (!row)
        return policy;
    policy.minLength = row->minLength.value_or(kFloorMinLength);
    policy.maxPrevious = row->maxPrevious.value_or(kFloorMaxPrevious);
    policy.minPreviousDays = row->minPreviousDays.value_or(kFloorMinPreviousDays);
    policy.requireLower = row->requireLower;
    policy.requireUpper = row->requireUpper;
    policy.requireNumber = row->requireNumber;
    policy.requireSpecial = row->requireSpecial;
    return policy;
}

// The single-facility policy counts only when there are no rows. Otherwise each number is the
// largest of its floor and every non-null row value, and each class is required when any row
// requires it. For example, rows with minLength 8 and null give the larger of the floor and 8.
PasswordPolicy strictestPolicy(const PasswordPolicy& single, const std::vector<FacilityPolicyRow>& rows)
{
    if (rows.empty())
        return single;
    PasswordPolicy policy { kFloorMinLength, kFloorMaxPrevious, kFloorMinPreviousDays };
    for (const FacilityPolicyRow& row : rows) {
        policy.requireLower |= row.requireLower;
        policy.requireUpper |= row.requireUpper;
        policy.requireNumber |= row.requireNumber;
        policy.requireSpecial |= row.requireSpecial;
        policy.minLength = std::max(policy.minLength, row.minLength.value_or(policy.minLength));
        policy.maxPrevious = std::max(policy.maxPrevious, row.maxPrevious.value_or(policy.maxPrevious));
        policy.minPreviousDays
            = std::max(policy.minPreviousDays, row.minPreviousDays.value_or(policy.minPreviousDays));
    }
    return policy;
}

// A class that is not required starts out satisfied. Each character then marks its class, and
// anything outside codes 32 to 126, such as a tab or 'é', makes the password invalid. That check
// is reported before any missing class. Space counts as special. The message lists every required
// class, not only the missing ones, and is empty on success.
bool checkPasswordStrength(const PasswordPolicy& policy, const QString& password, QString& message)
{
    message.clear();
    bool lower = !policy.requireLower, upper = !policy.requireUpper, number = !policy.requireNumber,
         special = !policy.requireSpecial, invalid = false;
    for (const QChar c : password) {
        const char16_t code = c.unicode();
        if (code >= 'a' && code <= 'z')
            lower = true;
        else if (code >= 'A' && code <= 'Z')
            upper = true;
        else if (code >= '0' && code <= '9')
            number = true;
        else if (code >= 32 && code <= 126)
            special = true;
        else
            invalid = true;
    }
    if (invalid) {
        message = kInvalidPasswordCharacter;
        return false;
    }
    if (lower && upper && number && special)
        return true;
    message
        = QStringLiteral("Please provide a stronger password including ") + requiredClasses(policy) + u'.';
    return false;
}

namespace {

// An answer that ends the decision (a refusal, or the result of a special mode); nothing when the
// rule lets the change go on.
using Answer = std::optional<PasswordChangeDecision>;

// One click of OK: the rules in their fixed order, one function each.
class PasswordChangeCheck {
public:
    // The inputs are trimmed once, and m_upperNew is the upper case of the trimmed new password.
    // m_save starts with the new password and the version flag, so later rules add to an already
    // seeded save.
    PasswordChangeCheck(const PasswordChangeRequest& request, const PasswordChangeContext& context,
        const PasswordChangeEncoder& encoder)
        : m_request(request)
        , m_context(context)
        , m_encoder(encoder)
        , m_current(request.current.trimmed())
        , m_new(request.newPassword.trimmed())
        , m_confirmation(request.confirmation.trimmed())
        , m_upperNew(m_new.toUpper())
        , m_v8(versionEight(context.appVersion))
        , m_mode(context.mode)
    {
        m_save.newPassword = m_new;
        m_save.versionEight = m_v8;
    }

    // The first rule that answers decides; when none does, the new password is saved.
    PasswordChangeDecision decide()
    {
        using Rule = Answer (PasswordChangeCheck::*)();
        // The order matters. The special modes answer before the default, name and history checks,
        // so they never reach them. notFacilityDefault fills upper91 before historyReuse compares
        // with it.
        static constexpr Rule kRules[] = { &PasswordChangeCheck::currentPassword,
            &PasswordChangeCheck::newEntered, &PasswordChangeCheck::confirmationEntered,
            &PasswordChangeCheck::length, &PasswordChangeCheck::confirmationMatches,
            &PasswordChangeCheck::characters, &PasswordChangeCheck::specialModeResult,
            &PasswordChangeCheck::notDefaultPassword, &PasswordChangeCheck::notCardIdOrName,
            &PasswordChangeCheck::composition, &PasswordChangeCheck::notFacilityDefault,
            &PasswordChangeCheck::versionEightReuse, &PasswordChangeCheck::historyReuse };
        // Any answer stops the loop, whether it is a refusal or a special mode's Return.
        for (const Rule rule : kRules)
            if (Answer answer = (this->*rule)())
                return *answer;
        m_save.outcome = PasswordChangeDecision::Outcome::Save;
        return m_save;
    }

private:
    // The current password, when the user had to type it: the active history row holds it.
    Answer currentPassword()
    {
        // When the current password was not editable, nothing is checked.
        if (!m_request.currentEditable)
            return {};
        // An empty current password fails without consulting the encoder.
        bool right = !m_current.isEmpty();
        if (right) {
            const auto& history = m_context.history;
            // The first row whose status is "A" counts as active.
            const auto active = std::find_if(history.begin(), history.end(),
                [](const PasswordHistoryRow& row) { return row.status.value_or(QString()) == u"A"; });
            // Without an active row, the context's stored password is compared with an empty,
            // non-null salt; with one, its mspw and dash are used as stored.
            const QString stored
                = active != history.end() ? active->mspw.value_or(QString()) : m_context.storedPassword;
            const rt::Nullable<QString> salt
                = active != history.end() ? active->dash : rt::Nullable<QString>(QString());
            right = m_encoder.matchesStored(m_context.pwVersion, stored, salt, m_current);
        }
        if (right)
            return {};
        // Only the current field is cleared, so the new and confirm entries stay.
        PasswordChangeDecision decision;
        decision.message = QStringLiteral("The current password is not correct.");
        decision.clearCurrent = true;
        decision.focus = PasswordField::Current;
        return decision;
    }

    Answer newEntered()
    {
        if (!m_new.isEmpty())
            return {};
        PasswordChangeDecision decision;
        decision.message = QStringLiteral("Please enter the new password.");
        decision.clearConfirm = true;
        decision.focus = PasswordField::New;
        return decision;
    }

    // Nothing is cleared: the new password stays and focus goes to Confirm.
    Answer confirmationEntered()
    {
        if (!m_confirmation.isEmpty())
            return {};
        PasswordChangeDecision decision;
        decision.message = QStringLiteral("Please confirm the new password.");
        decision.focus = PasswordField::Confirm;
        return decision;
    }

    Answer length()
    {
        // The length counts UTF-16 units of the trimmed text. Only version eight in the user mode
        // has a maximum: 4 to 8 inclusive, so 9 characters are refused. The special modes use the
        // floor rather than the policy.
        const qsizetype length = m_new.size();
        if (m_mode == PasswordChangeMode::Tolvex && length < kFloorMinLength)
            return refuse(lengthRule(kFloorMinLength));
        if (m_mode == PasswordChangeMode::MultiFacility && length < kFloorMinLength)
            return refuse(QStringLiteral("The password is too short."));
        if (m_mode == PasswordChangeMode::User && m_v8 && (length < 4 || length > 8))
            return refuse(kVersionEightLength);
        if (m_mode == PasswordChangeMode::User && !m_v8 && length < m_context.policy.minLength)
            return refuse(lengthRule(m_context.policy.minLength));
        return {};
    }

    Answer confirmationMatches()
    {
        // The comparison is made after trimming, so " abc" confirms "abc".
        if (m_new != m_confirmation)
            return refuse(QStringLiteral("Confirmation does not match the new password."));
        return {};
    }

    // The multi-facility default password: printable characters only.
    Answer characters()
    {
        // The function's own message is dropped in favour of the fixed invalid-character text.
        QString ignored;
        if (m_mode == PasswordChangeMode::MultiFacility && !f_isvalidpwstring(m_new, ignored))
            return refuse(kInvalidPasswordCharacter);
        return {};
    }

    // The two special modes hand the new password's forms back instead of saving it.
    Answer specialModeResult()
    {
        if (m_mode == PasswordChangeMode::User)
            return {};
        PasswordChangeDecision decision;
        decision.outcome = PasswordChangeDecision::Outcome::Return;
        // This mode returns hash90 of the password with its case kept.
        if (m_mode == PasswordChangeMode::Tolvex) {
            const auto hashed = m_encoder.hash90(m_new);
            if (!hashed)
                return refuse(kEncodingFailed);
            decision.result = *hashed;
        } else {
            // The other special mode returns both encrypt91 forms joined by the separator. Any
            // encoder failure refuses with kEncodingFailed.
            const auto plain = m_encoder.encrypt91(m_new);
            const auto upper = m_encoder.encrypt91(m_upperNew);
            if (!plain || !upper)
                return refuse(kEncodingFailed);
            decision.result = *plain + kSeparator + *upper;
        }
        return decision;
    }

    Answer notDefaultPassword()
    {
        // This comparison ignores case. The new password is non-empty here, so an empty default
        // never matches.
        if (m_upperNew == m_context.defaultResetPassword.toUpper())
            return refuse(kNotAllowed);
        return {};
    }

    Answer notCardIdOrName()
    {
        const auto sameAs
            = [&](const rt::Nullable<QString>& value) { return value && m_upperNew == value->toUpper(); };
        if (sameAs(m_context.cardId) || sameAs(m_context.userName))
            return refuse(QStringLiteral("The password must be different from Card ID or Username."));
        return {};
    }

    // The characters the scheme allows and the classes the policy requires.
    Answer composition()
    {
        QString message;
        // Version eight keeps f_isalphanumeric's message, with "Value" turned into "Password" and
        // the allowed characters appended.
        if (m_v8) {
            // The check's own words, with the characters it allows.
            if (!f_isalphanumeric(m_new, QString(), message))
                return refuse(message.replace(QStringLiteral("Value"), QStringLiteral("Password")) + u' '
                    + kAllowedLettersAndDigits);
        } else if (!checkPasswordStrength(m_context.policy, m_new, message)) {
            return refuse(message);
        }
        return {};
    }

    // The facility's own default reset password. Both forms must exist to be compared: an empty
    // form on either side (scheme "8.4", a default without an upper form) refuses nothing.
    Answer notFacilityDefault()
    {
        // Any version other than exactly "8.4", including other version-eight texts, has its upper
        // form encoded and kept for the save and the history check.
        if (m_context.appVersion != u"8.4") {
            const auto encoded = m_encoder.encrypt91(m_upperNew);
            if (!encoded)
                return refuse(kEncodingFailed);
            m_save.upper91 = *encoded;
        }
        const QString& upper91 = m_save.upper91;
        // The facility default is fetched only here, through the callable when one is set;
        // otherwise a default-constructed FacilityDefault is compared.
        const FacilityDefault facility
            = m_context.facilityDefault ? m_context.facilityDefault() : FacilityDefault();
        // Only a facility default marked used with version "9.1" can refuse.
        if (facility.used && facility.version == u"9.1" && !upper91.isEmpty() && !facility.upper.isEmpty()
            && upper91 == facility.upper)
            return refuse(kNotAllowed);
        return {};
    }

    // The version-8 scheme compares with the current and the previous password only.
    Answer versionEightReuse()
    {
        if (!m_v8)
            return {};
        const auto value = m_encoder.v8Value(m_new);
        if (!value)
            return refuse(kEncodingFailed);
        // The current password is checked before the previous one, each with its own message. The
        // refusal carries m_save so that its history-log line goes back with it.
        if (*value == m_context.v8Current) {
            m_save.historyLog << QStringLiteral("Prev Pw Check version 8: password too close to current");
            return refuse(kTooClose, m_save);
        }
        if (*value == m_context.v8Previous) {
            m_save.historyLog << QStringLiteral("Prev Pw Check version 8: password too close to previous");
            return refuse(QStringLiteral("The new password is too close to the previous password."), m_save);
        }
        // Kept only when the password passes, for the save to store.
        m_save.v8Value = *value;
        return {};
    }

    // The later schemes look through the history: a match among the last maxPrevious passwords
    // that were not reset, or one created within minPreviousDays, is refused.
    Answer historyReuse()
    {
        if (m_v8)
            return {};
        const PasswordPolicy& policy = m_context.policy;
        // A failed hash gives an empty form, so rows with version "9.0" then never match.
        const QString upper90 = m_encoder.hash90(m_upperNew).value_or(QString());
        // Wall clocks are compared (date, then time of day): a stored date-time carries no zone.
        const QDateTime cutOff
            = wallClock(m_context.now.date().addDays(-policy.minPreviousDays), QTime(0, 0));
        int count = 0;
        for (const PasswordHistoryRow& row : m_context.history) {
            const QString stored = row.mspwupper.value_or(QString());
            // A null version is read as "9.1".
            const QString version = row.version.value_or(QStringLiteral("9.1"));
            // The count covers rows whose reset flag is null or "N", in history order, and is
            // raised before the match test. So a match on the third such row has count 3, and a
            // reset row that matches keeps the count of the rows before it.
            if (row.resetpw.value_or(QStringLiteral("N")) == u"N")
                ++count;
            const bool match = !stored.isEmpty()
                && ((version == u"9.0" && !upper90.isEmpty() && upper90 == stored)
                    || (version == u"9.1" && m_save.upper91 == stored));
            if (!match)
                continue;
            // With maxPrevious 3, a match at count 3 is refused, while one at count 4 goes on to
            // the date check.
            if (count <= policy.maxPrevious) {
                m_save.historyLog << QStringLiteral("Prev UpperPw Check: password too close to previous");
                return refuse(kTooClose, m_save);
            }
            // With no day window, an older match is let through and the search goes on.
            if (policy.minPreviousDays == 0)
                continue;
            m_save.historyLog << QStringLiteral(
                "Prev UpperPw Check: PreviousPw found; count > max of=%1, checking creation date")
                                     .arg(policy.maxPrevious);
            // A row without a creation date cannot be refused by date. Its date and time are
            // compared as a wall clock, whatever zone it carries.
            if (row.creationDate && wallClock(row.creationDate->date(), row.creationDate->time()) > cutOff) {
                m_save.historyLog << QStringLiteral("Prev UpperPw Check: new password (created %1) is "
                                                    "within last %2 days of previous passwords - %3")
                                         .arg(stamp(*row.creationDate, m_context.dateFormat))
                                         .arg(policy.minPreviousDays)
                                         .arg(stamp(cutOff, m_context.dateFormat));
                return refuse(kTooClose, m_save);
            }
        }
        return {};
    }

    // These references tie the check to the request, context and encoder it was built from, so it
    // lives only as long as one call.
    const PasswordChangeRequest& m_request;
    const PasswordChangeContext& m_context;
    const PasswordChangeEncoder& m_encoder;
    const QString m_current;
    const QString m_new;
    const QString m_confirmation;
    const QString m_upperNew;
    const bool m_v8;
    const PasswordChangeMode m_mode;
    // What a save stores, filled in as the rules reach it; the history refusals carry its log.
    PasswordChangeDecision m_save;
};

} // namespace

PasswordChangeDecision decidePasswordChange(const PasswordChangeRequest& request,
    const PasswordChangeContext& context, const PasswordChangeEncoder& encoder)
{
    // A fresh check is built for each call, so nothing carries over from one OK click to the next.
    return PasswordChangeCheck(request, context, encoder).decide();
}
