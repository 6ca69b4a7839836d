/*
 * Marks an owner as under construction with a dynamic property, moves plain objects with an
 * announced parent change, and follows a component's chain of parents. ContainmentWatcher::rewatch
 * rebuilds that chain from the component upward: it installs itself as event filter on each link
 * and connects to each link's rename and destruction. unwatch undoes all of this, and rewatch
 * calls it first so that no filter or connection is doubled. eventFilter rebuilds the chain on a
 * ParentChange, and it signals when the construction mark is cleared.
 */
#include "platform/object/Containment.h"

#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QVariant>

namespace rt {

namespace {
constexpr const char* kUnderConstructionProperty = "rtUnderConstruction";
}

void setUnderConstruction(QObject* owner, bool on)
{
    if (owner)
        owner->setProperty(kUnderConstructionProperty, on ? QVariant(true) : QVariant());
}

bool isUnderConstruction(const QObject* owner)
{
    return owner && owner->property(kUnderConstructionProperty).toBool();
}

void Reparent(QObject* component, QObject* parent)
{
    // Moving to the same parent again is a no-op, so it sends no change announcement.
    if (!component || component->parent() == parent)
        return;
    component->setParent(parent);
    if (!component->isWidgetType()) { // a widget receives ParentChange from Qt itself
        QEvent changed(QEvent::ParentChange);
        // The event is sent synchronously, so watchers have rebuilt their chains before Reparent
        // returns.
        QCoreApplication::sendEvent(component, &changed);
    }
}

ContainmentWatcher::ContainmentWatcher(QObject* component, QObject* parent)
    : QObject(parent)
    , m_component(component)
{
    rewatch();
}

ContainmentWatcher::~ContainmentWatcher()
{
    unwatch();
}

void ContainmentWatcher::unwatch()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // Links that have already been destroyed are null here and are skipped.
    for (const QPointer<QObject>& link : std::as_const(m_chain))
        if (link)
            link->removeEventFilter(this);
    m_chain.clear();
}

void ContainmentWatcher::rewatch()
{
    unwatch();
    for (QObject* link = m_component; link; link = link->parent()) {
        m_chain.append(link);
        link->installEventFilter(this);
        m_connections.append(
            connect(link, &QObject::objectNameChanged, this, [this] { emit containmentChanged(); }));
        // A link that goes away changes the chain of everything below it.
        m_connections.append(connect(link, &QObject::destroyed, this, [this](QObject* gone) {
            // The component's own destruction needs no rebuild. For any other link, the rebuild is
            // queued so that it runs after the destroyed object has left its parent.
            if (gone != m_component.data())
                QMetaObject::invokeMethod(
                    this, [this] { rewatch(); }, Qt::QueuedConnection);
        }));
    }
}

bool ContainmentWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ParentChange) {
        rewatch();
        emit containmentChanged();
    } else if (event->type() == QEvent::DynamicPropertyChange) {
        const auto* change = static_cast<QDynamicPropertyChangeEvent*>(event);
        // Only the end of construction raises the signal: the property being cleared or set to
        // false.
        if (change->propertyName() == kUnderConstructionProperty && !isUnderConstruction(watched))
            emit containmentChanged();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace rt
