/*
 * Takes sqlca's no-wait guard only for a Busy failure; the guard lasts as long as this object.
 */
#include "util/log/HeldDatabaseLog.h"

#include "util/globals.h"

HeldDatabaseLog::HeldDatabaseLog(rt::DbErrorKind kind)
{
    if (kind == rt::DbErrorKind::Busy)
        m_noWait.emplace(sqlca);
}
