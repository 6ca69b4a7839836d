/*
 * Converts between a file's bytes and its lines. On reading, the encoding is chosen as UTF-8 or
 * Latin-1, with a byte limit; on writing, that choice is kept and the whole file is replaced.
 */
#include "util/registry/TextFileLines.h"

#include "platform/os/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

bool fitsLatin1(const QStringList& lines)
{
    for (const QString& line : lines) {
        for (const QChar c : line) {
            // One character above U+00FF anywhere makes the whole file UTF-8.
            if (c.unicode() > 0xFF)
                return false;
        }
    }
    return true;
}

} // namespace

TextFileLines TextFileLines::fromBytes(const QByteArray& bytes)
{
    TextFileLines file;
    // The whole buffer is decoded in one pass, so any invalid sequence sets hasError. The bytes
    // are then decoded again as Latin-1, which accepts every byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    file.latin1 = utf8.hasError();
    if (file.latin1)
        text = QString::fromLatin1(bytes);
    if (text.isEmpty())
        return file;
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1); // the last line's end, not an empty line after it
    // For example "a\r\nb\n" gives "a" and "b", and "a\n\nb" gives "a", "" and "b".
    file.lines = text.split(QLatin1Char('\n'));
    for (QString& line : file.lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return file;
}

QByteArray TextFileLines::toBytes() const
{
    const bool asLatin1 = latin1 && fitsLatin1(lines);
    QByteArray out;
    for (const QString& line : lines) {
        out += asLatin1 ? line.toLatin1() : line.toUtf8();
        // Every line gets CR LF after it, the last one too, so reading the file back gives the
        // same lines.
        out += "\r\n";
    }
    return out;
}

std::optional<TextFileLines> TextFileLines::read(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reading one byte past the limit tells a file of exactly kMaxFileBytes from a larger one
    // without reading the rest.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return fromBytes(bytes);
}

bool TextFileLines::write(const QString& path) const
{
    if (path.isEmpty())
        return false;
    // An empty path is refused before os::ReplaceFile is called.
    return os::ReplaceFile(path, toBytes());
}
