#include "platform/object/KeyState.h"

#include "platform/object/KeyCodes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>

namespace rt {

namespace {

class KeyStateTracker : public QObject {
public:
    QSet<qint32> down;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (const qint32 code = virtualKey(key->key(), key->modifiers()))
                down.insert(code);
            break;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!key->isAutoRepeat())
                down.remove(virtualKey(key->key(), key->modifiers()));
            break;
        }
        case QEvent::ApplicationDeactivate:
            down.clear();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

QPointer<KeyStateTracker>& tracker()
{
    static QPointer<KeyStateTracker> instance;
    return instance;
}

} // namespace

void installKeyStateTracker()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (tracker() || !app)
        return;
    tracker() = new KeyStateTracker;
    tracker()->setParent(app);
    app->installEventFilter(tracker());
}

bool KeyDown(qint32 key)
{
    installKeyStateTracker();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
        if ((key == KeyShift && held.testFlag(Qt::ShiftModifier))
            || (key == KeyControl && held.testFlag(Qt::ControlModifier))
            || (key == KeyAlt && held.testFlag(Qt::AltModifier)))
            return true;
    }
    return tracker() && tracker()->down.contains(key);
}

} // namespace rt
