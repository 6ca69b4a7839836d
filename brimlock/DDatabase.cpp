/*
 * Each operation except IsConnected, State and Disconnect first makes sure the server object
 * exists (makeServer), then takes the ClientDbMutex lock and calls the server method by name.
 * IsConnected, State and Disconnect answer false, 0 or nothing while no object was made, so
 * reading them never creates one. CreateQuery, CreateProcedure and the error getters return the
 * server's answer without checking its error list. ThrowErrors and the DDatabaseError constructor
 * rely on this, because they call those getters and would otherwise recurse.
 */
#include "brimlock/DDatabase.h"

#include "brimlock/ComponentPalette.h"
#include "brimlock/DDatabaseError.h"

#include "platform/dispatch/ClassRegistry.h"
#include "platform/dispatch/Invoke.h"

using dispatch::call;
using dispatch::callProc;

DDatabase::DDatabase(QObject* owner)
    : QObject(owner)
    , m_mutex(OpenClientMutex(QStringLiteral("ClientDbMutex")))
{
}

DDatabase::~DDatabase()
{
    DestroyMutex(m_mutex);
    m_server = dispatch::Variant(); // released without a call
}

bool DDatabase::Create()
{
    DLock lock(m_mutex);
    // Create is public and may run again; clearing first releases any earlier server object before
    // the new one is made.
    m_server = dispatch::Variant();
    m_server = dispatch::CreateOleObject(QStringLiteral("Quorvanta.DDatabase"));
    m_created = true;
    const QString title = dispatch::Module::current().title();
    dispatch::Variant answer;
    // With DatabaseName empty only the title is sent; with DatabaseName "Sales" all five values go
    // to "CreateNew".
    if (m_databaseName.isEmpty())
        answer = call(m_server, QStringLiteral("Create"), { title });
    else
        answer = call(m_server, QStringLiteral("CreateNew"),
            { title, m_userName, m_password, m_dataSource, m_databaseName });
    // Any nonzero answer counts as success; the error list is not checked here.
    return answer.toInt() != 0;
}

void DDatabase::makeServer()
{
    // m_created is set before the server answers, so a false answer from Create does not make
    // later calls retry it.
    if (!m_created)
        Create();
}

bool DDatabase::IsConnected()
{
    if (!m_created)
        return false;
    DLock lock(m_mutex);
    return call(m_server, QStringLiteral("IsConnected")).toInt() != 0;
}

quint8 DDatabase::State()
{
    if (!m_created)
        return 0;
    DLock lock(m_mutex);
    // The answer is cut to 8 bits: an answer of 258 becomes 2.
    const quint8 state = quint8(call(m_server, QStringLiteral("State")).toInt());
    // ThrowErrors takes the same mutex again through GetErrorCount; this works because the mutex
    // is recursive for the holding thread.
    ThrowErrors();
    return state;
}

void DDatabase::SetConnected(bool on)
{
    if (on)
        Connect();
    else
        Disconnect();
}

void DDatabase::Connect()
{
    makeServer();
    DLock lock(m_mutex);
    call(m_server, QStringLiteral("Connect"));
    ThrowErrors();
}

void DDatabase::Disconnect()
{
    if (!m_created)
        return;
    DLock lock(m_mutex);
    callProc(m_server, QStringLiteral("DisconnectDatabase"));
    ThrowErrors();
}

void DDatabase::Execute(const QString& sql)
{
    makeServer();
    DLock lock(m_mutex);
    call(m_server, QStringLiteral("Execute"), { sql });
    ThrowErrors();
}

dispatch::Variant DDatabase::CreateQuery(const QString& sql)
{
    makeServer();
    DLock lock(m_mutex);
    // No error check here; DQuery checks through its own throwErrors after storing the result.
    return call(m_server, QStringLiteral("CreateQuery"), { sql });
}

dispatch::Variant DDatabase::CreateProcedure(const QString& name, qint32 overload)
{
    makeServer();
    DLock lock(m_mutex);
    return call(m_server, QStringLiteral("CreateProcedure"), { name, overload });
}

qint32 DDatabase::GetErrorCount()
{
    makeServer();
    DLock lock(m_mutex);
    return call(m_server, QStringLiteral("ErrorCount")).toInt();
}

// Shared by the integer and boolean error getters: create if needed, lock, call with the index,
// convert to int.
qint32 DDatabase::intCall(const QString& method, qint32 index)
{
    makeServer();
    DLock lock(m_mutex);
    return call(m_server, method, { index }).toInt();
}

qint32 DDatabase::GetErrorCategory(qint32 index)
{
    return intCall(QStringLiteral("GetErrorCategory"), index);
}

qint32 DDatabase::GetErrorCode(qint32 index)
{
    return intCall(QStringLiteral("GetErrorCode"), index);
}

qint32 DDatabase::GetNativeError(qint32 index)
{
    return intCall(QStringLiteral("GetNativeError"), index);
}

qint32 DDatabase::GetErrorSubCode(qint32 index)
{
    return intCall(QStringLiteral("GetErrorSubCode"), index);
}

QString DDatabase::GetErrorSql(qint32 index)
{
    makeServer();
    DLock lock(m_mutex);
    return call(m_server, QStringLiteral("GetErrorSql"), { index }).toText();
}

QString DDatabase::GetErrorMessage(qint32 index)
{
    makeServer();
    DLock lock(m_mutex);
    return call(m_server, QStringLiteral("GetErrorMessage"), { index }).toText();
}

bool DDatabase::IsAlreadyDisconnected(qint32 index)
{
    // Any nonzero answer means true, as in IsDisconnected below.
    return intCall(QStringLiteral("IsAlreadyDisconnected"), index) != 0;
}

bool DDatabase::IsDisconnected(qint32 index)
{
    return intCall(QStringLiteral("IsDisconnected"), index) != 0;
}

void DDatabase::DestroyErrors()
{
    makeServer();
    DLock lock(m_mutex);
    callProc(m_server, QStringLiteral("DestroyErrors"));
}

void DDatabase::ThrowErrors()
{
    // GetErrorCount may itself create the server object. Building the exception empties the
    // server's list, so a second ThrowErrors right after finds 0 unless new errors arrived.
    if (GetErrorCount() == 0)
        return;
    throw DDatabaseError(this);
}

void DDatabase::Register()
{
    ComponentPalette::Register<DDatabase>(QStringLiteral("Quorvanta"));
}
