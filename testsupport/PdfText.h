#pragma once
// What a PDF file says, as poppler's command-line tools read it: the text of one page or of the
// whole file (pdftotext, laid out as printed) and one field of its information (pdfinfo: "Pages",
// "Title", "Page size"). For checks of what a print holds.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

// "<pdftotext failed>" when the file cannot be read.
inline QString pdfText(const QString& file, int page = 0)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << QStringLiteral("-layout") << file << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// "" when the file or the field is missing.
inline QString pdfInfo(const QString& file, const QString& field)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), { file });
    if (!p.waitForFinished(30000))
        return QString();
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(field + u':'))
            return line.mid(field.size() + 1).trimmed();
    return QString();
}

} // namespace testsupport
