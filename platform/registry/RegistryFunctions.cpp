/*
 * Wraps the registry of Registry::Machine() for callers that want a number back: 1 for Ok and -1
 * for every other answer, including a missing key, a wrong type or an invalid path. A store
 * failure is not returned as a number; it is raised as a RuntimeError carrying the text of
 * lastError.
 */
#include "platform/registry/RegistryFunctions.h"

#include "platform/core/RuntimeError.h"
#include "platform/registry/Registry.h"

namespace registry {

namespace {
int answer(Status status)
{
    // lastError is read right after the failing call, so it holds that call's reason.
    if (status == Status::StoreError)
        throw rt::RuntimeError(rt::ErrorClass::Registry, Registry::Machine().lastError());
    return status == Status::Ok ? 1 : -1;
}
} // namespace

int RegistryGet(const QString& key, const QString& name, QString& value)
{
    return answer(Registry::Machine().readString(key, name, value));
}

int RegistryGet(const QString& key, const QString& name, qint32& value)
{
    return answer(Registry::Machine().readInt(key, name, value));
}

int RegistryGetBinary(const QString& key, const QString& name, QByteArray& value)
{
    return answer(Registry::Machine().readBinary(key, name, value));
}

int RegistrySet(const QString& key, const QString& name, const QString& value, ValueType type)
{
    return answer(Registry::Machine().writeString(key, name, value, type));
}

int RegistrySet(const QString& key, const QString& name, qint32 value)
{
    return answer(Registry::Machine().writeInt(key, name, value));
}

int RegistrySetBinary(const QString& key, const QString& name, const QByteArray& value)
{
    return answer(Registry::Machine().writeBinary(key, name, value));
}

int RegistryDelete(const QString& key, const QString& name)
{
    Registry& r = Registry::Machine();
    // An empty name deletes the key with everything below it, not a value.
    return answer(name.isEmpty() ? r.deleteKey(key) : r.deleteValue(key, name));
}

int RegistryKeys(const QString& key, QStringList& subkeys)
{
    return answer(Registry::Machine().subkeyNames(key, subkeys));
}

int RegistryValues(const QString& key, QStringList& valueNames)
{
    return answer(Registry::Machine().valueNames(key, valueNames));
}

} // namespace registry
