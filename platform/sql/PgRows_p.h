#pragma once
// The rows of a PostgreSQL result, read where the client library keeps them (PostgresBackend_p.h):
// PgCursor reads one whole result, PgStream (PgStream_p.h) a streamed query's blocks.

#include "platform/sql/RowCursor.h"

#include <libpq-fe.h>

namespace sql {

// The kind of a column by its type (PgRows.cpp).
ColumnKind kindOfType(Oid type);

// Reads the rows of one result; a streamed query moves it from block to block.
class PgRows : public RowCursor {
public:
    int columnCount() const override { return m_columns; }
    QString columnName(int column) const override { return QString::fromUtf8(PQfname(m_result, column)); }
    ColumnKind columnKind(int column) const override { return kindOfType(PQftype(m_result, column)); }
    bool isNull(int column) const override { return PQgetisnull(m_result, m_row, column); }
    qint64 toInt64(int column) const override
    {
        return std::strtoll(PQgetvalue(m_result, m_row, column), nullptr, 10);
    }
    double toDouble(int column) const override
    {
        return std::strtod(PQgetvalue(m_result, m_row, column), nullptr);
    }
    std::string_view utf8(int column) const override
    {
        return std::string_view(
            PQgetvalue(m_result, m_row, column), size_t(PQgetlength(m_result, m_row, column)));
    }
    QVariant value(int column) const override
    {
        if (PQftype(m_result, column) == 2278)
            return QVariant();
        return typedValue(column, columnKind(column));
    }

protected:
    ~PgRows() override { PQclear(m_result); }
    // Reads `result` from its start; the previous result is freed.
    void show(PGresult* result)
    {
        PQclear(m_result);
        m_result = result;
        m_rows = PQntuples(result);
        m_columns = PQnfields(result);
        m_row = -1;
    }
    bool nextInResult()
    {
        if (m_row + 1 >= m_rows)
            return false;
        ++m_row;
        return true;
    }

private:
    PGresult* m_result = nullptr;
    int m_rows = 0;
    int m_columns = 0;
    int m_row = -1;
};

class PgCursor final : public PgRows {
public:
    explicit PgCursor(PGresult* result) { show(result); }
    bool next() override { return nextInResult(); }
};

} // namespace sql
