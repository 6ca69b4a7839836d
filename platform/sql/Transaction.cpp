/*
 * Keeps one connection's settings, the embedded-SQL status fields and a backend chosen from the
 * DBMS name, and runs statements through that backend. Statement entry points first render the
 * text through the dialect with a two-level cache, which also clears the status. valuesFor then
 * checks and binds the inputs, the backend runs the statement, and every column is converted
 * before any host variable is assigned. Every failure goes through setFailure, which sets the
 * status fields and passes the redacted statement to the dbError hook; the procedure and function
 * calls also throw. connect must succeed before statements run; until then they report "Not
 * connected", or the words that first found the database gone.
 */
#include "platform/sql/Transaction.h"

#include "platform/core/RuntimeError.h"
#include "platform/sql/Backend.h"
#include "platform/sql/PostgresBackend_p.h"
#include "platform/sql/PostgresDialect_p.h"
#include "platform/sql/SqliteBackend_p.h"
#include "platform/sql/SqliteDialect_p.h"
#include "platform/sql/StatementText.h"
#include "platform/sql/ValueText.h"
#include "platform/sql/WorkNotice.h"

#include <QRegularExpression>

#include <algorithm>

namespace sql {

namespace {

bool namesPostgres(const QString& dbms)
{
    const QString d = dbms.trimmed().toLower();
    // Accepts, case-insensitively and ignoring surrounding spaces, names such as "PostgreSQL",
    // "pgsql" or exactly "psql".
    return d.startsWith(u"postgres") || d.startsWith(u"pg") || d == u"psql";
}

bool namesSqlite(const QString& dbms)
{
    const QString d = dbms.trimmed().toLower();
    // An empty DBMS means SQLite, so an unset Transaction uses the embedded database; a name
    // neither function accepts gets no backend.
    return d.isEmpty() || d.startsWith(u"sqlite");
}

// Oracle stores an empty text as NULL; binding it so keeps "" and null one value on every backend.
QVariantList bindable(const QVariantList& inputs)
{
    const auto emptyText = [](const QVariant& v) {
        return v.typeId() == QMetaType::QString && static_cast<const QString*>(v.constData())->isEmpty();
    };
    if (std::none_of(inputs.cbegin(), inputs.cend(), emptyText))
        return inputs; // shared, not copied (every statement passes here)
    QVariantList out;
    out.reserve(inputs.size());
    for (const QVariant& v : inputs) {
        // The replacement is a null QVariant that still carries the QString type, so the backend
        // binds a typed NULL.
        if (emptyText(v))
            out.append(QVariant(QMetaType::fromType<QString>()));
        else
            out.append(v);
    }
    return out;
}

// A null keeps the host variable's kind; a value is converted to it when the host has one.
void assignHost(QVariant* host, const QVariant& value)
{
    if (!host)
        return;
    // A host holding an int becomes a null int, so later conversions keep its kind; an invalid
    // host stays invalid.
    if (value.isNull())
        *host = host->isValid() ? QVariant(host->metaType()) : QVariant();
    else
        *host = value;
}

} // namespace

Transaction::Transaction() = default;

void Transaction::setConnection(const ConnectionSettings& settings)
{
    DBMS = settings.dbms;
    Database = settings.database;
    ServerName = settings.servername;
    DBParm = settings.dbparm;
    LogID = settings.logid;
    LogPass = settings.logpassword;
}

ConnectionSettings Transaction::connection() const
{
    return { DBMS, Database, ServerName, DBParm, LogID, LogPass };
}

Transaction::~Transaction()
{
    // Leaving without a disconnect never commits either.
    if (m_backend)
        m_backend->close();
}

const Dialect& Transaction::dialect() const
{
    // m_dialect exists only while connected; before connect, or after a failed one, the DBMS name
    // picks one of two shared static dialects.
    if (m_dialect)
        return *m_dialect;
    static const SqliteDialect sqlite;
    static const PostgresDialect postgres;
    if (namesPostgres(DBMS))
        return postgres;
    return sqlite;
}

bool Transaction::isConnected() const
{
    return m_backend && !m_backend->isLost();
}

bool Transaction::isPostgres() const
{
    // Once connected, the kind fixed at connect wins, so editing DBMS afterwards changes nothing
    // until the next connect.
    return m_backend ? m_postgres : namesPostgres(DBMS);
}

void Transaction::clearStatus()
{
    tellWork(); // every statement, call and connect passes here first
    SQLCode = 0;
    SQLDBCode = 0;
    SQLErrKind = rt::DbErrorKind::None;
    SQLNRows = 0;
    SQLErrText.clear();
    SQLReturnData.clear();
    if (!m_lastError.ok())
        m_lastError = {};
}

void Transaction::setFailure(Failure failure, const QString& text)
{
    DbError error;
    error.set(failure, text);
    setFailure(error);
}

void Transaction::setFailure(Condition condition, const QString& text)
{
    setFailure(DbError::of(condition, text));
}

void Transaction::setFailure(const DbError& error)
{
    setLastError(error);
    // The hook sees the statement with its single-quoted literals masked, never the raw text.
    dbError(error.code, error.text, lastStatement());
}

void Transaction::setLastError(const DbError& error)
{
    // The first words that found it gone say what happened; later ones only that it still is.
    if (error.kind == rt::DbErrorKind::DatabaseGone && m_gone.isEmpty())
        m_gone = error.text;
    // SQLCode is -1 on failure, 100 when no row came (readRow, callFunction, callRemote) and 0
    // otherwise.
    SQLCode = -1;
    SQLDBCode = error.code;
    SQLErrKind = error.kind;
    SQLErrText = error.text;
    m_lastError = error;
}

DbError Transaction::lastError() const
{
    // When the public fields still hold what setLastError wrote, the full stored error is
    // returned; if a caller changed them, an error is rebuilt from the fields alone.
    if (m_lastError.code == SQLDBCode && m_lastError.kind == SQLErrKind && m_lastError.text == SQLErrText)
        return m_lastError;
    DbError set;
    set.code = SQLDBCode;
    set.kind = SQLErrKind;
    set.text = SQLErrText;
    return set;
}

DbError Transaction::notConnected() const
{
    DbError status;
    // m_gone is set by the first DatabaseGone failure and cleared by a successful connect.
    if (m_gone.isEmpty())
        status.set(Condition::NotConnected, QStringLiteral("Not connected"));
    else
        status.set(Condition::DatabaseGone, m_gone);
    return status;
}

QString Transaction::lastStatement() const
{
    return StatementText::redacted(m_lastStatement);
}

// Does nothing here; setFailure calls it after the status fields are set.
void Transaction::dbError(long, const QString&, const QString&) { }

QString Transaction::maskDbParm(const QString& dbParm)
{
    // Masks each key containing pass, pwd or secret: "Host=h;Password='a;b';User=u" becomes
    // "Host=h;Password=***;User=u", because a quoted value is taken whole even across ';'.
    static const QRegularExpression re(
        QStringLiteral(R"((\b[A-Za-z_ ]*(?:pass|pwd|secret)[A-Za-z_ ]*=\s*)('[^']*'|"[^"]*"|[^,;]*))"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = dbParm;
    out.replace(re, QStringLiteral("\\1***"));
    return out;
}

bool Transaction::connect()
{
    clearStatus();
    m_lastStatement = QStringLiteral("CONNECT");
    // A live backend makes connect a success with nothing done; a lost one is closed and replaced.
    if (m_backend) {
        if (!m_backend->isLost())
            return true;
        m_backend->close();
        m_backend.reset();
    }
    std::unique_ptr<Backend> backend = newBackend();
    if (!backend) {
        setFailure(Condition::SettingRefused,
            QStringLiteral("Database interface \"%1\" is not supported").arg(DBMS.left(40)));
        return false;
    }
    // Dialect and backend are both chosen from the DBMS name at this moment, so they agree.
    m_postgres = namesPostgres(DBMS);
    if (m_postgres)
        m_dialect = std::make_unique<PostgresDialect>();
    else
        m_dialect = std::make_unique<SqliteDialect>();
    // Both caches hold texts rendered by the previous dialect, so they are emptied before any
    // statement can use the new one.
    m_rendered.clear();
    for (Recent& recent : m_recent)
        recent = {};
    ConnectSettings settings;
    QString refused;
    if (!connectSettings(settings, refused)) {
        // Resetting the dialect on failure sends dialect() back to the DBMS name, as when there is
        // no connection.
        m_dialect.reset();
        setFailure(Condition::SettingRefused, refused);
        return false;
    }
    // These are set before open so that opening already follows them; suspensions and a budget
    // from scopes entered before connect carry over.
    backend->setAutoCommit(AutoCommit);
    backend->setFileWaitSuspended(m_fileWaitSuspensions > 0);
    backend->setWaitBudget(m_waitBudget.get());
    DbError status;
    if (!backend->open(settings, status)) {
        m_dialect.reset();
        setFailure(status);
        return false;
    }
    m_backend = std::move(backend);
    m_gone.clear();
    return true;
}

std::unique_ptr<Backend> Transaction::newBackend() const
{
    if (namesPostgres(DBMS))
        return std::make_unique<PostgresBackend>();
    if (namesSqlite(DBMS))
        return std::make_unique<SqliteBackend>();
    return nullptr;
}

bool Transaction::connectSettings(ConnectSettings& settings, QString& refused) const
{
    // DBParm is not passed whole: WaitLimits::take splits out the wait limits and the remaining
    // options, and reports why it refuses a setting.
    settings = { Database, ServerName, LogID, LogPass, QString(), {} };
    return WaitLimits::take(DBParm, settings.limits, settings.options, refused);
}

Transaction::NoWaitForHeldFile::NoWaitForHeldFile(Transaction& transaction)
    : m_transaction(transaction)
{
    // Scopes nest: only the first sets the suspension and only the last clears it; without a
    // backend, connect applies the count later.
    if (m_transaction.m_fileWaitSuspensions++ == 0 && m_transaction.m_backend)
        m_transaction.m_backend->setFileWaitSuspended(true);
}

Transaction::NoWaitForHeldFile::~NoWaitForHeldFile()
{
    if (--m_transaction.m_fileWaitSuspensions == 0 && m_transaction.m_backend)
        m_transaction.m_backend->setFileWaitSuspended(false);
}

Transaction::OneWaitLimit::OneWaitLimit(Transaction& transaction)
    : m_transaction(transaction)
{
    // Only the outermost scope builds the budget, which inner scopes share: the answer wait from
    // DBParm plus kGiveUpAfterMs, or default limits when DBParm is refused.
    if (m_transaction.m_oneWaitScopes++ > 0)
        return;
    WaitLimits limits;
    QString options, refused;
    if (!WaitLimits::take(m_transaction.DBParm, limits, options, refused))
        limits = WaitLimits {};
    m_transaction.m_waitBudget
        = std::make_unique<WaitBudget>(WaitBudget { limits.answerWaitMs + WaitLimits::kGiveUpAfterMs });
    if (m_transaction.m_backend)
        m_transaction.m_backend->setWaitBudget(m_transaction.m_waitBudget.get());
}

Transaction::OneWaitLimit::~OneWaitLimit()
{
    if (--m_transaction.m_oneWaitScopes > 0)
        return;
    // The backend lets go of the pointer before the budget is freed, so it never holds a freed
    // budget.
    if (m_transaction.m_backend)
        m_transaction.m_backend->setWaitBudget(nullptr);
    m_transaction.m_waitBudget.reset();
}

bool Transaction::disconnect()
{
    clearStatus();
    m_lastStatement = QStringLiteral("DISCONNECT");
    if (!m_backend) {
        setFailure(notConnected());
        return false;
    }
    m_backend->close();
    m_backend.reset();
    // The dialect goes with the backend so that the next connect picks one afresh.
    m_dialect.reset();
    return true;
}

bool Transaction::commit()
{
    clearStatus();
    m_lastStatement = QStringLiteral("COMMIT");
    // Cleared first so that the outcome describes only this commit.
    m_lastCommit = {};
    DbError status;
    if (!m_backend)
        status = notConnected();
    else if (!m_backend->commit(status)) {
        // Only an in-doubt server transaction (non-zero id) is asked about; any other failed
        // commit is reported as not committed.
        if (const ServerTransaction inDoubt = m_backend->commitInDoubt(); inDoubt.id != 0)
            settleLostAnswer(inDoubt, status);
    }
    if (!status.ok()) {
        // A lost answer keeps the outcome settleLostAnswer found, even NotKnown.
        if (!m_lastCommit.answerLost)
            m_lastCommit.outcome = CommitOutcome::NotCommitted;
        setFailure(status);
    } else {
        // The count includes commits settled as Committed after a lost answer.
        ++m_commits;
    }
    return status.ok();
}

void Transaction::settleLostAnswer(const ServerTransaction& transaction, DbError& status)
{
    m_lastCommit.answerLost = true;
    m_lastCommit.transaction = transaction;
    CommitAnswerLostStep::run();
    m_lastCommit.outcome = askCommitOutcome(transaction);
    switch (m_lastCommit.outcome) {
    case CommitOutcome::Committed:
        status = DbError {}; // stored: the commit is done, on a connection that is gone
        break;
    case CommitOutcome::NotCommitted:
        // The outcome is appended to the backend's text, so SQLErrText explains both the failure
        // and what is known of the transaction.
        status.text += QStringLiteral("; the database did not store the transaction");
        break;
    case CommitOutcome::NotKnown:
        status.text += QStringLiteral("; whether the database stored the transaction is not known yet");
        break;
    case CommitOutcome::CannotTell:
        status.text += QStringLiteral(
            "; the database was restarted since and cannot tell whether it stored the transaction");
        break;
    }
}

CommitOutcome Transaction::askCommitOutcome(const ServerTransaction& transaction) const
{
    ConnectSettings settings;
    QString refused;
    std::unique_ptr<Backend> asking = newBackend();
    DbError status;
    // The question goes over a second backend opened with the same settings, leaving m_backend
    // alone; any failure to ask gives NotKnown.
    if (transaction.id == 0 || !asking || !connectSettings(settings, refused)
        || !asking->open(settings, status))
        return CommitOutcome::NotKnown;
    const CommitOutcome outcome = asking->outcomeOf(transaction);
    asking->close();
    return outcome;
}

bool Transaction::rollback()
{
    clearStatus();
    m_lastStatement = QStringLiteral("ROLLBACK");
    DbError status;
    if (!m_backend)
        status = notConnected();
    else
        m_backend->rollback(status);
    if (!status.ok())
        setFailure(status);
    return status.ok();
}

Dialect::Rendered Transaction::render(const QString& statement)
{
    clearStatus();
    m_lastStatement = statement;
    // The few texts run last are found by their characters' address (the callers' texts are
    // constants) without hashing and comparing the whole text.
    for (const Recent& recent : m_recent)
        if (recent.text.constData() == statement.constData() && recent.text.size() == statement.size()
            && recent.rendered.ok)
            return recent.rendered;
    // A text found in the map joins the ring of kRecent entries, overwriting the oldest, so the
    // first use renders, the second finds the map and the third can match by address.
    if (const auto it = m_rendered.constFind(statement); it != m_rendered.cend()) {
        m_recent[m_nextRecent] = { statement, *it };
        m_nextRecent = (m_nextRecent + 1) % kRecent;
        return *it;
    }
    Dialect::Rendered r = dialect().render(statement);
    // Refusals are not cached, so each use of a refused text renders and reports again.
    if (!r.ok) {
        setFailure(r.refusal, r.error);
        return r;
    }
    // At kRenderedCacheSize entries the map is emptied wholly rather than trimmed; the ring keeps
    // its own copies.
    if (m_rendered.size() >= kRenderedCacheSize)
        m_rendered.clear();
    m_rendered.insert(statement, r);
    return r;
}

bool Transaction::valuesFor(const Dialect::Rendered& st, const QVariantList& inputs, QVariantList& values)
{
    if (!m_backend) {
        setFailure(notConnected());
        return false;
    }
    // Counted against the caller's inputs only, e.g. "a = ? AND b = :b" needs two; the dialect's
    // own values are prepended after the check.
    if (st.placeholders != inputs.size()) {
        setFailure(Condition::NotAllBound,
            QStringLiteral("The statement has %1 placeholders, %2 values were given")
                .arg(st.placeholders)
                .arg(inputs.size()));
        return false;
    }
    values = bindable(inputs);
    if (!st.values.isEmpty())
        values = st.values + values;
    // AutoCommit is read for every statement, so a change takes effect on the next one.
    m_backend->setAutoCommit(AutoCommit);
    return true;
}

std::unique_ptr<RowCursor> Transaction::start(
    const Dialect::Rendered& st, const QVariantList& inputs, Fetch fetch)
{
    QVariantList values;
    if (!valuesFor(st, inputs, values))
        return nullptr;
    DbError status;
    qint64 changed = 0;
    // Blocks streams the rows; otherwise run executes and reports the changed-row count, which
    // stays 0 when streaming.
    auto cursor = fetch == Fetch::Blocks ? m_backend->stream(st, values, status)
                                         : m_backend->run(st, values, status, changed);
    if (!cursor) {
        setFailure(status);
        return nullptr;
    }
    SQLNRows = long(changed);
    // Failures met later, as in next(), reach the status through setFailure; the handler holds
    // this, so the cursor must not outlive the Transaction.
    cursor->setFailureHandler([this](const DbError& failure) { setFailure(failure); });
    return cursor;
}

bool Transaction::readRow(RowCursor& cursor, const QList<QVariant*>& into, bool singleton)
{
    // The end of the rows is not an error: SQLCode 100 and true. A failed cursor returns false
    // without setting a status here.
    if (!cursor.next()) {
        if (cursor.failed())
            return false;
        SQLCode = 100;
        SQLNRows = 0;
        return true;
    }
    if (into.size() != cursor.columnCount()) {
        setFailure(Condition::SelectList,
            QStringLiteral("The select list has %1 columns for %2 host variables")
                .arg(cursor.columnCount())
                .arg(into.size()));
        return false;
    }
    QVariantList values;
    values.reserve(into.size());
    // Every column is converted before any host is assigned, so a failure leaves all host
    // variables as they were.
    for (int i = 0; i < into.size(); ++i) {
        QVariant v = cursor.value(i);
        if (!v.isNull() && into[i] && !ValueText::convertLike(*into[i], v)) {
            setFailure(Condition::BadConversion,
                QStringLiteral("Column %1 does not convert to its host variable's type").arg(i + 1));
            return false;
        }
        values.append(v);
    }
    if (singleton) {
        // A singleton reads one row ahead: a second row is TooManyRows and no host is assigned.
        if (cursor.next()) {
            setFailure(Condition::TooManyRows, QStringLiteral("Exact fetch returns more than one row"));
            return false;
        }
        if (cursor.failed())
            return false;
    }
    for (int i = 0; i < into.size(); ++i)
        assignHost(into[i], values[i]);
    SQLCode = 0;
    SQLNRows = 1;
    return true;
}

bool Transaction::selectInto(
    const QString& statement, const QVariantList& inputs, const QList<QVariant*>& into)
{
    const auto st = render(statement);
    if (!st.ok)
        return false;
    auto cursor = start(st, inputs);
    return cursor && readRow(*cursor, into, true);
}

bool Transaction::execute(const QString& statement, const QVariantList& inputs)
{
    const auto st = render(statement);
    QVariantList values;
    if (!st.ok || !valuesFor(st, inputs, values))
        return false;
    DbError status;
    qint64 changed = 0;
    if (!m_backend->execute(st, values, status, changed)) {
        setFailure(status);
        return false;
    }
    SQLNRows = long(changed);
    return true;
}

bool Transaction::executeImmediate(const QString& text)
{
    const auto st = render(text);
    if (!st.ok)
        return false;
    // The text renders as usual, but only the session-zone setting runs here; its started cursor
    // is discarded at once.
    if (st.kind != Dialect::Kind::SetSessionZone) {
        setFailure(Condition::BadStatement,
            QStringLiteral("Only ALTER SESSION SET TIME_ZONE = '<zone>' is executed immediately"));
        return false;
    }
    return start(st, {}) != nullptr;
}

std::unique_ptr<RowCursor> Transaction::retrieve(
    const QString& statement, const QVariantList& inputs, Fetch fetch)
{
    const auto st = render(statement);
    return st.ok ? start(st, inputs, fetch) : nullptr;
}

std::unique_ptr<RowCursor> Transaction::startCall(const QString& name, const QVariantList& inputs)
{
    clearStatus();
    m_lastStatement = QStringLiteral("CALL %1").arg(name.left(40));
    // The name must pass the same check as a sequence name before the backend sees it; messages
    // cut it to 40 characters.
    if (!Dialect::isSequenceName(name)) {
        setFailure(
            Condition::NoProcedure, QStringLiteral("Procedure name refused: \"%1\"").arg(name.left(40)));
        return nullptr;
    }
    if (!m_backend) {
        setFailure(notConnected());
        return nullptr;
    }
    m_backend->setAutoCommit(AutoCommit);
    DbError status;
    // Call inputs get the empty-text rule but no placeholder count check.
    auto cursor = m_backend->call(name, bindable(inputs), status);
    if (!cursor)
        setFailure(status);
    return cursor;
}

void Transaction::raise(const QString& what)
{
    // SQLErrText holds the failure setFailure just stored, so the exception carries the database's
    // words.
    throw rt::RuntimeError(rt::ErrorClass::Database, what + QStringLiteral(": ") + SQLErrText);
}

bool Transaction::executeProcedure(const QString& name, const QVariantList& inputs)
{
    if (!startCall(name, inputs))
        raise(QStringLiteral("Error executing procedure %1").arg(name.left(40)));
    return true;
}

bool Transaction::callFunction(const QString& name, const QVariantList& inputs, QVariant* result)
{
    auto cursor = startCall(name, inputs);
    if (!cursor)
        raise(QStringLiteral("Error executing function %1").arg(name.left(40)));
    // No row leaves the result untouched and returns true with SQLCode 100.
    if (!cursor->next()) {
        SQLCode = 100;
        return true;
    }
    QVariant v = cursor->value(0);
    if (result && !v.isNull() && !ValueText::convertLike(*result, v)) {
        setFailure(Condition::BadConversion,
            QStringLiteral("The result does not convert to its host variable's type"));
        raise(QStringLiteral("Error fetching the result of %1").arg(name.left(40)));
    }
    assignHost(result, v);
    SQLNRows = 1;
    return true;
}

long Transaction::callRemote(const QString& name, const QVariantList& inputs, const QList<QVariant*>& outputs)
{
    auto cursor = startCall(name, inputs);
    if (!cursor)
        raise(QStringLiteral("Error calling remote procedure %1").arg(name.left(40)));
    if (!cursor->next()) {
        SQLCode = 100;
        return 100;
    }
    const int columns = cursor->columnCount();
    // One column more than outputs means column 0 is a return value: 3 columns for 2 outputs reads
    // the outputs from columns 1 and 2 and returns column 0.
    const bool hasResult = columns == outputs.size() + 1;
    if (!hasResult && columns != outputs.size()) {
        setFailure(Condition::NoProcedure,
            QStringLiteral("Procedure %1 gives %2 values for %3 outputs")
                .arg(name.left(40))
                .arg(columns)
                .arg(outputs.size()));
        raise(QStringLiteral("Error calling remote procedure %1").arg(name.left(40)));
    }
    const int first = hasResult ? 1 : 0;
    QVariantList values;
    for (int i = 0; i < outputs.size(); ++i) {
        QVariant v = cursor->value(first + i);
        if (!v.isNull() && outputs[i] && !ValueText::convertLike(*outputs[i], v)) {
            setFailure(Condition::BadConversion,
                QStringLiteral("Output %1 does not convert to its variable's type").arg(i + 1));
            raise(QStringLiteral("Error calling remote procedure %1").arg(name.left(40)));
        }
        values.append(v);
    }
    // Assigned only after every output has converted, as in readRow.
    for (int i = 0; i < outputs.size(); ++i)
        assignHost(outputs[i], values[i]);
    SQLNRows = 1;
    return hasResult ? long(cursor->toInt64(0)) : 0;
}

bool Transaction::runScript(const QString& script)
{
    clearStatus();
    // The script itself never becomes the last statement, so logs see only this label.
    m_lastStatement = QStringLiteral("(schema script)");
    DbError status;
    if (!m_backend)
        status = notConnected();
    else
        m_backend->runScript(script, status);
    if (!status.ok())
        setFailure(status);
    return status.ok();
}

} // namespace sql
