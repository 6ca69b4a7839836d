#pragma once
// Comparison of dotted version texts ("8.3", "10.0.2"). The original compared them as text, so
// "10.0" came before "8.3" and a newer installation looked older; versions are compared
// numerically field by field instead. A missing field counts as 0 ("8.3" equals "8.3.0");
// each field is compared by its leading digits as a number, then by what follows them as text
// without regard to letter case ("8.3a" is newer than "8.3"). Blanks around the text are ignored.

#include <QStringView>

namespace rt {

// <0 when a is older than b, 0 when equal, >0 when newer.
int CompareVersions(QStringView a, QStringView b);

} // namespace rt
