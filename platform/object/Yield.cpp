/*
 * Runs pending events, but while any DialogTeardown scope is open (counted in g_teardowns, and
 * nestable) user input waits for later.
 */
#include "platform/object/Yield.h"

#include <QCoreApplication>

namespace rt {

namespace {
int g_teardowns = 0;
}

void Yield()
{
    QCoreApplication::processEvents(
        DialogTeardown::active() ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
}

DialogTeardown::DialogTeardown()
{
    ++g_teardowns;
}

DialogTeardown::~DialogTeardown()
{
    --g_teardowns;
}

bool DialogTeardown::active()
{
    return g_teardowns > 0;
}

} // namespace rt
