#pragma once
// Reading the texts of Describe and Modify.
// Describe: property paths "object.property[.sub...]" separated by blanks.
// Modify: assignments "object.property=value" separated by blanks; blanks around "=" are
// allowed; a value is a bare token up to the next blank, or quoted with ' or " in which ~' ~"
// ~~ ~t ~r ~n stand for ' " ~ tab CR LF (and ~ before another character for that character).
// A bare value may be missing ("cb_end.width=" or "a.x= b.y=1"): the value is then empty.
// Object and property names are case-insensitive; paths come back lower-cased.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace grid {

class PropertyText {
public:
    static constexpr int kMaxTextLength = 65536;
    static constexpr int kMaxItems = 1000;
    static constexpr int kMaxPathLength = 256;

    struct Path {
        QString object; // lower-cased, "" when the path has no "."
        QString property; // lower-cased rest after the first "."
    };
    struct Assignment {
        Path target;
        QString value;
    };

    static Path splitPath(QStringView path);
    static std::vector<Path> describePaths(QStringView text);
    // Reads assignments in order until the end or the first malformed one; `error` is then set
    // (and the assignments before it are returned).
    static std::vector<Assignment> assignments(QStringView text, QString& error);
};

} // namespace grid
