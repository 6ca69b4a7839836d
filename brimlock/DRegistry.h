#pragma once
// DRegistry: Brimlock's registry access, fixed below HKEY_LOCAL_MACHINE and the family key
// "\Software\Kestrom\Quorvanta", then an application key and a version key. A DRegistry opens its
// application's version key when it is made (creating the missing keys when its create flag is set;
// a failed open leaves no key open).
//
// It carries the registry-class operations the registration classes and the server use, over the
// machine-wide registry store: one key is open at a time; a path with a leading "\" is read from the
// root key, a path without one from the open key. Typed reads and writes raise ERegistryException
// ("Invalid data type for '<name>'" when the stored type is not the one asked for, also for an
// 8-byte value of another size; "Failed to set data for '<name>'" when a write is refused). Storage
// of the types the store lacks: a 64-bit real (float, date-time) and a currency (64-bit count of
// ten-thousandths) are 8 bytes of binary data; a boolean is the 32-bit integer 1 or 0.

#include "platform/dispatch/Exception.h"
#include "platform/registry/RegistryTree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class ERegistryException : public dispatch::Exception {
public:
    using dispatch::Exception::Exception;
};

struct DRegDataInfo {
    registry::ValueType type = registry::ValueType::Unknown;
    int size = 0;
};

struct DRegKeyInfo {
    int subKeyCount = 0;
    int maxSubKeyLength = 0;
    int valueCount = 0;
    int maxValueNameLength = 0;
    int maxDataSize = 0;
};

class DRegistry {
public:
    // The family key, set when the library is loaded.
    static inline QString quorvantaKey = QStringLiteral("\\Software\\Kestrom\\Quorvanta");

    DRegistry(const QString& applicationKey, const QString& versionKey, bool createFlag);
    virtual ~DRegistry();
    DRegistry(const DRegistry&) = delete;
    DRegistry& operator=(const DRegistry&) = delete;

    void Reset();
    QString GetApplicationRootKey(bool withVersion = true) const;
    QString GetQuorvantaKey() const { return quorvantaKey; }
    QString GetApplicationKey() const { return m_applicationKey; }
    void SetApplicationKey(const QString& key) { m_applicationKey = key; }
    QString GetVersionKey() const { return m_versionKey; }
    void SetVersionKey(const QString& key) { m_versionKey = key; }
    bool CanCreate() const { return m_createFlag; }
    void SetCreateFlag(bool create) { m_createFlag = create; }

    // The registry-class operations (see above).
    bool OpenKey(const QString& path, bool canCreate);
    void CloseKey();
    QString CurrentPath() const { return m_currentPath; } // "" when no key is open
    bool KeyExists(const QString& path);
    bool ValueExists(const QString& name);
    bool DeleteKey(const QString& path);
    bool DeleteValue(const QString& name);
    void RenameValue(const QString& oldName, const QString& newName);
    void MoveKey(const QString& oldName, const QString& newName, bool deleteOld);
    int GetDataSize(const QString& name);
    bool GetDataInfo(const QString& name, DRegDataInfo& info);
    registry::ValueType GetDataType(const QString& name);
    bool GetKeyInfo(DRegKeyInfo& info);
    bool HasSubKeys();
    QStringList GetValueNames();

    QString ReadString(const QString& name); // "" when absent; accepts an expandable string
    void WriteString(const QString& name, const QString& value);
    qint32 ReadInteger(const QString& name);
    void WriteInteger(const QString& name, qint32 value);
    bool ReadBool(const QString& name);
    void WriteBool(const QString& name, bool value);
    double ReadFloat(const QString& name);
    void WriteFloat(const QString& name, double value);
    qint64 ReadCurrency(const QString& name);
    void WriteCurrency(const QString& name, qint64 tenThousandths);
    QByteArray ReadBinaryData(const QString& name);
    void WriteBinaryData(const QString& name, const QByteArray& data);

private:
    QString fullPath(const QString& path) const; // the store's path of a key path
    QString openKeyPath() const; // the store's path of the open key
    QByteArray readEight(const QString& name);

    QString m_applicationKey;
    QString m_versionKey;
    bool m_createFlag;
    QString m_currentPath;
};
