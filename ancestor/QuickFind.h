#pragma once
// What the type-ahead of the grid ancestors (u_dw's quick find, u_dddw's type-ahead) shares:
// which keys type which character, and the Find term that tests whether a column begins with
// the typed text.
//
// Keys (the platform's virtual-key codes; Shift as held at the time of the key):
//   65-90 letters          the letter in lower case, Shift or not
//   96-105, 110 keypad     "0".."9", "."
//   32 space               " "
//   8 Backspace            removes the text's last character
//   27 Escape              clears the text (u_dw only; u_dddw takes it as no key)
//   186 / 191 with Shift   ":" / "?"
//   without Shift          48-57 "0".."9", 188 ",", 189 "-", 190 ".", 186 ";", 191 "/"
// Every other key, and Shift with the digit row, comma, minus or period, is no type-ahead key.
//
// The term: Match(Lower(String(<column>)), '^<text in lower case>'), case-blind and anchored at
// the start. The typed characters keep their pattern meaning ("." is any character, "?" makes
// the one before it optional), but the text enters the expression only through the engine's
// quoting helper, so a quote, a tilde or a bracket can never change the expression around it;
// a text that is no valid pattern makes Find fail, which the callers take as "not found".
// Pure logic: no widgets, nothing here throws.

#include <QChar>
#include <QString>

namespace quickfind {

enum class Action { Append, Backspace, Escape, None };

struct KeyEffect {
    Action action = Action::None;
    QChar character; // for Append
};

KeyEffect keyEffect(qint32 key, bool shift);

// The text after the key: the character appended, the last one removed, or cleared for Escape.
QString apply(const KeyEffect& effect, const QString& text);

QString startsWithTerm(const QString& column, const QString& text);

// The Find expression of a search over up to three find columns (the second empty: the first
// alone; the third counts only after a second): a row is found when one of them begins with the
// text or, for an empty text, is null.
QString searchExpression(
    const QString& column1, const QString& column2, const QString& column3, const QString& text);

} // namespace quickfind
