#include "platform/core/StandardError.h"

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
    const QByteArray line = (program + QStringLiteral(": ") + text + u'\n').toLocal8Bit();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

} // namespace rt
