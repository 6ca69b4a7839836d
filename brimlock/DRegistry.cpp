/*
 * Maps Brimlock's key paths onto the machine-wide registry store. An "open" key is only a
 * remembered path below HKEY_LOCAL_MACHINE in m_currentPath; an empty path means none is open, and
 * value operations then fail or answer empty. Relative paths resolve against that remembered path,
 * so the order of OpenKey calls decides where later calls land. Types the store lacks are
 * converted here: reals are 8 raw bytes, currency 8 little-endian bytes, booleans 1 or 0. Failures
 * are raised through invalidType and checkWrite.
 */
#include "brimlock/DRegistry.h"

#include "platform/registry/Registry.h"

#include <QtEndian>

#include <cstring>

using registry::Status;
using registry::ValueType;

namespace {

// Only a prefix for the store's paths; m_currentPath is kept without it.
const QString kRoot = QStringLiteral("HKEY_LOCAL_MACHINE");

registry::Registry& store()
{
    return registry::Registry::Machine();
}

[[noreturn]] void invalidType(const QString& name)
{
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

void checkWrite(Status status, const QString& name)
{
    if (status != Status::Ok)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}

QByteArray eightBytes(const void* data)
{
    // Copies exactly 8 bytes, so the pointer must address an 8-byte object.
    return QByteArray(static_cast<const char*>(data), 8);
}

} // namespace

DRegistry::DRegistry(const QString& application, const QString& version, bool create)
    : m_applicationKey(application)
    , m_versionKey(version)
    , m_createFlag(create)
{
    Reset();
}

DRegistry::~DRegistry()
{
    CloseKey();
}

void DRegistry::Reset()
{
    OpenKey(GetApplicationRootKey(true), m_createFlag);
}

QString DRegistry::GetApplicationRootKey(bool withVersion) const
{
    QString key = quorvantaKey + u'\\' + m_applicationKey;
    if (withVersion)
        key += u'\\' + m_versionKey;
    return key;
}

QString DRegistry::fullPath(const QString& path) const
{
    // Examples: "\Software\X" gives "HKEY_LOCAL_MACHINE\Software\X"; "V2" with "\Software\K" open
    // gives "HKEY_LOCAL_MACHINE\Software\K\V2"; "V2" with none open gives "HKEY_LOCAL_MACHINE\V2".
    if (path.startsWith(u'\\'))
        return kRoot + path;
    if (m_currentPath.isEmpty())
        return kRoot + u'\\' + path;
    return openKeyPath() + u'\\' + path;
}

QString DRegistry::openKeyPath() const
{
    return kRoot + m_currentPath;
}

bool DRegistry::OpenKey(const QString& path, bool canCreate)
{
    // Resolved before CloseKey, because a relative path is taken from the key that is still open;
    // after closing, it would resolve from the root.
    const QString target = fullPath(path);
    const QString relative = target.mid(kRoot.size());
    // Closing first means any return of false leaves no key open.
    CloseKey();
    if (canCreate) {
        if (store().createKey(target) != Status::Ok)
            return false;
    } else if (!store().keyExists(target)) {
        return false;
    }
    m_currentPath = relative.isEmpty() ? QStringLiteral("\\") : relative;
    return true;
}

void DRegistry::CloseKey()
{
    m_currentPath.clear();
}

bool DRegistry::KeyExists(const QString& path)
{
    return store().keyExists(fullPath(path));
}

bool DRegistry::ValueExists(const QString& name)
{
    return !m_currentPath.isEmpty() && store().valueExists(openKeyPath(), name);
}

bool DRegistry::DeleteKey(const QString& path)
{
    return store().deleteKey(fullPath(path)) == Status::Ok;
}

bool DRegistry::DeleteValue(const QString& name)
{
    return !m_currentPath.isEmpty() && store().deleteValue(openKeyPath(), name) == Status::Ok;
}

void DRegistry::RenameValue(const QString& oldName, const QString& newName)
{
    if (!m_currentPath.isEmpty())
        store().renameValue(openKeyPath(), oldName, newName);
}

void DRegistry::MoveKey(const QString& oldName, const QString& newName, bool deleteOld)
{
    // Both names resolve like any key path, so relative ones are taken from the open key.
    store().moveKey(fullPath(oldName), fullPath(newName), deleteOld);
}

int DRegistry::GetDataSize(const QString& name)
{
    // -1 stands for "no key open".
    return m_currentPath.isEmpty() ? -1 : store().dataSize(openKeyPath(), name);
}

bool DRegistry::GetDataInfo(const QString& name, DRegDataInfo& info)
{
    info = DRegDataInfo();
    if (m_currentPath.isEmpty() || !store().valueExists(openKeyPath(), name))
        return false;
    info.type = store().dataType(openKeyPath(), name);
    info.size = store().dataSize(openKeyPath(), name);
    return true;
}

ValueType DRegistry::GetDataType(const QString& name)
{
    // GetDataInfo resets info first, so a missing value or no open key gives Unknown.
    DRegDataInfo info;
    GetDataInfo(name, info);
    return info.type;
}

bool DRegistry::GetKeyInfo(DRegKeyInfo& info)
{
    info = DRegKeyInfo();
    registry::KeyInfo k;
    if (m_currentPath.isEmpty() || store().keyInfo(openKeyPath(), k) != Status::Ok)
        return false;
    info.subKeyCount = k.subkeyCount;
    info.maxSubKeyLength = k.maxSubkeyNameLength;
    info.valueCount = k.valueCount;
    info.maxValueNameLength = k.maxValueNameLength;
    info.maxDataSize = k.maxDataSize;
    return true;
}

bool DRegistry::HasSubKeys()
{
    return !m_currentPath.isEmpty() && store().hasSubkeys(openKeyPath());
}

QStringList DRegistry::GetValueNames()
{
    QStringList names;
    if (!m_currentPath.isEmpty())
        store().valueNames(openKeyPath(), names);
    return names;
}

QString DRegistry::ReadString(const QString& name)
{
    QString value;
    if (m_currentPath.isEmpty())
        return value;
    const Status s = store().readString(openKeyPath(), name, value);
    // Only a type mismatch raises; any other status from the store is not treated as an error
    // here.
    if (s == Status::TypeMismatch)
        invalidType(name);
    return value;
}

void DRegistry::WriteString(const QString& name, const QString& value)
{
    // With no key open, NotFound is passed on, so the same "Failed to set data" exception is
    // raised.
    checkWrite(
        m_currentPath.isEmpty() ? Status::NotFound : store().writeString(openKeyPath(), name, value), name);
}

qint32 DRegistry::ReadInteger(const QString& name)
{
    qint32 value = 0;
    // Unlike ReadString, an absent value or no open key also raises "Invalid data type".
    if (m_currentPath.isEmpty() || store().readInt(openKeyPath(), name, value) != Status::Ok)
        invalidType(name);
    return value;
}

void DRegistry::WriteInteger(const QString& name, qint32 value)
{
    checkWrite(
        m_currentPath.isEmpty() ? Status::NotFound : store().writeInt(openKeyPath(), name, value), name);
}

bool DRegistry::ReadBool(const QString& name)
{
    // Any non-zero integer reads true; a stored 2 gives true.
    return ReadInteger(name) != 0;
}

void DRegistry::WriteBool(const QString& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

QByteArray DRegistry::readEight(const QString& name)
{
    QByteArray data = ReadBinaryData(name);
    // A binary value of any other length, say 4 bytes, is treated as the wrong type.
    if (data.size() != 8)
        invalidType(name);
    return data;
}

double DRegistry::ReadFloat(const QString& name)
{
    const QByteArray data = readEight(name);
    double value = 0;
    // Reals are copied in the host's byte order both ways, while currency goes through a
    // little-endian conversion.
    std::memcpy(&value, data.constData(), 8);
    return value;
}

void DRegistry::WriteFloat(const QString& name, double value)
{
    WriteBinaryData(name, eightBytes(&value));
}

qint64 DRegistry::ReadCurrency(const QString& name)
{
    // Example: 1.5 is 15000 ten-thousandths, stored as the bytes 98 3A 00 00 00 00 00 00.
    return qFromLittleEndian<qint64>(readEight(name).constData());
}

void DRegistry::WriteCurrency(const QString& name, qint64 tenThousandths)
{
    const qint64 little = qToLittleEndian(tenThousandths);
    WriteBinaryData(name, eightBytes(&little));
}

QByteArray DRegistry::ReadBinaryData(const QString& name)
{
    QByteArray data;
    if (m_currentPath.isEmpty() || store().readBinary(openKeyPath(), name, data) != Status::Ok)
        invalidType(name);
    return data;
}

void DRegistry::WriteBinaryData(const QString& name, const QByteArray& data)
{
    checkWrite(
        m_currentPath.isEmpty() ? Status::NotFound : store().writeBinary(openKeyPath(), name, data), name);
}
