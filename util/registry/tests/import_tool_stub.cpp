// Stands in for the registry import tool in the tests. The real tool is a sibling program that
// imports a whole script; the registry set-up relies only on one effect of it: after the import,
// CurrentVersion of the application key holds the version that the script's application line
// names. So this stand-in reads the script given as its only argument, takes the first line of
// the form   application "<name>" "<version>";   and writes that CurrentVersion into the store of
// QUORVANTA_REGISTRY. A script without such a line imports nothing.
//
// It also records how it was started (its arguments and folder) under
// HKEY_LOCAL_MACHINE\Software\ImportToolStub, so a test can check the start.

#include "platform/registry/RegistryFunctions.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

int main(int argc, char** argv)
{
    const QString record = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\ImportToolStub");
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    registry::RegistrySet(record, QStringLiteral("arguments"), arguments.join(u'\n'));
    registry::RegistrySet(record, QStringLiteral("folder"), QDir::currentPath());
    if (arguments.size() != 1)
        return 2;

    QFile script(arguments.first());
    if (!script.open(QIODevice::ReadOnly))
        return 3;
    static const QRegularExpression line(QStringLiteral("^application \"([^\"]*)\" \"([^\"]*)\";\r?$"));
    while (!script.atEnd()) {
        QString text = QString::fromUtf8(script.readLine());
        text.remove(u'\n');
        const QRegularExpressionMatch m = line.match(text);
        if (m.hasMatch()) {
            registry::RegistrySet(
                QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\") + m.captured(1),
                QStringLiteral("CurrentVersion"), m.captured(2));
            return 0;
        }
    }
    return 0;
}
