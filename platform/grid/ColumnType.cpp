/*
 * Reads a column's declared type text into a ColumnType and writes a ColumnType back as its
 * ".coltype" text. parse() first splits an optional "(n)" size off the lower-cased name, then maps
 * name and size onto a kind, a size and, for number columns, whether fractions are kept. text()
 * rebuilds the text from the kind's row in kColKinds. columnKind() tries parse() and then accepts
 * any text starting "varc" as a text column.
 */
#include "platform/grid/ColumnType.h"

namespace grid {

namespace {

// Splits "name(n)" into the lower-cased name and n (-1 when there is no size).
bool splitSized(QStringView text, QString& name, int& size)
{
    const QString t = text.trimmed().toString().toLower();
    // Only the first "(" counts: for "char(20)" the name is "char" and the digits are "20".
    const qsizetype open = t.indexOf(u'(');
    size = -1;
    if (open < 0) {
        name = t;
        return true;
    }
    // A size that does not close the text, as in "char(20) x", makes the whole text unreadable.
    if (!t.endsWith(u')'))
        return false;
    name = t.left(open).trimmed();
    bool ok = false;
    // The digits lie between the "(" and the final ")"; "decimal(10,2)" fails toInt here, so the
    // text is refused.
    const int n = t.mid(open + 1, t.size() - open - 2).trimmed().toInt(&ok);
    if (!ok || n < 0 || n > 1000000)
        return false;
    size = n;
    return true;
}

} // namespace

std::optional<ColumnType> ColumnType::parse(QStringView text)
{
    QString name;
    int size = -1;
    if (!splitSized(text, name, size))
        return std::nullopt;
    // number(n) with n > 0 is a decimal of n places, capped at 18; number(0) holds whole numbers
    // only; bare "number" holds fractions too.
    if (name == u"number" || name == u"numeric") {
        if (size > 0)
            return ColumnType { ColKind::Decimal, qMin(size, 18) };
        return ColumnType { ColKind::Number, 0, size < 0 };
    }
    if (size < 0 && (name == u"long" || name == u"int" || name == u"integer" || name == u"ulong"))
        return ColumnType { ColKind::Number, 0 };
    // Bare "decimal" has 2 places, decimal(0) is a whole number, and decimal(30) keeps 18 places.
    if (name == u"decimal")
        return size == 0 ? ColumnType { ColKind::Number, 0 }
                         : ColumnType { ColKind::Decimal, size < 0 ? 2 : qMin(size, 18) };
    if (size < 0 && (name == u"real" || name == u"double"))
        return ColumnType { ColKind::Real, 0 };
    // A text type without a size, or with "(0)", is unbounded: qMax turns -1 into 0.
    if (name == u"char" || name == u"varchar" || name == u"string")
        return ColumnType { ColKind::Char, qMax(size, 0) };
    if (size < 0 && name == u"date")
        return ColumnType { ColKind::Date, 0 };
    if (size < 0 && (name == u"datetime" || name == u"timestamp"))
        return ColumnType { ColKind::DateTime, 0 };
    if (size < 0 && name == u"time")
        return ColumnType { ColKind::Time, 0 };
    return std::nullopt;
}

QString ColumnType::text() const
{
    const ColKindTraits& t = traitsOf(kind);
    const QString name = QString::fromLatin1(t.name.data(), qsizetype(t.name.size()));
    // Only sized kinds show their size: a Char of size 0 gives "char(0)", a Date gives "date".
    return t.sized ? name + QStringLiteral("(%1)").arg(size) : name;
}

std::optional<ColKind> columnKind(QStringView coltype)
{
    if (const std::optional<ColumnType> type = ColumnType::parse(coltype))
        return type->kind;
    // The applications read a type that begins "varc" (the database's varchar2) as text too.
    if (coltype.trimmed().startsWith(u"varc", Qt::CaseInsensitive))
        return ColKind::Char;
    return std::nullopt;
}

} // namespace grid
