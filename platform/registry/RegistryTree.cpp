/*
 * Keeps hives of keys and values in creation order and finds them by case-folded name through
 * per-key hash indexes. Each index maps a folded name to a position in the matching vector. Adding
 * appends and records the new position; removing erases and then rebuilds the index, because later
 * positions shift. RegTree walks or creates a KeyPath name by name from the hive root.
 */
#include "platform/registry/RegistryTree.h"

#include <algorithm>

namespace registry {

namespace {

QString fold(const QString& name)
{
    return name.toCaseFolded();
}

// Rebuilds an index from scratch; used after an erase, which shifts every later position down by
// one.
template <typename T, typename NameOf>
void reindex(const std::vector<T>& items, QHash<QString, qsizetype>& index, NameOf nameOf)
{
    index.clear();
    for (qsizetype i = 0; i < qsizetype(items.size()); ++i)
        index.insert(fold(nameOf(items[size_t(i)])), i);
}

} // namespace

RegKey* RegKey::findSubkey(const QString& keyName)
{
    const qsizetype i = subkeyIndex.value(fold(keyName), -1);
    return i < 0 ? nullptr : &subkeys[size_t(i)];
}

const RegKey* RegKey::findSubkey(const QString& keyName) const
{
    return const_cast<RegKey*>(this)->findSubkey(keyName);
}

// The returned reference lives in the subkeys vector, so adding another subkey to this key can
// make it invalid.
RegKey& RegKey::subkey(const QString& keyName)
{
    if (RegKey* existing = findSubkey(keyName))
        return *existing;
    RegKey key;
    key.name = keyName;
    // The position is recorded before push_back, so it is the index the new key gets.
    subkeyIndex.insert(fold(keyName), qsizetype(subkeys.size()));
    subkeys.push_back(std::move(key));
    return subkeys.back();
}

bool RegKey::removeSubkey(const QString& keyName)
{
    const qsizetype i = subkeyIndex.value(fold(keyName), -1);
    if (i < 0)
        return false;
    subkeys.erase(subkeys.begin() + i);
    reindex(subkeys, subkeyIndex, [](const RegKey& k) { return k.name; });
    return true;
}

RegValue* RegKey::findValue(const QString& valueName)
{
    const qsizetype i = valueIndex.value(fold(valueName), -1);
    return i < 0 ? nullptr : &values[size_t(i)];
}

const RegValue* RegKey::findValue(const QString& valueName) const
{
    return const_cast<RegKey*>(this)->findValue(valueName);
}

void RegKey::setValue(const RegValue& value)
{
    // An existing name keeps its stored case. Setting "PATH" over "Path" replaces type and data,
    // but the name stays "Path".
    if (RegValue* existing = findValue(value.name)) {
        const QString keptName = existing->name;
        *existing = value;
        existing->name = keptName;
        return;
    }
    valueIndex.insert(fold(value.name), qsizetype(values.size()));
    values.push_back(value);
}

bool RegKey::removeValue(const QString& valueName)
{
    const qsizetype i = valueIndex.value(fold(valueName), -1);
    if (i < 0)
        return false;
    values.erase(values.begin() + i);
    reindex(values, valueIndex, [](const RegValue& v) { return v.name; });
    return true;
}

bool RegKey::renameValue(const QString& oldName, const QString& newName)
{
    const qsizetype i = valueIndex.value(fold(oldName), -1);
    if (i < 0)
        return false;
    // A clash with the same position is allowed, so a rename that changes only case, "path" to
    // "Path", succeeds.
    const qsizetype clash = valueIndex.value(fold(newName), -1);
    if (clash >= 0 && clash != i)
        return false;
    // The old entry is removed before the new one is inserted, which also works when both names
    // fold to the same key.
    valueIndex.remove(fold(oldName));
    values[size_t(i)].name = newName;
    valueIndex.insert(fold(newName), i);
    return true;
}

QString HiveName(Hive hive)
{
    // The order matches the Hive enum, so RegTree's hives are indexed by the enum's integer value.
    switch (hive) {
    case Hive::LocalMachine:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case Hive::CurrentUser:
        return QStringLiteral("HKEY_CURRENT_USER");
    case Hive::ClassesRoot:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    }
    return {};
}

RegTree::RegTree()
{
    for (int i = 0; i < kHiveCount; ++i)
        hives[i].name = HiveName(static_cast<Hive>(i));
}

// An empty names list gives the hive's root key itself. The walk stops at the first missing name.
const RegKey* RegTree::find(const KeyPath& path) const
{
    const RegKey* key = &root(path.hive);
    for (const QString& name : path.names) {
        key = key->findSubkey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

RegKey* RegTree::find(const KeyPath& path)
{
    return const_cast<RegKey*>(static_cast<const RegTree*>(this)->find(path));
}

// Missing keys take the case written in path; existing keys keep theirs.
RegKey& RegTree::create(const KeyPath& path)
{
    RegKey* key = &root(path.hive);
    for (const QString& name : path.names)
        key = &key->subkey(name);
    return *key;
}

} // namespace registry
