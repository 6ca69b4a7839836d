/*
 * Runs the change-password response window. open() parses the parameter into mode, user key, card
 * id, title and stored password. In every mode but one, it then loads the user, policy and
 * password history through a PasswordChangeStore. It also shows the reason and rule texts above
 * the fields. okClicked() gathers the fields and that state into a request and a context, and
 * decidePasswordChange decides. A refusal keeps the window open; otherwise it closes with "1"
 * (saved), "-1" (failed) or the decision's own result, while Cancel gives "0". close() releases
 * the store and forms objects that open() created.
 */
#include "util_windows/wr_change_pw.h"

#include "util/database/f_getsystemdate.h"
#include "util/globals.h"
#include "util/log/f_log.h"
#include "util/password/PasswordForms.h"
#include "util/password/f_get_password_defaults.h"
#include "util/users/f_has_rights.h"
#include "util_windows/WindowControls.h"

#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/object/ObjectIdentity.h"
#include "platform/object/Pointer.h"
#include "platform/window/WindowOpen.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

RT_REGISTER_CLASS(wr_change_pw);

// Shown in place of a password the opener already holds, so the password itself is never
// displayed.
const QString wr_change_pw::kStoredPasswordMask = QStringLiteral("********");

namespace {

constexpr qint32 kAdministratorAccessKey = 16;
constexpr int kMargin = 16;
constexpr int kTextGap = 8;

// Labels a 26-pixel field that has the same top; the 3-pixel offset centres the 20-pixel label
// against it.
rt::StaticText* passwordFieldLabel(QWidget* window, const QString& name, const QString& text, int y)
{
    auto* st = new rt::StaticText(window, name);
    st->setText(text);
    st->setGeometry(16, y + 3, 150, 20);
    return st;
}

} // namespace

wr_change_pw::wr_change_pw(QWidget* parent)
    : w_resp_anc(parent)
{
    SetTitle(tr("Change Password"));
    rt::Window::Resize(400, 178);

    // Declaration order is the order of the control list.
    st_currentpw = passwordFieldLabel(this, QStringLiteral("st_currentpw"), tr("Current password:"), 16);
    sle_currentpw = new PasswordBox(this, QStringLiteral("sle_currentpw"));
    sle_confirmpw = new PasswordBox(this, QStringLiteral("sle_confirmpw"));
    sle_newpw = new PasswordBox(this, QStringLiteral("sle_newpw"));
    cb_cancel
        = new WindowButton(this, QStringLiteral("cb_cancel"), tr("Cancel"), [this] { cancelClicked(); });
    cb_ok = new WindowButton(this, QStringLiteral("cb_ok"), tr("OK"), [this] { okClicked(); });
    st_confirmpw = passwordFieldLabel(this, QStringLiteral("st_confirmpw"), tr("Confirm new password:"), 88);
    st_newpw = passwordFieldLabel(this, QStringLiteral("st_newpw"), tr("New password:"), 52);
    st_reason = new rt::StaticText(this, QStringLiteral("st_reason"));
    st_rule = new rt::StaticText(this, QStringLiteral("st_rule"));
    QFont bold = st_reason->font();
    bold.setBold(true);
    st_reason->setFont(bold);
    // Both texts start hidden; showReasonAndRule shows only the ones that have text.
    for (rt::StaticText* text : { st_reason, st_rule }) {
        text->setWordWrap(true);
        text->hide();
    }

    sle_currentpw->setGeometry(172, 16, 212, 26);
    sle_newpw->setGeometry(172, 52, 212, 26);
    sle_confirmpw->setGeometry(172, 88, 212, 26);
    cb_ok->setGeometry(196, 136, 90, 28);
    cb_cancel->setGeometry(294, 136, 90, 28);
    cb_ok->SetDefault(true);
    // The edits were created in the order current, confirm, new, so the tab order is set
    // explicitly to current, new, confirm, OK, Cancel.
    setTabOrder(sle_currentpw, sle_newpw);
    setTabOrder(sle_newpw, sle_confirmpw);
    setTabOrder(sle_confirmpw, cb_ok);
    setTabOrder(cb_ok, cb_cancel);
}

wr_change_pw::~wr_change_pw() = default;

void wr_change_pw::log(const QString& category, const QString& script, const QString& message) const
{
    // Every entry carries this window's class name, with the fixed first argument "2" and an empty
    // fifth argument.
    f_log(QStringLiteral("2"), category, rt::ClassName(this), script, QString(), message);
}

void wr_change_pw::open()
{
    w_resp_anc::open();
    // A fresh forms object is made on each open; close() releases it, so it exists only while the
    // window is open.
    m_forms = std::make_unique<PasswordForms>();
    m_parm = ChangePasswordParm::parse(rt::Message().StringParm);
    il_user_key = m_parm.userKey;

    // The opening entry carries the title from before field 5.
    const QString openScript = QStringLiteral("open");
    if (m_parm.title.isEmpty()) {
        log(is_title, openScript, QStringLiteral("Change Password opened"));
    } else {
        const QString category = is_title;
        SetTitle(m_parm.title);
        if (m_parm.mode == PasswordChangeMode::Tolvex)
            log(category, openScript, QStringLiteral("Change Password opened for Tolvex (Plovenhurst)"));
        else if (m_parm.mode == PasswordChangeMode::MultiFacility)
            log(category, openScript, QStringLiteral("Change Password opened for Multi-facility"));
    }
    // From here on is_title is the title shown; later log entries use it, and so does the store
    // built in loadUserData.
    is_title = Title();

    // Only the mode checked here skips the user, policy and history reads; m_store then stays
    // empty, which okClicked allows for.
    if (m_parm.mode != PasswordChangeMode::Tolvex)
        loadUserData();
    // The reset reason appears only in User mode, when the active history row asks for a reset;
    // the rule text comes from the mode, the version and the policy.
    showReasonAndRule(
        m_parm.mode == PasswordChangeMode::User && m_resetPassword ? kResetPasswordReason : QString(),
        passwordRuleText(m_parm.mode, g_app_version, m_policy));

    // The current password is not typed when the opener supplies one or the mode is not User. The
    // field then shows the mask, or the default reset password when none was supplied.
    if (!m_parm.storedPassword.isEmpty() || m_parm.mode != PasswordChangeMode::User) {
        // Reads like a label: display-only, no frame, the window's background.
        sle_currentpw->SetDisplayOnly(true);
        sle_currentpw->setFrame(false);
        sle_currentpw->setEchoMode(QLineEdit::Normal);
        QPalette palette = sle_currentpw->palette();
        palette.setColor(QPalette::Base, this->palette().color(QPalette::Window));
        sle_currentpw->setPalette(palette);
        sle_currentpw->setText(
            m_parm.storedPassword.isEmpty() ? m_forms->settings().defaultResetPassword : kStoredPasswordMask);
        sle_newpw->setFocus();
    } else {
        sle_currentpw->setFocus();
    }

    // ue_init runs now; ue_after_open is queued and runs after open returns.
    rt::trigger_event(this, "ue_init");
    rt::post_event(this, "ue_after_open");
}

void wr_change_pw::loadUserData()
{
    m_store = std::make_unique<PasswordChangeStore>(il_user_key, is_title);
    m_user = m_store->readUser(m_parm.cardId);
    rt::Nullable<QString> rightsMessage = QString();
    // Checks the user for access key 16. The call fills rightsMessage, which is not read here.
    const bool administrator
        = f_has_rights(il_user_key, 0, 0, 0, kAdministratorAccessKey, QString(), rightsMessage);
    // Starts from the facility's policy. If the user has policies at other facilities, it takes
    // the strictest across all of them.
    m_policy = singleFacilityPolicy(m_store->readFacilityPolicy(administrator));
    const std::vector<FacilityPolicyRow> facilities = m_store->readUserFacilityPolicies(administrator);
    if (!facilities.empty()) {
        m_policy = strictestPolicy(m_policy, facilities);
        log(is_caller_name, QStringLiteral("open"),
            QStringLiteral("User assigned to multiple facilities. Accounting for other facility password "
                           "strengths."));
    }
    // A failed read is reported and open goes on; OK reads it again before it decides.
    if (m_store->readHistory())
        readActiveRow();
}

void wr_change_pw::readActiveRow()
{
    // Takes the first row whose status is exactly "A", and a missing version becomes empty. If no
    // row matches, both values keep what they held.
    for (const PasswordHistoryRow& row : m_store->historyRows())
        if (row.status == QStringLiteral("A")) {
            m_pwVersion = row.version.value_or(QString());
            m_resetPassword = row.resetpw == QStringLiteral("Y");
            break;
        }
}

void wr_change_pw::showReasonAndRule(const QString& reason, const QString& rule)
{
    // Example: with no reason and a rule 40 pixels tall, y goes from 16 to 16 + 40 + 8 = 64, so
    // the shift is 48.
    const int width = QWidget::width() - 2 * kMargin;
    int y = kMargin;
    for (const auto& [text, shown] : { std::pair(st_reason, reason), std::pair(st_rule, rule) }) {
        if (shown.isEmpty())
            continue;
        text->setText(shown);
        const int height = text->heightForWidth(width);
        text->setGeometry(kMargin, y, width, height);
        text->show();
        y += height + kTextGap;
    }
    const int shift = y - kMargin;
    // With both texts empty nothing moves and the window keeps its size.
    if (shift == 0)
        return;
    const std::initializer_list<QWidget*> below
        = { st_currentpw, sle_currentpw, st_newpw, sle_newpw, st_confirmpw, sle_confirmpw, cb_ok, cb_cancel };
    for (QWidget* control : below)
        control->move(control->x(), control->y() + shift);
    // Taller about its middle, where the ancestor's open centred it.
    rt::Window::Resize(Width(), Height() + shift);
    // Moves up by half the growth but never above 0; growing by 48 moves the window up 24.
    Move(X(), std::max(0, Y() - shift / 2));
}

void wr_change_pw::okClicked()
{
    // Only User mode needs the history; a read that failed at open is tried again here.
    if (m_parm.mode == PasswordChangeMode::User && !m_store->historyRead()) {
        // Without the history the reuse check would let an old password through and the save
        // would leave two active rows: the change stops, the failed read reported.
        if (!m_store->readHistory()) {
            setCloseAllowed(true);
            // "-1" tells the opener the change failed. Closing is allowed first, as on every path
            // that closes the window.
            rt::CloseWithReturn(this, QStringLiteral("-1"));
            return;
        }
        readActiveRow();
    }
    PasswordChangeContext context;
    context.mode = m_parm.mode;
    context.appVersion = g_app_version;
    context.policy = m_policy;
    context.cardId = m_user.cardId;
    context.userName = m_user.userName;
    context.v8Current = m_user.v8Current;
    context.v8Previous = m_user.v8Previous;
    context.storedPassword = m_parm.storedPassword;
    context.pwVersion = m_pwVersion;
    // Without a store, in the mode that skips the user data, the history stays empty.
    if (m_store)
        context.history = m_store->historyRows();
    context.now = f_getsystemdate();
    context.defaultResetPassword = m_forms->settings().defaultResetPassword;
    context.dateFormat = g_date_format;
    // Passed as a function, so the password defaults are read only when the decision calls it, not
    // here.
    context.facilityDefault = [] {
        QString stored, upper, facilityVersion, version;
        bool used = false;
        f_get_password_defaults(stored, upper, used, facilityVersion, version, false);
        return FacilityDefault { used, facilityVersion, upper };
    };

    PasswordChangeRequest request;
    request.current = sle_currentpw->text();
    request.newPassword = sle_newpw->text();
    request.confirmation = sle_confirmpw->text();
    // A display-only current field counts as not editable, so the decision knows its text was not
    // typed.
    request.currentEditable = !sle_currentpw->DisplayOnly();

    const FormsPasswordEncoder encoder(*m_forms);
    const PasswordChangeDecision decision = decidePasswordChange(request, context, encoder);
    // History entries are logged whatever the outcome, refusals included.
    for (const QString& entry : decision.historyLog)
        log(is_title, QStringLiteral("cb_ok"), entry);

    // A refusal keeps the window open, with the message, the cleared fields and the focus as the
    // decision set them.
    if (decision.outcome == PasswordChangeDecision::Outcome::Refuse) {
        if (!decision.message.isEmpty())
            informUser(is_title, decision.message);
        if (decision.clearCurrent)
            sle_currentpw->clear();
        if (decision.clearNew)
            sle_newpw->clear();
        if (decision.clearConfirm)
            sle_confirmpw->clear();
        if (decision.focus == PasswordField::Current)
            sle_currentpw->setFocus();
        else if (decision.focus == PasswordField::New)
            sle_newpw->setFocus();
        else if (decision.focus == PasswordField::Confirm)
            sle_confirmpw->setFocus();
        return;
    }
    const QString answer = answerFor(decision);
    setCloseAllowed(true);
    rt::CloseWithReturn(this, answer);
}

QString wr_change_pw::answerFor(const PasswordChangeDecision& decision)
{
    const QString script = QStringLiteral("cb_ok.clicked");
    // Save writes through the store under an hourglass. Only a save result of 1 answers "1"; any
    // other result answers "-1".
    if (decision.outcome == PasswordChangeDecision::Outcome::Save) {
        const rt::PointerScope busy(rt::Pointer::HourGlass);
        return m_store->save(decision, m_user, *m_forms) == 1 ? QStringLiteral("1") : QStringLiteral("-1");
    }
    // Every other outcome is logged by mode: the mode that skips the user data gets its own entry,
    // and any other mode gets the multi-facility entry.
    if (m_parm.mode == PasswordChangeMode::Tolvex)
        log(is_title, script, QStringLiteral("Tolvex password changed."));
    else
        log(is_title, script, QStringLiteral("Multi-facility default reset password changed."));
    // The decision's result is passed back unchanged as the window's answer.
    return decision.result;
}

void wr_change_pw::cancelClicked()
{
    setCloseAllowed(true);
    // "0" is the cancel answer.
    rt::CloseWithReturn(this, QStringLiteral("0"));
}

void wr_change_pw::ue_cancel()
{
    w_resp_anc::ue_cancel();
    // Runs the ancestor's cancel, then fires cb_cancel's click, so this path also closes with "0".
    rt::trigger_event(cb_cancel, "clicked");
}

void wr_change_pw::close()
{
    w_resp_anc::close();
    // After the ancestor closes, the store and forms are released, and the next open makes new
    // ones.
    m_store.reset();
    m_forms.reset();
}
