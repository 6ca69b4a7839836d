/*
 * Orders dotted version texts. Each trimmed text is split at dots, and fields are compared
 * pairwise up to the longer list, with the first unequal field deciding. A missing field is an
 * empty view; its digits and rest are empty, just as those of "0" are, so "8.3" equals "8.3.0".
 */
#include "platform/core/VersionCompare.h"

#include "platform/core/TextFunctions.h"

#include <QList>
#include <QString>

#include <algorithm>

namespace rt {

namespace {

struct Field {
    QStringView digits; // without leading zeros
    QStringView rest;
};

Field splitField(QStringView field)
{
    qsizetype n = 0;
    // Only ASCII 0-9 count as digits. Anything from the first other character on falls into rest.
    while (n < field.size() && field[n].unicode() >= u'0' && field[n].unicode() <= u'9')
        ++n;
    QStringView digits = field.left(n);
    while (!digits.isEmpty() && digits[0] == u'0')
        digits = digits.sliced(1);
    return { digits, field.sliced(n) };
}

int compareField(QStringView a, QStringView b)
{
    const Field fa = splitField(a);
    const Field fb = splitField(b);
    // Digit strings without leading zeros: the longer is the larger, so no field overflows.
    if (fa.digits.size() != fb.digits.size())
        return fa.digits.size() < fb.digits.size() ? -1 : 1;
    // At equal lengths, code-unit order is numeric order. "10" against "08" never reaches this
    // line: the digits "10" and "8" already differ in length.
    if (const int c = fa.digits.compare(fb.digits); c != 0)
        return c < 0 ? -1 : 1;
    // "3a" against "3" leaves rest "a" against "", so the field with the suffix is newer.
    const int c = fa.rest.compare(fb.rest, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

int CompareVersions(QStringView a, QStringView b)
{
    // The trimmed copies must outlive the split views, which point into them.
    const QString ta = Trim(a);
    const QString tb = Trim(b);
    const auto fa = QStringView(ta).split(u'.');
    const auto fb = QStringView(tb).split(u'.');
    const qsizetype n = std::max(fa.size(), fb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QStringView x = i < fa.size() ? fa[i] : QStringView();
        const QStringView y = i < fb.size() ? fb[i] : QStringView();
        if (const int c = compareField(x, y); c != 0)
            return c;
    }
    return 0;
}

} // namespace rt
