#include "platform/core/Halt.h"

#include <QCoreApplication>

namespace rt {

namespace {

HaltHandler& handlerSlot()
{
    static HaltHandler handler;
    return handler;
}

} // namespace

void setHaltHandler(HaltHandler handler)
{
    handlerSlot() = std::move(handler);
}

void Halt()
{
    if (const HaltHandler& handler = handlerSlot()) {
        handler();
        return;
    }
    if (QCoreApplication::instance())
        QCoreApplication::exit(0);
}

} // namespace rt
