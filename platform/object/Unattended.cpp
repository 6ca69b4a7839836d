#include "platform/object/Unattended.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace rt {

namespace {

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

void tellStandardError(const QString& text)
{
    QString program = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    if (program.isEmpty())
        program = QStringLiteral("program");
    const QByteArray line = (program + QStringLiteral(": ") + text + u'\n').toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace rt
