#include "platform/object/Hooks.h"

#include <QHash>

namespace rt {

namespace {
// Names are matched case-insensitively, as the original bound global names.
QHash<QString, Hook>& table()
{
    static QHash<QString, Hook> hooks;
    return hooks;
}
} // namespace

void Hooks::set(const QString& name, Hook hook)
{
    if (hook)
        table().insert(name.toLower(), std::move(hook));
    else
        table().remove(name.toLower());
}

bool Hooks::has(const QString& name)
{
    return table().contains(name.toLower());
}

QVariant Hooks::call(const QString& name, const QVariantList& args)
{
    const auto it = table().constFind(name.toLower());
    if (it == table().constEnd())
        return {};
    // Copy first: a hook may replace itself while it runs.
    const Hook hook = it.value();
    return hook(args);
}

void Hooks::clear()
{
    table().clear();
}

} // namespace rt
