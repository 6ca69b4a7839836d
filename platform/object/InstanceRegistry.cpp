/*
 * Keeps one guarded pointer per lower-cased class name; QPointer turns null once its widget is
 * destroyed, so find then answers nullptr and openOnce creates a new window.
 */
#include "platform/object/InstanceRegistry.h"

#include <QHash>

namespace rt {

namespace {
QHash<QString, QPointer<QWidget>>& instances()
{
    static QHash<QString, QPointer<QWidget>> table;
    return table;
}
} // namespace

QWidget* InstanceRegistry::find(const QString& className)
{
    return instances().value(className.toLower());
}

InstanceRegistry::Result InstanceRegistry::openOnce(
    const QString& className, const std::function<QWidget*()>& create)
{
    if (QWidget* existing = find(className)) {
        if (existing->isMinimized())
            existing->showNormal();
        existing->raise();
        existing->activateWindow();
        return { existing, false };
    }
    QWidget* window = create ? create() : nullptr;
    // Also stored when create answers nullptr, so the next call tries create again.
    instances().insert(className.toLower(), window);
    return { window, window != nullptr };
}

} // namespace rt
