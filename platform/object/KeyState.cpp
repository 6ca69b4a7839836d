#include "platform/object/KeyState.h"

#include "platform/object/KeyCodes.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <deque>

namespace rt {

namespace {

class KeyStateTracker : public QObject {
public:
    QSet<qint32> down;
    // The presses seen last, newest first: a press handed on is known by its event, its time
    // and a receiver below the one now handed it.
    struct Press {
        const QEvent* event;
        quint64 time;
        QPointer<QWidget> receiver;
    };
    static constexpr std::size_t kRecentPresses = 8;
    std::deque<Press> recent;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A key the focus widget does not take goes on to its parents: the same press is
            // seen again, perhaps after its release and other keys (a message box the key opened
            // ran meanwhile). It is counted once.
            auto* receiver = qobject_cast<QWidget*>(watched);
            for (const Press& p : recent)
                if (p.event == event && p.time == key->timestamp() && receiver && p.receiver
                    && receiver != p.receiver && receiver->isAncestorOf(p.receiver))
                    return false;
            recent.push_front({ event, key->timestamp(), receiver });
            if (recent.size() > kRecentPresses)
                recent.pop_back();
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
