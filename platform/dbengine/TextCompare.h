#pragma once
// Text comparison and upper-casing as the row sets use them: the collation of the program's locale
// (the user's, unless the program sets another), with or without regard to case (the stand-in for
// the platform's locale compare with and without "ignore case"), and locale upper-casing for name
// lookups. Under the C locale the order is that of the character codes ("B" before "a"). Sorting and
// searching the same lists use the same comparison, so a bisection finds what the sort placed.

#include <QString>

namespace dbengine {

// Below 0, 0 or above 0 as a orders before, with or after b.
int CompareText(const QString& a, const QString& b, bool caseSensitive);
QString UpperCase(const QString& text);

} // namespace dbengine
