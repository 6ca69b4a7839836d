/*
 * Reads one setting from the registry store under the key built from the normalised section, and
 * turns the read into a status, the text and a 16-bit number taken from that text. A store error
 * is caught and logged, so the caller still gets status 1 with empty outputs. registrySettingText
 * wraps the same read for callers that want only the text.
 */
#include "util/registry/f_get_registry_setting.h"

#include "util/log/f_log.h"
#include "util/registry/RegistrySettingKey.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/NumberText.h"
#include "platform/core/RuntimeError.h"
#include "platform/registry/RegistryFunctions.h"

#include <limits>

namespace {

// The 16-bit value of a plain whole number; 0 for anything else, never an error.
qint16 wholeNumber16(const QString& text)
{
    // Fractions, exponents and more than six whole digits are refused before conversion, so
    // rt::LongLong only sees short integers. For example, "12.5" has fraction digits and gives 0,
    // while "70000" passes this check but fails the range test below.
    const auto n = rt::scanNumber(text);
    if (!n || !n->fractionDigits.isEmpty() || n->exponent != 0 || n->wholeDigits.size() > 6)
        return 0;
    const qint64 v = rt::LongLong(text);
    return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max() ? qint16(v) : 0;
}

} // namespace

qint16 f_get_registry_setting(const rt::Nullable<QString>& section, const rt::Nullable<QString>& name,
    const rt::Nullable<QString>& /*type: plays no part in a read*/, QString& valueText, qint16& valueNumber)
{
    const QString key = settingKey(normalisedSettingName(section));
    const QString valueName = normalisedSettingName(name);
    valueText = QString();
    valueNumber = 0;
    // Starts at 1 so that a caught store error, which skips the assignment, still answers 1.
    qint16 result = 1;
    try {
        result = qint16(registry::RegistryGet(key, valueName, valueText));
    } catch (const rt::RuntimeError&) {
        valueText = QString();
        const QString script = QStringLiteral("f_get_registry_setting");
        f_log(QStringLiteral("2"), QStringLiteral("Registry"), script, script, QString(),
            QStringLiteral("system error reading from registry"));
    }
    if (!valueText.isEmpty() && rt::IsNumber(valueText))
        valueNumber = wholeNumber16(valueText);
    return result;
}

QString registrySettingText(const QString& section, const QString& name)
{
    QString text;
    qint16 number = 0;
    f_get_registry_setting(section, name, QString(), text, number);
    return text;
}
