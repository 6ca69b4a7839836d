/*
 * Text built-ins over UTF-16 code units: 1-based positions are turned into Qt's 0-based offsets,
 * and a count of zero or less, or a start out of range, gives an empty QString instead of an
 * error. Trim is built on TrimmedView, so both strip the same set of blanks.
 */
#include "platform/core/TextFunctions.h"

namespace rt {

QStringView TrimmedView(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    // Only U+0020 is stripped, from each end in turn; for "  a b " b stops at 2 and e at 5, giving
    // "a b".
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.sliced(b, e - b);
}

QString Trim(QStringView s)
{
    return TrimmedView(s).toString();
}

QString Upper(QStringView s)
{
    return s.toString().toUpper();
}

QString Lower(QStringView s)
{
    return s.toString().toLower();
}

qsizetype Len(QStringView s)
{
    return s.size();
}

QString Left(QStringView s, qsizetype n)
{
    if (n <= 0)
        return QString();
    return s.left(n).toString();
}

QString Right(QStringView s, qsizetype n)
{
    if (n <= 0)
        return QString();
    return s.right(n).toString();
}

QString Mid(QStringView s, qsizetype start)
{
    // Start 1 is the first character, so a start equal to the length still yields the last
    // character.
    if (start < 1 || start > s.size())
        return QString();
    return s.sliced(start - 1).toString();
}

QString Mid(QStringView s, qsizetype start, qsizetype n)
{
    if (start < 1 || start > s.size() || n <= 0)
        return QString();
    // Mid("abcdef", 2, 3) slices from offset 1 to "bcdef", then keeps 3: "bcd".
    return s.sliced(start - 1).left(n).toString();
}

qsizetype Pos(QStringView s, QStringView find, qsizetype start)
{
    if (find.isEmpty())
        return 0;
    if (start < 1)
        start = 1;
    if (start > s.size())
        return 0;
    // indexOf gives -1 when nothing is found, so the +1 turns "not found" into 0. Pos("abcabc",
    // "c", 4) searches from offset 3, finds 5 and answers 6.
    return s.indexOf(find, start - 1, Qt::CaseSensitive) + 1;
}

QChar Char(qint64 code)
{
    // Any code outside one UTF-16 unit, negative or above 0xFFFF, gives U+0000.
    if (code < 0 || code > 0xFFFF)
        return QChar(char16_t(0));
    return QChar(char16_t(code));
}

int Asc(QStringView s)
{
    return s.isEmpty() ? 0 : s[0].unicode();
}

QString Space(qsizetype n)
{
    if (n <= 0)
        return QString();
    return QString(n, u' ');
}

} // namespace rt
