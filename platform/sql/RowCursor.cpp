/*
 * Builds a cursor's shared readers on each backend's raw accessors: text decoded from UTF-8, a
 * QVariant chosen by column kind, and failures recorded and passed to the handler.
 */
#include "platform/sql/RowCursor.h"

#include "platform/sql/ValueText.h"

#include <QByteArray>

namespace sql {

QString RowCursor::toText(int column) const
{
    const std::string_view v = utf8(column);
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

QVariant RowCursor::value(int column) const
{
    return typedValue(column, columnKind(column));
}

QVariant RowCursor::typedValue(int column, ColumnKind kind) const
{
    if (isNull(column))
        return QVariant();
    switch (kind) {
    case ColumnKind::Integer:
        return QVariant::fromValue<qlonglong>(toInt64(column));
    case ColumnKind::Real:
        return toDouble(column);
    case ColumnKind::Boolean: {
        const std::string_view v = utf8(column);
        // True only when the text starts with 't' or '1'; empty text or 'f' reads false.
        return !v.empty() && (v[0] == 't' || v[0] == '1');
    }
    case ColumnKind::Date:
        return ValueText::parseDate(toText(column));
    case ColumnKind::DateTime:
        return ValueText::parseDateTime(toText(column));
    case ColumnKind::Binary: {
        const std::string_view v = utf8(column);
        return QByteArray(v.data(), qsizetype(v.size()));
    }
    // Decimal falls through to text with Text and Unknown, so its exact digits survive rather than
    // a double.
    case ColumnKind::Decimal:
    case ColumnKind::Text:
    case ColumnKind::Unknown:
        break;
    }
    return toText(column);
}

void RowCursor::fail(const DbError& error)
{
    m_error = error;
    if (m_onFailure)
        m_onFailure(error);
}

} // namespace sql
