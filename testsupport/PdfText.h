#pragma once
// What a PDF file says, as poppler's command-line tools read it: the text of one page or of the
// whole file (pdftotext, laid out as printed), the words of a page with the boxes they are drawn
// in (pdftotext -bbox), and one field of its information (pdfinfo: "Pages", "Title", "Page
// size"). For checks of what a print holds. Text drawn outside a clip is read all the same: where
// a print may be cut, the word boxes tell what lies where.

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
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

struct PdfWord {
    QString text;
    QRectF box; // in points from the page's top left corner
};

// The words of page `page` in the order pdftotext reads them; none when the file cannot be read.
inline QList<PdfWord> pdfWords(const QString& file, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
        { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
            QStringLiteral("-bbox"), file, QStringLiteral("-") });
    QList<PdfWord> words;
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return words;
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString text = m.captured(5)
                                 .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                                 .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                                 .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                                 .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append({ text,
            QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())) });
    }
    return words;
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
