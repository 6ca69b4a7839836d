#pragma once
// Events by name. An event is a Q_INVOKABLE (virtual) member function named after the event;
// a descendant that extends an event calls its ancestor's version first, one that replaces it
// does not. The caller need not know the target's class:
//  - trigger_event runs the event at once and answers its result; an event declared void
//    answers Message().ReturnValue. A target without such an event (name and argument count)
//    is a silent no-op answering no value.
//  - post_event queues the event. Posted events run in the order they were posted, each after
//    the handler that posted it and everything it called has returned to an event loop;
//    posting never runs a handler re-entrantly.
// A run-time error (rt::RuntimeError) that escapes an event ends the whole chain of events
// started from the event loop: the outermost dispatch catches it, fills the error object with
// it (object = the target's class name, event = the event's name) and signals it to the
// application's system-error handler (rt::signalRuntimeError). Nested triggers let it pass so
// a caller that guards a step can catch it.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>
#include <utility>

namespace rt {

std::optional<qint32> triggerEventArgs(QObject* target, const QByteArray& name, const QVariantList& args);
// Like triggerEventArgs, but the event starts a chain of its own: a run-time error escaping it
// is reported here and never reaches the caller. The platform raises every event that arrives
// from Qt (input, focus, resize, close, timer ticks, posted events) this way, so an error
// never unwinds through Qt's own frames.
std::optional<qint32> deliverEventArgs(QObject* target, const QByteArray& name, const QVariantList& args);
void postEventArgs(QObject* target, const QByteArray& name, const QVariantList& args);

// True when the target defines the event with this many arguments (-1: any count).
bool hasEvent(const QObject* target, const QByteArray& name, int argumentCount = -1);

// Runs queued posted events now, in order, until the queue is empty or `stop` answers true
// (checked before each event). Used where a window runs its open sequence without an event
// loop (a dialog in presaved mode) and by tests. Answers how many events ran.
int processPostedEvents(const std::function<bool()>& stop = {});
int pendingPostedEvents();
// Drops every queued posted event (test isolation), or those for one target (a window that
// has closed receives no more posted events).
void discardPostedEvents();
void discardPostedEvents(const QObject* target);

namespace detail {
inline QVariant eventArg(const char* text)
{
    return QString::fromUtf8(text);
}
inline QVariant eventArg(const QVariant& value)
{
    return value;
}
template <typename T> QVariant eventArg(T&& value)
{
    return QVariant::fromValue(std::forward<T>(value));
}
} // namespace detail

template <typename... Args>
std::optional<qint32> trigger_event(QObject* target, const QByteArray& name, Args&&... args)
{
    return triggerEventArgs(target, name, QVariantList { detail::eventArg(std::forward<Args>(args))... });
}

template <typename... Args>
std::optional<qint32> deliver_event(QObject* target, const QByteArray& name, Args&&... args)
{
    return deliverEventArgs(target, name, QVariantList { detail::eventArg(std::forward<Args>(args))... });
}

template <typename... Args> void post_event(QObject* target, const QByteArray& name, Args&&... args)
{
    postEventArgs(target, name, QVariantList { detail::eventArg(std::forward<Args>(args))... });
}

} // namespace rt
