/*
 * Reads the user's short date pattern from the registry, trimmed and upper-cased, and codes its
 * first letter: 1 for M, 2 for D, otherwise 0.
 */
#include "util/dates/f_get_date_format.h"

#include "platform/core/TextFunctions.h"
#include "platform/registry/RegistryFunctions.h"

qint16 f_get_date_format()
{
    QString format;
    registry::RegistryGet(QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\International"),
        QStringLiteral("sShortDate"), format);
    format = rt::Upper(rt::Trim(format));
    if (format.startsWith(u'M'))
        return 1;
    if (format.startsWith(u'D'))
        return 2;
    return 0;
}
