/*
 * Gives a client the cached user data of one department. SetDepartmentKey picks the department,
 * LoadData builds a DUserDataAuto from the database object, and GetUserDataObject hands that out
 * or raises DEAppDataNotLoaded if nothing is loaded yet. The database object is held weakly and
 * can be cleared through SetDatabase.
 */
#include "brimlock/server/DApplicationData.h"

#include "brimlock/server/DDatabaseAuto.h"
#include "brimlock/server/DTracer.h"
#include "brimlock/server/DUserDataAuto.h"
#include "brimlock/server/ServerExceptions.h"

// Built without a database object, so LoadData returns 0 until SetDatabase supplies one.
DApplicationData::DApplicationData()
    : m_logger(std::make_unique<DLogger>(nullptr, QStringLiteral("DApplicationData"), QString(), true))
{
}

DApplicationData::DApplicationData(DDatabaseAuto* owner, DLogger* parentLogger)
    : m_database(owner)
    , m_logger(std::make_unique<DLogger>(parentLogger, QStringLiteral("DApplicationData"), QString(), true))
{
    m_logger->GetName(); // named now: a client may keep this object after its database object is gone
}

DApplicationData::~DApplicationData() = default;

void DApplicationData::SetDatabase(DDatabaseAuto* owner)
{
    m_database = owner;
}

const dispatch::MethodTable& DApplicationData::methodTable() const
{
    using A = DApplicationData;
    static const dispatch::MethodTable table {
        dispatch::method<&A::Destroy>("Destroy", 202),
        dispatch::method<&A::LoadData>("LoadData", 203),
        dispatch::method<&A::GetUserDataObject>("GetUserDataObject", 204),
        dispatch::method<&A::SetDepartmentKey>("SetDepartmentKey", 205),
    };
    return table;
}

void DApplicationData::Destroy()
{
    DTracer tracer(DTracer::Name { "DApplicationData", "Destroy" }, QString());
}

qint32 DApplicationData::LoadData()
{
    DTracer tracer(DTracer::Name { "DApplicationData", "LoadData" }, QString());
    // 0 tells the client there is no database object to load from.
    if (!m_database)
        return 0;
    // A loaded cache stays: later calls return 1 without reloading, even after SetDepartmentKey
    // has changed the key.
    if (m_userData)
        return 1;
    auto userData = dispatch::makeRef<DUserDataAuto>(m_logger.get(), m_database.get());
    // A failed load leaves no half-loaded cache: the next LoadData loads again.
    userData->Create(m_departmentKey);
    m_userData = std::move(userData);
    return 1;
}

dispatch::Variant DApplicationData::GetUserDataObject()
{
    DTracer tracer(DTracer::Name { "DApplicationData", "GetUserDataObject" }, QString());
    if (!m_userData)
        Raise<DEAppDataNotLoaded>(*m_logger, QStringLiteral("DApplicationData::GetUserDataObject()"));
    return dispatch::Variant(m_userData);
}

void DApplicationData::SetDepartmentKey(qint32 key)
{
    DTracer tracer(DTracer::Name { "DApplicationData", "SetDepartmentKey" }, QString());
    // The new key only affects a load that has not run yet.
    m_departmentKey = key;
    m_logger->EmitToDebugLog(
        QStringLiteral("message"), QStringLiteral("SetDepartmentKey() : departmentKey = %1").arg(key));
}
