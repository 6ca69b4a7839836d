#pragma once
// What the INI merge writes: the lines of the new application INI file, and the settings that a
// change of version carries into the new version's registry key.
//
// Each row is read as section = its section line in lower case, key = its key in lower case (both
// stripped of blanks) and value = its value stripped of blanks, letter case kept. A row with an
// empty key is a section row and gives the section line, after an empty line unless it is the
// first row (so a row from a line that began with "=" loses its value); every other row gives
// key + "=" + value. The file has lower-case section lines and keys and no blanks around "=".
//
// Every key row is a setting to carry over unless an overwrite entry names its section and key
// exactly: the registry value named by the key, in the subkey named by the section without any
// "[" or "]" ("[sys] ; old" gives "sys ; old", "[a[b]]" gives "ab").

#include "util/registry/IniMerge.h"

#include <QString>
#include <QStringList>

#include <vector>

class IniMergeWriter {
public:
    struct Setting {
        QString subkey; // the bare section
        QString name; // the key
        QString value; // the value written to the file
    };

    struct Output {
        QStringList lines;
        std::vector<Setting> settings;
    };

    static Output write(const IniMerge& merge);
};
