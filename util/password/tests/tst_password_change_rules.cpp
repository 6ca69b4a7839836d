// The password-change rules without the database: the policy, the strength check and the
// decision on one OK click, over a transparent stand-in for the password library.

#include "util/password/ChangePasswordParm.h"
#include "util/password/PasswordChangeRules.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Forms that show what they encode; a text containing "FAIL" makes the library fail.
class FakeEncoder : public PasswordChangeEncoder {
public:
    // Fails only for texts containing "FAIL" in upper case. Otherwise the number is the text's
    // qHash, so equal passwords give equal numbers.
    std::optional<quint32> v8Value(const QString& password) const override
    {
        if (password.contains(u"FAIL"))
            return std::nullopt;
        return static_cast<quint32>(qHash(password));
    }
    // The "9.0" form fails for "NO90" in any case, and through form() for "FAIL" in any case.
    // Otherwise it is "h90:" followed by the text.
    std::optional<QString> hash90(const QString& text) const override
    {
        return text.contains(u"NO90", Qt::CaseInsensitive) ? std::nullopt : form(u"h90:", text);
    }
    // The "9.1" form is "e91:" followed by the text, and it fails only through form().
    std::optional<QString> encrypt91(const QString& text) const override { return form(u"e91:", text); }
    bool matchesStored(const rt::Nullable<QString>& version, const QString& stored,
        const rt::Nullable<QString>& salt, const QString& entered) const override
    {
        // A stored form matches when it reads version, "/", the entered text and then the salt.
        // For example, version "9.1", entered "right" and salt "+salt" give "9.1/right+salt".
        return stored == version.value_or(QString()) + u'/' + entered + salt.value_or(QString());
    }

private:
    // This check is case-insensitive, unlike v8Value, so "fail" fails here but not there.
    static std::optional<QString> form(QStringView prefix, const QString& text)
    {
        if (text.contains(u"FAIL", Qt::CaseInsensitive))
            return std::nullopt;
        return prefix.toString() + text;
    }
};

// History rows default to inactive, version "9.1", not reset and with no creation date; mspw and
// dash stay empty.
PasswordHistoryRow row(const QString& upper, const QString& version = QStringLiteral("9.1"),
    const QString& reset = QStringLiteral("N"), std::optional<QDateTime> created = std::nullopt)
{
    PasswordHistoryRow r;
    r.mspwupper = upper;
    r.version = version;
    r.resetpw = reset;
    r.status = QStringLiteral("I");
    r.creationDate = created;
    return r;
}

class PasswordChangeRules : public ::testing::Test {
protected:
    PasswordChangeRules()
    {
        // As the cases below use them, the policy's first three numbers act as the minimum length,
        // the history count and the number of days.
        m_context.appVersion = QStringLiteral("9.1.0");
        m_context.policy = { 4, 2, 0 };
        m_context.cardId = QStringLiteral("card7");
        m_context.userName = QStringLiteral("jdoe");
        m_context.defaultResetPassword = QStringLiteral("5318");
        // A fixed moment in a zone with daylight saving, so date cut-offs do not depend on the
        // test machine's clock.
        m_context.now = QDateTime(QDate(2026, 3, 29), QTime(14, 0), QTimeZone("Europe/Berlin"));
    }
    // A null confirmation repeats the password. A case's "" literal is not null, so it stays an
    // empty confirmation.
    PasswordChangeDecision decide(const QString& password, bool currentEditable = false,
        const QString& current = QString(), const QString& confirmation = QString())
    {
        return decidePasswordChange(
            { current, password, confirmation.isNull() ? password : confirmation, currentEditable },
            m_context, m_encoder);
    }
    PasswordChangeContext m_context;
    FakeEncoder m_encoder;
};

TEST(PasswordPolicy, SingleFacilityNullsTakeTheFloorAndAMissingRowIsNeverWeaker)
{
    // Without a row, every requirement flag is on over the floor of 4, 2 and 0. Going by the
    // messages below, the four flags are lower case, upper case, number and special character.
    EXPECT_EQ(singleFacilityPolicy(std::nullopt), (PasswordPolicy { 4, 2, 0, true, true, true, true }));
    // A row whose values are all null takes the floor and no flags.
    EXPECT_EQ(singleFacilityPolicy(FacilityPolicyRow {}), (PasswordPolicy { 4, 2, 0 }));
    FacilityPolicyRow low { 3, 0, 0 };
    low.requireNumber = true;
    // Here a row's own values stand even below the floor: 3 and 0 are kept.
    EXPECT_EQ(singleFacilityPolicy(low), (PasswordPolicy { 3, 0, 0, false, false, true, false }));
}

TEST(PasswordPolicy, StrictestOfTheFacilitiesFromTheFloor)
{
    FacilityPolicyRow digits { 6, 1, std::nullopt };
    digits.requireNumber = true;
    FacilityPolicyRow upper { 8, std::nullopt, 30 };
    upper.requireUpper = true;
    const PasswordPolicy single = singleFacilityPolicy(FacilityPolicyRow { 3, 0, 0 });
    // With no further rows, the single facility's policy comes back unchanged.
    EXPECT_EQ(strictestPolicy(single, {}), single) << "without rows the single facility's 3 stays";
    // Each number is the largest among the floor, the single policy and the rows, with nulls
    // skipped. A flag is on when any row sets it. The result is length 8, count 2 from the floor,
    // days 30, with upper case and number on.
    EXPECT_EQ(
        strictestPolicy(single, { digits, upper }), (PasswordPolicy { 8, 2, 30, false, true, true, false }));
    // A weak row raises nothing, but the floor of 4 and 2 still replaces the single facility's 3
    // and 0.
    EXPECT_EQ(strictestPolicy(single, { FacilityPolicyRow { 1, 0, 0 } }), (PasswordPolicy { 4, 2, 0 }));
}

TEST(PasswordPolicy, StrengthMessages)
{
    struct Case {
        PasswordPolicy policy;
        QString password;
        bool ok;
        QString message;
    };
    // Missing classes are named in order: two are joined by "and", more than two by commas.
    const QString stronger = QStringLiteral("Please provide a stronger password including ");
    const QString invalid = kInvalidPasswordCharacter;
    const PasswordPolicy all { 4, 2, 0, true, true, true, true };
    // "abc" is shorter than 4, yet only the special character is named, because the strength check
    // ignores length. The blank counts as a special character. An invalid character gives the
    // invalid message instead of any strength message, even under an empty policy. An empty policy
    // accepts a null password and both ends of the printable range.
    const Case cases[] = {
        { { 4, 2, 0, true, false, true, false }, QStringLiteral("abcdef"), false,
            stronger + "lower case and number." },
        { all, QStringLiteral("abcdef"), false,
            stronger + "lower case, upper case, number, special character." },
        { { 4, 2, 0, false, false, false, true }, QStringLiteral("abc"), false,
            stronger + "special character." },
        { all, QStringLiteral("aB3 "), true, QString() },
        { all, QStringLiteral("aB3!\t"), false, invalid },
        { {}, QStringLiteral("caf\u00e9"), false, invalid },
        { {}, QString(), true, QString() },
        { {}, QStringLiteral(" ~"), true, QString() },
    };
    for (const Case& c : cases) {
        // The message is preset to a stale text to show that every answer overwrites it, with ""
        // on success.
        QString message = QStringLiteral("stale");
        EXPECT_EQ(checkPasswordStrength(c.policy, c.password, message), c.ok) << c.password.toStdString();
        EXPECT_EQ(message, c.message) << c.password.toStdString();
    }
}

TEST_F(PasswordChangeRules, RefusalsInOrderWithTheirBoxes)
{
    using F = PasswordField;
    struct Case {
        const char* name;
        QString appVersion;
        PasswordChangeMode mode;
        bool currentEditable;
        QString current, password, confirmation;
        QString message;
        bool clearCurrent, clearNew, clearConfirm;
        F focus;
    };
    const auto user = PasswordChangeMode::User;
    const QString v9 = QStringLiteral("9.1.0");
    const QString rule = QStringLiteral("This password is not allowed. Please enter a different password.");
    const QString cardOrName = QStringLiteral("The password must be different from Card ID or Username.");
    // Several inputs break two rules to show which one wins. For example, "abc" confirmed as "abd"
    // is refused for length rather than for the mismatch, and an empty current password is refused
    // before an empty new one. A refused current password clears only that field. A refused new
    // password clears both the new field and the confirmation. An empty new password clears only
    // the confirmation, and an empty confirmation clears nothing.
    const Case cases[] = {
        { "wrong current", v9, user, true, "nope", "Good1pass", "Good1pass",
            "The current password is not correct.", true, false, false, F::Current },
        { "empty current before empty new", v9, user, true, "  ", "", "",
            "The current password is not correct.", true, false, false, F::Current },
        { "empty new", v9, user, false, "", " ", "x", "Please enter the new password.", false, false, true,
            F::New },
        { "empty confirmation", v9, user, false, "", "Good1pass", "", "Please confirm the new password.",
            false, false, false, F::Confirm },
        { "policy length", v9, user, false, "", "abc", "abd",
            "The password must be at least 4 characters in length.", false, true, true, F::New },
        { "version 8 too long", "8.5", user, false, "", "abcdefghi", "abcdefghi",
            "The password must be 4 to 8 characters in length.", false, true, true, F::New },
        { "tolvex length", "9.1", PasswordChangeMode::Tolvex, false, "", "abc", "abc",
            "The password must be at least 4 characters in length.", false, true, true, F::New },
        { "multi-facility length", v9, PasswordChangeMode::MultiFacility, false, "", "abc", "abc",
            "The password is too short.", false, true, true, F::New },
        { "confirmation is case-sensitive", v9, user, false, "", "Good1pass", "good1pass",
            "Confirmation does not match the new password.", false, true, true, F::New },
        { "multi-facility printable only", v9, PasswordChangeMode::MultiFacility, false, "", "pass\u00e9",
            "pass\u00e9", kInvalidPasswordCharacter, false, true, true, F::New },
        { "default reset password", v9, user, false, "", "5318", "5318", rule, false, true, true, F::New },
        { "card id in another case", v9, user, false, "", "CARD7", "CARD7", cardOrName, false, true, true,
            F::New },
        { "user name", v9, user, false, "", "jDoe", "jDoe", cardOrName, false, true, true, F::New },
        { "version 8 letters and digits only", "8.5", user, false, "", "ab-cd", "ab-cd",
            kLettersAndDigitsOnly, false, true, true, F::New },
        { "library failure", v9, user, false, "", "xFAILx", "xFAILx", kEncodingFailed, false, true, true,
            F::New },
    };
    // The active row's salt is "+salt", so only a current password of "right" matches its form.
    m_context.history = { row(QStringLiteral("x")) };
    m_context.history[0].status = QStringLiteral("A");
    m_context.history[0].mspw = QStringLiteral("9.1/right+salt");
    m_context.history[0].dash = QStringLiteral("+salt");
    m_context.pwVersion = QStringLiteral("9.1");
    // Only appVersion and mode change per case; the history and pwVersion set above hold for every
    // case.
    for (const Case& c : cases) {
        m_context.appVersion = c.appVersion;
        m_context.mode = c.mode;
        const auto d = decide(c.password, c.currentEditable, c.current, c.confirmation);
        EXPECT_EQ(d.outcome, PasswordChangeDecision::Outcome::Refuse) << c.name;
        EXPECT_EQ(d.message, c.message) << c.name;
        EXPECT_EQ(std::tuple(d.clearCurrent, d.clearNew, d.clearConfirm, d.focus),
            std::tuple(c.clearCurrent, c.clearNew, c.clearConfirm, c.focus))
            << c.name;
    }
}

TEST_F(PasswordChangeRules, CurrentPasswordIsCheckedAgainstTheActiveRowTrimmed)
{
    PasswordHistoryRow active = row(QStringLiteral("x"));
    active.status = QStringLiteral("A");
    active.mspw = QStringLiteral("9.0/secret+s");
    active.dash = QStringLiteral("+s");
    // The active row stands second, showing that it is found by its status, not by its place.
    m_context.history = { row(QStringLiteral("y")), active };
    m_context.pwVersion = QStringLiteral("9.0");
    // The typed " secret " is trimmed and then matches "9.0/secret+s".
    EXPECT_EQ(decide(QStringLiteral("Other1pw"), true, QStringLiteral(" secret ")).outcome,
        PasswordChangeDecision::Outcome::Save);
    // Without an active row the form given at open holds, unsalted.
    m_context.history.clear();
    // With no history, the form given at open is checked with pwVersion as its version and no
    // salt: "9.0" + "/" + "secret" + "".
    m_context.storedPassword = QStringLiteral("9.0/secret");
    EXPECT_EQ(decide(QStringLiteral("Other1pw"), true, QStringLiteral("secret")).outcome,
        PasswordChangeDecision::Outcome::Save);
}

TEST_F(PasswordChangeRules, SpecialModesHandBackTheFormsAndSkipTheUserRules)
{
    m_context.mode = PasswordChangeMode::Tolvex;
    // Tolvex mode trims the password and hands back its "9.0" form, even for the default reset
    // password that the user rules refuse.
    auto d = decide(QStringLiteral(" 5318 "));
    EXPECT_EQ(d.outcome, PasswordChangeDecision::Outcome::Return);
    EXPECT_EQ(d.result, QStringLiteral("h90:5318"));
    m_context.mode = PasswordChangeMode::MultiFacility;
    // Multi-facility mode accepts the user's own name. It hands back the "9.1" forms of the text
    // and of its upper case, joined by the same separator the parameter text uses.
    d = decide(QStringLiteral("jdoe"));
    EXPECT_EQ(d.outcome, PasswordChangeDecision::Outcome::Return);
    EXPECT_EQ(d.result, QStringLiteral("e91:jdoe,Qzt<e91:JDOE"));
    // "fail" passes the checks, but form() rejects it in any case, so the decision carries the
    // encoding message instead of a result.
    EXPECT_EQ(decide(QStringLiteral("fail")).message, kEncodingFailed) << "no library failure handed back";
}

TEST_F(PasswordChangeRules, FacilityDefaultComparedOnlyWhenBothFormsExist)
{
    // Counts how often the decision asks for the facility default; it reads the default only when
    // the check is reached.
    int asked = 0;
    FacilityDefault facility { true, QStringLiteral("9.1"), QStringLiteral("e91:SECRET1A") };
    m_context.facilityDefault = [&] {
        ++asked;
        return facility;
    };
    // The "9.1" form of the upper-case password equals the facility's upper form, so the password
    // is refused.
    EXPECT_EQ(decide(QStringLiteral("secret1a")).message,
        QStringLiteral("This password is not allowed. Please enter a different password."));
    // A "9.0" facility default is not compared, so the same password is saved.
    facility.version = QStringLiteral("9.0");
    EXPECT_EQ(decide(QStringLiteral("secret1a")).outcome, PasswordChangeDecision::Outcome::Save);
    // Version "8.4" has no upper form and a facility default may have none: "" = "" refuses nothing.
    m_context.appVersion = QStringLiteral("8.4");
    facility = { true, QStringLiteral("9.1"), QString() };
    EXPECT_EQ(decide(QStringLiteral("secret1a")).outcome, PasswordChangeDecision::Outcome::Save);
    // One read per decision that reached the check.
    EXPECT_EQ(asked, 3);
    // "abc" breaks the version-8 length rule and is refused before the facility default is read.
    EXPECT_EQ(decide(QStringLiteral("abc")).message,
        QStringLiteral("The password must be 4 to 8 characters in length."));
    EXPECT_EQ(asked, 3) << "not read for a password refused earlier";
}

TEST_F(PasswordChangeRules, VersionEightComparesTheCurrentAndPreviousNumbers)
{
    m_context.appVersion = QStringLiteral("8.4");
    FakeEncoder encoder;
    // The context's numbers come from the same fake the decision uses, so equal texts give equal
    // numbers.
    m_context.v8Current = *encoder.v8Value(QStringLiteral("abc123"));
    m_context.v8Previous = *encoder.v8Value(QStringLiteral("abc456"));
    // Under "9.1" this row would match the upper form of "xyz789", yet the password below is
    // saved.
    m_context.history = { row(QStringLiteral("e91:XYZ789")) }; // not examined in this scheme
    auto d = decide(QStringLiteral("abc123"));
    // The current number is compared first, and the log names which number matched.
    EXPECT_EQ(d.message, QStringLiteral("The password is too close to a previous password."));
    EXPECT_EQ(d.historyLog, QStringList { "Prev Pw Check version 8: password too close to current" });
    d = decide(QStringLiteral("abc456"));
    EXPECT_EQ(d.message, QStringLiteral("The new password is too close to the previous password."));
    EXPECT_EQ(d.historyLog, QStringList { "Prev Pw Check version 8: password too close to previous" });
    d = decide(QStringLiteral("xyz789"));
    ASSERT_EQ(d.outcome, PasswordChangeDecision::Outcome::Save);
    // A saved version-8 change carries the version-8 flag and the new password's number.
    EXPECT_TRUE(d.versionEight);
    EXPECT_EQ(d.v8Value, *encoder.v8Value(QStringLiteral("xyz789")));
}

TEST_F(PasswordChangeRules, HistoryScan)
{
    const QTimeZone zone("Europe/Berlin");
    // now is 2026-03-29 14:00, the day the clocks go forward; 3 days back is 03-26 00:00:00.
    const QDateTime atCutOff(QDate(2026, 3, 26), QTime(0, 0), zone);
    // Rows are created either at this cut-off instant or one second after it, showing that the
    // cut-off itself lies outside the window.
    const QString pw = QStringLiteral("Reuse1pw");
    const QString mine91 = QStringLiteral("e91:REUSE1PW"), mine90 = QStringLiteral("h90:REUSE1PW");
    const QString other = QStringLiteral("e91:OTHER");
    const QString tooClose = QStringLiteral("The password is too close to a previous password.");
    struct Case {
        const char* name;
        PasswordPolicy policy;
        std::vector<PasswordHistoryRow> rows;
        QString message;
        int logLines;
    };
    // Rows are scanned from the first. A reset row is compared but not counted, so with a count of
    // 1 the matching second row is still within reach. The first match ends the scan. A count of 0
    // with 0 days examines nothing. "9.0" rows are compared with the "h90:" form, and a null
    // version is read as "9.1". A row created at the cut-off, or with no date, only logs its date
    // check; a row created one second later is refused, with two log lines.
    const Case cases[] = {
        { "match within the count", { 4, 2, 0 }, { row(other), row(mine91) }, tooClose, 1 },
        { "beyond the count, no days", { 4, 1, 0 }, { row(other), row(mine91) }, "", 0 },
        { "reset rows compared, not counted", { 4, 1, 0 }, { row(other, "9.1", "Y"), row(mine91) }, tooClose,
            1 },
        { "first match decides", { 4, 1, 0 }, { row(mine91), row(mine91, "9.1", "N", atCutOff.addYears(-1)) },
            tooClose, 1 },
        { "max 0 and days 0 allow even the current", { 4, 0, 0 }, { row(mine91) }, "", 0 },
        { "9.0 rows", { 4, 2, 0 }, { row(mine90, "9.0") }, tooClose, 1 },
        { "null version reads 9.1", { 4, 2, 0 }, { row(mine91, QString()) }, tooClose, 1 },
        { "8.4 rows never match", { 4, 2, 0 }, { row(mine91, "8.4") }, "", 0 },
        { "created one second after the cut-off", { 4, 0, 3 },
            { row(mine91, "9.1", "N", atCutOff.addSecs(1)) }, tooClose, 2 },
        { "created at the cut-off", { 4, 0, 3 }, { row(mine91, "9.1", "N", atCutOff) }, "", 1 },
        { "null creation date", { 4, 0, 3 }, { row(mine91) }, "", 1 },
    };
    for (const Case& c : cases) {
        m_context.policy = c.policy;
        m_context.history = c.rows;
        // row() cannot produce a null version, so a case marked by an empty version gets its null
        // here.
        if (c.rows.front().version && c.rows.front().version->isEmpty())
            m_context.history.front().version = std::nullopt;
        const auto d = decide(pw);
        EXPECT_EQ(d.message, c.message) << c.name;
        // The outcome is Save exactly when no message is expected.
        EXPECT_EQ(d.outcome,
            c.message.isEmpty() ? PasswordChangeDecision::Outcome::Save
                                : PasswordChangeDecision::Outcome::Refuse)
            << c.name;
        // The number of log lines shows how far the scan went; the joined lines are printed on
        // failure.
        EXPECT_EQ(d.historyLog.size(), c.logLines)
            << c.name << ": " << d.historyLog.join(" | ").toStdString();
    }
}

TEST_F(PasswordChangeRules, AFailedNinePointZeroFormMatchesNoRow)
{
    // The "9.0" form of the new password cannot be made: "9.0" rows (an empty or a stored
    // failure among them) never match, "9.1" rows still do.
    const QString pw = QStringLiteral("No90pass");
    // "No90pass" contains "NO90" in another case, so its "9.0" form fails. Then neither the empty
    // upper form nor the stored error text matches.
    m_context.history
        = { row(QString(), QStringLiteral("9.0")), row(QStringLiteral("Error1:"), QStringLiteral("9.0")) };
    EXPECT_EQ(decide(pw).outcome, PasswordChangeDecision::Outcome::Save);
    // A "9.1" row placed in front holds the password's "9.1" upper form, so the password is
    // refused.
    m_context.history.insert(m_context.history.begin(), row(QStringLiteral("e91:NO90PASS")));
    EXPECT_EQ(decide(pw).message, QStringLiteral("The password is too close to a previous password."));
}

TEST_F(PasswordChangeRules, CutOffLogNamesTheDates)
{
    m_context.policy = { 4, 0, 3 };
    // As the expected text shows, the log renders dates in this format with "mm" as the month,
    // followed by a 12-hour time.
    m_context.dateFormat = QStringLiteral("yyyy-mm-dd");
    // The row is created about a day and a half after the cut-off, so it falls within the 3 days.
    m_context.history = { row(QStringLiteral("e91:REUSE1PW"), QStringLiteral("9.1"), QStringLiteral("N"),
        QDateTime(QDate(2026, 3, 27), QTime(15, 5), QTimeZone("Europe/Berlin"))) };
    const auto d = decide(QStringLiteral("Reuse1pw"));
    ASSERT_EQ(d.historyLog.size(), 2);
    // The first line records that the count of 0 was passed and that the dates are checked next.
    // The second line gives the row's date and the cut-off.
    EXPECT_EQ(d.historyLog[0],
        QStringLiteral("Prev UpperPw Check: PreviousPw found; count > max of=0, checking creation date"));
    EXPECT_EQ(d.historyLog[1],
        QStringLiteral(
            "Prev UpperPw Check: new password (created 2026-03-27 3:05 PM) is within last 3 days of "
            "previous passwords - 2026-03-26 12:00 AM"));
}

TEST(ChangePasswordParm, FieldsAndModes)
{
    using M = PasswordChangeMode;
    struct Case {
        const char* parm;
        qint32 key;
        const char* stored;
        const char* card;
        const char* title;
        M mode;
    };
    // The parameter text is split at a fixed separator. The key and the card ID are trimmed, a key
    // that is not a number reads 0, and missing fields are "". The mode depends on the title in
    // its exact case, so "Multi-facility Setup" and "TOLVE" stay User. Text after field 5 is
    // ignored.
    const Case cases[] = {
        { "  7,Qzt<st,Qzt<typed,Qzt< 10002 ", 7, "st", "10002", "", M::User },
        { "x7,Qzt<st", 0, "st", "", "", M::User }, // a key that is no number stays 0
        { "", 0, "", "", "", M::User },
        { "1,Qzt<,Qzt<,Qzt<,Qzt<tolvexPW setup", 1, "", "", "tolvexPW setup", M::Tolvex },
        { "1,Qzt<,Qzt<,Qzt<,Qzt<TOLVE", 1, "", "", "TOLVE", M::User },
        { "1,Qzt<,Qzt<,Qzt<,Qzt<Multi-Facility Setup", 1, "", "", "Multi-Facility Setup", M::MultiFacility },
        { "1,Qzt<,Qzt<,Qzt<,Qzt<Multi-facility Setup", 1, "", "", "Multi-facility Setup", M::User },
        { "1,Qzt<,Qzt<,Qzt<,Qzt<Title,Qzt<TOLVEX", 1, "", "", "Title", M::User }, // after field 5: ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parm);
        const ChangePasswordParm p = ChangePasswordParm::parse(QString::fromUtf8(c.parm));
        EXPECT_EQ(p.userKey, c.key);
        EXPECT_EQ(p.storedPassword, QString::fromUtf8(c.stored));
        EXPECT_EQ(p.cardId, QString::fromUtf8(c.card));
        EXPECT_EQ(p.title, QString::fromUtf8(c.title));
        EXPECT_EQ(p.mode, c.mode);
    }
    // A login text holding the separator cannot reach field 5; the typed password never travels.
    const ChangePasswordParm login = ChangePasswordParm::parse(
        ChangePasswordParm::forLogin(5, QStringLiteral("form"), QStringLiteral("a,Qzt<TOLVEX")));
    // forLogin removes the separator from the login text, so "a" and "TOLVEX" join into the card
    // ID. The mode stays User and no typed password is carried.
    EXPECT_EQ(std::tuple(login.userKey, login.storedPassword, login.typedPassword, login.cardId, login.mode),
        std::tuple(5, QStringLiteral("form"), QString(), QStringLiteral("aTOLVEX"), M::User));
}

} // namespace
