#include "platform/sql/PostgresBackend_p.h"

#include "platform/sql/PgRows_p.h"
#include "platform/sql/ValueText.h"
#include "platform/sql/WorkNotice.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <libpq-fe.h>

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <utility>
#include <vector>

namespace sql {

namespace {

// The text reported for a failed statement: the server's primary message and its SQLSTATE. It
// reaches logs, the error-log table and windows, so the DETAIL, HINT and CONTEXT lines are left
// out: they quote the values of the row ("Key (pw)=(...) already exists", "Failing row contains
// (...)"), bound or literal alike. A data exception's primary message can quote the value it
// refused ("invalid input syntax for type integer: \"...\""): its quoted parts are masked. A
// failure of the client library itself has no primary message; its own text quotes no values.
QString errorText(const PGresult* result, const QByteArray& sqlState)
{
    const char* primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    if (!primary)
        return QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
    QString text = QString::fromUtf8(primary).trimmed();
    if (sqlState.startsWith("22")) {
        for (qsizetype open = text.indexOf(u'"'); open >= 0; open = text.indexOf(u'"', open + 5)) {
            const qsizetype close = text.indexOf(u'"', open + 1);
            if (close < 0)
                break;
            text.replace(open + 1, close - open - 1, QStringLiteral("***"));
        }
    }
    if (!sqlState.isEmpty())
        text += QStringLiteral(" (SQLSTATE %1)").arg(QString::fromLatin1(sqlState));
    return text;
}

// A statement that may run outside the transaction: the fixed reads, and the plain statements
// whose first word is that of a query. Whether one of them changes data after all (a function
// that writes, a row lock, nextval) is the server's to say: outside a transaction the session
// runs read-only, and the server refuses such a statement instead of committing its change.
bool readsOnly(const Dialect::Rendered& st)
{
    switch (st.kind) {
    case Dialect::Kind::SessionZone:
    case Dialect::Kind::SetSessionZone:
        return true;
    case Dialect::Kind::NextValue:
        return false;
    case Dialect::Kind::Plain:
        break;
    }
    const QStringView text = QStringView(st.text).trimmed();
    qsizetype end = 0;
    while (end < text.size() && text[end].isLetter())
        ++end;
    const QStringView word = text.left(end);
    for (const char* query : { "select", "with", "values", "table", "show" })
        if (word.compare(QLatin1StringView(query), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Whether the server restarted since a transaction began (CommitOutcome.h), by what its BEGIN read
// (ServerTransaction): a new start of the server, and a reset of its statistics since, which a
// server does as it starts its processes afresh after a crash (and an administrator may do). The
// times come back as the BEGIN's session wrote them, with their offset from UTC, and the session
// asking is of the same profile: whatever its zone, each reads back as the same instant.
const char* const kRestartedSince = "SELECT pg_postmaster_start_time() <> $1::timestamptz, "
                                    "coalesce(stats_reset >= $2::timestamptz, false) FROM pg_stat_archiver";

// The columns a constraint covers, by the constraint's name and its table's (as the server named
// them in its refusal; tables of that name in several schemas give several rows, and name none).
const char* const kConstraintColumns
    = "SELECT a.attname FROM pg_constraint c JOIN pg_class t ON t.oid = c.conrelid JOIN pg_attribute a "
      "ON a.attrelid = c.conrelid AND a.attnum = ANY (c.conkey) WHERE c.conname = $1 AND t.relname = $2";

// What the server's word on a transaction's id means, by whether it restarted since the
// transaction began (CommitOutcome.h).
CommitOutcome outcomeFrom(const QByteArray& said, bool newServer, bool restarted)
{
    if (said == "committed")
        return restarted ? CommitOutcome::CannotTell : CommitOutcome::Committed;
    if (said == "aborted" || said == "in the future")
        return CommitOutcome::NotCommitted;
    if (said == "in progress" && newServer)
        return CommitOutcome::NotCommitted;
    return CommitOutcome::NotKnown;
}

} // namespace

// The server refused a change in a read-only transaction (SQLSTATE 25006).
const long kReadOnlyRefusal = PostgresBackend::mapSqlState("25006", Dialect::Kind::Plain, {}).code;

DbError PostgresBackend::mapSqlState(const QByteArray& s, Dialect::Kind kind, QStringView statement)
{
    const QStringView text = statement.trimmed();
    const auto startsWith = [text](QStringView word) { return text.startsWith(word, Qt::CaseInsensitive); };
    if (s == "42P01")
        return DbError::of(kind == Dialect::Kind::NextValue ? Condition::NoSequence : Condition::NoTable);
    if (s == "23503")
        return DbError::of(startsWith(u"delete") ? Condition::ChildFound : Condition::ParentMissing);
    if (s == "23502")
        return DbError::of(startsWith(u"update") ? Condition::NullUpdate : Condition::NullInsert);
    if (s == "22023" && kind == Dialect::Kind::SetSessionZone)
        return DbError::of(Condition::BadZone);
    // A rule of the table checked at the COMMIT refuses the changes as a whole; raised by code of the
    // database at any other statement, it stays the database's own failure.
    if (s == "P0001" && startsWith(u"commit"))
        return DbError::of(Condition::RuleRaised);
    static constexpr struct {
        const char* sqlState;
        Condition condition;
    } known[] = {
#define PG_STATE(state, condition) { state, Condition::condition },
#include "platform/sql/PostgresStates.def"
#undef PG_STATE
    };
    for (const auto& k : known)
        if (s == k.sqlState)
            return DbError::of(k.condition);
    if (s.size() != 5)
        return DbError::of(Condition::BadStatement);
    long packed = 0;
    for (char c : s)
        packed = (packed << 6) | ((c - '0') & 0x3F);
    DbError other;
    other.set(Failure { packed, ErrorKind::Other }, QString());
    return other;
}

bool PostgresBackend::failed(PGresult* result, const QString& text, Dialect::Kind kind, DbError& status)
{
    const ExecStatusType st = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK)
        return false;
    const QByteArray sqlState
        = result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
    QString message
        = result ? errorText(result, sqlState) : QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    if (m_gaveUp)
        message = QStringLiteral("The database server sent no answer for %1 seconds; the connection "
                                 "to it was given up")
                      .arg(QLocale::c().toString(giveUpAfterMs() / 1000.0));
    const DbError failure = mapSqlState(sqlState, kind, text);
    if (m_gaveUp || PQstatus(m_conn) == CONNECTION_BAD || failure.kind == ErrorKind::ConnectionLost) {
        loseConnection();
        status.set(Condition::LostConnection,
            message.isEmpty() ? QStringLiteral("Connection to the server lost") : message);
        return true;
    }
    status.set(failure, message);
    // What the server names of the refusal, as fields of its answer (never read from its sentence).
    const auto field = [result](int code) {
        const char* value = result ? PQresultErrorField(result, code) : nullptr;
        return value ? QString::fromUtf8(value) : QString();
    };
    status.table = field(PG_DIAG_TABLE_NAME);
    status.column = field(PG_DIAG_COLUMN_NAME);
    status.constraint = field(PG_DIAG_CONSTRAINT_NAME);
    return true;
}

// The server names the constraint a value broke, and its column only for a missing value: the one
// column a constraint covers is its column too (pg_constraint's own list of them). Asked once the
// statement's failure is over (its savepoint rolled back, or its transaction ended), and only of a
// refused value; what cannot be asked leaves the column unnamed.
void PostgresBackend::nameConstraintColumn(DbError& status)
{
    if (m_lost || status.kind != ErrorKind::ValueRefused || status.constraint.isEmpty()
        || !status.column.isEmpty() || status.table.isEmpty())
        return;
    const QByteArray constraint = status.constraint.toUtf8();
    const QByteArray table = status.table.toUtf8();
    const char* values[] = { constraint.constData(), table.constData() };
    PGresult* r
        = answer(PQsendQueryParams(m_conn, kConstraintColumns, 2, nullptr, values, nullptr, nullptr, 0));
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
        status.column = QString::fromUtf8(PQgetvalue(r, 0, 0));
    PQclear(r);
}

void PostgresBackend::loseConnection()
{
    m_lost = true;
    m_inTransaction = false;
    m_transaction = {};
    m_streamTransaction = false;
}

int PostgresBackend::giveUpAfterMs() const
{
    return m_limits.answerWaitMs + WaitLimits::kGiveUpAfterMs;
}

// The time runs from the start of the wait and again from each arrival of bytes: a server that
// sends a long answer is never given up while it sends.
bool PostgresBackend::awaitResult()
{
    if (m_gaveUp)
        return false;
    // The time runs from the start of the wait and again from each arrival of bytes, within what
    // is left of a step that waits once for all its statements.
    const WaitBudget::Spend spend(m_budget);
    const QDeadlineTimer budgetEnd
        = m_budget ? QDeadlineTimer(m_budget->leftMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    const auto giveUpAt = [this, &budgetEnd] {
        const QDeadlineTimer own(giveUpAfterMs());
        return budgetEnd < own ? budgetEnd : own;
    };
    QDeadlineTimer deadline = giveUpAt();
    while (PQisBusy(m_conn)) {
        tellWork();
        const int socket = PQsocket(m_conn);
        if (socket < 0)
            return true; // the connection failed: PQgetResult says how
        const qint64 left = deadline.remainingTime();
        if (left == 0) {
            // Nothing more is sent or waited for on this connection; closing it must not wait either.
            m_gaveUp = true;
            loseConnection();
            PQsetnonblocking(m_conn, 1);
            return false;
        }
        pollfd ready { socket, POLLIN, 0 };
        const int polled = ::poll(&ready, 1, int(std::min<qint64>(left, kNoticeIntervalMs)));
        if (polled < 0 && errno != EINTR)
            return true;
        if (polled > 0) {
            if (!PQconsumeInput(m_conn))
                return true;
            deadline = giveUpAt();
        }
    }
    return true;
}

PGresult* PostgresBackend::answer(bool sent)
{
    if (!sent)
        return nullptr; // PQerrorMessage says why
    PGresult* last = nullptr;
    for (;;) {
        if (!awaitResult()) {
            PQclear(last);
            return nullptr;
        }
        PGresult* r = PQgetResult(m_conn);
        if (!r)
            break;
        // The statements after a failed one do not run: the failure is the answer.
        if (last && PQresultStatus(last) == PGRES_FATAL_ERROR) {
            PQclear(r);
        } else {
            PQclear(last);
            last = r;
        }
        if (PQstatus(m_conn) == CONNECTION_BAD)
            break;
    }
    return last;
}

PGresult* PostgresBackend::exec(const char* text)
{
    return answer(PQsendQuery(m_conn, text));
}

bool PostgresBackend::simple(const char* text, DbError& status, Dialect::Kind kind)
{
    PGresult* r = exec(text);
    const bool bad = failed(r, QString::fromLatin1(text), kind, status);
    PQclear(r);
    return !bad;
}

// Values cross as text with their lengths. libpq reads a text-format value only up to its first
// NUL, so a value holding one would arrive cut short and be stored as a different value; such a
// value goes in binary format, whose bytes are the same text for the text types, so the server
// receives all of it and refuses it itself (a text column cannot hold NUL).
PGresult* PostgresBackend::execParams(const QString& text, const QVariantList& values)
{
    std::vector<QByteArray> storage(values.size());
    std::vector<const char*> pointers(values.size(), nullptr);
    std::vector<int> lengths(values.size(), 0);
    std::vector<int> formats(values.size(), 0);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        if (v.isNull())
            continue;
        QByteArray& bytes = storage[size_t(i)];
        bytes = v.typeId() == QMetaType::Bool ? QByteArray(v.toBool() ? "true" : "false")
                                              : ValueText::bindText(v).toUtf8();
        pointers[size_t(i)] = bytes.constData();
        lengths[size_t(i)] = int(bytes.size());
        formats[size_t(i)] = bytes.contains('\0') ? 1 : 0;
    }
    const QByteArray utf8 = text.toUtf8();
    return answer(PQsendQueryParams(m_conn, utf8.constData(), int(values.size()), nullptr, pointers.data(),
        lengths.data(), formats.data(), 0));
}

bool PostgresBackend::readOnlySession(bool on, DbError& status)
{
    if (m_readOnlySession == on || m_configuredReadOnly)
        return true;
    if (!simple(on ? "SET default_transaction_read_only = on" : "SET default_transaction_read_only = off",
            status))
        return false;
    m_readOnlySession = on;
    return true;
}

bool PostgresBackend::beginForChange(DbError& status)
{
    if (m_autoCommit || m_inTransaction)
        return true;
    // A read-only transaction of the streams' own cannot take a change: their rows are read and
    // it ends first.
    if (!beforeStatement(status))
        return false;
    // The transaction's id, the server's start and the transaction's come with its BEGIN, in the
    // same exchange: what a COMMIT whose answer is lost is looked up by.
    PGresult* begun = exec(m_configuredReadOnly
            ? "BEGIN; SELECT pg_current_xact_id(), pg_postmaster_start_time(), now()"
            : "BEGIN READ WRITE; SELECT pg_current_xact_id(), pg_postmaster_start_time(), now()");
    const bool refused = failed(begun, QStringLiteral("BEGIN"), Dialect::Kind::Plain, status);
    if (!refused && PQntuples(begun) == 1) {
        m_transaction.id = std::strtoull(PQgetvalue(begun, 0, 0), nullptr, 10);
        m_transaction.serverStart = QByteArray(PQgetvalue(begun, 0, 1));
        m_transaction.begunAt = QByteArray(PQgetvalue(begun, 0, 2));
    }
    PQclear(begun);
    if (refused) {
        if (!m_lost) {
            DbError ignored;
            simple("ROLLBACK", ignored); // a BEGIN that went through is not left open
        }
        return false;
    }
    m_inTransaction = true;
    return true;
}

PGresult* PostgresBackend::savepointed(
    const Dialect::Rendered& st, const QVariantList& values, DbError& status)
{
    if (!simple("SAVEPOINT rt_statement", status))
        return nullptr;
    PGresult* result = execParams(st.text, values);
    if (failed(result, st.text, st.kind, status)) {
        PQclear(result);
        if (!m_lost) {
            DbError ignored;
            simple("ROLLBACK TO SAVEPOINT rt_statement", ignored);
        }
        nameConstraintColumn(status);
        return nullptr;
    }
    DbError released;
    if (!simple("RELEASE SAVEPOINT rt_statement", released)) {
        PQclear(result);
        status = released;
        return nullptr;
    }
    return result;
}

PGresult* PostgresBackend::direct(const Dialect::Rendered& st, const QVariantList& values, DbError& status)
{
    PGresult* result = execParams(st.text, values);
    if (failed(result, st.text, st.kind, status)) {
        PQclear(result);
        nameConstraintColumn(status);
        return nullptr;
    }
    return result;
}

PGresult* PostgresBackend::guarded(
    const Dialect::Rendered& st, const QVariantList& values, DbError& status, bool reads)
{
    if (!connected(status))
        return nullptr;
    if (m_autoCommit) {
        if (!beforeStatement(status) || !readOnlySession(false, status))
            return nullptr;
        return direct(st, values, status);
    }
    if (!settle(false, status))
        return nullptr;
    if (reads && !m_inTransaction) {
        // Inside the streams' own read-only transaction, or on its own.
        PGresult* result = nullptr;
        if (m_streamTransaction)
            result = savepointed(st, values, status);
        else if (readOnlySession(true, status))
            result = direct(st, values, status);
        if (result || status.code != kReadOnlyRefusal || m_lost)
            return result;
        status = DbError {}; // it changes data after all: it runs again inside the transaction
    }
    if (!beginForChange(status))
        return nullptr;
    return savepointed(st, values, status);
}

std::unique_ptr<RowCursor> PostgresBackend::run(
    const Dialect::Rendered& st, const QVariantList& values, DbError& status, qint64& rowsChanged)
{
    rowsChanged = 0;
    PGresult* result = guarded(st, values, status, readsOnly(st));
    if (!result)
        return nullptr;
    rowsChanged = std::strtoll(PQcmdTuples(result), nullptr, 10);
    if (st.kind == Dialect::Kind::SetSessionZone)
        noteZone();
    return std::make_unique<PgCursor>(result);
}

int PostgresBackend::describe(const Dialect::Rendered& st, DbError& status)
{
    if (!connected(status))
        return -1;
    // Prepared and described without running, so it opens no transaction; inside one it keeps the
    // same savepoint rule as any statement.
    const QByteArray text = st.text.toUtf8();
    if (!(m_autoCommit ? beforeStatement(status) : settle(false, status)))
        return -1;
    const bool inside = !m_autoCommit && (m_inTransaction || m_streamTransaction);
    if (inside && !simple("SAVEPOINT rt_statement", status))
        return -1;
    PGresult* prepared = answer(PQsendPrepare(m_conn, "", text.constData(), 0, nullptr));
    int columns = -1;
    if (!failed(prepared, st.text, st.kind, status)) {
        PGresult* described = answer(PQsendDescribePrepared(m_conn, ""));
        if (!failed(described, st.text, st.kind, status))
            columns = PQnfields(described);
        PQclear(described);
    }
    PQclear(prepared);
    if (!m_lost && inside) {
        DbError ignored;
        simple(
            columns < 0 ? "ROLLBACK TO SAVEPOINT rt_statement" : "RELEASE SAVEPOINT rt_statement", ignored);
    }
    return columns;
}

std::unique_ptr<RowCursor> PostgresBackend::call(
    const QString& name, const QVariantList& values, DbError& status)
{
    QString text = QStringLiteral("SELECT * FROM ") + name.toLower() + u'(';
    for (int i = 0; i < values.size(); ++i)
        text += (i ? QStringLiteral(", $") : QStringLiteral("$")) + QString::number(i + 1);
    text += u')';
    Dialect::Rendered st;
    st.ok = true;
    st.text = text;
    // A procedure that changes data is refused outside the transaction and runs inside it.
    PGresult* result = guarded(st, values, status, true);
    if (!result)
        return nullptr;
    // A procedure may have changed the session zone (settimezone does).
    noteZone();
    return std::make_unique<PgCursor>(result);
}

void PostgresBackend::noteZone()
{
    PGresult* r = exec("SELECT current_setting('TimeZone')");
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
        m_zone = QByteArray(PQgetvalue(r, 0, 0));
    PQclear(r);
}

void PostgresBackend::restoreZone()
{
    if (m_zone.isEmpty() || !m_conn || m_lost)
        return;
    const char* values[] = { m_zone.constData() };
    PQclear(answer(PQsendQueryParams(
        m_conn, "SELECT set_config('TimeZone', $1, false)", 1, nullptr, values, nullptr, nullptr, 0)));
}

bool PostgresBackend::commit(DbError& status)
{
    m_inDoubt = {};
    // The streams' cursors end with the transaction: their rows are read first.
    if (!connected(status) || !settle(true, status) || !beforeStatement(status))
        return false;
    if (!m_inTransaction)
        return true;
    m_inTransaction = false;
    ServerTransaction committing = std::exchange(m_transaction, {});
    if (simple("COMMIT", status))
        return true;
    // Lost with the connection, the answer cannot say whether the COMMIT was carried out.
    if (m_lost)
        m_inDoubt = std::move(committing);
    nameConstraintColumn(status);
    return false;
}

CommitOutcome PostgresBackend::outcomeOf(const ServerTransaction& transaction)
{
    DbError status;
    if (!connected(status) || !beforeStatement(status))
        return CommitOutcome::NotKnown;
    const char* since[] = { transaction.serverStart.constData(), transaction.begunAt.constData() };
    PGresult* run
        = answer(PQsendQueryParams(m_conn, kRestartedSince, 2, nullptr, since, nullptr, nullptr, 0));
    const bool ran
        = !failed(run, QStringLiteral("SELECT pg_postmaster_start_time"), Dialect::Kind::Plain, status)
        && PQntuples(run) == 1;
    const bool newServer = ran && qstrcmp(PQgetvalue(run, 0, 0), "t") == 0;
    const bool restarted = newServer || (ran && qstrcmp(PQgetvalue(run, 0, 1), "t") == 0);
    PQclear(run);
    if (!ran)
        return CommitOutcome::NotKnown;
    const QByteArray id = QByteArray::number(transaction.id);
    const char* values[] = { id.constData() };
    PGresult* r = answer(PQsendQueryParams(
        m_conn, "SELECT pg_xact_status($1::xid8)", 1, nullptr, values, nullptr, nullptr, 0));
    // An id the server has not handed out (since it restarted) is refused as "in the future"
    // (22023, the only refusal of a well-formed id). Null: the id is older than the server's
    // records reach; nothing is known then either.
    QByteArray said;
    if (r && PQresultStatus(r) == PGRES_FATAL_ERROR
        && qstrcmp(PQresultErrorField(r, PG_DIAG_SQLSTATE), "22023") == 0)
        said = QByteArrayLiteral("in the future");
    else if (!failed(r, QStringLiteral("SELECT pg_xact_status"), Dialect::Kind::Plain, status)
        && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0))
        said = QByteArray(PQgetvalue(r, 0, 0));
    PQclear(r);
    return said.isEmpty() ? CommitOutcome::NotKnown : outcomeFrom(said, newServer, restarted);
}

bool PostgresBackend::rollback(DbError& status)
{
    // The streams' cursors end with the transaction: their rows are read first.
    if (!connected(status) || !settle(true, status) || !beforeStatement(status))
        return false;
    if (!m_inTransaction)
        return true;
    m_inTransaction = false;
    m_transaction = {};
    const bool ok = simple("ROLLBACK", status);
    restoreZone();
    return ok;
}

bool PostgresBackend::runScript(const QString& script, DbError& status)
{
    if (!connected(status) || !beforeStatement(status))
        return false;
    // Outside the transaction it runs as before: its changes are committed at its end.
    if (!m_inTransaction && !readOnlySession(false, status))
        return false;
    const QByteArray utf8 = script.toUtf8();
    return simple(utf8.constData(), status);
}

} // namespace sql
