/*
 * Forwards each stored procedure operation to a server procedure object through run. run calls
 * Create, locks the mutex, invokes the named server method with its arguments, then lets the
 * database raise any errors it has collected. Create asks the database for the server object once
 * and binds it to the name and overload set at that moment. Without a database, Create returns
 * early and leaves m_created false, so each later call tries again.
 */
#include "brimlock/DStoredProcedure.h"

#include "brimlock/ComponentPalette.h"

#include "platform/dispatch/Exception.h"
#include "platform/dispatch/Invoke.h"

using dispatch::Variant;

DStoredProcedure::DStoredProcedure(QObject* owner)
    : QObject(owner)
    , m_mutex(OpenClientMutex(QStringLiteral("ClientStoredProcMutex")))
{
}

// Delegates first so the mutex is open before Create locks it. With a null database Create does
// nothing until SetDatabase and a later call.
DStoredProcedure::DStoredProcedure(const QString& procedureName, DDatabase* database, QObject* owner)
    : DStoredProcedure(owner)
{
    m_procedureName = procedureName;
    m_database = database;
    Create();
}

DStoredProcedure::~DStoredProcedure()
{
    // The server object is released while the mutex still exists, because the release step is
    // handed the mutex; the mutex is destroyed last.
    DestroyServerObject(m_mutex, m_created, m_server);
    m_database = nullptr;
    DestroyMutex(m_mutex);
}

void DStoredProcedure::Create()
{
    if (!m_database || m_created)
        return;
    DLock lock(m_mutex);
    m_server = m_database->CreateProcedure(m_procedureName, m_overload);
    // Set before ThrowErrors, so an error raised for this creation does not make the next call ask
    // CreateProcedure again.
    m_created = true;
    m_database->ThrowErrors();
}

Variant DStoredProcedure::run(const QString& method, std::initializer_list<dispatch::Arg> args)
{
    Create();
    DLock lock(m_mutex);
    const Variant answer = dispatch::call(m_server, method, args);
    // The database is held through a QPointer and may already be deleted; in that case no error
    // check follows the call.
    if (m_database)
        m_database->ThrowErrors();
    return answer;
}

void DStoredProcedure::Execute()
{
    run(QStringLiteral("ExecuteProcedure"), { m_procedureName, m_overload });
}

bool DStoredProcedure::IsConnected()
{
    // The server answers with a number; any nonzero value means connected.
    return run(QStringLiteral("IsConnected")).toInt() != 0;
}

void DStoredProcedure::SetParameter(const QString& name, qint32 value, TParamType type)
{
    run(QStringLiteral("SetIntParameter"), { name, value, qint32(type) });
}

void DStoredProcedure::SetParameter(const QString& name, double value, TParamType type)
{
    run(QStringLiteral("SetDoubleParameter"), { name, value, qint32(type) });
}

void DStoredProcedure::SetParameter(const QString& name, const QString& value, TParamType type)
{
    run(QStringLiteral("SetStringParameter"), { name, value, qint32(type) });
}

void DStoredProcedure::GetParameter(const QString& name, qint32& value)
{
    value = run(QStringLiteral("GetIntParameter"), { name }).toInt();
}

void DStoredProcedure::GetParameter(const QString& name, double& value)
{
    value = run(QStringLiteral("GetDoubleParameter"), { name }).toDouble();
}

void DStoredProcedure::GetParameter(const QString& name, QString& value)
{
    value = run(QStringLiteral("GetStringParameter"), { name }).toText();
}

void DStoredProcedure::GetReturnParameter(qint32& value)
{
    value = run(QStringLiteral("GetIntReturnParameter")).toInt();
}

void DStoredProcedure::GetReturnParameter(double& value)
{
    value = run(QStringLiteral("GetDoubleReturnParameter")).toDouble();
}

void DStoredProcedure::GetReturnParameter(QString& value)
{
    value = run(QStringLiteral("GetStringReturnParameter")).toText();
}

void DStoredProcedure::RemoveParameter(const QString& name)
{
    run(QStringLiteral("RemoveParameter"), { name });
}

void DStoredProcedure::ClearParameters()
{
    run(QStringLiteral("ClearParameters"));
}

void DStoredProcedure::Register()
{
    ComponentPalette::Register<DStoredProcedure>(QStringLiteral("Quorvanta"));
}
