#include "platform/object/KeyState.h"

#include "platform/object/KeyCodes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>

namespace rt {

namespace {

class KeyStateTracker : public QObject {
public:
    QSet<qint32> down;
    // When each key was last released (the event's time; 0: no time given).
    QHash<qint32, quint64> releasedAt;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const qint32 code = virtualKey(key->key(), key->modifiers());
            // A press seen after its own release is no key held: one that a handler saw first
            // and answered with a message box, whose loop took the release, or one handed on to
            // the parents of a widget that did not take it.
            const quint64 time = key->timestamp();
            if (code && !(time != 0 && releasedAt.value(code, 0) >= time))
                down.insert(code);
            break;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->isAutoRepeat())
                break;
            const qint32 code = virtualKey(key->key(), key->modifiers());
            down.remove(code);
            if (key->timestamp() != 0)
                releasedAt.insert(code, key->timestamp());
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
