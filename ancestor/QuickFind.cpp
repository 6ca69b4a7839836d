/*
 * Turns virtual-key codes into type-ahead edits of a text, and builds the Find expression from
 * that text. keyEffect classifies a key, apply changes the text with the result, and
 * searchExpression ORs one startsWithTerm per find column in use.
 */
#include "ancestor/QuickFind.h"

#include "platform/core/TextFunctions.h"
#include "platform/grid/Expression.h"

#include <QStringList>

namespace quickfind {

KeyEffect keyEffect(qint32 key, bool shift)
{
    const auto append = [](char16_t c) { return KeyEffect { Action::Append, QChar(c) }; };
    // Letters map by offset, e.g. 67 gives 'c'. This and the keypad test come before the Shift
    // check, so Shift never changes them.
    if (key >= 65 && key <= 90)
        return append(char16_t(u'a' + (key - 65)));
    if (key >= 96 && key <= 105)
        return append(char16_t(u'0' + (key - 96)));
    switch (key) {
    case 110:
        return append(u'.');
    case 32:
        return append(u' ');
    case 8:
        return { Action::Backspace, QChar() };
    case 27:
        return { Action::Escape, QChar() };
    default:
        break;
    }
    if (shift) {
        if (key == 186)
            return append(u':');
        if (key == 191)
            return append(u'?');
        return {};
    }
    // Top-row digits are reached only when Shift is up; with Shift, any key other than 186 or 191
    // has already returned no effect.
    if (key >= 48 && key <= 57)
        return append(char16_t(u'0' + (key - 48)));
    switch (key) {
    case 188:
        return append(u',');
    case 189:
        return append(u'-');
    case 190:
        return append(u'.');
    case 186:
        return append(u';');
    case 191:
        return append(u'/');
    default:
        return {};
    }
}

QString apply(const KeyEffect& effect, const QString& text)
{
    switch (effect.action) {
    case Action::Append:
        return text + effect.character;
    case Action::Backspace:
        // The size minus one is clamped at 0, so Backspace on an empty text leaves it empty.
        return text.left(std::max<qsizetype>(text.size() - 1, 0));
    case Action::Escape:
        return QString();
    case Action::None:
        break;
    }
    return text;
}

QString startsWithTerm(const QString& column, const QString& text)
{
    return QStringLiteral("Match(Lower(String(") + column + QStringLiteral(")), ")
        + grid::quoted(QString(u'^' + rt::Lower(text))) + u')';
}

QString searchExpression(
    const QString& column1, const QString& column2, const QString& column3, const QString& text)
{
    const QString columns[] = { column1, column2, column3 };
    // An empty second column limits the search to the first even when a third is given; e.g.
    // columns "a", "", "c" with text "" give "IsNull(a)".
    const int used = column2.isEmpty() ? 1 : column3.isEmpty() ? 2 : 3;
    QStringList terms;
    for (int i = 0; i < used; ++i)
        terms << (text.isEmpty() ? QStringLiteral("IsNull(") + columns[i] + u')'
                                 : startsWithTerm(columns[i], text));
    return terms.join(QStringLiteral(" or "));
}

} // namespace quickfind
