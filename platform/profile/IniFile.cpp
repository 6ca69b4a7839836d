/*
 * Holds an INI file as a list of lines, each with its text and the exact line end it had, so
 * toBytes reproduces unedited bytes. parse remembers a UTF-8 BOM and falls back to Latin-1 when
 * the bytes are not valid UTF-8, and toBytes writes the same way. classify reads one line on
 * demand as blank or comment, section header, or key line. value and setValue find keys through
 * findKeyLine with case-insensitive names. setValue edits a key in place, inserts it into the
 * first matching section, or appends a new section.
 */
#include "platform/profile/IniFile.h"

#include <QStringDecoder>

namespace profile {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool breaksLine(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

void IniFile::parse(const QByteArray& input)
{
    m_lines.clear();
    QByteArray bytes = input;
    // The BOM is stripped before decoding and remembered, so toBytes puts it back.
    m_bom = bytes.startsWith("\xEF\xBB\xBF");
    if (m_bom)
        bytes.remove(0, 3);
    QStringDecoder utf8(
        QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    // If any byte was invalid UTF-8, the whole file is read as Latin-1, which maps each byte to
    // one character, so toLatin1 gives the same bytes back.
    m_latin1 = utf8.hasError();
    if (m_latin1)
        text = QString::fromLatin1(bytes);
    qsizetype pos = 0;
    // Text after the last '\n' becomes a line with an empty end; a final '\n' adds no empty line,
    // and empty input gives no lines.
    while (pos < text.size()) {
        qsizetype nl = text.indexOf(QLatin1Char('\n'), pos);
        Line line;
        if (nl < 0) {
            line.text = text.mid(pos);
            pos = text.size();
        } else {
            line.text = text.mid(pos, nl - pos);
            line.end = "\n";
            pos = nl + 1;
        }
        // Only a '\r' directly before '\n' joins the end; a lone '\r' on an unterminated last line
        // stays in the text.
        if (line.text.endsWith(QLatin1Char('\r')) && !line.end.isEmpty()) {
            line.text.chop(1);
            line.end = "\r\n";
        }
        m_lines.push_back(std::move(line));
    }
}

QByteArray IniFile::toBytes() const
{
    QByteArray out;
    if (m_bom)
        out += "\xEF\xBB\xBF";
    for (const Line& line : m_lines) {
        out += m_latin1 ? line.text.toLatin1() : line.text.toUtf8();
        out += line.end;
    }
    return out;
}

IniFile::Parsed IniFile::classify(const QString& text)
{
    Parsed p;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
        return p;
    if (trimmed.startsWith(QLatin1Char('['))) {
        qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        p.kind = Kind::Section;
        // The name runs up to the first ']', or to the end if there is none, and is trimmed: "[
        // Main ]x" gives "Main".
        p.name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
        return p;
    }
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return p;
    p.kind = Kind::Key;
    p.name = text.left(eq).trimmed();
    // valueStart skips the spaces and tabs after the first '=', so "Port = 80" keeps "Port = "
    // when edited. The value itself may contain '='.
    p.valueStart = eq + 1;
    while (p.valueStart < text.size()
        && (text[p.valueStart] == QLatin1Char(' ') || text[p.valueStart] == QLatin1Char('\t')))
        ++p.valueStart;
    QString value = text.mid(eq + 1).trimmed();
    // One pair of matching outer quotes is removed: "\"a b\"" gives a b, while a lone quote stays.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    p.value = value;
    return p;
}

qsizetype IniFile::findKeyLine(const QString& section, const QString& key) const
{
    // Keys before any header are never found. A later header of the same name enters again, but
    // the first match in file order wins.
    bool inSection = false;
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        const Parsed p = classify(m_lines[size_t(i)].text);
        if (p.kind == Kind::Section)
            inSection = sameName(p.name, section);
        else if (p.kind == Kind::Key && inSection && sameName(p.name, key))
            return i;
    }
    return -1;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    const qsizetype i = findKeyLine(section.trimmed(), key.trimmed());
    if (i < 0)
        return std::nullopt;
    return classify(m_lines[size_t(i)].text).value;
}

QByteArray IniFile::lineEnd() const
{
    // The first line end in the file is reused; a file with none (empty, or one unterminated line)
    // gets CRLF.
    for (const Line& line : m_lines) {
        if (!line.end.isEmpty())
            return line.end;
    }
    return "\r\n"; // a new file gets the line end the original's files had
}

bool IniFile::setValue(const QString& sectionIn, const QString& keyIn, const QString& value)
{
    const QString section = sectionIn.trimmed();
    const QString key = keyIn.trimmed();
    // Names and values that would read back as another line or another name are refused: line
    // breaks, ']' in a section, '=' in a key, a key starting with ';' or '['.
    if (section.isEmpty() || key.isEmpty() || breaksLine(section) || breaksLine(key) || breaksLine(value)
        || section.contains(QLatin1Char(']')) || key.contains(QLatin1Char('='))
        || key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('[')))
        return false;
    if (m_latin1) {
        for (const QString* s : { &section, &key, &value }) {
            for (QChar c : *s) {
                // Latin-1 files cannot hold characters above 0xff.
                if (c.unicode() > 0xff)
                    return false; // would not survive the file's encoding
            }
        }
    }
    const qsizetype existing = findKeyLine(section, key);
    if (existing >= 0) {
        Line& line = m_lines[size_t(existing)];
        // Everything after valueStart is replaced, including quotes and trailing text: "Port = 80"
        // set to 81 gives "Port = 81".
        line.text = line.text.left(classify(line.text).valueStart) + value;
        return true;
    }
    const QByteArray end = lineEnd();
    const Line newLine { key + QLatin1Char('=') + value, end };
    bool inSection = false;
    qsizetype insertAfter = -1;
    // insertAfter follows the header and then each nonblank line (comments too) of the first
    // matching section, so the new key goes before its trailing blank lines; the next header stops
    // the scan.
    for (qsizetype i = 0; i < qsizetype(m_lines.size()); ++i) {
        const Parsed p = classify(m_lines[size_t(i)].text);
        if (p.kind == Kind::Section) {
            if (inSection)
                break; // the first matching section ends here
            inSection = sameName(p.name, section);
            if (inSection)
                insertAfter = i;
        } else if (inSection && !m_lines[size_t(i)].text.trimmed().isEmpty()) {
            insertAfter = i;
        }
    }
    const bool atEnd = insertAfter < 0 || insertAfter == qsizetype(m_lines.size()) - 1;
    // An unterminated last line gets an end first, otherwise the new line would join it in
    // toBytes.
    if (atEnd && !m_lines.empty() && m_lines.back().end.isEmpty())
        m_lines.back().end = end; // the last line gets its end before anything follows it
    if (insertAfter >= 0) {
        // The new line takes the line end of its neighbour: mixed files stay mixed where they were.
        Line inserted = newLine;
        inserted.end = m_lines[size_t(insertAfter)].end;
        m_lines.insert(m_lines.begin() + insertAfter + 1, inserted);
        return true;
    }
    // With no matching section, a header and the key line are appended, both with the file's line
    // end.
    m_lines.push_back(Line { QLatin1Char('[') + section + QLatin1Char(']'), end });
    m_lines.push_back(newLine);
    return true;
}

} // namespace profile
