#include "platform/object/Application.h"

#include "platform/core/FatalError.h"

#include <QMetaEnum>

namespace rt {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Taken first: the handler may have deleted the receiver by the time the exception arrives.
    const char* receiverClass = receiver ? receiver->metaObject()->className() : "";
    const QEvent::Type type = event->type();
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        const char* typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
        endOnFatalError(currentExceptionText(), QString::fromLatin1(receiverClass),
            typeName ? QString::fromLatin1(typeName) : QString::number(type));
        return false;
    }
}

} // namespace rt
