/*
 * Serves rows held in memory through RowCursor. next() moves an index that starts before the first
 * row, and the value getters read the current row's column. Column kinds are judged from the first
 * row only.
 */
#include "platform/sql/MemoryCursor_p.h"

namespace sql {

MemoryCursor::MemoryCursor(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns))
    , m_rows(std::move(rows))
{
}

ColumnKind MemoryCursor::columnKind(int column) const
{
    if (m_rows.isEmpty())
        return ColumnKind::Unknown;
    // Only the first row decides the kind. A null or unlisted value there, or a column out of
    // range, reports Text.
    switch (m_rows.first().value(column).typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return ColumnKind::Integer;
    case QMetaType::Double:
        return ColumnKind::Real;
    default:
        return ColumnKind::Text;
    }
}

bool MemoryCursor::next()
{
    // With 2 rows, m_row goes -1 to 0 to 1, and the third call returns false, leaving the index on
    // the last row.
    if (m_row + 1 >= m_rows.size())
        return false;
    ++m_row;
    return true;
}

bool MemoryCursor::isNull(int column) const
{
    return m_rows.at(m_row).value(column).isNull();
}

qint64 MemoryCursor::toInt64(int column) const
{
    return m_rows.at(m_row).value(column).toLongLong();
}

double MemoryCursor::toDouble(int column) const
{
    return m_rows.at(m_row).value(column).toDouble();
}

std::string_view MemoryCursor::utf8(int column) const
{
    // The bytes are kept in m_text so the returned view stays valid until the next utf8 call.
    m_text = m_rows.at(m_row).value(column).toString().toUtf8();
    return std::string_view(m_text.constData(), size_t(m_text.size()));
}

QVariant MemoryCursor::value(int column) const
{
    return m_rows.at(m_row).value(column);
}

} // namespace sql
