#include "platform/sql/SqliteBackend_p.h"

#include "platform/sql/MemoryCursor_p.h"
#include "platform/sql/SqliteCursor_p.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace sql {

QString nativeText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

namespace {

bool startsWithWord(const QString& text, QStringView word)
{
    const QString t = text.trimmed();
    return t.startsWith(word, Qt::CaseInsensitive) && (t.size() == word.size() || !t[word.size()].isLetter());
}

bool isName(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u'$';
    });
}

// What SQLite's sentence of a refused constraint names: "NOT NULL constraint failed: t.c" and
// "UNIQUE constraint failed: t.c1, t.c2" their table and columns, "CHECK constraint failed: x" a
// named constraint (or the check's own expression when it has no name, which names nothing).
void readNames(int extended, const QString& message, DbError& error)
{
    const qsizetype colon = message.indexOf(QLatin1StringView("constraint failed: "));
    if ((extended & 0xFF) != SQLITE_CONSTRAINT || colon < 0)
        return;
    const QStringView named = QStringView(message).mid(colon + 19).trimmed();
    if (extended == SQLITE_CONSTRAINT_CHECK) {
        if (isName(named))
            error.constraint = named.toString();
        return;
    }
    if (extended != SQLITE_CONSTRAINT_NOTNULL && extended != SQLITE_CONSTRAINT_UNIQUE
        && extended != SQLITE_CONSTRAINT_PRIMARYKEY)
        return;
    const QList<QStringView> columns = named.split(u',');
    for (const QStringView column : columns) {
        const qsizetype dot = column.trimmed().indexOf(u'.');
        const QStringView table = column.trimmed().left(dot);
        if (dot < 0 || !isName(table) || (!error.table.isEmpty() && error.table != table))
            return;
        error.table = table.toString();
    }
    const QStringView only = columns.front().trimmed();
    if (columns.size() == 1 && isName(only.mid(only.indexOf(u'.') + 1)))
        error.column = only.mid(only.indexOf(u'.') + 1).toString();
}

DbError conditionOf(int extended, const QString& message, const QString& statementText, Dialect::Kind kind)
{
    const int primary = extended & 0xFF;
    if (extended == SQLITE_CONSTRAINT_FOREIGNKEY)
        return DbError::of(
            startsWithWord(statementText, u"delete") ? Condition::ChildFound : Condition::ParentMissing);
    if (extended == SQLITE_CONSTRAINT_NOTNULL)
        return DbError::of(
            startsWithWord(statementText, u"update") ? Condition::NullUpdate : Condition::NullInsert);
    if (message.startsWith(u"no such table"))
        return DbError::of(kind == Dialect::Kind::NextValue ? Condition::NoSequence : Condition::NoTable);
    static constexpr struct {
        int code;
        bool extended;
        Condition condition;
    } known[] = {
#define SQLITE_EXTENDED(code, condition) { code, true, Condition::condition },
#define SQLITE_PRIMARY(code, condition) { code, false, Condition::condition },
#include "platform/sql/SqliteResults.def"
#undef SQLITE_EXTENDED
#undef SQLITE_PRIMARY
    };
    for (const auto& k : known)
        if ((k.extended ? extended : primary) == k.code)
            return DbError::of(k.condition);
    DbError other;
    other.set(Failure { 100000 + extended, ErrorKind::Other }, QString());
    return other;
}

} // namespace

// Native result codes become the layer's conditions through the table of SqliteResults.def and
// the three rules here that read the statement; any other code keeps a number of its own. The
// sentence is the failure's text, and what it names is read from it.
DbError mapResult(int extended, const QString& message, const QString& statementText, Dialect::Kind kind)
{
    DbError error = conditionOf(extended, message, statementText, kind);
    error.text = message;
    readNames(extended, message, error);
    return error;
}

bool SqliteBackend::control(Control which, DbError& status)
{
    static const char* const texts[] = { "BEGIN IMMEDIATE", "COMMIT", "ROLLBACK" };
    sqlite3_stmt*& statement = m_control[int(which)];
    if (!statement
        && sqlite3_prepare_v3(m_db, texts[int(which)], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
            != SQLITE_OK) {
        setError(0, QString::fromLatin1(texts[int(which)]), status);
        return false;
    }
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) {
        setError(rc, QString::fromLatin1(texts[int(which)]), status);
        return false;
    }
    return true;
}

bool SqliteBackend::exec(const char* text, DbError& status)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, text, nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) {
        setError(rc, QString::fromLatin1(text), status);
        return false;
    }
    return true;
}

void SqliteBackend::setError(int, const QString& text, DbError& status) const
{
    const QString message = nativeText(m_db);
    status = mapResult(sqlite3_extended_errcode(m_db), message, text, Dialect::Kind::Plain);
}

std::unique_ptr<RowCursor> SqliteBackend::run(
    const Dialect::Rendered& st, const QVariantList& values, DbError& status, qint64& rowsChanged)
{
    rowsChanged = 0;
    if (!m_db) {
        status.set(Condition::NotConnected, QStringLiteral("Not connected"));
        return nullptr;
    }
    // A key taken outside a transaction opens the transaction it belongs to: the look at the file
    // is left to its COMMIT, as for every statement inside one. Should the key step fail (SQLite
    // refuses to begin writing into a file deleted since), the look tells the user why.
    if (st.kind == Dialect::Kind::NextValue && !m_autoCommit) {
        const bool opens = !m_inTransaction;
        auto key = nextValueInTransaction(st, values, status, rowsChanged);
        if (!key && opens && !m_inTransaction)
            fileStillThere(status);
        return key;
    }
    if (!m_inTransaction && !fileStillThere(status))
        return nullptr;
    if (st.kind == Dialect::Kind::SessionZone)
        return std::make_unique<MemoryCursor>(
            QStringList { QStringLiteral("sessiontimezone") }, QList<QVariantList> { { m_zone } });
    if (st.kind == Dialect::Kind::SetSessionZone) {
        if (!zoneAvailable(st.name)) {
            status.set(Condition::BadZone, QStringLiteral("Time zone region not found: %1").arg(st.name));
            return nullptr;
        }
        m_zone = st.name;
        return std::make_unique<MemoryCursor>(QStringList {}, QList<QVariantList> {});
    }
    sqlite3_stmt* statement = nullptr;
    const int rc = stepFirst(st, values, status, rowsChanged, statement, Texts::Copied);
    if (!rc)
        return nullptr;
    auto cursor = std::make_unique<SqliteCursor>(this, statement, st.text, rc == SQLITE_ROW);
    m_cursors.insert(cursor.get());
    return cursor;
}

bool SqliteBackend::execute(
    const Dialect::Rendered& st, const QVariantList& values, DbError& status, qint64& rowsChanged)
{
    if (!m_db || st.kind != Dialect::Kind::Plain)
        return run(st, values, status, rowsChanged) != nullptr;
    rowsChanged = 0;
    if (!m_inTransaction && !fileStillThere(status))
        return false;
    sqlite3_stmt* statement = nullptr;
    // The statement is released (its bindings cleared) before anything else is bound: its texts
    // can be lent.
    if (!stepFirst(st, values, status, rowsChanged, statement, Texts::Lent))
        return false;
    releaseStatement(st.text, statement);
    return true;
}

int SqliteBackend::stepFirst(const Dialect::Rendered& st, const QVariantList& values, DbError& status,
    qint64& rowsChanged, sqlite3_stmt*& statement, Texts texts)
{
    statement = acquire(st.text, status);
    if (!statement)
        return 0;
    if (!bindAll(statement, values, status, texts)) {
        releaseStatement(st.text, statement);
        return 0;
    }
    const bool writes = !sqlite3_stmt_readonly(statement);
    if (writes && !beginForWrite(status)) {
        releaseStatement(st.text, statement);
        return 0;
    }
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        if (writes)
            rowsChanged = sqlite3_changes64(m_db);
        if (rc == SQLITE_DONE && st.kind == Dialect::Kind::NextValue) {
            releaseStatement(st.text, statement);
            status.set(Condition::NoSequence, QStringLiteral("Sequence %1 does not exist").arg(st.name));
            return 0;
        }
        return rc;
    }
    const QString message = nativeText(m_db);
    status = mapResult(sqlite3_extended_errcode(m_db), message, st.text, st.kind);
    releaseStatement(st.text, statement);
    // Some failures (a full disk, an I/O error) end the whole transaction.
    if (m_inTransaction && sqlite3_get_autocommit(m_db))
        m_inTransaction = false;
    return 0;
}

bool SqliteBackend::beginForWrite(DbError& status)
{
    if (m_autoCommit || m_inTransaction)
        return true;
    if (!control(Control::Begin, status))
        return false;
    m_inTransaction = true;
    return true;
}

namespace {

// The one row of a key read: the value is taken at once and the statement given back, so a key
// costs no cursor over a statement.
class KeyCursor : public RowCursor {
public:
    explicit KeyCursor(qint64 key)
        : m_key(key)
    {
    }
    int columnCount() const override { return 1; }
    QString columnName(int) const override { return QStringLiteral("nextval"); }
    ColumnKind columnKind(int) const override { return ColumnKind::Integer; }
    bool next() override { return !std::exchange(m_read, true); }
    bool isNull(int) const override { return false; }
    qint64 toInt64(int) const override { return m_key; }
    double toDouble(int) const override { return double(m_key); }
    std::string_view utf8(int) const override
    {
        m_text = QByteArray::number(m_key);
        return { m_text.constData(), std::size_t(m_text.size()) };
    }
    QVariant value(int) const override { return QVariant::fromValue<qlonglong>(m_key); }

private:
    qint64 m_key;
    bool m_read = false;
    mutable QByteArray m_text;
};

} // namespace

// The next value of a sequence row while AutoCommit is off. SQLite runs a RETURNING clause as a
// trigger, and a statement with a trigger inside a transaction keeps a statement journal (a
// savepoint and journal memory taken and given back on every key); this plain UPDATE of one row by
// its key needs none, because it can only fail before it has changed anything, so it still rolls
// back only itself. The SELECT runs
// under the write lock that BEGIN IMMEDIATE took, so it reads this transaction's own step. Should
// the SELECT fail after the step, the sequence merely skips a value, as sequences may.
std::unique_ptr<RowCursor> SqliteBackend::nextValueInTransaction(
    const Dialect::Rendered& st, const QVariantList& values, DbError& status, qint64& rowsChanged)
{
    // Every key takes these two statements: the backend keeps them prepared (no cache lookup).
    static const char* const texts[] = { "UPDATE seq_keys SET value = value + 1 WHERE name = ?",
        "SELECT value AS nextval FROM seq_keys WHERE name = ?" };
    auto take = [&](int which) -> sqlite3_stmt* {
        sqlite3_stmt*& statement = m_sequence[which];
        if (!statement
            && sqlite3_prepare_v3(m_db, texts[which], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
                != SQLITE_OK) {
            setError(0, QString::fromLatin1(texts[which]), status);
            sqlite3_finalize(statement);
            statement = nullptr;
        }
        return statement;
    };
    auto give = [](sqlite3_stmt* statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    };
    auto fail = [&](sqlite3_stmt* statement, int which) {
        const QString message = nativeText(m_db);
        status
            = mapResult(sqlite3_extended_errcode(m_db), message, QString::fromLatin1(texts[which]), st.kind);
        give(statement);
        if (m_inTransaction && sqlite3_get_autocommit(m_db))
            m_inTransaction = false;
        return nullptr;
    };
    auto noSequence = [&]() {
        status.set(Condition::NoSequence, QStringLiteral("Sequence %1 does not exist").arg(st.name));
        return nullptr;
    };

    sqlite3_stmt* step = take(0);
    if (!step)
        return nullptr;
    if (!bindAll(step, values, status, Texts::Lent) || !beginForWrite(status)) {
        give(step);
        return nullptr;
    }
    if (sqlite3_step(step) != SQLITE_DONE)
        return fail(step, 0);
    const qint64 changed = sqlite3_changes64(m_db);
    give(step);
    if (changed == 0)
        return noSequence();

    sqlite3_stmt* read = take(1);
    if (!read)
        return nullptr;
    if (!bindAll(read, values, status, Texts::Lent)) {
        give(read);
        return nullptr;
    }
    const int rc = sqlite3_step(read);
    if (rc == SQLITE_DONE) {
        give(read);
        return noSequence();
    }
    if (rc != SQLITE_ROW)
        return fail(read, 1);
    const qint64 key = sqlite3_column_int64(read, 0);
    give(read);
    rowsChanged = changed;
    return std::make_unique<KeyCursor>(key);
}

int SqliteBackend::describe(const Dialect::Rendered& st, DbError& status)
{
    if (!m_db) {
        status.set(Condition::NotConnected, QStringLiteral("Not connected"));
        return -1;
    }
    if (!fileStillThere(status))
        return -1;
    if (st.kind == Dialect::Kind::SessionZone)
        return 1;
    if (st.kind == Dialect::Kind::SetSessionZone)
        return 0;
    sqlite3_stmt* statement = acquire(st.text, status);
    if (!statement)
        return -1;
    const int n = sqlite3_column_count(statement);
    releaseStatement(st.text, statement);
    return n;
}

bool SqliteBackend::commit(DbError& status)
{
    if (!m_db) {
        status.set(Condition::NotConnected, QStringLiteral("Not connected"));
        return false;
    }
    if (!fileStillThere(status))
        return false;
    if (!m_inTransaction)
        return true;
    if (!control(Control::Commit, status))
        return false;
    m_inTransaction = false;
    return true;
}

bool SqliteBackend::rollback(DbError& status)
{
    if (!m_db) {
        status.set(Condition::NotConnected, QStringLiteral("Not connected"));
        return false;
    }
    if (!m_inTransaction)
        return true;
    m_inTransaction = false;
    return control(Control::Rollback, status);
}

bool SqliteBackend::runScript(const QString& script, DbError& status)
{
    if (!m_db) {
        status.set(Condition::NotConnected, QStringLiteral("Not connected"));
        return false;
    }
    if (!fileStillThere(status))
        return false;
    const QByteArray utf8 = script.toUtf8();
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) {
        setError(rc, QString(), status);
        return false;
    }
    return true;
}

} // namespace sql
