#pragma once
// The import script that an installation leaves for the registry import tool ("appreg.txt"), and
// the copy that the tool is given ("appreg2.txt"). The copy is the script line for line, except
// that the first line naming the running application is replaced by the application line
//
//     application "<application name>" "<application version>";
//
// so that the tool records this application under its own name and version. A line names the
// application when it holds "application" anywhere and the application's name from its 11th
// character on (both case-sensitive, plain text search: inside quotes or another word alike).
// Only the first such line is replaced; every other line, empty ones included, is copied exactly.
// An empty application name matches no line.

#include <QString>
#include <QStringList>

class RegistryImportScript {
public:
    static QString applicationLine(const QString& appName, const QString& appVersion);

    // The script with its application line in place.
    static QStringList prepare(const QStringList& script, const QString& appName, const QString& appVersion);
};
