/*
 * Chooses between the facility's stored default and the site default. When allowed, the
 * MultiFacility row is read first and returned at once only when its scheme is "9.1". Every other
 * path encodes the site default from PasswordSettings through PasswordForms. Each output is
 * cleared or set on every path, so nothing a caller held before comes back.
 */
#include "util/password/f_get_password_defaults.h"

#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/password/PasswordForms.h"

#include "platform/core/TextFunctions.h"

int f_get_password_defaults(QString& stored, QString& storedUpper, bool& facilityUsed,
    QString& facilityVersion, QString& version, bool skipFacility)
{
    QString facilityDefault, facilityUpper;
    facilityVersion.clear();
    facilityUsed = false;

    // A null key, a key of 0 or below, or skipFacility leaves facilityDefault empty. The site
    // default then applies and facilityVersion stays "".
    if (g_facility_key && *g_facility_key > 0 && !skipFacility) {
        // These are typed as strings so that a column left null converts to "".
        QVariant text(QMetaType::fromType<QString>()), upper(QMetaType::fromType<QString>()),
            scheme(QMetaType::fromType<QString>());
        sqlca.selectInto(QStringLiteral("SELECT defaultresetpw, defaultresetpwupper, defaultresetpwversion "
                                        "FROM multifacility WHERE facilitykey = ?"),
            { *g_facility_key }, { &text, &upper, &scheme });
        f_sqlerror(sqlca, QStringLiteral("Error selecting from MultiFacility table."),
            QStringLiteral("f_get_password_defaults"));
        facilityDefault = text.toString();
        facilityUpper = upper.toString();
        facilityVersion = scheme.toString();
    }

    if (!facilityDefault.isEmpty()) {
        // A facility default with no scheme is reported as "9.0". It then fails the "9.1" test and
        // the site default is used, while facilityVersion keeps "9.0" for the caller.
        if (facilityVersion.isEmpty())
            facilityVersion = QStringLiteral("9.0");
        if (facilityVersion == u"9.1") {
            stored = facilityDefault;
            storedUpper = facilityUpper;
            facilityUsed = true;
            version = QStringLiteral("9.1");
            return 1;
        }
    }

    // The site default, in the application's scheme.
    const PasswordForms forms;
    const PasswordScheme scheme
        = rt::Left(g_app_version, 1) == u"8" ? PasswordScheme::V84 : PasswordScheme::V91;
    const std::optional<QString> form = forms.encode(scheme, forms.settings().defaultResetPassword);
    stored = form.value_or(QString());
    storedUpper.clear();
    version = PasswordForms::versionOf(scheme);
    // When encoding fails, stored is "" and the answer -1 tells the caller not to use it.
    return form ? 1 : -1;
}
