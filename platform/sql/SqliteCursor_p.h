#pragma once
// The rows of one of the SQLite backend's prepared statements (SqliteBackend_p.h).

#include "platform/sql/SqliteBackend_p.h"

#include <sqlite3.h>

#include <utility>
#include <vector>

namespace sql {

// The kind of a column as its declared type names it (SqliteCursor.cpp).
ColumnKind declaredKind(const char* decl);

// The rows of one prepared statement. The first row has already been stepped by run(), which is
// where a failing statement reports; the statement returns to the cache when the cursor goes.
class SqliteCursor : public RowCursor {
public:
    SqliteCursor(SqliteBackend* backend, sqlite3_stmt* statement, QString text, bool hasRow)
        : m_backend(backend)
        , m_statement(statement)
        , m_text(std::move(text))
        , m_pending(hasRow)
        , m_done(!hasRow)
    {
        const int n = sqlite3_column_count(statement);
        m_kinds.reserve(n);
        for (int i = 0; i < n; ++i)
            m_kinds.push_back(declaredKind(sqlite3_column_decltype(statement, i)));
    }
    ~SqliteCursor() override
    {
        if (m_backend) {
            m_backend->forgetCursor(this);
            m_backend->releaseStatement(m_text, m_statement);
        }
    }
    // The backend closes: the statement goes with it.
    void detach()
    {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_backend = nullptr;
        m_done = true;
        m_pending = false;
    }

    int columnCount() const override { return int(m_kinds.size()); }
    QString columnName(int column) const override
    {
        return m_statement ? QString::fromUtf8(sqlite3_column_name(m_statement, column)) : QString();
    }
    ColumnKind columnKind(int column) const override { return m_kinds.at(column); }
    bool next() override
    {
        if (m_pending) {
            m_pending = false;
            return true;
        }
        if (m_done)
            return false;
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        m_done = true;
        if (rc != SQLITE_DONE) {
            sqlite3* db = sqlite3_db_handle(m_statement);
            fail(mapResult(sqlite3_extended_errcode(db), nativeText(db), m_text, Dialect::Kind::Plain));
        }
        return false;
    }
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 toInt64(int column) const override { return sqlite3_column_int64(m_statement, column); }
    // The readers that a retrieval calls for every value take the value once and ask it for type,
    // text and length: each sqlite3_column_ call looks the value up again and passes the
    // connection's mutex and error check, which cost as much as the rest of a text value's reading.
    // The value is the statement's own, read on the thread that steps it (the connection is opened
    // without a mutex, so no other thread may use it meanwhile).
    bool toWhole(int column, qint64& out) const override
    {
        sqlite3_value* value = sqlite3_column_value(m_statement, column);
        if (sqlite3_value_type(value) != SQLITE_INTEGER)
            return false;
        out = sqlite3_value_int64(value);
        return true;
    }
    double toDouble(int column) const override { return sqlite3_column_double(m_statement, column); }
    std::string_view utf8(int column) const override
    {
        sqlite3_value* value = sqlite3_column_value(m_statement, column);
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return text ? std::string_view(text, size_t(sqlite3_value_bytes(value))) : std::string_view();
    }
    QVariant value(int column) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            return QVariant::fromValue<qlonglong>(toInt64(column));
        case SQLITE_FLOAT:
            return toDouble(column);
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                sqlite3_column_bytes(m_statement, column));
        default:
            break;
        }
        const ColumnKind kind = m_kinds.at(column);
        return typedValue(
            column, kind == ColumnKind::Date || kind == ColumnKind::DateTime ? kind : ColumnKind::Text);
    }

private:
    SqliteBackend* m_backend;
    sqlite3_stmt* m_statement;
    QString m_text;
    bool m_pending;
    bool m_done;
    std::vector<ColumnKind> m_kinds;
};

} // namespace sql
