/*
 * Gives an object's class name without its namespace, or a flagged control's own object name; a
 * null object gives an empty string.
 */
#include "platform/object/ObjectIdentity.h"

#include <QVariant>

namespace rt {

QString ClassName(const QObject* object)
{
    if (!object)
        return {};
    if (object->property(kNamedControlProperty).toBool() && !object->objectName().isEmpty())
        return object->objectName();
    const QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype scope = name.lastIndexOf(QLatin1String("::"));
    // For "sample::u_sample", "::" sits at index 6, so mid(8) gives "u_sample".
    return scope < 0 ? name : name.mid(scope + 2);
}

} // namespace rt
