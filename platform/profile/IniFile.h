#pragma once
// One INI file in memory, line by line, with the lookup rules of the Windows profile functions:
// - sections "[name]" and keys "key=value" match without regard to case; blanks around section
//   names, keys and values are ignored; a value in matching double or single quotes loses them;
// - lines whose first non-blank character is ";" are comments; lines before the first section and
//   lines without "=" carry no key;
// - the first occurrence wins: the first matching key in file order, across repeated sections;
// - LF and CRLF line ends are accepted and kept.
// Setting a value changes one line (the one a lookup finds: only the text after "=" and its blanks),
// or inserts "key=value" after the section's last non-blank line, or appends "[section]" and the
// line at the end. Every other byte of the file stays as it was. A new line takes the line end of
// the line it follows (the file's first line end when appended; CRLF in a new file, as the
// original's files had).
// Files come from outside: a file above kMaxFileBytes is not read, and names or values that would
// break a line (line ends, a "]" in a section name, "=" in a key) are refused.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace profile {

class IniFile {
public:
    static constexpr qsizetype kMaxFileBytes = 16 * 1024 * 1024;

    // Bytes are UTF-8 when they are valid UTF-8, else Latin-1 (files written by ANSI programs); the
    // file is written back in the encoding it came in.
    void parse(const QByteArray& bytes);
    QByteArray toBytes() const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    bool setValue(const QString& section, const QString& key, const QString& value);

private:
    struct Line {
        QString text;
        QByteArray end; // "\r\n", "\n" or "" for a last line without an end
    };
    enum class Kind { Other, Section, Key };
    struct Parsed {
        Kind kind = Kind::Other;
        QString name; // section name or key
        QString value; // key's value, trimmed and unquoted
        qsizetype valueStart = 0; // index in text where the raw value begins
    };
    static Parsed classify(const QString& text);
    qsizetype findKeyLine(const QString& section, const QString& key) const;
    QByteArray lineEnd() const;

    std::vector<Line> m_lines;
    bool m_latin1 = false;
    bool m_bom = false;
};

} // namespace profile
