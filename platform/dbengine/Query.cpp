/*
 * Runs a statement through the named database's transaction, copies every result row into memory
 * as Variants, and serves a cursor, field access and single-table editing over those rows. Open
 * binds parameter values through boundValues, then readResult builds the Field objects and the Row
 * vectors. Field reads go through currentRow, which yields the edit buffer in edit or insert state
 * and the cursor's row otherwise. Edit and Insert fill m_buffer, and Post writes it to the
 * database before changing m_rows. Every move calls checkBrowseMode first, so a pending change is
 * posted or dropped, and the write target is found lazily and cached until the statement text
 * changes.
 */
#include "platform/dbengine/Query.h"

#include "platform/dbengine/Errors.h"
#include "platform/sql/StatementText.h"

#include <QRegularExpression>

#include <algorithm>

namespace dbengine {

using dispatch::Variant;

namespace {

// Maps a driver column kind to the type DataType reports; Real and Decimal both become ftFloat.
FieldType typeOf(sql::ColumnKind kind)
{
    switch (kind) {
    case sql::ColumnKind::Integer:
        return ftInteger;
    case sql::ColumnKind::Real:
    case sql::ColumnKind::Decimal:
        return ftFloat;
    case sql::ColumnKind::Boolean:
        return ftBoolean;
    case sql::ColumnKind::Date:
        return ftDate;
    case sql::ColumnKind::DateTime:
        return ftDateTime;
    case sql::ColumnKind::Binary:
        return ftBlob;
    case sql::ColumnKind::Text:
    case sql::ColumnKind::Unknown:
        break;
    }
    // Text, Unknown and any kind the switch does not list end here as ftString.
    return ftString;
}

} // namespace

// The null check comes before any conversion, so a null column yields Variant::null whatever its
// kind.
Variant ReadColumn(const sql::RowCursor& cursor, int column)
{
    const sql::ColumnKind kind = cursor.columnKind(column);
    if (cursor.isNull(column))
        return Variant::null();
    switch (kind) {
    case sql::ColumnKind::Integer: {
        const qint64 v = cursor.toInt64(column);
        // Values that fit 32 bits become an integer Variant; a wider one such as 3000000000 comes
        // back as the double 3000000000.0.
        if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max())
            return Variant(qint32(v));
        return Variant(double(v));
    }
    case sql::ColumnKind::Real:
    case sql::ColumnKind::Decimal:
        return Variant(cursor.toDouble(column));
    case sql::ColumnKind::Boolean:
        return Variant(cursor.value(column).toBool());
    case sql::ColumnKind::Date:
        // A date is held as a date-time at midnight.
        return Variant::fromDateTime(QDateTime(cursor.value(column).toDate(), QTime(0, 0)));
    case sql::ColumnKind::DateTime:
        return Variant::fromDateTime(cursor.value(column).toDateTime());
    case sql::ColumnKind::Binary:
    case sql::ColumnKind::Text:
    case sql::ColumnKind::Unknown:
        break;
    }
    // Binary, Text and Unknown columns are all read as text.
    return Variant::string(cursor.toText(column));
}

namespace {

// Names that may enter a generated statement: a plain identifier, optionally schema-qualified.
bool isPlainName(const QString& name)
{
    // Compiled once; each part is at most 128 characters, with one optional schema part, so
    // "sales.orders" matches but "orders o" or "a;b" does not.
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]{0,127}(\\.[A-Za-z_][A-Za-z0-9_$#]{0,127})?$"));
    return plain.match(name).hasMatch();
}

// The words of a statement outside quotes, comments and parentheses, upper-cased, with "," kept.
QStringList topLevelWords(const QString& text)
{
    QStringList words;
    int depth = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        // A quoted run is skipped whole, with a doubled quote read as an escape, so 'it''s' is one
        // literal; at depth 0 it leaves a single "'" word, so text inside quotes is never taken
        // for a keyword.
        if (c == u'\'' || c == u'"') {
            ++i;
            // Stops on a lone quote; a doubled quote is stepped over two characters at a time.
            while (i < n && !(text[i] == c && (i + 1 >= n || text[i + 1] != c)))
                i += (text[i] == c) ? 2 : 1;
            ++i;
            if (depth == 0)
                words << QStringLiteral("'");
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            // A "--" comment is skipped up to the newline.
            while (i < n && text[i] != u'\n')
                ++i;
        } else if (c == u'(') {
            // Words inside parentheses, such as a subquery's FROM, are not collected.
            ++depth;
            ++i;
        } else if (c == u')') {
            --depth;
            ++i;
        } else if (depth == 0 && c == u',') {
            words << QStringLiteral(",");
            ++i;
        } else if (depth == 0 && (c.isLetterOrNumber() || c == u'_')) {
            const qsizetype start = i;
            // "$", "#" and "." stay inside a word, so "s.orders" is one word, matching what
            // isPlainName accepts.
            while (i < n
                && (text[i].isLetterOrNumber() || text[i] == u'_' || text[i] == u'$' || text[i] == u'#'
                    || text[i] == u'.'))
                ++i;
            // Upper-cased so keyword tests ignore case.
            words << text.mid(start, i - start).toUpper();
        } else {
            // Operators, "*", ":" and blanks are dropped.
            ++i;
        }
    }
    return words;
}

// The one table of "SELECT ... FROM <table> [alias] [WHERE ...]", or "" for any other shape.
QString singleTable(const QString& text)
{
    // Example: "select * from Orders o where id = :id" gives SELECT FROM ORDERS O WHERE ID ID; the
    // table is ORDERS, O is skipped as an alias and the next word is WHERE, so "ORDERS" is
    // returned.
    const QStringList words = topLevelWords(text);
    if (words.isEmpty() || words.first() != u"SELECT")
        return QString();
    static const QStringList refused { QStringLiteral("DISTINCT"), QStringLiteral("GROUP"),
        QStringLiteral("UNION"), QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
        QStringLiteral("MINUS"), QStringLiteral("JOIN"), QStringLiteral("HAVING") };
    const qsizetype from = words.indexOf(QStringLiteral("FROM"));
    // Requires exactly one top-level FROM with a word after it.
    if (from < 0 || from + 1 >= words.size() || words.indexOf(QStringLiteral("FROM"), from + 1) >= 0)
        return QString();
    for (const QString& w : words) {
        if (refused.contains(w))
            return QString();
    }
    const QString table = words[from + 1];
    qsizetype next = from + 2;
    // One word after the table that is not WHERE, ORDER or FOR is taken as an alias.
    if (next < words.size() && words[next] != u"WHERE" && words[next] != u"ORDER" && words[next] != u"FOR")
        ++next; // an alias
    if (next < words.size() && words[next] == u",")
        return QString(); // a second table
    // The name is pasted into generated statements, so it must pass isPlainName.
    return isPlainName(table) ? table : QString();
}

} // namespace

// Empty and Null both become an invalid QVariant; the integer kinds are widened to qlonglong.
QVariant ToBindable(const Variant& value)
{
    switch (value.type()) {
    case dispatch::VarType::Empty:
    case dispatch::VarType::Null:
        return QVariant();
    case dispatch::VarType::Smallint:
    case dispatch::VarType::Integer:
    case dispatch::VarType::Byte:
        return QVariant::fromValue<qlonglong>(value.rawInt());
    case dispatch::VarType::Boolean:
        return QVariant(value.rawInt() != 0);
    case dispatch::VarType::Single:
    case dispatch::VarType::Double:
        return QVariant(value.rawReal());
    case dispatch::VarType::Currency:
        return QVariant(value.toDouble());
    case dispatch::VarType::Date:
        // A Date Variant holds a real day number, converted here to a date-time.
        return QVariant(dispatch::DateTimeFromDate(value.rawReal()));
    case dispatch::VarType::OleStr:
    case dispatch::VarType::String:
        return QVariant(value.rawText());
    case dispatch::VarType::Dispatch:
        break;
    }
    // Dispatch and any type the switch does not list are refused.
    throw EDatabaseError(QStringLiteral("A dispatch reference cannot be stored in a field"));
}

// ---- Field

Field::Field(Query* query, int index, const QString& name, FieldType type)
    : m_query(query)
    , m_index(index)
    , m_name(name)
    , m_type(type)
{
}

bool Field::IsNull() const
{
    // Goes through currentRow, so in edit or insert state this reads the buffer rather than the
    // stored row.
    const Variant& v = m_query->currentRow()[size_t(m_index)];
    // Both the null and the empty kind count as null.
    return v.isNull() || v.isEmpty();
}

Variant Field::Value() const
{
    return m_query->currentRow()[size_t(m_index)];
}

qint32 Field::AsInteger() const
{
    // A null reads as 0; AsFloat and AsString likewise give 0.0 and an empty string.
    return IsNull() ? 0 : Value().toInt();
}

double Field::AsFloat() const
{
    return IsNull() ? 0.0 : Value().toDouble();
}

QString Field::AsString() const
{
    return IsNull() ? QString() : Value().toText();
}

void Field::SetValue(const Variant& value)
{
    // editRow throws outside edit or insert, so Edit or Insert must come first.
    m_query->editRow()[size_t(m_index)] = value;
}

void Field::Clear()
{
    SetValue(Variant::null());
}

// ---- Query

Query::Query() = default;
Query::~Query() = default;

// Any open result is discarded unposted; resetting m_target makes target() parse the new text.
void Query::ClearSQL()
{
    Close();
    UnPrepare();
    m_sql.clear();
    m_target = Target();
}

// Each added line closes the query and drops the cached target just as ClearSQL does.
void Query::AddSQL(const QString& line)
{
    Close();
    UnPrepare();
    m_sql << line;
    m_target = Target();
}

// The database is looked up by name on every call and opened if needed.
Database& Query::database()
{
    Database* db = Database::Find(m_databaseName);
    if (!db)
        throw EDatabaseError(QStringLiteral("Unknown database: %1").arg(m_databaseName));
    db->EnsureOpen();
    return *db;
}

void Query::Prepare()
{
    // Only checks that the database resolves and opens; nothing is sent.
    database();
    m_prepared = true;
}

void Query::UnPrepare()
{
    m_prepared = false;
}

QVariantList Query::boundValues(const QString& text)
{
    // scanned.names lists the placeholder names in the order of the "?" markers that replace them,
    // and one value is built per entry.
    const auto scanned = sql::StatementText::translate(text, sql::StatementText::Markers::Question, false);
    if (!scanned.ok)
        throw EDatabaseError(scanned.error);
    // Set as a side effect of binding, so Open and ExecSQL leave the query marked prepared.
    m_prepared = true;
    QVariantList values;
    values.reserve(scanned.names.size());
    for (const QString& name : scanned.names) {
        const Param* p = m_params.FindParam(name);
        if (!p)
            throw EDatabaseError(QStringLiteral("No value for parameter '%1'").arg(name));
        values << ToBindable(p->Value());
    }
    return values;
}

void Query::Open()
{
    // An active query is not rerun; Close or Refresh is needed for fresh rows.
    if (Active())
        return;
    sql::Transaction& t = database().transaction();
    const QString text = Text();
    const QVariantList values = boundValues(text);
    // A null cursor means failure, with the details left in the transaction's SQL fields.
    const auto cursor = t.retrieve(text, values);
    if (!cursor)
        throw EngineError(t.SQLDBCode, t.SQLErrKind, t.SQLErrText);
    // A statement without a result set has already run when this is raised.
    if (cursor->columnCount() == 0)
        throw EDatabaseError(QStringLiteral("Error creating cursor handle"));
    readResult(*cursor);
    // The state must be Browse before First, which calls requireActive.
    m_state = State::Browse;
    First();
}

// All rows are fetched at once. Fields and rows are built in locals and assigned only at the end,
// so a fetch failure leaves the previous members untouched.
void Query::readResult(sql::RowCursor& cursor)
{
    const int columns = cursor.columnCount();
    std::vector<std::unique_ptr<Field>> fields;
    for (int c = 0; c < columns; ++c)
        fields.push_back(
            std::make_unique<Field>(this, c, cursor.columnName(c).toUpper(), typeOf(cursor.columnKind(c))));
    std::vector<Row> rows;
    while (cursor.next()) {
        Row row;
        row.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c)
            row.push_back(ReadColumn(cursor, c));
        rows.push_back(std::move(row));
    }
    if (cursor.failed())
        throw EngineError(cursor.error().code, cursor.error().kind, cursor.error().text);
    m_fields = std::move(fields);
    m_rows = std::move(rows);
}

// Destroys all Field objects, so Field pointers obtained earlier must not be used afterwards; a
// pending edit is dropped without posting.
void Query::Close()
{
    m_state = State::Inactive;
    m_fields.clear();
    m_rows.clear();
    m_buffer.clear();
    m_current = -1;
    m_bof = m_eof = true;
}

void Query::ExecSQL()
{
    // Closed first, so any result is discarded even when the statement fails.
    Close();
    sql::Transaction& t = database().transaction();
    const QString text = Text();
    const QVariantList values = boundValues(text);
    if (!t.execute(text, values))
        throw EngineError(t.SQLDBCode, t.SQLErrKind, t.SQLErrText);
    m_rowsAffected = t.SQLNRows;
}

void Query::requireActive() const
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Query::First()
{
    requireActive();
    // Posts or drops a pending edit before moving.
    checkBrowseMode();
    m_current = m_rows.empty() ? -1 : 0;
    // Bof is set even when rows exist.
    m_bof = true;
    m_eof = m_rows.empty();
}

void Query::Last()
{
    requireActive();
    checkBrowseMode();
    // Gives -1 on an empty result.
    m_current = int(m_rows.size()) - 1;
    m_eof = true;
    m_bof = m_rows.empty();
}

void Query::Next()
{
    requireActive();
    checkBrowseMode();
    // With 3 rows and the cursor on index 2, 3 >= 3 sets Eof and the cursor stays on the last row.
    if (m_current + 1 >= int(m_rows.size())) {
        m_eof = true;
        return;
    }
    ++m_current;
    m_bof = false;
    m_eof = false;
}

void Query::Prior()
{
    requireActive();
    checkBrowseMode();
    // Covers both the first row and no row at all.
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    --m_current;
    m_bof = false;
    m_eof = false;
}

Field* Query::FindField(const QString& name) const
{
    // Linear and case-insensitive; with duplicate names the first field wins.
    for (const auto& f : m_fields) {
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

Field* Query::FieldByName(const QString& name) const
{
    Field* f = FindField(name);
    if (!f)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

const Query::Row& Query::currentRow() const
{
    // In edit or insert state every field read sees the buffer.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer;
    if (m_current < 0 || m_current >= int(m_rows.size())) {
        // No fields means nothing has been opened.
        if (m_fields.empty() || !Active())
            throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
        // An empty result: every field reads as null.
        static thread_local Row nulls;
        // The shared row is resized on each call to this query's field count; the reference stays
        // valid only until the next such call on the same thread.
        nulls.assign(m_fields.size(), Variant::null());
        return nulls;
    }
    return m_rows[size_t(m_current)];
}

Query::Row& Query::editRow()
{
    if (m_state != State::Edit && m_state != State::Insert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    return m_buffer;
}

void Query::Edit()
{
    requireActive();
    // Already editing: nothing changes, and the buffer is kept.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_rows.empty()) {
        Insert();
        return;
    }
    // target() may send a probe statement on first use.
    if (target().table.isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    // The buffer starts as a copy, and checkBrowseMode compares against the stored row to see
    // whether anything changed.
    m_buffer = m_rows[size_t(m_current)];
    m_state = State::Edit;
}

void Query::Insert()
{
    requireActive();
    // A pending edit or insert is dropped, not posted.
    Cancel();
    if (target().table.isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    m_buffer.assign(m_fields.size(), Variant::null());
    // The new row will go in at the current index, ahead of the current row; on an empty result it
    // goes in at 0.
    m_insertAt = m_current < 0 ? 0 : m_current;
    m_state = State::Insert;
}

void Query::Cancel()
{
    // Only the buffer is dropped; m_rows and the cursor stay as they were.
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
    }
}

void Query::checkBrowseMode()
{
    // An edit is posted only if some field differs from the stored row.
    if (m_state == State::Edit && m_buffer != m_rows[size_t(m_current)])
        Post();
    else if (m_state == State::Insert
        && std::any_of(m_buffer.begin(), m_buffer.end(), [](const Variant& v) { return !v.isNull(); }))
        Post();
    else
        Cancel();
}

void Query::Post()
{
    requireActive();
    if (m_state == State::Edit) {
        // The database write comes first; if it throws, m_rows is unchanged and the state stays
        // Edit with the buffer intact.
        writeUpdate();
        m_rows[size_t(m_current)] = m_buffer;
    } else if (m_state == State::Insert) {
        writeInsert();
        // The row is kept as buffered, so defaults the database filled for skipped columns appear
        // only after Refresh.
        m_rows.insert(m_rows.begin() + m_insertAt, m_buffer);
        m_current = m_insertAt;
        m_bof = m_eof = false;
    } else {
        return;
    }
    m_state = State::Browse;
    m_buffer.clear();
}

void Query::Delete()
{
    requireActive();
    // In insert state Delete only drops the pending row.
    if (m_state == State::Insert) {
        Cancel();
        return;
    }
    // A pending edit is dropped unposted before the row is deleted.
    Cancel();
    if (m_rows.empty())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (target().table.isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    // Written to the database before the row leaves m_rows, so a failed delete leaves the cursor
    // unchanged.
    writeDelete();
    m_rows.erase(m_rows.begin() + m_current);
    // Deleting the last row moves back one: with 3 rows on index 2, 2 rows remain and the cursor
    // goes to 1.
    if (m_current >= int(m_rows.size()))
        m_current = int(m_rows.size()) - 1;
    m_bof = m_current <= 0;
    m_eof = m_rows.empty();
}

void Query::Refresh()
{
    requireActive();
    // Pending changes are posted or dropped before the statement is rerun.
    checkBrowseMode();
    const int position = m_current;
    // If Open then throws, the query stays closed.
    Close();
    Open();
    if (!m_rows.empty()) {
        // The old index is clamped: index 5 with 3 rows now gives 2.
        m_current = qBound(0, position, int(m_rows.size()) - 1);
        m_bof = m_current == 0;
        m_eof = false;
    }
}

// Called only on an active query, so m_fields already holds the result's fields.
const Query::Target& Query::target()
{
    if (m_target.known)
        return m_target;
    // Marked known before probing, so a failed probe is not retried and the query stays read-only.
    m_target.known = true;
    const QString table = singleTable(Text());
    if (table.isEmpty())
        return m_target;
    sql::Transaction& t = database().transaction();
    // "WHERE 1 = 0" returns the table's columns without any rows.
    const auto cursor = t.retrieve(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"));
    if (!cursor)
        return m_target;
    QStringList columns;
    for (int c = 0; c < cursor->columnCount(); ++c)
        columns << cursor->columnName(c).toUpper();
    for (const auto& f : m_fields) {
        // Only fields that are real table columns with plain names can be pasted into generated
        // statements.
        if (columns.contains(f->FieldName()) && isPlainName(f->FieldName()))
            m_target.columns.push_back(f->Index());
    }
    // With no writable column the table stays empty and the query read-only.
    if (!m_target.columns.empty())
        m_target.table = table;
    return m_target;
}

// Appends to values after whatever the caller already added, so placeholder order holds; with
// columns ID and NAME and old values 7 and null it gives " WHERE ID = ? AND NAME IS NULL" and
// appends 7.
QString Query::whereAll(const Row& row, QVariantList& values) const
{
    QStringList terms;
    for (int c : m_target.columns) {
        const Variant& v = row[size_t(c)];
        // A null needs IS NULL because "= ?" with a null never matches.
        if (v.isNull() || v.isEmpty()) {
            terms << m_fields[size_t(c)]->FieldName() + QStringLiteral(" IS NULL");
        } else {
            terms << m_fields[size_t(c)]->FieldName() + QStringLiteral(" = ?");
            values << ToBindable(v);
        }
    }
    return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

void Query::runWrite(const QString& statement, const QVariantList& values, bool oneRow)
{
    sql::Transaction& t = database().transaction();
    if (!t.execute(statement, values))
        throw EngineError(t.SQLDBCode, t.SQLErrKind, t.SQLErrText);
    // Anything other than one row, 0 or several, is reported as a changed record.
    if (oneRow && t.SQLNRows != 1)
        throw EDatabaseError(QStringLiteral("Record changed by another user"));
}

void Query::writeUpdate()
{
    const Row& old = m_rows[size_t(m_current)];
    QStringList sets;
    QVariantList values;
    for (int c : m_target.columns) {
        // Only changed columns go into SET; the SET values are added before whereAll appends the
        // old ones.
        if (!(old[size_t(c)] == m_buffer[size_t(c)])) {
            sets << m_fields[size_t(c)]->FieldName() + QStringLiteral(" = ?");
            values << ToBindable(m_buffer[size_t(c)]);
        }
    }
    if (sets.isEmpty())
        return;
    // Example: row (7, 'a') with NAME edited to 'b' gives "UPDATE T SET NAME = ? WHERE ID = ? AND
    // NAME = ?", bound to 'b', 7, 'a'.
    const QString where = whereAll(old, values);
    runWrite(QStringLiteral("UPDATE ") + m_target.table + QStringLiteral(" SET ")
            + sets.join(QStringLiteral(", ")) + where,
        values, true);
}

void Query::writeInsert()
{
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (int c : m_target.columns) {
        const Variant& v = m_buffer[size_t(c)];
        if (v.isNull() || v.isEmpty())
            continue; // the column's default applies
        columns << m_fields[size_t(c)]->FieldName();
        marks << QStringLiteral("?");
        values << ToBindable(v);
    }
    // With every column null the statement is "INSERT INTO T DEFAULT VALUES".
    const QString statement = columns.isEmpty()
        ? QStringLiteral("INSERT INTO ") + m_target.table + QStringLiteral(" DEFAULT VALUES")
        : QStringLiteral("INSERT INTO ") + m_target.table + QStringLiteral(" (")
            + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
            + marks.join(QStringLiteral(", ")) + u')';
    // No single-row check is made for inserts.
    runWrite(statement, values, false);
}

void Query::writeDelete()
{
    QVariantList values;
    // The current row is matched by its values as read, through every target column.
    const QString where = whereAll(m_rows[size_t(m_current)], values);
    runWrite(QStringLiteral("DELETE FROM ") + m_target.table + where, values, true);
}

} // namespace dbengine
