#pragma once
// The machine-wide registry store: the stand-in for the Windows registry hives HKEY_LOCAL_MACHINE,
// HKEY_CURRENT_USER and HKEY_CLASSES_ROOT, shared by every process of the machine (the applications,
// the import tool, Brimlock).
//
// The store is one text file (RegistryText_p.h) at StorePath(). Every change runs under an exclusive
// flock of "<store>.lock": re-read the file, apply the change, replace the file through
// os::ReplaceFile ("<store>.tmp" written and flushed, renamed over the store, the folder flushed).
// Readers open the file without a lock: rename swaps whole files, so a reader sees the old or the new
// store, never half of one, and a writer killed at any moment leaves the last completed store in place. A
// process re-reads the file whenever it changed on disk.
//
// Rules kept from the original:
// - key and value names are case-insensitive and keep their case; a write creates missing keys;
// - a path without a hive fails: reads answer NotFound-like failure, writes create nothing;
// - a read that finds nothing leaves the caller's variable unchanged;
// - a typed read of a value stored with another type fails with TypeMismatch (the string read accepts
//   both string types; an expandable string is returned as stored, not expanded);
// - the computer-name, network-address and short-date keys are virtual and read-only (VirtualKeys_p.h).
// A new store file is created with mode 0600 (it may hold the database password); a rewrite keeps the
// mode of the file it replaces, so an administrator may share it with a group.

#include "platform/registry/RegistryTree.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace registry {

enum class Status {
    Ok,
    NotFound, // key or value missing
    NoHive, // the path names no hive
    Invalid, // breaks the limits (RegistryPath_p.h, kMaxValueDataSize) or holds a lone surrogate
    TypeMismatch, // the value exists with another type
    ReadOnly, // below a virtual key
    Exists, // rename/move target already there
    StoreError, // the store file cannot be read, parsed or written
};

// Longest string (characters) or binary value (bytes) a write accepts.
constexpr int kMaxValueDataSize = 1024 * 1024;

struct KeyInfo {
    int subkeyCount = 0;
    int valueCount = 0;
    int maxSubkeyNameLength = 0;
    int maxValueNameLength = 0;
    int maxDataSize = 0;
};

class Registry {
public:
    // $QUORVANTA_REGISTRY, else /var/tmp/quorvanta/registry.reg.
    static QString StorePath();

    // The process's store at StorePath(). Each call looks at the environment variable again, so a
    // changed variable (tests) gives the instance of the new path; a reference from an earlier call
    // stays valid for the life of the process and keeps addressing the store it was made for.
    static Registry& Machine();

    explicit Registry(const QString& storePath);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    QString storePath() const;
    QString lastError() const; // text of the last StoreError

    Status readString(const QString& key, const QString& name, QString& value);
    Status readInt(const QString& key, const QString& name, qint32& value);
    Status readBinary(const QString& key, const QString& name, QByteArray& value);
    Status readBool(const QString& key, const QString& name, bool& value); // Int32, non-zero is true

    Status writeString(
        const QString& key, const QString& name, const QString& value, ValueType type = ValueType::String);
    Status writeInt(const QString& key, const QString& name, qint32 value);
    Status writeBinary(const QString& key, const QString& name, const QByteArray& value);
    Status writeBool(const QString& key, const QString& name, bool value); // Int32 1 / 0

    Status createKey(const QString& key);
    bool keyExists(const QString& key);
    bool valueExists(const QString& key, const QString& name);
    bool hasSubkeys(const QString& key);
    Status valueNames(const QString& key, QStringList& names);
    Status subkeyNames(const QString& key, QStringList& names);
    Status keyInfo(const QString& key, KeyInfo& info);

    // -1 when absent. Strings count as UTF-16 with the terminating zero, as the original reported.
    int dataSize(const QString& key, const QString& name);
    ValueType dataType(const QString& key, const QString& name); // Unknown when absent

    Status deleteKey(const QString& key); // with everything below it; a hive itself cannot go
    Status deleteValue(const QString& key, const QString& name);
    Status renameValue(const QString& key, const QString& oldName, const QString& newName);
    // Copies every value and subkey of oldKey to newKey, then removes oldKey when asked. Only when
    // oldKey exists (else NotFound) and newKey does not (else Exists).
    Status moveKey(const QString& oldKey, const QString& newKey, bool deleteOld);

    // Test seam: every call answers StoreError while a failure is injected. (A writer is stopped
    // mid-write through os::SetReplaceHookForTesting.)
    static void SetInjectedFailureForTesting(bool fail);

    struct Private; // defined in Registry.cpp

private:
    std::unique_ptr<Private> d;
};

} // namespace registry
