/*
 * Turns a password-change request into a decision: the message to show, which fields to clear and
 * focus, and whether to refuse, return an encoded value or save. Policies come from one facility
 * row (singleFacilityPolicy) or from the strictest of several (strictestPolicy). passwordRuleText
 * and decidePasswordChange branch on the same mode and version-8 test, so the rule shown matches
 * the rule enforced. decidePasswordChange stops at the first check that fails, and any encoder
 * call that answers nothing refuses with kEncodingFailed.
 */
#include "util/PasswordChangeRules.h"

#include "util/f_isalphanumeric.h"
#include "util/f_isvalidpwstring.h"

#include "platform/core/StringFormat.h"
#include "platform/core/Value.h"

#include <QTimeZone>

#include <algorithm>

namespace {

// Joins the two encrypt91 forms in the MultiFacility result, so whoever reads that result must
// split on exactly this text.
const QString kSeparator = QStringLiteral(",Qzt<");
const QString kTooClose = QStringLiteral("The password is too close to a previous password.");
const QString kNotAllowed
    = QStringLiteral("This password is not allowed. Please enter a different password.");

// True for any version text whose first character is '8', such as "8.4"; an empty text is false.
bool versionEight(const QString& appVersion)
{
    return appVersion.startsWith(u'8');
}

// Every refusal clears both new-password fields and focuses the new one; a decision passed in
// keeps what it already holds, such as its historyLog lines.
PasswordChangeDecision refuse(const QString& message, PasswordChangeDecision decision = {})
{
    decision.outcome = PasswordChangeDecision::Outcome::Refuse;
    decision.message = message;
    decision.clearNew = true;
    decision.clearConfirm = true;
    decision.focus = PasswordField::New;
    return decision;
}

// A null value reads as ifNull, which is how the history loop gives a null resetpw the value "N"
// and a null version the value "9.1".
QString text(const rt::Nullable<QString>& value, const QString& ifNull = QString())
{
    return value ? *value : ifNull;
}

QString stamp(const QDateTime& at, const rt::Nullable<QString>& dateFormat)
{
    return rt::String(rt::Value::fromDateTime(at), text(dateFormat) + QStringLiteral(" h:mm AM/PM"));
}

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
    QStringList classes;
    if (policy.requireLower)
        classes << QStringLiteral("lower case");
    if (policy.requireUpper)
        classes << QStringLiteral("upper case");
    if (policy.requireNumber)
        classes << QStringLiteral("number");
    if (policy.requireSpecial)
        classes << QStringLiteral("special character");
    // Two classes are joined with " and ", and any other count with ", ": lower and number give
    // "lower case and number", all four give "lower case, upper case, number, special character",
    // and none gives an empty text.
    return classes.join(classes.size() == 2 ? QStringLiteral(" and ") : QStringLiteral(", "));
}

QString lengthRule(int minLength)
{
    return QStringLiteral("The password must be at least %1 characters in length.").arg(minLength);
}

const QString kVersionEightLength = QStringLiteral("The password must be 4 to 8 characters in length.");
const QString kNumbersAndLetters = QStringLiteral("Password must contain numbers and letters only.");

} // namespace

const QString kInvalidPasswordCharacter
    = QStringLiteral("An invalid character was found in the password. ") + kAllowedPrintable;
const QString kLettersAndDigitsOnly = kNumbersAndLetters + u' ' + kAllowedLettersAndDigits;

// Uses the same branch order as decidePasswordChange: Tolvex and MultiFacility show the floor
// length whatever the version, and only the remaining modes see the version-8 text or the policy's
// own minimum and classes.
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

// With no row, all four classes are required and the floors apply. With a row, a null number falls
// back to its floor, but the class flags are copied as they are, so a row can require no class at
// all.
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

// When rows is non-empty, single is ignored: each number is the largest of the floor and every
// row's value, a null never lowers it, and a class is required when any row requires it. Example:
// minLength null in one row and 10 in another gives the larger of 10 and kFloorMinLength.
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

// A class the policy does not require starts satisfied. Codes 32 to 126 other than letters and
// digits, the space included, count as special; anything else is invalid and is reported before
// any missing class. The message names every required class, not just the missing ones.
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

// All three inputs are trimmed before any check, so surrounding spaces never count toward a length
// or a comparison. Non-User modes return right after the character check and never reach the
// forbidden-value, strength, facility-default or history checks.
PasswordChangeDecision decidePasswordChange(const PasswordChangeRequest& request,
    const PasswordChangeContext& context, const PasswordChangeEncoder& encoder)
{
    const QString current = request.current.trimmed();
    const QString newPassword = request.newPassword.trimmed();
    const QString confirmation = request.confirmation.trimmed();
    const bool v8 = versionEight(context.appVersion);
    const PasswordChangeMode mode = context.mode;

    // The current password, when the user had to type it: the active history row holds it.
    if (request.currentEditable) {
        // An empty current password is wrong without asking the encoder. Without an active ("A")
        // history row, the context's stored password is matched with an empty salt.
        bool right = !current.isEmpty();
        if (right) {
            const auto active = std::find_if(context.history.begin(), context.history.end(),
                [](const PasswordHistoryRow& row) { return text(row.status) == u"A"; });
            const QString stored
                = active != context.history.end() ? text(active->mspw) : context.storedPassword;
            const rt::Nullable<QString> salt
                = active != context.history.end() ? active->dash : rt::Nullable<QString>(QString());
            right = encoder.matchesStored(context.pwVersion, stored, salt, current);
        }
        if (!right) {
            PasswordChangeDecision decision;
            decision.message = QStringLiteral("The current password is not correct.");
            decision.clearCurrent = true;
            decision.focus = PasswordField::Current;
            return decision;
        }
    }
    if (newPassword.isEmpty()) {
        PasswordChangeDecision decision;
        decision.message = QStringLiteral("Please enter the new password.");
        decision.clearConfirm = true;
        decision.focus = PasswordField::New;
        return decision;
    }
    if (confirmation.isEmpty()) {
        PasswordChangeDecision decision;
        decision.message = QStringLiteral("Please confirm the new password.");
        decision.focus = PasswordField::Confirm;
        return decision;
    }

    const qsizetype length = newPassword.size();
    if (mode == PasswordChangeMode::Tolvex && length < kFloorMinLength)
        return refuse(lengthRule(kFloorMinLength));
    if (mode == PasswordChangeMode::MultiFacility && length < kFloorMinLength)
        return refuse(QStringLiteral("The password is too short."));
    // Both ends are included: 4 and 8 characters pass, while 3 and 9 are refused.
    if (mode == PasswordChangeMode::User && v8 && (length < 4 || length > 8))
        return refuse(kVersionEightLength);
    if (mode == PasswordChangeMode::User && !v8 && length < context.policy.minLength)
        return refuse(lengthRule(context.policy.minLength));
    if (newPassword != confirmation)
        return refuse(QStringLiteral("Confirmation does not match the new password."));

    if (mode == PasswordChangeMode::MultiFacility) {
        QString ignored;
        if (!f_isvalidpwstring(newPassword, ignored))
            return refuse(kInvalidPasswordCharacter);
    }
    const QString upperNew = newPassword.toUpper();
    // Tolvex returns hash90 of the password as typed; MultiFacility returns encrypt91 of it and of
    // its upper-case form, joined by kSeparator.
    if (mode != PasswordChangeMode::User) {
        PasswordChangeDecision decision;
        decision.outcome = PasswordChangeDecision::Outcome::Return;
        if (mode == PasswordChangeMode::Tolvex) {
            const auto hashed = encoder.hash90(newPassword);
            if (!hashed)
                return refuse(kEncodingFailed);
            decision.result = *hashed;
        } else {
            const auto plain = encoder.encrypt91(newPassword);
            const auto upper = encoder.encrypt91(upperNew);
            if (!plain || !upper)
                return refuse(kEncodingFailed);
            decision.result = *plain + kSeparator + *upper;
        }
        return decision;
    }

    // Forbidden values.
    if (upperNew == context.defaultResetPassword.toUpper())
        return refuse(kNotAllowed);
    // The comparison ignores case; a null card ID or user name matches nothing.
    const auto sameAs
        = [&](const rt::Nullable<QString>& value) { return value && upperNew == value->toUpper(); };
    if (sameAs(context.cardId) || sameAs(context.userName))
        return refuse(QStringLiteral("The password must be different from Card ID or Username."));

    QString message;
    if (v8) {
        // The check's own words, with the characters it allows.
        if (!f_isalphanumeric(newPassword, QString(), message))
            return refuse(message.replace(QStringLiteral("Value"), QStringLiteral("Password")) + u' '
                + kAllowedLettersAndDigits);
    } else if (!checkPasswordStrength(context.policy, newPassword, message)) {
        return refuse(message);
    }

    // The facility's own default reset password. Both forms must exist to be compared: an empty
    // form on either side (scheme "8.4", a default without an upper form) refuses nothing.
    QString upper91;
    if (context.appVersion != u"8.4") {
        const auto encoded = encoder.encrypt91(upperNew);
        if (!encoded)
            return refuse(kEncodingFailed);
        upper91 = *encoded;
    }
    const FacilityDefault facility = context.facilityDefault ? context.facilityDefault() : FacilityDefault();
    if (facility.used && facility.version == u"9.1" && !upper91.isEmpty() && !facility.upper.isEmpty()
        && upper91 == facility.upper)
        return refuse(kNotAllowed);

    PasswordChangeDecision decision;
    decision.newPassword = newPassword;
    decision.versionEight = v8;
    decision.upper91 = upper91;
    // Version 8 compares the encoder's v8Value with the context's current and previous values and
    // reads no history rows.
    if (v8) {
        const auto value = encoder.v8Value(newPassword);
        if (!value)
            return refuse(kEncodingFailed);
        if (*value == context.v8Current) {
            decision.historyLog << QStringLiteral("Prev Pw Check version 8: password too close to current");
            return refuse(kTooClose, decision);
        }
        if (*value == context.v8Previous) {
            decision.historyLog << QStringLiteral("Prev Pw Check version 8: password too close to previous");
            return refuse(
                QStringLiteral("The new password is too close to the previous password."), decision);
        }
        decision.v8Value = *value;
    } else {
        // If hash90 fails, upper90 is empty, and then no "9.0" row can match.
        const QString upper90 = encoder.hash90(upperNew).value_or(QString());
        // Wall clocks are compared (date, then time of day): a stored date-time carries no zone.
        const QDateTime cutOff
            = wallClock(context.now.date().addDays(-context.policy.minPreviousDays), QTime(0, 0));
        // count includes the current row if it is not a reset, so the outcome depends on the order
        // of context.history.
        int count = 0;
        for (const PasswordHistoryRow& row : context.history) {
            const QString stored = text(row.mspwupper);
            const QString version = text(row.version, QStringLiteral("9.1"));
            if (text(row.resetpw, QStringLiteral("N")) == u"N")
                ++count;
            const bool match = !stored.isEmpty()
                && ((version == u"9.0" && !upper90.isEmpty() && upper90 == stored)
                    || (version == u"9.1" && upper91 == stored));
            if (!match)
                continue;
            // Example: with maxPrevious 3, a match in the third non-reset row gives count 3 and is
            // refused; a match in the fourth gives count 4 and goes on to the date check.
            if (count <= context.policy.maxPrevious) {
                decision.historyLog << QStringLiteral("Prev UpperPw Check: password too close to previous");
                return refuse(kTooClose, decision);
            }
            // With minPreviousDays 0 an older match is allowed, and the loop goes on to later
            // rows.
            if (context.policy.minPreviousDays == 0)
                continue;
            decision.historyLog << QStringLiteral(
                "Prev UpperPw Check: PreviousPw found; count > max of=%1, checking creation date")
                                       .arg(context.policy.maxPrevious);
            // Example: with 30 days, the cut-off is midnight 30 days before today, so a row
            // created 29 days ago at noon refuses. A row without a creation date never refuses
            // here.
            if (row.creationDate && wallClock(row.creationDate->date(), row.creationDate->time()) > cutOff) {
                decision.historyLog << QStringLiteral("Prev UpperPw Check: new password (created %1) is "
                                                      "within last %2 days of previous passwords - %3")
                                           .arg(stamp(*row.creationDate, context.dateFormat))
                                           .arg(context.policy.minPreviousDays)
                                           .arg(stamp(cutOff, context.dateFormat));
                return refuse(kTooClose, decision);
            }
        }
    }
    // Only User mode gets here, after every check passed, so a saved decision always carries the
    // trimmed password and the version-8 flag.
    decision.outcome = PasswordChangeDecision::Outcome::Save;
    return decision;
}
