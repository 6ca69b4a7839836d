#pragma once
// Component ownership and names. A component's place is its containment: the chain of its
// QObject parents with their names (objectName) and run-time class names. Loggers and other
// per-component names are built from that chain, so they must learn when it changes:
//  - ContainmentWatcher follows one component and every object above it, and raises
//    containmentChanged() when any of them is renamed or moved under another parent, and when
//    one of them finishes its construction. The watched chain follows the change.
//  - An owner is "under construction" while it builds its own components (a form creating
//    the parts of its stored description); components created meanwhile must not yet rely on
//    the owner's own name or logger. setUnderConstruction(owner, false) marks it finished.
//  - Widgets announce a new parent themselves; a plain QObject is moved with Reparent, which
//    announces it the same way.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

namespace rt {

void setUnderConstruction(QObject* owner, bool on);
bool isUnderConstruction(const QObject* owner);

// Moves `component` under `parent` and announces the change to anything watching it.
void Reparent(QObject* component, QObject* parent);

class ContainmentWatcher : public QObject {
    Q_OBJECT
public:
    explicit ContainmentWatcher(QObject* component, QObject* parent = nullptr);
    ~ContainmentWatcher() override;

    QObject* component() const { return m_component; }

signals:
    void containmentChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rewatch();
    void unwatch();

    QPointer<QObject> m_component;
    QList<QPointer<QObject>> m_chain;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace rt
