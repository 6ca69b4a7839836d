/*
 * A RowCursor over column names and rows given whole at construction. Its only other state is the
 * current row index and a buffer for utf8().
 */
#pragma once
// Rows the layer answers itself (the embedded database's session zone and registered procedures).

#include "platform/sql/RowCursor.h"

#include <QList>
#include <QStringList>

namespace sql {

class MemoryCursor : public RowCursor {
public:
    MemoryCursor(QStringList columns, QList<QVariantList> rows);

    int columnCount() const override { return int(m_columns.size()); }
    // A column out of range gives an empty name.
    QString columnName(int column) const override { return m_columns.value(column); }
    ColumnKind columnKind(int column) const override;
    bool next() override;
    bool isNull(int column) const override;
    qint64 toInt64(int column) const override;
    double toDouble(int column) const override;
    std::string_view utf8(int column) const override;
    QVariant value(int column) const override;

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    // -1 means before the first row, so a value can be read only after next() has returned true.
    qsizetype m_row = -1;
    // Mutable so that the const utf8() can keep alive the bytes its returned view points into.
    mutable QByteArray m_text;
};

} // namespace sql
