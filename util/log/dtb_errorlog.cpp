#include "util/log/dtb_errorlog.h"

namespace {

template <class T> QVariant bound(const rt::Nullable<T>& v)
{
    return v ? QVariant::fromValue(*v) : QVariant();
}

} // namespace

int dtb_errorlog::save(sql::Transaction& transaction) const
{
    const bool ok = transaction.execute(
        QStringLiteral("INSERT INTO errorlog (errorlogkey, errorkey, dtkey, errordate, userkey, systemparm, "
                       "subsystemparm, componentparm, subcomponentparm, errorcodeparm) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { errorlogkey, bound(errorkey), bound(dtkey), errordate, bound(userkey), bound(systemparm),
            bound(subsystemparm), bound(componentparm), bound(subcomponentparm), bound(errorcodeparm) });
    return ok && transaction.SQLCode == 0L ? 1 : -1;
}
