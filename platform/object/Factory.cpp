/*
 * Keeps one process-wide table of constructors keyed by the lower-cased class name, so add, has
 * and create ignore case, while each entry also keeps the name as registered for classNames.
 */
#include "platform/object/Factory.h"

#include <QHash>

namespace rt {

namespace {
struct Entry {
    QString name; // as registered, for listing
    Factory::Constructor constructor;
};
QHash<QString, Entry>& classes()
{
    static QHash<QString, Entry> table;
    return table;
}
} // namespace

void Factory::add(const QString& className, Constructor constructor)
{
    if (className.isEmpty() || !constructor)
        return;
    // A later add under any casing of the same name replaces both the constructor and the listed
    // name.
    classes().insert(className.toLower(), { className, std::move(constructor) });
}

bool Factory::has(const QString& className)
{
    return classes().contains(className.toLower());
}

QObject* Factory::create(const QString& className, QObject* parent)
{
    const auto it = classes().constFind(className.toLower());
    return it == classes().constEnd() ? nullptr : it->constructor(parent);
}

QStringList Factory::classNames()
{
    QStringList names;
    for (const Entry& entry : classes())
        names.append(entry.name);
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace rt
