#pragma once
// The run time's registry functions in the shape the system's scripts call them: (key, value name,
// [type,] value) answering 1 on success and -1 on failure, on the machine's store
// (Registry::Machine()).
// - A read that fails leaves the target unchanged.
// - A string read of a value stored as a number or binary answers -1 without raising.
// - When the store itself cannot be read or written (unreadable or corrupt file, failed write), the
//   call raises rt::RuntimeError of class Registry, as the run time did for its registry errors.

#include "platform/registry/RegistryTree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace registry {

int RegistryGet(const QString& key, const QString& name, QString& value);
int RegistryGet(const QString& key, const QString& name, qint32& value);
int RegistryGetBinary(const QString& key, const QString& name, QByteArray& value);

// type: String or ExpandString.
int RegistrySet(
    const QString& key, const QString& name, const QString& value, ValueType type = ValueType::String);
int RegistrySet(const QString& key, const QString& name, qint32 value);
int RegistrySetBinary(const QString& key, const QString& name, const QByteArray& value);

int RegistryDelete(const QString& key, const QString& name); // name "" deletes the key
int RegistryKeys(const QString& key, QStringList& subkeys);
int RegistryValues(const QString& key, QStringList& valueNames);

} // namespace registry
