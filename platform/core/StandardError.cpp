#include "platform/core/StandardError.h"

#include "platform/core/HiddenControls.h"

#include <QCoreApplication>

#include <cstdio>

namespace rt {

namespace {

QString& programName()
{
    static QString name;
    return name;
}

} // namespace

void setProgramName(const QString& name)
{
    programName() = name;
}

void tellStandardError(const QString& text)
{
    QString program = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    if (program.isEmpty())
        program = programName().isEmpty() ? QStringLiteral("program") : programName();
    // A terminal reads a control character as a command (ESC "[2J" clears it): one in a text of the
    // data shows as its abbreviation.
    const QByteArray line
        = (program + QStringLiteral(": ") + withHiddenControlsShown(text) + u'\n').toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace rt
