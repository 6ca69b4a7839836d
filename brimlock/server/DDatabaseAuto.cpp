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

DDatabaseAuto::DDatabaseAuto()
    : logger(nullptr, QStringLiteral("DDatabaseAuto"), QStringLiteral("4.1"), true)
{
}

DDatabaseAuto::~DDatabaseAuto()
{
    ReleaseApplicationData();
    errors.clear();
    // The queries' creation references are not released here: a query whose Destroy never came lives
    // on, and finds its database gone (its back-reference is weak).
    queries.clear();
    if (TDataModule1* module = TDataModule1::Existing())
        module->RemoveDatabase(this);
}

const dispatch::MethodTable& DDatabaseAuto::methodTable() const
{
    using D = DDatabaseAuto;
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
    if (created)
        return 0;
    created = true;
    title = clientTitle;
    if (!logger.IsBuilt()) // a logger that has written keeps its name
        logger.Initialize(nullptr, QStringLiteral("DDatabaseAuto"), clientTitle, true);
    logger.EmitToDebugLog(QStringLiteral("trace"), QStringLiteral("DDatabaseAuto::Create() start"));
    const qint32 answer = TDataModule1::Instance()->AddDatabase(this);
    if (answer)
        logger.EmitToStatusLog(QStringLiteral("message"), QStringLiteral("Database connection created."));
    else
        logger.EmitToErrorLog(
            QStringLiteral("error"), QStringLiteral("Failed to create database connection"));
    logger.EmitToDebugLog(QStringLiteral("trace"), QStringLiteral("DDatabaseAuto::Create() end"));
    return answer;
}

qint32 DDatabaseAuto::CreateNew(const QString& clientTitle, const QString& user, const QString& password,
    const QString& server, const QString& databaseName)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::CreateNew"), QString());
    if (created)
        return 0;
    created = true;
    title = clientTitle;
    if (!logger.IsBuilt()) // a logger that has written keeps its name
        logger.Initialize(nullptr, QStringLiteral("DDatabaseAuto"), clientTitle, true);
    logger.EmitToDebugLog(QStringLiteral("trace"), QStringLiteral("DDatabaseAuto::CreateNew() start"));
    QString name = databaseName;
    const qint32 answer = TDataModule1::Instance()->AddNewDatabase(this, user, password, server, name);
    if (answer)
        logger.EmitToStatusLog(QStringLiteral("message"),
            QStringLiteral("Database connection created to ") + server + QStringLiteral(" for user ") + user);
    else
        logger.EmitToErrorLog(QStringLiteral("error"),
            QStringLiteral("Failure to create database connection to ") + server
                + QStringLiteral(" for user ") + user);
    logger.EmitToDebugLog(QStringLiteral("trace"), QStringLiteral("DDatabaseAuto::CreateNew() end"));
    return answer;
}

qint32 DDatabaseAuto::Connection(qint32 up)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::Connection"), QString());
    QString line;
    qint32 result = 0;
    if (state == UNCONNECTED && up) {
        state = CONNECTED;
        line = QStringLiteral("State transition to CONNECTED state from UNCONNECTED");
        result = 4;
    } else if (state == CONNECTED && !up) {
        state = STANDALONE;
        line = QStringLiteral("State transition to STANDALONE from CONNECTED");
        result = 5;
    } else if (state == STANDALONE && up) {
        state = CONNECTED;
        line = QStringLiteral("State transition to CONNECTED from STANDALONE");
        result = 6;
    }
    if (result)
        logger.EmitToStatusLog(QStringLiteral("message"), line);
    return result;
}

qint32 DDatabaseAuto::IsConnected()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::IsConnected"), QString());
    return state == CONNECTED ? 1 : 0;
}

qint32 DDatabaseAuto::State()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::State"), QString());
    return state;
}

qint32 DDatabaseAuto::Connect()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::Connect"), QString());
    try {
        if (!database)
            throw dispatch::Exception(QStringLiteral("no connection component"));
        if (!database->Connected()) {
            database->SetConnected(true);
            database->SetKeepConnection(true);
        }
    } catch (const dbengine::EDBEngineError& e) {
        AddEngineErrors(e, QString(), &logger);
    } catch (const dbengine::EDatabaseError& e) {
        AddDatabaseError(e, QString(), &logger);
    } catch (const std::exception&) {
        AddExceptionError(
            dispatch::Exception(QStringLiteral("Unknown exception during connection")), QString(), &logger);
    }
    if (database && database->Connected())
        connectedFlag = true;
    Connection(connectedFlag ? 1 : 0);
    return 1;
}

qint32 DDatabaseAuto::Disconnect()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::Disconnect"), QString());
    connectedFlag = false;
    Connection(0);
    logger.EmitToDebugLog(QStringLiteral("message"),
        QStringLiteral("DDatabaseAuto::Disconnect() RefCount = ") + QString::number(refCount()));
    return 1;
}

void DDatabaseAuto::DisconnectDatabase()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::DisconnectDatabase"), QString());
    logger.EmitToDebugLog(
        QStringLiteral("trace"), QStringLiteral("DDatabaseAuto::DisconnectDatabase() start"));
    if (state == CONNECTED)
        Disconnect();
    logger.EmitToDebugLog(QStringLiteral("trace"), QStringLiteral("DDatabaseAuto::DisconnectDatabase() end"));
}

qint32 DDatabaseAuto::BounceConnection()
{
    try {
        if (!database)
            throw dispatch::Exception(QStringLiteral("no connection component"));
        database->SetKeepConnection(false);
        database->SetConnected(false);
        database->SetConnected(true);
        database->SetKeepConnection(true);
        return 1;
    } catch (const dbengine::EDBEngineError& e) {
        AddEngineErrors(e, QString(), &logger);
    } catch (const dbengine::EDatabaseError& e) {
        AddDatabaseError(e, QString(), &logger);
    }
    return 0;
}

// ---- statements

void DDatabaseAuto::UppercaseOutsideQuotes(QString& text)
{
    bool inLiteral = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'') {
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
    expression = sql;
    UppercaseOutsideQuotes(expression);
    return expression.isEmpty() ? 0 : 1;
}

QString DDatabaseAuto::GetExpression()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::GetExpression"), QString());
    return expression;
}

qint32 DDatabaseAuto::Execute(const QString& sql)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::Execute"), QString());
    if (sql.isEmpty() || !SetExpression(sql))
        return 0;
    if (state == CONNECTED)
        ExecuteSql();
    return state != STANDALONE ? 1 : 0;
}

void DDatabaseAuto::ExecuteSql()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::ExecuteSql"), QString());
    try {
        dbengine::Query query;
        query.SetDatabaseName(database ? database->DatabaseName() : QString());
        ExecuteQuery(query);
    } catch (const dbengine::EDBEngineError& e) {
        logger.EmitToDebugLog(
            QStringLiteral("message"), QStringLiteral("ExecuteSql() caught an EDBEngineError"));
        logger.EmitToDebugLog(QStringLiteral("message"), LoggedStatement(expression));
        AddEngineErrors(e, expression, &logger);
    } catch (const dbengine::EDatabaseError& e) {
        logger.EmitToDebugLog(
            QStringLiteral("message"), QStringLiteral("ExecuteSql() caught an EDatabaseError"));
        logger.EmitToDebugLog(QStringLiteral("message"), LoggedStatement(expression));
        AddDatabaseError(e, expression, &logger);
    }
}

void DDatabaseAuto::ExecuteQuery(dbengine::Query& query)
{
    logger.EmitToDebugLog(QStringLiteral("sql"), LoggedStatement(expression));
    try {
        query.Close();
        query.ClearSQL();
        query.AddSQL(expression);
        query.ExecSQL();
    } catch (const dbengine::EDBEngineError& e) {
        AddEngineErrors(e, expression, &logger);
    } catch (const dbengine::EDatabaseError& e) {
        AddDatabaseError(e, expression, &logger);
    }
}

dispatch::Variant DDatabaseAuto::CreateQuery(const QString& sql)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::CreateQuery"), QString());
    try {
        auto* query = new DQueryAuto; // the creation reference is the list's
        query->Initialize(sql, this);
        queries.append(query);
        return Variant(dispatch::Ref<DQueryAuto>(query));
    } catch (const dbengine::EDBEngineError& e) {
        AddEngineErrors(e, QString(), &logger);
    } catch (const dbengine::EDatabaseError& e) {
        AddDatabaseError(e, QString(), &logger);
    }
    return Variant();
}

dispatch::Variant DDatabaseAuto::CreateProcedure(const QString& name, qint32 overload)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::CreateProcedure"), QString());
    try {
        auto* procedure = new DStoredProcedureAuto; // keeps its creation reference until its Destroy
        procedure->Initialize(name, this, overload);
        return Variant(dispatch::Ref<DStoredProcedureAuto>(procedure));
    } catch (const dbengine::EDBEngineError& e) {
        AddEngineErrors(e, QString(), &logger);
    } catch (const dbengine::EDatabaseError& e) {
        AddDatabaseError(e, QString(), &logger);
    }
    return Variant();
}

void DDatabaseAuto::RemoveQuery(DQueryAuto* query)
{
    const qsizetype i = queries.indexOf(query);
    if (i < 0)
        return;
    queries.removeAt(i);
    query->release();
}

// ---- application data, flags, thresholds

DApplicationData* DDatabaseAuto::GetApplicationData()
{
    if (!applicationData)
        applicationData = new DApplicationData(this, &logger);
    return applicationData;
}

void DDatabaseAuto::ReleaseApplicationData()
{
    if (!applicationData)
        return;
    applicationData->SetDatabase(nullptr);
    std::exchange(applicationData, nullptr)->release();
}

dispatch::Variant DDatabaseAuto::GetApplicationDataObject()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::GetApplicationDataObject"), QString());
    return Variant(dispatch::Ref<DApplicationData>(GetApplicationData()));
}

void DDatabaseAuto::Bit32Flag(qint32 value)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::Bit32Flag"), QString());
    bit32Client = value != 0;
}

qint32 DDatabaseAuto::IsClient32Bit()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::IsClient32Bit"), QString());
    return bit32Client ? 1 : 0;
}

void DDatabaseAuto::Test1(qint32)
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::Test1"), QString());
}

void DDatabaseAuto::SetDebugLogThreshhold(qint32 level)
{
    logger.SetDebugLogThreshhold(level);
}

void DDatabaseAuto::SetStatusLogThreshhold(qint32 level)
{
    logger.SetStatusLogThreshhold(level);
}

void DDatabaseAuto::SetErrorLogThreshhold(qint32 level)
{
    logger.SetErrorLogThreshhold(level);
}

// ---- the error list

const DDbErrorAuto* DDatabaseAuto::errorAt(qint32 index) const
{
    return index >= 0 && index < qint32(errors.size()) ? errors[size_t(index)].get() : nullptr;
}

qint32 DDatabaseAuto::ErrorCount()
{
    DTracer tracer(QStringLiteral("DDatabaseAuto::ErrorCount"), QString());
    return qint32(errors.size());
}

template <typename R>
R DDatabaseAuto::errorField(const char* method, qint32 index, R (DDbErrorAuto::*read)() const, R outside)
{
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
    while (!errors.empty())
        errors.erase(errors.begin());
}

void DDatabaseAuto::AddEngineErrors(
    const dbengine::EDBEngineError& error, const QString& sql, DLogger* reporter)
{
    for (int i = 0; i < error.ErrorCount(); ++i)
        AddEngineError(error.Errors(i), sql, reporter);
}

void DDatabaseAuto::AddEngineError(const dbengine::DBError& entry, const QString& sql, DLogger* reporter)
{
    DLogger& out = reporter ? *reporter : logger;
    auto e = std::make_unique<DDbErrorAuto>();
    e->Set(this, entry, sql);
    if (state == CONNECTED) {
        QString text = e->GetMessage() + QStringLiteral(" : ErrorCode=") + QString::number(e->GetErrorCode())
            + QStringLiteral(", NativeError=") + QString::number(e->GetNativeError());
        if (!e->GetSql().isEmpty())
            text += QStringLiteral(", SQL=") + LoggedStatement(e->GetSql());
        if (IsConnectionError(*e)) {
            text += QStringLiteral(", connection error");
            Connection(0);
            if (database)
                database->SetConnected(false);
            e->SetDisconnected(true);
        }
        out.EmitToStatusLog(QStringLiteral("EDbEngineError"), text);
    } else {
        e->SetAlreadyDisconnected(true);
    }
    AddError(e.release());
}

void DDatabaseAuto::addNonEngineError(const std::exception& error, const QString& sql, DLogger* reporter)
{
    DLogger& out = reporter ? *reporter : logger;
    auto e = std::make_unique<DDbErrorAuto>();
    e->Set(this, error, sql);
    if (state == CONNECTED) {
        QString text = e->GetMessage();
        if (!sql.isEmpty())
            text += QStringLiteral(", SQL=") + LoggedStatement(sql);
        out.EmitToStatusLog(QStringLiteral("EDatabaseError"), text);
    } else {
        e->SetAlreadyDisconnected(true);
    }
    AddError(e.release());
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

void DDatabaseAuto::AddError(DDbErrorAuto* entry)
{
    errors.emplace_back(entry);
}

void DDatabaseAuto::RemoveError(DDbErrorAuto* entry)
{
    for (auto it = errors.begin(); it != errors.end(); ++it) {
        if (it->get() == entry) {
            errors.erase(it);
            return;
        }
    }
}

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
    g_logValuesInClear = -1;
}

QString DDatabaseAuto::LoggedStatement(const QString& sql)
{
    return LogValuesInClear() ? sql : sql::StatementText::redacted(sql);
}
