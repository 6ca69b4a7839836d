#pragma once
// The INI merge of the first start after an installation: the install INI file that came with the
// release is merged into the application INI file, so that the application INI file ends up with
// exactly the sections and keys of the install INI file, keeping the values the workstation had.
//
// Both files are read line by line; each line is first stripped of leading and trailing blanks and
// skipped when nothing is left. There is no comment syntax: a line starting with ";" or "#" is a
// key line like any other.
//
// 1. loadApplicationIni: every line becomes a row marked "orig ini", in file order. A line starting
//    with "[" is a section line: the whole stripped line (brackets, case, trailing text kept, no
//    test for a closing "]") becomes the current section and a section row. Any other line is a
//    key line under the current section: key = text before its first "=", value = text after it
//    (further "=" kept); without "=" the whole line is the key and the value is empty. Key and
//    value are not stripped again, so blanks around "=" stay. Nothing is merged while loading.
// 2. readInstallIni, line kinds in this order:
//    - overwrite line: its first nine characters are "overwrite" in any case (also when more letters
//      follow). Fields separated by ";;", each stripped: the first is dropped, the second names a
//      section (by its section line, brackets included), the third a key; both are lower-cased into
//      one overwrite entry. Further fields are ignored; missing ones are empty. An entry acts on the
//      key lines that follow it.
//    - section line: the current section. Its section row (same section in lower case, empty key)
//      is marked "new ini"; without one, a section row is appended at the end.
//    - key line, split as above, under the current section (which carries over from the end of the
//      application INI file). A key found (section and key compared in lower case, neither stripped
//      again) is marked "new ini"; when an overwrite entry names it (section and key in lower case)
//      and the two values differ in more than letter case, it takes the install INI file's value.
//      A key not found is inserted after the first unbroken run of its section's rows, or at the end
//      when its section has no row, with the name and value as the install INI file writes them.
// 3. purge: rows still marked "orig ini" are deleted; the rest keep their order.
//
// Names are compared directly, never through an expression, so any character (an apostrophe too)
// is an ordinary character of a name.

#include "util/registry/dtb_x_ini_file.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

class IniMerge {
public:
    void loadApplicationIni(const QStringList& lines);
    void readInstallIni(const QStringList& lines);
    void purge();

    // true when an overwrite entry names exactly this section and key (both lower case).
    bool isOverwrite(const QString& lowerSection, const QString& lowerKey) const;

    dtb_x_ini_file& store() { return m_store; }
    const dtb_x_ini_file& store() const { return m_store; }

private:
    struct KeyLine {
        QString key;
        QString value;
    };
    static KeyLine splitKeyLine(const QString& line);
    void addOverwrite(const QString& line);
    void confirmSection(const QString& section);
    void mergeKeyLine(const QString& key, const QString& value);

    dtb_x_ini_file m_store;
    QString m_currentSection;
    QSet<std::pair<QString, QString>> m_overwrites;
};
