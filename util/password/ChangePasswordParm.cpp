/*
 * parse and forLogin convert between the password-change parameter text and its fields. parse
 * splits the trimmed text into five fields and picks the mode from the title; forLogin joins the
 * four fields a login window sends.
 */
#include "util/password/ChangePasswordParm.h"

#include "util/text/f_get_next_parm.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/NumberText.h"

ChangePasswordParm ChangePasswordParm::parse(const QString& parameter)
{
    rt::Nullable<QString> rest = parameter.trimmed();
    QString fields[5];
    for (QString& field : fields)
        field = f_get_next_parm(rest, kChangePasswordSeparator).value_or(QString());

    ChangePasswordParm parm;
    // Text that is not a number leaves the key at 0.
    if (rt::IsNumber(fields[0]))
        parm.userKey = rt::Long(fields[0]);
    parm.storedPassword = fields[1];
    parm.typedPassword = fields[2];
    parm.cardId = fields[3];
    parm.title = fields[4];
    // The prefix test ignores case and needs at least six characters; the multi-facility title
    // must match exactly.
    if (parm.title.left(6).toUpper() == u"TOLVEX")
        parm.mode = PasswordChangeMode::Tolvex;
    else if (parm.title == u"Multi-Facility Setup")
        parm.mode = PasswordChangeMode::MultiFacility;
    return parm;
}

QString ChangePasswordParm::forLogin(qint32 userKey, const QString& storedPassword, const QString& loginText)
{
    // Field 3 goes out empty. Separators are stripped from the login text so it cannot add a fifth
    // field.
    return QStringList({ QString::number(userKey), storedPassword, QString(),
                           QString(loginText).remove(kChangePasswordSeparator) })
        .join(kChangePasswordSeparator);
}
