/*
 * A query hands its operations to a server query object that its DDatabase's CreateQuery makes,
 * lazily and only once a database is set. Every server call runs under ClientQueryMutex, and
 * errors come from the database's error list through throwErrors, which does nothing without a
 * database. The SQL text reaches the server just before Execute, and only when it changed. Setting
 * a database destroys the current server object, so the next use makes a new one on the new
 * database.
 */
#include "brimlock/DQuery.h"

#include "brimlock/ComponentPalette.h"
#include "brimlock/DDatabase.h"

#include "platform/dispatch/Exception.h"
#include "platform/dispatch/Invoke.h"

using dispatch::ByRef;
using dispatch::call;
using dispatch::Variant;

DQuery::DQuery(QObject* owner)
    : QObject(owner)
    , m_mutex(OpenClientMutex(QStringLiteral("ClientQueryMutex")))
{
}

DQuery::DQuery(const QString& sql, DDatabase* database, QObject* owner)
    : DQuery(owner)
{
    SetExpression(sql);
    SetDatabase(database);
    // With a null database Create returns at once, and the object is made on the first use after
    // SetDatabase.
    Create();
}

DQuery::~DQuery()
{
    // The server object needs the mutex to be destroyed, so this comes before the handle is
    // closed.
    DestroyServerObject(m_mutex, m_created, m_server);
    DestroyMutex(m_mutex);
}

void DQuery::throwErrors()
{
    if (m_database)
        m_database->ThrowErrors();
}

void DQuery::SetExpression(const QString& sql)
{
    m_sql = sql;
    m_changed = true;
}

void DQuery::SetDatabase(DDatabase* database)
{
    DLock lock(m_mutex);
    // Errors from "Destroy" are read from the old database before it is replaced; if they raise,
    // m_database keeps the old value.
    if (m_created) {
        dispatch::callProc(m_server, QStringLiteral("Destroy"));
        m_created = false;
        m_server = Variant();
        throwErrors();
    }
    m_database = database;
}

void DQuery::Create()
{
    // Without a database this returns quietly; an object already made is never made again.
    if (!m_database || m_created)
        return;
    DLock lock(m_mutex);
    m_server = m_database->CreateQuery(m_sql);
    // m_changed is set so the first Execute sends the text with "SetExpression" as well.
    m_changed = true;
    m_created = true;
    throwErrors();
}

void DQuery::Execute()
{
    Create();
    DLock lock(m_mutex);
    // Example: SetExpression, then Execute twice sends "SetExpression" once and "Execute" twice.
    if (m_changed) {
        call(m_server, QStringLiteral("SetExpression"), { m_sql });
        m_changed = false;
        throwErrors();
    }
    call(m_server, QStringLiteral("Execute"));
    throwErrors();
}

bool DQuery::IsConnected()
{
    Create();
    DLock lock(m_mutex);
    const bool connected = call(m_server, QStringLiteral("IsConnected")).toInt() != 0;
    throwErrors();
    return connected;
}

Variant DQuery::CreateIterator()
{
    Create();
    DLock lock(m_mutex);
    return call(m_server, QStringLiteral("CreateIterator"));
}

void DQuery::setField(const QString& method, const QString& name, const Variant& value, bool isNull)
{
    Create();
    DLock lock(m_mutex);
    qint32 error = 0;
    // The flag goes as 1 or 0; the by-reference error code is not read, and errors come only
    // through throwErrors.
    call(m_server, method, { name, value, isNull ? 1 : 0, ByRef(error) });
    throwErrors();
}

void DQuery::SetFieldValue(const QString& name, qint32 value, bool isNull)
{
    setField(QStringLiteral("SetFieldIntValue"), name, Variant(value), isNull);
}

void DQuery::SetFieldValue(const QString& name, const QString& value, bool isNull)
{
    setField(QStringLiteral("SetFieldStringValue"), name, Variant::oleStr(value), isNull);
}

void DQuery::SetFieldFlagValue(const QString& name, const QString& value, bool isNull)
{
    setField(QStringLiteral("SetFieldFlagValue"), name, Variant::oleStr(value), isNull);
}

void DQuery::SetFieldValue(const QString& name, double value, bool isNull)
{
    setField(QStringLiteral("SetFieldDoubleValue"), name, Variant(value), isNull);
}

bool DQuery::readField(const QString& method, const QString& name, Variant& value)
{
    Create();
    DLock lock(m_mutex);
    // The value is requested only for a non-null field; the by-reference null flag and error code
    // of that call are not read.
    const bool isNull = call(m_server, QStringLiteral("IsFieldNull"), { name }).toInt() != 0;
    if (!isNull) {
        qint32 nullFlag = 1;
        qint32 error = 0;
        value = call(m_server, method, { name, ByRef(nullFlag), ByRef(error) });
    }
    throwErrors();
    // Callers leave their output untouched when this answers true.
    return isNull;
}

void DQuery::GetFieldValue(const QString& name, qint32& value, bool& isNull)
{
    Variant v;
    isNull = readField(QStringLiteral("GetFieldIntValue"), name, v);
    if (!isNull)
        value = v.toInt();
}

void DQuery::GetFieldFlagValue(const QString& name, QString& value, bool& isNull)
{
    Variant v;
    isNull = readField(QStringLiteral("GetFieldFlagValue"), name, v);
    if (!isNull)
        value = v.toText();
}

void DQuery::GetFieldValue(const QString& name, double& value, bool& isNull)
{
    Variant v;
    isNull = readField(QStringLiteral("GetFieldDoubleValue"), name, v);
    if (!isNull)
        value = v.toDouble();
}

void DQuery::GetFieldValue(const QString& name, QString& value, bool& isNull)
{
    Create();
    DLock lock(m_mutex);
    // Set first so that a raising call leaves the field reported as null.
    isNull = true;
    qint32 nullFlag = 1;
    qint32 error = 0;
    value = call(m_server, QStringLiteral("GetFieldStringValue2"), { name, ByRef(nullFlag), ByRef(error) })
                .toText();
    // Here the null state comes from the by-reference flag of the single call, not from
    // "IsFieldNull".
    isNull = nullFlag != 0;
    throwErrors();
}

void DQuery::SetParameter(const QString& name, qint32 value, TParamType type)
{
    Create();
    DLock lock(m_mutex);
    // The parameter type is sent as its integer value.
    call(m_server, QStringLiteral("SetIntParameter"), { name, value, qint32(type) });
    throwErrors();
}

void DQuery::SetParameter(const QString& name, double value, TParamType type)
{
    Create();
    DLock lock(m_mutex);
    call(m_server, QStringLiteral("SetDoubleParameter"), { name, value, qint32(type) });
    throwErrors();
}

void DQuery::SetParameter(const QString& name, const QString& value, TParamType type)
{
    Create();
    DLock lock(m_mutex);
    call(m_server, QStringLiteral("SetStringParameter"), { name, value, qint32(type) });
    throwErrors();
}

void DQuery::GetParameter(const QString& name, qint32& value)
{
    Create();
    DLock lock(m_mutex);
    // The answer is read before the error check, so value is already overwritten when throwErrors
    // raises.
    value = call(m_server, QStringLiteral("GetIntParameter"), { name }).toInt();
    throwErrors();
}

void DQuery::GetParameter(const QString& name, double& value)
{
    Create();
    DLock lock(m_mutex);
    value = call(m_server, QStringLiteral("GetDoubleParameter"), { name }).toDouble();
    throwErrors();
}

void DQuery::GetParameter(const QString& name, QString& value)
{
    Create();
    DLock lock(m_mutex);
    value = call(m_server, QStringLiteral("GetStringParameter"), { name }).toText();
    throwErrors();
}

void DQuery::RemoveParameter(const QString& name)
{
    Create();
    DLock lock(m_mutex);
    call(m_server, QStringLiteral("RemoveParameter"), { name });
    throwErrors();
}

void DQuery::ClearParameters()
{
    Create();
    DLock lock(m_mutex);
    call(m_server, QStringLiteral("ClearParameters"));
    throwErrors();
}

void DQuery::Register()
{
    ComponentPalette::Register<DQuery>(QStringLiteral("Quorvanta"));
}
