#pragma once
// Reading and comparing the stored forms of passwords. A stored form comes from the database,
// so it is outside input: it is checked, never trusted.
//
// - parseV8Value: the decimal text of an "8.4" form (1 to 10 ASCII digits, at most 4294967295,
//   nothing else: no sign, blank or fraction); nothing for any other text.
// - sameStoredForm: compares a stored form with a fresh one in time that does not depend on
//   where they differ. A failed or empty form (isFailure) never matches, not even itself, so a
//   library failure that reached a history row cannot let any password in.
// Nothing here throws.

#include <QStringView>

#include <optional>

namespace pwlib {

inline constexpr qsizetype kMaxV8Digits = 10;
inline constexpr qsizetype kMaxStoredFormLength = 1024; // longer stored texts never match

std::optional<quint32> parseV8Value(QStringView text);
bool sameStoredForm(QStringView stored, QStringView fresh);

} // namespace pwlib
