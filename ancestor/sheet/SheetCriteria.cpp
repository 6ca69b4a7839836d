/*
 * Builds the expression that finds the remembered key row again and the title that reports the row
 * count, both as plain text.
 */
#include "ancestor/sheet/SheetCriteria_p.h"

#include "platform/core/TextFunctions.h"
#include "platform/core/Value.h"
#include "platform/grid/ColumnType.h"
#include "platform/grid/ExpressionLiteral.h"

bool isTextKeyType(const QString& columnType)
{
    return grid::columnKind(columnType) == grid::ColKind::Char;
}

QString keyRefindExpression(
    const QString& keyColumn, const QString& columnType, const QString& text, qint32 number)
{
    // Only both values empty counts as nothing; a text key with empty text but a nonzero number
    // still searches for the empty text.
    if (number == 0 && text.isEmpty())
        return {};
    const rt::Value value
        = isTextKeyType(columnType) ? rt::Value::fromString(text) : rt::Value::fromLong(number);
    // For example, key column "id", a number type and number 42 give "id=" followed by
    // grid::literal of 42.
    return keyColumn + u'=' + grid::literal(value);
}

QString rowCountTitle(const QString& title, int rows, int filteredRows, bool retrieveFailed)
{
    QString text = title + QStringLiteral(" - ") + QString::number(rows) + QStringLiteral(" row");
    // For example, title "Orders" with 1 row and a filter gives "Orders - 1 row (filtered)"; 0
    // rows gives "Orders - 0 rows".
    if (rows != 1)
        text += u's';
    if (filteredRows > 0)
        text += QStringLiteral(" (filtered)");
    if (retrieveFailed)
        text += kRetrieveFailedTitle;
    return text;
}
