#pragma once
// The query component: one SQL statement on the connection component named by DatabaseName, its
// parameters, and, once opened, its result: a cursor over the rows, the fields of the current row,
// and editing of single-table results. Rules kept from the original engine:
// - Open runs the statement for a result set; opening an active query does nothing. A statement
//   that delivers no result set has still run, and Open then raises EDatabaseError "Error creating
//   cursor handle". ExecSQL runs a statement without a result set.
// - ":NAME" placeholders take the value of the first parameter of that name (case ignored); a
//   placeholder without one raises "No value for parameter 'NAME'". Values are always bound.
// - Cursor: First, Last, Next, Prior; Bof and Eof are both set on an empty result; a move past an
//   edge sets the flag and leaves the cursor on the first or last row.
// - Fields: names as the database reports them, in upper case (the folding of unquoted names the
//   system's statements assume); FieldByName ignores case and raises "Field 'NAME' not found".
// - States browse, edit, insert: Edit copies the current row (on an empty result it starts an
//   insert; in edit or insert it does nothing); Insert starts a new empty row at the cursor; field
//   writes outside edit or insert raise "Dataset not in edit or insert mode"; Post writes the row
//   (nothing in browse) and returns to browse; a move or Refresh posts a changed row first and drops
//   an unchanged one; Delete removes the current row (in insert it cancels
//   the pending row); Refresh runs the statement again and keeps the cursor's position.
// - Writes go to the one table of a "SELECT ... FROM <table> [alias] [WHERE ...]" statement, with an
//   UPDATE, INSERT or DELETE whose WHERE clause names every updatable column with its value as read
//   (the engine's "where all" mode; a null as IS NULL). A row the database no longer has in that form
//   raises "Record changed by another user"; a statement of any other shape is read-only ("Cannot
//   modify a read-only dataset"). Only result columns that are columns of the table are written.
// Database failures raise EDBEngineError (Errors.h).

#include "platform/dbengine/Database.h"
#include "platform/dbengine/FieldType.h"
#include "platform/dbengine/Params.h"
#include "platform/dispatch/Variant.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace dbengine {

class Query;

class Field {
public:
    Field(Query* query, int index, const QString& name, FieldType type);

    QString FieldName() const { return m_name; }
    FieldType DataType() const { return m_type; }
    int Index() const { return m_index; }

    bool IsNull() const;
    dispatch::Variant Value() const; // null kind when null
    qint32 AsInteger() const;
    double AsFloat() const;
    QString AsString() const;

    void SetValue(const dispatch::Variant& value);
    void SetAsInteger(qint32 value) { SetValue(dispatch::Variant(value)); }
    void SetAsFloat(double value) { SetValue(dispatch::Variant(value)); }
    void SetAsString(const QString& value) { SetValue(dispatch::Variant::string(value)); }
    void Clear(); // null

private:
    Query* m_query;
    int m_index;
    QString m_name;
    FieldType m_type;
};

class Query {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Row = std::vector<dispatch::Variant>;

    Query();
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& name) { m_databaseName = name; }

    // The statement text, line by line; a change closes and unprepares the query.
    const QStringList& SQL() const { return m_sql; }
    void ClearSQL();
    void AddSQL(const QString& line);
    QString Text() const { return m_sql.join(u'\n'); }
    Params& GetParams() { return m_params; }

    void Prepare();
    void UnPrepare();
    bool Prepared() const { return m_prepared; }
    void Open();
    void Close();
    void ExecSQL();
    bool Active() const { return m_state != State::Inactive; }
    State GetState() const { return m_state; }
    // Rows changed by the last ExecSQL.
    long RowsAffected() const { return m_rowsAffected; }

    void First();
    void Last();
    void Next();
    void Prior();
    bool Bof() const { return m_bof; }
    bool Eof() const { return m_eof; }
    int RecordCount() const { return int(m_rows.size()); }
    int RecNo() const { return m_current; } // 0-based; -1 without a row

    int FieldCount() const { return int(m_fields.size()); }
    Field* Fields(int index) const { return m_fields.at(size_t(index)).get(); }
    Field* FindField(const QString& name) const;
    Field* FieldByName(const QString& name) const;

    void Edit();
    void Insert();
    void Delete();
    void Post();
    void Cancel();
    void Refresh();

private:
    friend class Field;
    Database& database();
    // The values of the statement's placeholders, in order (the query counts as prepared then).
    QVariantList boundValues(const QString& text);
    void readResult(sql::RowCursor& cursor);
    void requireActive() const;
    const Row& currentRow() const;
    Row& editRow();
    // Before a move: a changed row is posted, an unchanged one dropped.
    void checkBrowseMode();

    // Writing rows back.
    struct Target {
        bool known = false;
        QString table; // empty: read-only
        std::vector<int> columns; // updatable field indexes
    };
    const Target& target();
    void writeUpdate();
    void writeInsert();
    void writeDelete();
    QString whereAll(const Row& row, QVariantList& values) const;
    void runWrite(const QString& statement, const QVariantList& values, bool oneRow);

    QString m_databaseName;
    QStringList m_sql;
    Params m_params;
    bool m_prepared = false;
    State m_state = State::Inactive;
    long m_rowsAffected = 0;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<Row> m_rows;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    Row m_buffer; // the row being edited or inserted
    int m_insertAt = 0;
    Target m_target;
};

// A value for binding.
QVariant ToBindable(const dispatch::Variant& value);
// A column of the cursor's current row as a Variant of the column's kind (null kind for a null).
dispatch::Variant ReadColumn(const sql::RowCursor& cursor, int column);

} // namespace dbengine
