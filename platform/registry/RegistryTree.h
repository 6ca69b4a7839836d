#pragma once
// The registry store's contents in memory: hives, keys and typed values. Names compare without
// regard to case and keep the case they were created with. Keys and values keep their creation
// order, so the text file reads in the order the settings were made.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace registry {

// The numbers are the Windows type codes, so values carried over from there keep their meaning.
enum class ValueType { Unknown = 0, String = 1, ExpandString = 2, Binary = 3, Int32 = 4 };

struct RegValue {
    QString name; // "" is the key's default value
    ValueType type = ValueType::String;
    QString text; // String, ExpandString
    qint32 number = 0; // Int32
    QByteArray bytes; // Binary

    bool operator==(const RegValue&) const = default;
};

// Lookups go through an index by case-folded name, so a key with many values or subkeys (a store
// file can be edited by anyone who may write it) costs no quadratic time. Change names and lists only
// through the members below, which keep the index.
struct RegKey {
    QString name;
    std::vector<RegValue> values;
    std::vector<RegKey> subkeys;
    QHash<QString, qsizetype> valueIndex;
    QHash<QString, qsizetype> subkeyIndex;

    RegKey* findSubkey(const QString& keyName);
    const RegKey* findSubkey(const QString& keyName) const;
    RegKey& subkey(const QString& keyName); // finds or creates
    bool removeSubkey(const QString& keyName);

    RegValue* findValue(const QString& valueName);
    const RegValue* findValue(const QString& valueName) const;
    void setValue(const RegValue& value); // replaces the value of that name, keeping its stored case
    bool removeValue(const QString& valueName);
    bool renameValue(const QString& oldName, const QString& newName); // false when absent or taken

    bool operator==(const RegKey&) const = default;
};

enum class Hive { LocalMachine, CurrentUser, ClassesRoot };
constexpr int kHiveCount = 3;

QString HiveName(Hive hive); // "HKEY_LOCAL_MACHINE", ...

// A key path taken apart: the hive and the key names below it.
struct KeyPath {
    Hive hive = Hive::LocalMachine;
    QStringList names;
};

struct RegTree {
    RegKey hives[kHiveCount];

    RegTree();
    RegKey& root(Hive hive) { return hives[static_cast<int>(hive)]; }
    const RegKey& root(Hive hive) const { return hives[static_cast<int>(hive)]; }

    const RegKey* find(const KeyPath& path) const;
    RegKey* find(const KeyPath& path);
    RegKey& create(const KeyPath& path); // creates missing keys on the way

    bool operator==(const RegTree&) const = default;
};

} // namespace registry
