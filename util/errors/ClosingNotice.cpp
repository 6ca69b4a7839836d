/*
 * Two file-level values carry ClosingAfterError's state: a count of live Step objects, so nested
 * steps keep stepUnderWay true until the outermost one ends, and a closing flag that begin sets
 * and reset clears.
 */
#include "util/errors/ClosingNotice.h"

#include "util/errors/RoutedErrors.h"
#include "util/globals.h"

#include "platform/object/MessageBox.h"

namespace {

int g_steps = 0;
bool g_closing = false;

} // namespace

bool tellWhyTheApplicationCloses(int reportsBefore, const QString& step)
{
    const auto last = RoutedErrors::last();
    // A notice needs a report counted since reportsBefore (count 3 against 2, say) and a last
    // report to quote.
    if (RoutedErrors::count() <= reportsBefore || !last || ClosingAfterError::closing())
        return false;
    const QString name = g_app_name.isEmpty() ? QStringLiteral("The application") : g_app_name;
    g_messagebox_open = true;
    rt::MessageBox(name,
        name + QStringLiteral(" will close now: ") + step
            + QStringLiteral(" could not be completed because of a database error.\n\n") + last->summary,
        rt::Icon::StopSign, rt::Buttons::OK);
    g_messagebox_open = false;
    return true;
}

ClosingAfterError::Step::Step()
{
    ++g_steps;
}

ClosingAfterError::Step::~Step()
{
    --g_steps;
}

bool ClosingAfterError::stepUnderWay()
{
    return g_steps > 0;
}

void ClosingAfterError::begin()
{
    g_closing = true;
}

bool ClosingAfterError::closing()
{
    return g_closing;
}

void ClosingAfterError::reset()
{
    g_closing = false;
}
