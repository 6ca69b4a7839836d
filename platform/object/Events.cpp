/*
 * Calls a named method on an object by reflection, with variant arguments, and queues such calls
 * for later delivery. triggerEventArgs finds the method, converts the arguments and invokes it. A
 * RuntimeError is reported only at the top of a dispatch chain, whose depth g_dispatchDepth
 * counts, and nested calls rethrow it to their caller. deliverEventArgs starts a new chain.
 * postEventArgs appends the call to a process-wide deque and posts one wake event to a pump
 * object. Each wake delivers the front entry, and processPostedEvents drains the same deque
 * directly.
 */
#include "platform/object/Events.h"

#include "platform/core/ErrorObject.h"
#include "platform/core/RuntimeError.h"
#include "platform/object/Message.h"
#include "platform/object/ObjectIdentity.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaMethod>
#include <QPointer>
#include <QtDebug>
#include <algorithm>
#include <array>
#include <deque>

namespace rt {

namespace {

constexpr int kMaxEventArguments = 10; // what QMetaMethod::invoke carries

// 1 while a top-level call runs, and higher for calls made from inside it.
int g_dispatchDepth = 0;

struct PostedEvent {
    QPointer<QObject> target;
    QByteArray name;
    QVariantList args;
};

std::deque<PostedEvent>& queue()
{
    static std::deque<PostedEvent> posted;
    return posted;
}

// One wake-up event per posted event keeps the queue in step with the Qt event loop: every
// loop (also the nested loop of a modal dialog) delivers them, in posting order.
class PostedEventPump : public QObject {
public:
    static const QEvent::Type kWake;
    bool event(QEvent* e) override
    {
        if (e->type() != kWake)
            return QObject::event(e);
        // processPostedEvents may already have emptied the queue, leaving wake events with nothing
        // to deliver.
        if (!queue().empty()) {
            PostedEvent next = std::move(queue().front());
            queue().pop_front();
            if (next.target)
                deliverEventArgs(next.target, next.name, next.args);
        }
        return true;
    }
};
const QEvent::Type PostedEventPump::kWake = static_cast<QEvent::Type>(QEvent::registerEventType());

PostedEventPump* pump()
{
    // The QPointer lets the pump be created again once the previous one has been deleted.
    static QPointer<PostedEventPump> instance;
    if (!instance) {
        instance = new PostedEventPump;
        // Owned by the application object so it goes away with it.
        instance->setParent(QCoreApplication::instance());
    }
    return instance;
}

QMetaMethod findEvent(const QMetaObject* mo, const QByteArray& name, int argumentCount)
{
    // Highest index first: the most-derived class's declaration wins.
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        // Signals and constructors are excluded, so only slots and invokable methods can be found.
        if (m.methodType() == QMetaMethod::Signal || m.methodType() == QMetaMethod::Constructor)
            continue;
        // A negative argumentCount matches the name with any number of parameters.
        if (m.name() == name && (argumentCount < 0 || m.parameterCount() == argumentCount))
            return m;
    }
    return {};
}

void reportRuntimeError(const RuntimeError& error, const QObject* target, const QByteArray& name)
{
    signalRuntimeError(error, ClassName(target), QString::fromUtf8(name));
}

struct DepthGuard {
    DepthGuard() { ++g_dispatchDepth; }
    ~DepthGuard() { --g_dispatchDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// Makes the next dispatch the top of a chain of its own.
struct ChainBoundary {
    ChainBoundary()
        : saved(g_dispatchDepth)
    {
        g_dispatchDepth = 0;
    }
    ~ChainBoundary() { g_dispatchDepth = saved; }
    ChainBoundary(const ChainBoundary&) = delete;
    ChainBoundary& operator=(const ChainBoundary&) = delete;
    int saved;
};

} // namespace

bool hasEvent(const QObject* target, const QByteArray& name, int argumentCount)
{
    return target && findEvent(target->metaObject(), name, argumentCount).isValid();
}

std::optional<qint32> triggerEventArgs(QObject* target, const QByteArray& name, const QVariantList& args)
{
    // More arguments than invoke can carry make the call a no-op.
    if (!target || args.size() > kMaxEventArguments)
        return std::nullopt;
    const QMetaMethod method = findEvent(target->metaObject(), name, static_cast<int>(args.size()));
    if (!method.isValid())
        return std::nullopt;

    // Arguments take the parameter's type; a null (invalid) argument arrives as the type's
    // default value. An argument that cannot become the parameter's type makes the call a
    // no-op, as for an unknown event.
    QVariantList converted;
    converted.reserve(args.size());
    for (int i = 0; i < args.size(); ++i) {
        const QMetaType type = method.parameterMetaType(i);
        QVariant value = args.at(i);
        // For example, a null argument for an int parameter arrives as 0.
        if (!value.isValid())
            value = QVariant(type);
        else if (value.metaType() != type && !value.convert(type)) {
            qWarning().noquote() << "event" << name << "argument" << i + 1 << "cannot become" << type.name();
            return std::nullopt;
        }
        converted.append(value);
    }
    // Slots beyond the argument count stay default-built, and invoke passes no argument for them.
    std::array<QGenericArgument, kMaxEventArguments> argv {};
    for (int i = 0; i < converted.size(); ++i)
        argv[i] = QGenericArgument(method.parameterMetaType(i).name(), converted.at(i).constData());

    const QMetaType returnType = method.returnMetaType();
    const bool returnsValue = returnType.id() != QMetaType::Void;
    // The result is built with the return type first, so data() points to storage of that type for
    // invoke to write into.
    QVariant result = returnsValue ? QVariant(returnType) : QVariant();

    DepthGuard depth;
    try {
        QGenericReturnArgument ret = returnsValue ? QGenericReturnArgument(returnType.name(), result.data())
                                                  : QGenericReturnArgument();
        const bool invoked = method.invoke(target, Qt::DirectConnection, ret, argv[0], argv[1], argv[2],
            argv[3], argv[4], argv[5], argv[6], argv[7], argv[8], argv[9]);
        if (!invoked)
            return std::nullopt;
    } catch (const RuntimeError& error) {
        // A depth above 1 means this call was made from inside another dispatch.
        if (g_dispatchDepth > 1)
            throw; // a caller inside the chain may guard this step
        reportRuntimeError(error, target, name);
        return std::nullopt;
    }
    if (!returnsValue)
        return Message().ReturnValue;
    bool ok = false;
    const qint32 value = result.toInt(&ok);
    // A return value that does not convert to int yields 0.
    return ok ? value : 0;
}

std::optional<qint32> deliverEventArgs(QObject* target, const QByteArray& name, const QVariantList& args)
{
    // The earlier depth is restored on return, so a delivery made inside a handler reports its own
    // errors without disturbing the outer chain.
    ChainBoundary boundary;
    return triggerEventArgs(target, name, args);
}

void postEventArgs(QObject* target, const QByteArray& name, const QVariantList& args)
{
    if (!target)
        return;
    queue().push_back({ QPointer<QObject>(target), name, args });
    QCoreApplication::postEvent(pump(), new QEvent(PostedEventPump::kWake));
}

int processPostedEvents(const std::function<bool()>& stop)
{
    int ran = 0;
    // stop is checked before each entry, so it can halt the drain partway through.
    while (!queue().empty() && !(stop && stop())) {
        PostedEvent next = std::move(queue().front());
        queue().pop_front();
        if (next.target) {
            deliverEventArgs(next.target, next.name, next.args);
            // Only entries that reached a live target are counted. Entries whose target is gone
            // are dropped.
            ++ran;
        }
    }
    return ran;
}

int pendingPostedEvents()
{
    // Entries whose target has been destroyed are still counted until they are taken off the
    // queue.
    return static_cast<int>(queue().size());
}

void discardPostedEvents()
{
    queue().clear();
}

void discardPostedEvents(const QObject* target)
{
    auto& posted = queue();
    // Entries whose target has been destroyed are removed as well.
    posted.erase(std::remove_if(posted.begin(), posted.end(),
                     [target](const PostedEvent& e) { return !e.target || e.target == target; }),
        posted.end());
}

} // namespace rt
