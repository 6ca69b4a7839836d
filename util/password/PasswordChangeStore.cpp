/*
 * Reads the user's USERS row, the facility policy rows and the password history through sqlca, and
 * saves an accepted new password. FormsPasswordEncoder hands the rules' encoding requests to
 * PasswordForms. The history data store is created once and kept, so the save retires the active
 * row of the same rows the reuse check read. readHistory must succeed before historyRows gives
 * rows or save writes anything. The save then inserts the new history row, updates USERS and
 * commits.
 */
#include "util/password/PasswordChangeStore.h"

#include "util/database/f_getsystemdate.h"
#include "util/errors/RollbackAndReport.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/grid/DataGrid.h"
#include "platform/pwlib/PasswordLibrary.h"
#include "platform/pwlib/StoredForm.h"

namespace {

// The component name given to f_log for both the encoding-failure entry and the success entry of a
// save.
const QString kPasswordWindowComponent = QStringLiteral("wr_change_pw");

// A null column stays null rather than becoming empty text.
rt::Nullable<QString> nullableText(const QVariant& value)
{
    return value.isNull() ? rt::Nullable<QString>() : rt::Nullable<QString>(value.toString());
}

// A null column gives nullopt, so the policy rules can tell an unset number, which takes the
// floor, from a number set to 0.
std::optional<int> nullableInt(const QVariant& value)
{
    return value.isNull() ? std::optional<int>() : std::optional<int>(value.toInt());
}

// The policy columns in the order both reads select them.
QString policyColumns(bool administrator)
{
    // Fills every %1 with one word: for an administrator the first column becomes
    // m.minadminpwlength; otherwise it becomes m.minuserpwlength. The last two columns have no %1,
    // so they are the same for both.
    const QString who = administrator ? QStringLiteral("admin") : QStringLiteral("user");
    return QStringLiteral("m.min%1pwlength, m.require%1pwlower, m.require%1pwupper, m.require%1pwnumber, "
                          "m.require%1pwspecial, m.maxpreviouspw, m.minpreviouspwdays")
        .arg(who);
}

// The values must be in policyColumns order. A requirement is on when its column is not null,
// whatever its text.
FacilityPolicyRow policyRow(const QList<QVariant>& values)
{
    FacilityPolicyRow row;
    row.minLength = nullableInt(values[0]);
    row.requireLower = !values[1].isNull();
    row.requireUpper = !values[2].isNull();
    row.requireNumber = !values[3].isNull();
    row.requireSpecial = !values[4].isNull();
    row.maxPrevious = nullableInt(values[5]);
    row.minPreviousDays = nullableInt(values[6]);
    return row;
}

// A null number reads as 0. The value is read as a 64-bit integer and then cut to 32 bits.
quint32 v8Number(const QVariant& value)
{
    return value.isNull() ? 0 : quint32(value.toLongLong());
}

} // namespace

// Encodes in the version-8 scheme and parses the decimal text back into a number. An encoding
// failure gives nullopt without parsing.
std::optional<quint32> FormsPasswordEncoder::v8Value(const QString& password) const
{
    const auto form = m_forms.encode(PasswordScheme::V84, password);
    return form ? pwlib::parseV8Value(*form) : std::nullopt;
}

// No salt is passed, so the form is of the text alone.
std::optional<QString> FormsPasswordEncoder::hash90(const QString& text) const
{
    return m_forms.encode(PasswordScheme::V90, text);
}

std::optional<QString> FormsPasswordEncoder::encrypt91(const QString& text) const
{
    return m_forms.encode(PasswordScheme::V91, text);
}

bool FormsPasswordEncoder::matchesStored(const rt::Nullable<QString>& version, const QString& stored,
    const rt::Nullable<QString>& salt, const QString& entered) const
{
    return m_forms.matches(version, stored, salt, entered);
}

PasswordChangeStore::PasswordChangeStore(qint32 userKey, QString title)
    : m_userKey(userKey)
    , m_title(std::move(title))
{
}

PasswordChangeStore::~PasswordChangeStore() = default;

// The card id given by the caller stays unless the select finds the row. The select's failure is
// reported before SQLCode is tested.
PasswordChangeUser PasswordChangeStore::readUser(const rt::Nullable<QString>& cardId) const
{
    QVariant card, name, current, previous;
    sqlca.selectInto(
        QStringLiteral("SELECT usercardnumber, username, v8pw, v8previouspw FROM users WHERE userkey = ?"),
        { m_userKey }, { &card, &name, &current, &previous });
    f_sqlerror(sqlca, QStringLiteral("Error Selecting from USERS table."), m_title);
    PasswordChangeUser user;
    user.cardId = cardId;
    if (sqlca.SQLCode == 0L) {
        // A null card id or name from a found row becomes empty text, not null, and replaces the
        // card id the caller gave.
        user.cardId = nullableText(card).value_or(QString());
        user.userName = nullableText(name).value_or(QString());
        user.v8Current = v8Number(current);
        user.v8Previous = v8Number(previous);
    }
    return user;
}

std::optional<FacilityPolicyRow> PasswordChangeStore::readFacilityPolicy(bool administrator) const
{
    // Seven default values, one for each policy column, with a pointer to each handed to
    // selectInto.
    QList<QVariant> values(7);
    QList<QVariant*> into;
    for (QVariant& v : values)
        into << &v;
    sqlca.selectInto(QStringLiteral("SELECT %1 FROM multifacility m WHERE m.facilitykey = ?")
                         .arg(policyColumns(administrator)),
        { QVariant::fromValue(g_facility_key.value_or(0)) }, into);
    // Taken before f_sqlerror runs, so the answer rests on this select's own code.
    const bool found = sqlca.SQLCode == 0L;
    f_sqlerror(sqlca, QStringLiteral("Error Selecting from MultiFacility table."), m_title);
    return found ? std::optional(policyRow(values)) : std::nullopt;
}

std::vector<FacilityPolicyRow> PasswordChangeStore::readUserFacilityPolicies(bool administrator) const
{
    std::vector<FacilityPolicyRow> rows;
    auto cursor = sqlca.retrieve(
        QStringLiteral("SELECT %1 FROM multifacility m WHERE m.facilitykey IN (SELECT fd.facilitykey FROM "
                       "facilitydept fd JOIN userdept ud ON ud.departmentkey = fd.departmentkey WHERE "
                       "ud.userkey = ?) ORDER BY m.facilitykey")
            .arg(policyColumns(administrator)),
        { m_userKey });
    // A cursor that could not be opened yields no rows and nothing is reported here.
    while (cursor && cursor->next()) {
        QList<QVariant> values;
        for (int i = 0; i < 7; ++i)
            values << (cursor->isNull(i) ? QVariant() : cursor->value(i));
        rows.push_back(policyRow(values));
    }
    return rows;
}

bool PasswordChangeStore::readHistory()
{
    // Answers true on later calls without reading again.
    if (m_historyRead)
        return true;
    if (!m_history)
        m_history = createDataStore(QStringLiteral("dtb_previous_pw"), sqlca);
    // Any count of zero or more is a success, so a user with no history reads successfully with no
    // rows.
    m_historyRead = retrieveReported(*m_history, { rt::Value::fromLong(m_userKey) },
                        QStringLiteral("Error Selecting from UserValidation table."), m_title)
        >= 0;
    return m_historyRead;
}

std::vector<PasswordHistoryRow> PasswordChangeStore::historyRows() const
{
    std::vector<PasswordHistoryRow> rows;
    if (!m_historyRead)
        return rows;
    // Data store rows are numbered from 1 to RowCount.
    for (int r = 1; r <= m_history->RowCount(); ++r) {
        PasswordHistoryRow row;
        row.mspw = m_history->GetItemString(r, u"mspw");
        row.dash = m_history->GetItemString(r, u"dash");
        row.mspwupper = m_history->GetItemString(r, u"mspwupper");
        row.version = m_history->GetItemString(r, u"version");
        row.resetpw = m_history->GetItemString(r, u"resetpw");
        row.status = m_history->GetItemString(r, u"status");
        row.creationDate = m_history->GetItemDateTime(r, u"creationdate");
        rows.push_back(std::move(row));
    }
    return rows;
}

int PasswordChangeStore::save(
    const PasswordChangeDecision& decision, const PasswordChangeUser& user, const PasswordForms& forms)
{
    if (!m_historyRead)
        return -1;
    UtilDataStore& rows = *m_history;
    // Only a positive row number is retired. When no row has status 'A', nothing is made inactive
    // and the new row is still added.
    const int active = rows.Find(QStringLiteral("status = 'A'"), 1, rows.RowCount());
    if (active > 0)
        rows.SetItem(active, u"status", rt::Value::fromString(QStringLiteral("I")));

    const QDateTime now = f_getsystemdate();
    QString stored, salt;
    // The version-8 form is the number that the decision already carries, as decimal text, and it
    // has no salt.
    if (decision.versionEight) {
        stored = QString::number(decision.v8Value);
    } else {
        // A fresh salt for each save. A failure text for the salt, or an encoding that fails,
        // stops the save with a log entry before anything is written to the database.
        salt = forms.library().USCryptSalt(QStringLiteral("32"));
        const auto encoded = pwlib::isFailure(salt)
            ? std::nullopt
            : forms.encode(PasswordScheme::V91, decision.newPassword, salt);
        if (!encoded) {
            f_log(QStringLiteral("1"), m_title, kPasswordWindowComponent, QStringLiteral("cb_ok.clicked"),
                QString(), QStringLiteral("The new password could not be encoded; it was not saved."));
            return -1;
        }
        stored = *encoded;
    }
    const int row = rows.InsertRow(0);
    rows.SetItem(row, u"userkey", rt::Value::fromLong(m_userKey));
    rows.SetItem(row, u"mspw", rt::Value::fromStringOrNull(stored));
    rows.SetItem(row, u"dash", rt::Value::fromStringOrNull(salt));
    // A version-8 row stores no upper form.
    rows.SetItem(
        row, u"mspwupper", rt::Value::fromStringOrNull(decision.versionEight ? QString() : decision.upper91));
    rows.SetItem(row, u"creationdate", rt::Value::fromDateTime(now));
    rows.SetItem(row, u"version",
        rt::Value::fromString(decision.versionEight ? QStringLiteral("8.4") : QStringLiteral("9.1")));
    rows.SetItem(row, u"resetpw", rt::Value::fromString(QStringLiteral("N")));
    rows.SetItem(row, u"status", rt::Value::fromString(QStringLiteral("A")));

    // The update writes both the retired row and the new one. Any answer other than 1 is handled
    // as a failure.
    if (rows.Update() != 1) {
        rollbackAndReport(sqlca, QStringLiteral("Error Updating password history."), m_title);
        return -1;
    }
    if (decision.versionEight) {
        // The previous number follows the current one unless the current one is the default's
        // (hashed as typed, as the reset stores it). Its failure fails the save: committing the
        // history without it would leave the user's version-8 numbers at the old password.
        const quint32 defaultNumber = forms.library().HashPassword(forms.settings().defaultResetPassword);
        // A null bigint. It is sent as NULL when neither branch applies. For example, if v8Current
        // equals the default's number and v8Previous is 0, v8previouspw becomes NULL.
        QVariant previous(QMetaType::fromType<qint64>());
        if (user.v8Current != defaultNumber)
            previous = QVariant::fromValue(qint64(user.v8Current));
        else if (user.v8Previous > 0)
            previous = QVariant::fromValue(qint64(user.v8Previous));
        if (!sqlca.execute(
                QStringLiteral(
                    "UPDATE users SET v8pw = ?, v8previouspw = ?, pwchangedate = ? WHERE userkey = ?"),
                { QVariant::fromValue(qint64(decision.v8Value)), previous, now, m_userKey })) {
            rollbackAndReport(sqlca, QStringLiteral("Error Updating USERS table."), m_title);
            return -1;
        }
    }
    // Runs for both schemes, so a 9.1 save also stamps the change date.
    if (!sqlca.execute(
            QStringLiteral("UPDATE users SET pwchangedate = ? WHERE userkey = ?"), { now, m_userKey })) {
        rollbackAndReport(sqlca, QStringLiteral("Error Updating USERS table."), m_title);
        return -1;
    }
    if (!sqlca.commit()) {
        rollbackAndReport(sqlca, QStringLiteral("COMMIT Error after Updating USERS table."), m_title);
        return -1;
    }
    // Logged only after the commit succeeded, with level "2".
    f_log(QStringLiteral("2"), m_title, kPasswordWindowComponent, QStringLiteral("cb_ok.clicked"), QString(),
        QStringLiteral("User password changed"));
    return 1;
}
