/*
 * Decides from the platform name whether anyone can answer a window, with a count of TestPlaysUser
 * scopes that lets a test stand in for that user.
 */
#include "platform/object/Unattended.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace rt {

namespace {

// Scopes nest: each constructor adds one and each destructor takes one away.
int g_testsPlayingUser = 0;

} // namespace

bool isUnattended()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform == u"offscreen" || platform == u"minimal";
}

bool nobodyToAnswer()
{
    return g_testsPlayingUser == 0 && isUnattended();
}

TestPlaysUser::TestPlaysUser()
{
    ++g_testsPlayingUser;
}

TestPlaysUser::~TestPlaysUser()
{
    --g_testsPlayingUser;
}

} // namespace rt
