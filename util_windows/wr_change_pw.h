#pragma once
// wr_change_pw: the modal window in which a new password is chosen, in three modes chosen by its
// parameter (ChangePasswordParm.h):
//   user mode       a user who logs in and must change his password; the change is saved and the
//                   window answers "1" (saved) or "-1" (the save failed and was rolled back);
//   TOLVEX mode     the diagnostic program's password, answered hashed; nothing is read or saved;
//   multi-facility  a facility's default reset password, answered as its two encrypted forms
//                   joined by ",Qzt<"; nothing is saved.
// Cancel, the close box and the idle time-out answer "0".
//
// Open: the user's USERS row, the policy of the current facility (administrator rules when the
// user holds access key 16), then the strictest of all the user's facilities, and the password
// history (PasswordChangeStore.h); none of it in the TOLVEX mode. A history that could not be read
// is reported and read again by OK in the user mode; when that read fails too, OK answers "-1"
// and nothing is saved. When the opener hands over the current password (field 2) or in the two
// special modes, the current-password box is filled, display-only and reads like a label, and OK
// does not ask for the current password. A stored password form is never shown: the box shows a
// fixed mask for it, and the form stays in memory. The two special modes show the default reset
// password, which is no secret of a user.
// OK: the rules of PasswordChangeRules.h in their fixed order; a refusal shows its message and
// leaves the window open with the boxes emptied as the rule says. All three entry boxes mask what
// is typed.
// As it opens, the window says above the boxes why it opened (the user's active password is a
// reset one) and what a new password must be in its mode (passwordRuleText), so nobody learns the
// rule only from refusals; the boxes move down to make room.

#include "ancestor/w_resp_anc.h"
#include "util/password/ChangePasswordParm.h"
#include "util/password/PasswordChangeStore.h"

#include <memory>

namespace rt {
class SingleLineEdit;
class StaticText;
class CommandButton;
}
class PasswordForms;

class wr_change_pw : public w_resp_anc {
    Q_OBJECT
public:
    // What the current-password box shows for a stored form handed over by the opener.
    static const QString kStoredPasswordMask;

    explicit wr_change_pw(QWidget* parent = nullptr);
    ~wr_change_pw() override;

    rt::StaticText* st_currentpw;
    rt::SingleLineEdit* sle_currentpw;
    rt::SingleLineEdit* sle_confirmpw;
    rt::SingleLineEdit* sle_newpw;
    rt::CommandButton* cb_cancel;
    rt::CommandButton* cb_ok;
    rt::StaticText* st_confirmpw;
    rt::StaticText* st_newpw;
    rt::StaticText* st_reason; // why the window opened; hidden when there is nothing to say
    rt::StaticText* st_rule; // what a new password must be

    void open() override;
    void close() override;
    void ue_cancel() override;

    // The state settled at open.
    qint32 il_user_key = 0;
    PasswordChangeMode mode() const { return m_parm.mode; }
    const PasswordPolicy& policy() const { return m_policy; }

    // The buttons' clicked events.
    void okClicked();
    void cancelClicked();

private:
    void loadUserData();
    // The version and reset flag of the active row of the history read.
    void readActiveRow();
    // Shows the reason and the rule above the boxes and makes the window taller by what they take.
    void showReasonAndRule(const QString& reason, const QString& rule);
    void log(const QString& category, const QString& script, const QString& message) const;
    QString answerFor(const PasswordChangeDecision& decision);

    ChangePasswordParm m_parm;
    PasswordChangeUser m_user;
    PasswordPolicy m_policy;
    QString m_pwVersion;
    bool m_resetPassword = false; // the active history row is a reset password
    std::unique_ptr<PasswordForms> m_forms;
    std::unique_ptr<PasswordChangeStore> m_store;
};
