#pragma once
// The run time's text built-ins. Positions are 1-based and count UTF-16 code units, as the
// run time's strings did; a length or position past the end yields what exists, never an
// error. For nullable arguments call through rt::lift (null in, null out).
//
// Decided once for every caller and the grid's expression functions:
// - Trim removes blanks (U+0020) only; tabs and line breaks stay.
// - Upper/Lower use Qt's full Unicode case mapping (one function each, everywhere), so a stored
//   Upper(password) compares equal on every workstation; "ß" becomes "SS".
// - Pos(s, "") is 0, so a replace loop built on Pos never spins; a start below 1 counts as 1.
// - Mid with a start below 1 or past the end, and any negative count, give "".

#include <QChar>
#include <QString>
#include <QStringView>

namespace rt {

QString Trim(QStringView s);
// Trim without a copy: the part of s that Trim keeps.
QStringView TrimmedView(QStringView s);
QString Upper(QStringView s);
QString Lower(QStringView s);
qsizetype Len(QStringView s);
QString Left(QStringView s, qsizetype n);
QString Right(QStringView s, qsizetype n);
QString Mid(QStringView s, qsizetype start);
QString Mid(QStringView s, qsizetype start, qsizetype n);
qsizetype Pos(QStringView s, QStringView find, qsizetype start = 1);
// The character of a code 0..65535 (0..255 are the Latin-1 characters that serial bytes
// become); other codes give the empty character U+0000.
QChar Char(qint64 code);
// The code of the first character; 0 for "".
int Asc(QStringView s);
QString Space(qsizetype n);

} // namespace rt
