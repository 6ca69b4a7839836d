/*
 * Writes one setting into the registry store. Section and name are normalised as the reader does,
 * the decimal number or the given text is chosen by the normalised type, and the store's status is
 * answered. A store error is logged and leaves the status at 1.
 */
#include "util/registry/f_set_registry_setting.h"

#include "util/log/f_log.h"
#include "util/registry/RegistrySettingKey.h"

#include "platform/core/RuntimeError.h"
#include "platform/registry/RegistryFunctions.h"

qint16 f_set_registry_setting(const rt::Nullable<QString>& section, const rt::Nullable<QString>& name,
    const rt::Nullable<QString>& type, const rt::Nullable<QString>& valueText, qint16 valueNumber)
{
    const QString key = settingKey(normalisedSettingName(section));
    const QString valueName = normalisedSettingName(name);
    // For example, type " Integer " with number 42 writes "42" whatever the text holds, so a null
    // text only stops a write for other types.
    const rt::Nullable<QString> text
        = settingType(type) == u"integer" ? rt::Nullable<QString>(QString::number(valueNumber)) : valueText;
    // The run time's write of a null value writes nothing; callers see a failed write.
    if (!text)
        return -1;
    qint16 result = 1;
    try {
        result = qint16(registry::RegistrySet(key, valueName, *text));
    } catch (const rt::RuntimeError&) {
        const QString script = QStringLiteral("f_set_registry_setting");
        f_log(QStringLiteral("2"), QStringLiteral("Registry"), script, script, QString(),
            QStringLiteral("system error writing to registry"));
    }
    return result;
}
