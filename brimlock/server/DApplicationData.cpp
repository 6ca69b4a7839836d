#include "brimlock/server/DApplicationData.h"

#include "brimlock/server/DDatabaseAuto.h"
#include "brimlock/server/DTracer.h"
#include "brimlock/server/DUserDataAuto.h"
#include "brimlock/server/ServerExceptions.h"

namespace {
DTracer::Name trace(const char* method)
{
    return { "DApplicationData", method };
}
} // namespace

DApplicationData::DApplicationData()
    : logger(std::make_unique<DLogger>(nullptr, QStringLiteral("DApplicationData"), QString(), true))
{
}

DApplicationData::DApplicationData(DDatabaseAuto* owner, DLogger* parentLogger)
    : database(owner)
    , logger(std::make_unique<DLogger>(parentLogger, QStringLiteral("DApplicationData"), QString(), true))
{
    logger->GetName(); // named now: a client may keep this object after its database object is gone
}

DApplicationData::~DApplicationData()
{
    if (userData)
        std::exchange(userData, nullptr)->release();
    if (database && database->GetApplicationData() == this)
        database->ReleaseApplicationData();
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
    DTracer tracer(trace("Destroy"), QString());
}

qint32 DApplicationData::LoadData()
{
    DTracer tracer(trace("LoadData"), QString());
    if (!database)
        return 0;
    if (userData)
        return 1;
    userData = new DUserDataAuto(logger.get(), database);
    try {
        userData->Create(departmentKey);
    } catch (...) {
        // A failed load leaves no half-loaded cache: the next LoadData loads again.
        std::exchange(userData, nullptr)->release();
        throw;
    }
    return 1;
}

dispatch::Variant DApplicationData::GetUserDataObject()
{
    DTracer tracer(trace("GetUserDataObject"), QString());
    if (!userData)
        Raise<DEAppDataNotLoaded>(*logger, QStringLiteral("DApplicationData::GetUserDataObject()"));
    return dispatch::Variant(dispatch::Ref<DUserDataAuto>(userData));
}

void DApplicationData::SetDepartmentKey(qint32 key)
{
    DTracer tracer(trace("SetDepartmentKey"), QString());
    departmentKey = key;
    logger->EmitToDebugLog(
        QStringLiteral("message"), QStringLiteral("SetDepartmentKey() : departmentKey = %1").arg(key));
}
