#include "util/log/dtb_errorlog.h"

namespace {

// The type's own QVariant constructor: fromValue goes through the type's meta-object.
template <class T> QVariant boundValue(const rt::Nullable<T>& v)
{
    return v ? QVariant(*v) : QVariant();
}

} // namespace

int dtb_errorlog::save(sql::Transaction& transaction) const
{
    // Each value made in its place (every log entry passes here).
    QVariantList values;
    values.reserve(10);
    values.emplace_back(errorlogkey);
    values.append(boundValue(errorkey));
    values.append(boundValue(dtkey));
    values.emplace_back(errordate);
    values.append(boundValue(userkey));
    values.append(boundValue(systemparm));
    values.append(boundValue(subsystemparm));
    values.append(boundValue(componentparm));
    values.append(boundValue(subcomponentparm));
    values.append(boundValue(errorcodeparm));
    const bool ok = transaction.execute(
        QStringLiteral("INSERT INTO errorlog (errorlogkey, errorkey, dtkey, errordate, userkey, systemparm, "
                       "subsystemparm, componentparm, subcomponentparm, errorcodeparm) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        values);
    return ok && transaction.SQLCode == 0L ? 1 : -1;
}
