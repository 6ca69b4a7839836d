/*
 * Server object for one client's database connection. It registers with the shared TDataModule1
 * and tracks a three-state connection: UNCONNECTED, CONNECTED, STANDALONE. It runs statements
 * through a stored expression, hands out query and procedure objects, and keeps every caught
 * database failure as a DDbErrorAuto in an ordered list that clients read by index. Create or
 * CreateNew must come first, and only once. Errors are logged only while CONNECTED and can drop
 * the connection. Logged SQL is redacted unless the machine setting LogValuesInClear is 1.
 */
#include "brimlock/server/DDatabaseAuto.h"

#include "brimlock/DRegistry.h"
#include "brimlock/server/DApplicationData.h"
#include "brimlock/server/DQueryAuto.h"
#include "brimlock/server/DStoredProcedureAuto.h"
#include "brimlock/server/DTracer.h"
#include "brimlock/server/DataMod1.h"
#include "brimlock/server/ServerModule.h"

#include "platform/sql/StatementText.h"

#include <atomic>

using dispatch::Variant;

namespace {

// -1 unknown, 0 masked, 1 in clear.
std::atomic<int> g_logValuesInClear { -1 };

} // namespace

// Until Create or CreateNew names it after the client title, the logger carries the version text
// as its title.
DDatabaseAuto::DDatabaseAuto()
    : m_logger(nullptr, QStringLiteral("DDatabaseAuto"), QStringLiteral("4.1"), true)
{
}

DDatabaseAuto::~DDatabaseAuto()
{
    // Cut the application data loose first, so a client still holding it finds no database behind
    // it.
    ReleaseApplicationData();
    m_errors.clear();
    // A query whose Destroy never came lives on (it holds itself) and finds its database gone.
    m_queries.clear();
    // Existing may return null, so teardown only unregisters from a data module that is actually
    // there.
    if (TDataModule1* module = TDataModule1::Existing())
        module->RemoveDatabase(this);
}

const dispatch::MethodTable& DDatabaseAuto::methodTable() const
{
    using D = DDatabaseAuto;
    // These numbers are what clients call the methods by; renumbering an entry changes which
    // method an existing client reaches.
    static const dispatch::MethodTable table {
        dispatch::method<&D::Create>("Create", 102),
        dispatch::method<&D::CreateNew>("CreateNew", 103),
        dispatch::method<&D::Connection>("Connection", 104),
        dispatch::method<&D::IsConnected>("IsConnected", 105),
        dispatch::method<&D::State>("State", 106),
        dispatch::method<&D::Connect>("Connect", 107),
        dispatch::method<&D::Disconnect>("Disconnect", 108),
        dispatch::method<&D::DisconnectDatabase>("DisconnectDatabase", 109),
        dispatch::method<&D::SetExpression>("SetExpression", 110),
        dispatch::method<&D::GetExpression>("GetExpression", 111),
        dispatch::method<&D::Execute>("Execute", 112),
        dispatch::method<&D::ExecuteSql>("ExecuteSql", 113),
        dispatch::method<&D::CreateQuery>("CreateQuery", 114),
        dispatch::method<&D::CreateProcedure>("CreateProcedure", 115),
        dispatch::method<&D::ErrorCount>("ErrorCount", 116),
        dispatch::method<&D::GetErrorCategory>("GetErrorCategory", 117),
        dispatch::method<&D::GetErrorCode>("GetErrorCode", 118),
        dispatch::method<&D::GetNativeError>("GetNativeError", 119),
        dispatch::method<&D::GetErrorSubCode>("GetErrorSubCode", 120),
        dispatch::method<&D::GetErrorSql>("GetErrorSql", 121),
        dispatch::method<&D::GetErrorMessage>("GetErrorMessage", 122),
        dispatch::method<&D::IsAlreadyDisconnected>("IsAlreadyDisconnected", 123),
        dispatch::method<&D::IsDisconnected>("IsDisconnected", 124),
        dispatch::method<&D::DestroyErrors>("DestroyErrors", 125),
        dispatch::method<&D::Bit32Flag>("Bit32Flag", 126),
        dispatch::method<&D::IsClient32Bit>("IsClient32Bit", 127),
        dispatch::method<&D::GetApplicationDataObject>("GetApplicationDataObject", 128),
        dispatch::method<&D::Test1>("Test1", 129),
        dispatch::method<&D::SetDebugLogThreshhold>("SetDebugLogThreshhold", 130),
        dispatch::method<&D::SetStatusLogThreshhold>("SetStatusLogThreshhold", 131),
        dispatch::method<&D::SetErrorLogThreshhold>("SetErrorLogThreshhold", 132),
        dispatch::method<&D::BounceConnection>("BounceConnection", 133),
    };
    return table;
}

// ---- creation and connection

qint32 DDatabaseAuto::Create(const QString& clientTitle)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::Create"), QString());
    // A second Create would rename a logger that has written already: it is refused.
    if (m_created)
        return 0;
    // Set before anything can fail, so even a failed AddDatabase blocks every later Create and
    // CreateNew; retrying needs a new object.
    m_created = true;
    m_title = clientTitle;
    if (!m_logger.IsBuilt()) // a logger that has written keeps its name
        m_logger.Initialize(nullptr, QStringLiteral("DDatabaseAuto"), clientTitle, true);
    m_logger.EmitToDebugLog(QStringLiteral("trace"), QStringLiteral("DDatabaseAuto::Create() start"));
    // Nonzero from AddDatabase means the data module accepted this connection.
    const qint32 answer = TDataModule1::Instance()->AddDatabase(this);
    if (answer)
        m_logger.EmitToStatusLog(QStringLiteral("message"), QStringLiteral("Database connection created."));
    else
        m_logger.EmitToErrorLog(
            QStringLiteral("error"), QStringLiteral("Failed to create database connection"));
    m_logger.EmitToDebugLog(QStringLiteral("trace"), QStringLiteral("DDatabaseAuto::Create() end"));
    return answer;
}

qint32 DDatabaseAuto::CreateNew(const QString& clientTitle, const QString& user, const QString& password,
    const QString& server, const QString& databaseName)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::CreateNew"), QString());
    // The same flag guards Create, so whichever of the two runs first is the only one that acts.
    if (m_created)
        return 0;
    m_created = true;
    m_title = clientTitle;
    if (!m_logger.IsBuilt()) // a logger that has written keeps its name
        m_logger.Initialize(nullptr, QStringLiteral("DDatabaseAuto"), clientTitle, true);
    m_logger.EmitToDebugLog(QStringLiteral("trace"), QStringLiteral("DDatabaseAuto::CreateNew() start"));
    // AddNewDatabase works on a local copy, so whatever it does to the name never reaches
    // databaseName.
    QString name = databaseName;
    const qint32 answer = TDataModule1::Instance()->AddNewDatabase(this, user, password, server, name);
    // Only server and user go into the log lines; the password never does.
    if (answer)
        m_logger.EmitToStatusLog(QStringLiteral("message"),
            QStringLiteral("Database connection created to ") + server + QStringLiteral(" for user ") + user);
    else
        m_logger.EmitToErrorLog(QStringLiteral("error"),
            QStringLiteral("Failure to create database connection to ") + server
                + QStringLiteral(" for user ") + user);
    m_logger.EmitToDebugLog(QStringLiteral("trace"), QStringLiteral("DDatabaseAuto::CreateNew() end"));
    return answer;
}

qint32 DDatabaseAuto::Connection(qint32 up)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::Connection"), QString());
    QString line;
    qint32 result = 0;
    // Transitions: UNCONNECTED with up gives CONNECTED (4), CONNECTED with down gives STANDALONE
    // (5), STANDALONE with up gives CONNECTED (6). Any other pair, such as CONNECTED with up or
    // UNCONNECTED with down, changes nothing, logs nothing and returns 0. No transition leads back
    // to UNCONNECTED.
    if (m_state == UNCONNECTED && up) {
        m_state = CONNECTED;
        line = QStringLiteral("State transition to CONNECTED state from UNCONNECTED");
        result = 4;
    } else if (m_state == CONNECTED && !up) {
        m_state = STANDALONE;
        line = QStringLiteral("State transition to STANDALONE from CONNECTED");
        result = 5;
    } else if (m_state == STANDALONE && up) {
        m_state = CONNECTED;
        line = QStringLiteral("State transition to CONNECTED from STANDALONE");
        result = 6;
    }
    if (result)
        m_logger.EmitToStatusLog(QStringLiteral("message"), line);
    return result;
}

qint32 DDatabaseAuto::IsConnected()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::IsConnected"), QString());
    return m_state == CONNECTED ? 1 : 0;
}

qint32 DDatabaseAuto::State()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::State"), QString());
    return m_state;
}

qint32 DDatabaseAuto::Connect()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::Connect"), QString());
    try {
        if (!m_database)
            throw dispatch::Exception(QStringLiteral("no connection component"));
        // Opens the component only when it is closed, and asks it to keep the connection open
        // between statements.
        if (!m_database->Connected()) {
            m_database->SetConnected(true);
            m_database->SetKeepConnection(true);
        }
    } catch (const dbengine::EDBEngineError& e) {
        AddEngineErrors(e, QString(), &m_logger);
    } catch (const dbengine::EDatabaseError& e) {
        AddDatabaseError(e, QString(), &m_logger);
    } catch (const std::exception&) {
        AddExceptionError(
            dispatch::Exception(QStringLiteral("Unknown exception during connection")), QString(), &m_logger);
    }
    // The flag is raised only here and cleared only by Disconnect. It therefore reflects whether
    // any connect has succeeded since the last Disconnect, not just this attempt.
    if (m_database && m_database->Connected())
        m_connectedFlag = true;
    Connection(m_connectedFlag ? 1 : 0);
    // Always 1; the outcome is read from State or the error list.
    return 1;
}

qint32 DDatabaseAuto::Disconnect()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::Disconnect"), QString());
    // Disconnect only moves the state from CONNECTED to STANDALONE; it never closes the connection
    // component.
    m_connectedFlag = false;
    Connection(0);
    m_logger.EmitToDebugLog(QStringLiteral("message"),
        QStringLiteral("DDatabaseAuto::Disconnect() RefCount = ") + QString::number(refCount()));
    return 1;
}

void DDatabaseAuto::DisconnectDatabase()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::DisconnectDatabase"), QString());
    m_logger.EmitToDebugLog(
        QStringLiteral("trace"), QStringLiteral("DDatabaseAuto::DisconnectDatabase() start"));
    // From UNCONNECTED or STANDALONE this does nothing.
    if (m_state == CONNECTED)
        Disconnect();
    m_logger.EmitToDebugLog(
        QStringLiteral("trace"), QStringLiteral("DDatabaseAuto::DisconnectDatabase() end"));
}

qint32 DDatabaseAuto::BounceConnection()
{
    try {
        if (!m_database)
            throw dispatch::Exception(QStringLiteral("no connection component"));
        // Closes and reopens the component's connection, turning keep-connection off around it and
        // back on afterwards. The state machine is not touched.
        m_database->SetKeepConnection(false);
        m_database->SetConnected(false);
        m_database->SetConnected(true);
        m_database->SetKeepConnection(true);
        // 1 only when all four steps succeed; engine and database errors are recorded and give 0.
        return 1;
    } catch (const dbengine::EDBEngineError& e) {
        AddEngineErrors(e, QString(), &m_logger);
    } catch (const dbengine::EDatabaseError& e) {
        AddDatabaseError(e, QString(), &m_logger);
    }
    return 0;
}

// ---- statements

void DDatabaseAuto::UppercaseOutsideQuotes(QString& text)
{
    // Uppercases ASCII a to z outside string literals. Example: select 'it''s x' from t becomes
    // SELECT 'it''s x' FROM T, because the doubled quote inside the literal is skipped and the
    // literal stays open.
    bool inLiteral = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'') {
            // A doubled quote only counts as an escape inside a literal; outside one, two quotes
            // open and close an empty literal.
            if (inLiteral && i + 1 < text.size() && text[i + 1] == u'\'') {
                ++i; // a doubled quote stands for one quote inside the literal
                continue;
            }
            inLiteral = !inLiteral;
        } else if (!inLiteral && c >= u'a' && c <= u'z') {
            text[i] = QChar(c.unicode() - 'a' + 'A');
        }
    }
}

qint32 DDatabaseAuto::SetExpression(const QString& sql)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::SetExpression"), QString());
    m_expression = sql;
    UppercaseOutsideQuotes(m_expression);
    // An empty sql still replaces the old expression and returns 0.
    return m_expression.isEmpty() ? 0 : 1;
}

QString DDatabaseAuto::GetExpression()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::GetExpression"), QString());
    return m_expression;
}

qint32 DDatabaseAuto::Execute(const QString& sql)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::Execute"), QString());
    // An empty sql returns 0 before SetExpression runs, so the previous expression stays.
    if (sql.isEmpty() || !SetExpression(sql))
        return 0;
    // CONNECTED runs the statement and returns 1; UNCONNECTED returns 1 without running it;
    // STANDALONE returns 0.
    if (m_state == CONNECTED)
        ExecuteSql();
    return m_state != STANDALONE ? 1 : 0;
}

void DDatabaseAuto::ExecuteSql()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::ExecuteSql"), QString());
    try {
        dbengine::Query query;
        // A fresh query for each statement, aimed at the component's database name, or at an empty
        // name when there is no component.
        query.SetDatabaseName(m_database ? m_database->DatabaseName() : QString());
        // ExecuteQuery records engine and database errors itself, so these handlers only see
        // errors raised while setting up the query.
        ExecuteQuery(query);
    } catch (const dbengine::EDBEngineError& e) {
        m_logger.EmitToDebugLog(
            QStringLiteral("message"), QStringLiteral("ExecuteSql() caught an EDBEngineError"));
        m_logger.EmitToDebugLog(QStringLiteral("message"), LoggedStatement(m_expression));
        AddEngineErrors(e, m_expression, &m_logger);
    } catch (const dbengine::EDatabaseError& e) {
        m_logger.EmitToDebugLog(
            QStringLiteral("message"), QStringLiteral("ExecuteSql() caught an EDatabaseError"));
        m_logger.EmitToDebugLog(QStringLiteral("message"), LoggedStatement(m_expression));
        AddDatabaseError(e, m_expression, &m_logger);
    }
}

void DDatabaseAuto::ExecuteQuery(dbengine::Query& query)
{
    // The statement is logged before it runs, masked unless values are logged in clear.
    m_logger.EmitToDebugLog(QStringLiteral("sql"), LoggedStatement(m_expression));
    try {
        // Close and ClearSQL reset the query so it holds exactly the one statement. ExecSQL reads
        // no result set.
        query.Close();
        query.ClearSQL();
        query.AddSQL(m_expression);
        query.ExecSQL();
    } catch (const dbengine::EDBEngineError& e) {
        AddEngineErrors(e, m_expression, &m_logger);
    } catch (const dbengine::EDatabaseError& e) {
        AddDatabaseError(e, m_expression, &m_logger);
    }
}

dispatch::Variant DDatabaseAuto::CreateQuery(const QString& sql)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::CreateQuery"), QString());
    try {
        auto query = dispatch::makeRef<DQueryAuto>();
        // Initialize may throw; only a query that initialized is added to m_queries.
        query->Initialize(sql, this);
        // The list holds plain pointers; the query's lifetime follows its reference count, and
        // RemoveQuery takes it out.
        m_queries.append(query.get());
        return Variant(query);
    } catch (const dbengine::EDBEngineError& e) {
        AddEngineErrors(e, QString(), &m_logger);
    } catch (const dbengine::EDatabaseError& e) {
        AddDatabaseError(e, QString(), &m_logger);
    }
    // An empty Variant tells the client to look in the error list.
    return Variant();
}

dispatch::Variant DDatabaseAuto::CreateProcedure(const QString& name, qint32 overload)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::CreateProcedure"), QString());
    try {
        auto procedure = dispatch::makeRef<DStoredProcedureAuto>();
        // Unlike queries, procedures are not tracked in any list here.
        procedure->Initialize(name, this, overload);
        return Variant(procedure);
    } catch (const dbengine::EDBEngineError& e) {
        AddEngineErrors(e, QString(), &m_logger);
    } catch (const dbengine::EDatabaseError& e) {
        AddDatabaseError(e, QString(), &m_logger);
    }
    return Variant();
}

void DDatabaseAuto::RemoveQuery(DQueryAuto* query)
{
    // Removes every occurrence of the pointer.
    m_queries.removeAll(query);
}

// ---- application data, flags, thresholds

DApplicationData* DDatabaseAuto::GetApplicationData()
{
    // Made on first request; later requests get the same object until ReleaseApplicationData.
    if (!m_applicationData)
        m_applicationData = dispatch::makeRef<DApplicationData>(this, &m_logger);
    return m_applicationData.get();
}

void DDatabaseAuto::ReleaseApplicationData()
{
    if (!m_applicationData)
        return;
    // Clearing the back-reference first makes a surviving application data object return 0 from
    // LoadData.
    m_applicationData->SetDatabase(nullptr);
    m_applicationData.reset();
}

dispatch::Variant DDatabaseAuto::GetApplicationDataObject()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::GetApplicationDataObject"), QString());
    return Variant(dispatch::Ref<DApplicationData>(GetApplicationData()));
}

void DDatabaseAuto::Bit32Flag(qint32 value)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::Bit32Flag"), QString());
    // Any nonzero value marks a 32-bit client.
    m_bit32Client = value != 0;
}

qint32 DDatabaseAuto::IsClient32Bit()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::IsClient32Bit"), QString());
    return m_bit32Client ? 1 : 0;
}

void DDatabaseAuto::Test1(qint32)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::Test1"), QString());
}

void DDatabaseAuto::SetDebugLogThreshhold(qint32 level)
{
    m_logger.SetDebugLogThreshhold(level);
}

void DDatabaseAuto::SetStatusLogThreshhold(qint32 level)
{
    m_logger.SetStatusLogThreshhold(level);
}

void DDatabaseAuto::SetErrorLogThreshhold(qint32 level)
{
    m_logger.SetErrorLogThreshhold(level);
}

// ---- the error list

const DDbErrorAuto* DDatabaseAuto::errorAt(qint32 index) const
{
    // Any index below 0 or at or past the count, for example 2 with two errors, gives null.
    return index >= 0 && index < qint32(m_errors.size()) ? m_errors[size_t(index)].get() : nullptr;
}

qint32 DDatabaseAuto::ErrorCount()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::ErrorCount"), QString());
    return qint32(m_errors.size());
}

template <typename R>
R DDatabaseAuto::errorField(const char* method, qint32 index, R (DDbErrorAuto::*read)() const, R outside)
{
    // Traces under the caller's name, then returns outside for a bad index: 0 for numbers, the
    // text "0" for strings, and false (so 0) for the flags.
    DTracer tracer(QStringLiteral("DDatabaseAuto::") + QLatin1String(method), QString());
    const DDbErrorAuto* e = errorAt(index);
    return e ? (e->*read)() : outside;
}

qint32 DDatabaseAuto::GetErrorCategory(qint32 index)
{
    return errorField("GetErrorCategory", index, &DDbErrorAuto::GetCategory, 0);
}

qint32 DDatabaseAuto::GetErrorCode(qint32 index)
{
    return errorField("GetErrorCode", index, &DDbErrorAuto::GetErrorCode, 0);
}

qint32 DDatabaseAuto::GetNativeError(qint32 index)
{
    return errorField("GetNativeError", index, &DDbErrorAuto::GetNativeError, 0);
}

qint32 DDatabaseAuto::GetErrorSubCode(qint32 index)
{
    return errorField("GetErrorSubCode", index, &DDbErrorAuto::GetSubCode, 0);
}

QString DDatabaseAuto::GetErrorSql(qint32 index)
{
    return errorField("GetErrorSql", index, &DDbErrorAuto::GetSql, QStringLiteral("0"));
}

QString DDatabaseAuto::GetErrorMessage(qint32 index)
{
    return errorField("GetErrorMessage", index, &DDbErrorAuto::GetMessage, QStringLiteral("0"));
}

qint32 DDatabaseAuto::IsAlreadyDisconnected(qint32 index)
{
    return errorField("IsAlreadyDisconnected", index, &DDbErrorAuto::IsAlreadyDisconnected, false) ? 1 : 0;
}

qint32 DDatabaseAuto::IsDisconnected(qint32 index)
{
    return errorField("IsDisconnected", index, &DDbErrorAuto::IsDisconnected, false) ? 1 : 0;
}

void DDatabaseAuto::DestroyErrors()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::DestroyErrors"), QString());
    // Entries are erased from the front one by one, so each DDbErrorAuto is destroyed in list
    // order.
    while (!m_errors.empty())
        m_errors.erase(m_errors.begin());
}

void DDatabaseAuto::AddEngineErrors(
    const dbengine::EDBEngineError& error, const QString& sql, DLogger* reporter)
{
    // Every item of one engine error shares the same statement text.
    for (int i = 0; i < error.ErrorCount(); ++i)
        AddEngineError(error.Errors(i), sql, reporter);
}

void DDatabaseAuto::AddEngineError(const dbengine::DBError& entry, const QString& sql, DLogger* reporter)
{
    // A null reporter falls back to this object's own logger.
    DLogger& out = reporter ? *reporter : m_logger;
    auto e = std::make_unique<DDbErrorAuto>();
    e->Set(this, entry, sql);
    // Only while CONNECTED is the error logged and checked for loss of connection; otherwise it is
    // only marked as already disconnected.
    if (m_state == CONNECTED) {
        QString text = e->GetMessage() + QStringLiteral(" : ErrorCode=") + QString::number(e->GetErrorCode())
            + QStringLiteral(", NativeError=") + QString::number(e->GetNativeError());
        if (!e->GetSql().isEmpty())
            text += QStringLiteral(", SQL=") + LoggedStatement(e->GetSql());
        // A connection error moves CONNECTED to STANDALONE and closes the component. Later items
        // of the same engine error then see STANDALONE and are marked already disconnected without
        // being logged.
        if (IsConnectionError(*e)) {
            text += QStringLiteral(", connection error");
            Connection(0);
            if (m_database)
                m_database->SetConnected(false);
            e->SetDisconnected(true);
        }
        out.EmitToStatusLog(QStringLiteral("EDbEngineError"), text);
    } else {
        e->SetAlreadyDisconnected(true);
    }
    AddError(std::move(e));
}

// Same path as AddEngineError, without error codes and without the connection-error check.
void DDatabaseAuto::addNonEngineError(const std::exception& error, const QString& sql, DLogger* reporter)
{
    DLogger& out = reporter ? *reporter : m_logger;
    auto e = std::make_unique<DDbErrorAuto>();
    e->Set(this, error, sql);
    if (m_state == CONNECTED) {
        QString text = e->GetMessage();
        if (!sql.isEmpty())
            text += QStringLiteral(", SQL=") + LoggedStatement(sql);
        // Both database errors and generic exceptions are logged under the category
        // EDatabaseError.
        out.EmitToStatusLog(QStringLiteral("EDatabaseError"), text);
    } else {
        e->SetAlreadyDisconnected(true);
    }
    AddError(std::move(e));
}

void DDatabaseAuto::AddDatabaseError(
    const dbengine::EDatabaseError& error, const QString& sql, DLogger* reporter)
{
    addNonEngineError(error, sql, reporter);
}

void DDatabaseAuto::AddExceptionError(const std::exception& error, const QString& sql, DLogger* reporter)
{
    addNonEngineError(error, sql, reporter);
}

void DDatabaseAuto::AddError(std::unique_ptr<DDbErrorAuto> entry)
{
    m_errors.push_back(std::move(entry));
}

void DDatabaseAuto::RemoveError(DDbErrorAuto* entry)
{
    // Removes only the first entry with that address.
    for (auto it = m_errors.begin(); it != m_errors.end(); ++it) {
        if (it->get() == entry) {
            m_errors.erase(it);
            return;
        }
    }
}

// Looks up the native error under Native first and checks the code under BDE only when the native
// value is not listed. If the Native key cannot be opened, the answer is false without any BDE
// lookup.
bool DDatabaseAuto::IsConnectionError(const DDbErrorAuto& entry)
{
    try {
        DRegistry registry(kServerApplicationKey, kServerVersionKey, true);
        const QString root = registry.GetApplicationRootKey(true);
        if (!registry.OpenKey(root + QStringLiteral("\\Database Errors\\Native"), true))
            return false;
        if (registry.ValueExists(QString::number(entry.GetNativeError())))
            return true;
        if (!registry.OpenKey(root + QStringLiteral("\\Database Errors\\BDE"), true))
            return false;
        return registry.ValueExists(QString::number(entry.GetErrorCode()));
    } catch (const std::exception&) {
        return false; // a registry failure makes the error an ordinary one
    }
}

bool DDatabaseAuto::LogValuesInClear()
{
    // Read from the registry once per process and cached. Only an exact 1 means in clear; a
    // missing value or a failed read means masked. Two first calls at the same moment may both
    // read, but they store the same answer.
    int known = g_logValuesInClear.load();
    if (known < 0) {
        qint32 value = 0;
        DRegistry registry(kServerApplicationKey, kServerVersionKey, false);
        try {
            if (registry.ValueExists(QStringLiteral("LogValuesInClear")))
                value = registry.ReadInteger(QStringLiteral("LogValuesInClear"));
        } catch (const std::exception&) {
            value = 0;
        }
        known = value == 1 ? 1 : 0;
        g_logValuesInClear = known;
    }
    return known == 1;
}

void DDatabaseAuto::ResetLogSettingForTesting()
{
    // -1 makes the next LogValuesInClear read the registry again.
    g_logValuesInClear = -1;
}

QString DDatabaseAuto::LoggedStatement(const QString& sql)
{
    return LogValuesInClear() ? sql : sql::StatementText::redacted(sql);
}
