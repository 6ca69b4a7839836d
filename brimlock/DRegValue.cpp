/*
 * Base of the typed script values: name, action, and the key that owns the value. AssertValid
 * checks the chain from value to key to registrar. Stored-value operations go through
 * storedAccess, which asserts, opens the key (failing if it cannot), runs a lambda on the
 * registrar as its DRegistry, and closes the key on both paths. typedAccess, used by subclasses'
 * Read and Write, ignores the result of Open and reports failures through DLogger::Assert instead.
 */
#include "brimlock/DRegValue.h"

#include "brimlock/DLogger.h"
#include "brimlock/DRegKey.h"
#include "brimlock/DRegistrar.h"

#include <cstdlib>

DRegValue::DRegValue(const QString& valueName, DRegValueAction valueAction)
    : m_name(valueName)
    , m_action(valueAction)
{
}

DRegValue::~DRegValue() = default;

void DRegValue::AssertValid()
{
    // Any std::exception thrown while checking ends the process here instead of reaching the
    // caller.
    try {
        if (!m_key)
            BRIMLOCK_FAIL("DRegValue", "key", QStringLiteral("DRegValue::AssertValid() : key is NULL"));
        m_key->AssertValid();
        if (!m_key->GetRegistrar())
            BRIMLOCK_FAIL("DRegValue", "key->GetRegistrar()",
                QStringLiteral("DRegValue::AssertValid() : Registrar is NULL"));
        m_key->GetRegistrar()->AssertValid();
    } catch (const std::exception&) {
        std::abort(); // the checks themselves failed: nothing can be trusted any more
    }
}

QString DRegValue::GetName()
{
    AssertValid();
    return m_name;
}

DRegKey* DRegValue::GetKey()
{
    AssertValid();
    return m_key;
}

void DRegValue::SetKey(DRegKey* newKey)
{
    // A null key leaves the current key in place; the check after it still requires one, so a
    // value never attached fails here.
    if (newKey) {
        newKey->AssertValid();
        m_key = newKey;
    }
    AssertValid();
}

DRegistrar& DRegValue::registrar()
{
    // Does no check of its own; callers run AssertValid first.
    return *m_key->GetRegistrar();
}

void DRegValue::storedAccess(const QString& operation, const std::function<void(DRegistry&)>& op)
{
    AssertValid();
    // For example "Exists" gives the prefix "DRegValue::Exists()".
    const QString prefix = QStringLiteral("DRegValue::") + operation + QStringLiteral("()");
    if (!m_key->Open())
        BRIMLOCK_FAIL("DRegValue", "key->Open()", prefix + QStringLiteral(" : Could not open key"));
    try {
        op(registrar());
    } catch (const std::exception&) {
        // Closing comes before failing so the key is not left open.
        registrar().CloseKey();
        BRIMLOCK_FAIL("DRegValue", "0", prefix + QStringLiteral(" failed"));
    }
    registrar().CloseKey();
}

void DRegValue::typedAccess(
    const QString& source, const QString& what, const std::function<void(DRegistry&)>& access)
{
    AssertValid();
    m_key->Open(); // a key that cannot be opened shows as a failed read or write
    try {
        access(registrar());
    } catch (const std::exception&) {
        registrar().CloseKey();
        // Unlike storedAccess, this logs with the caller's class as source and this line's number,
        // then goes on to close the key.
        DLogger::Assert(
            source, QString::number(__LINE__), QStringLiteral("0"), what + QStringLiteral(" failed"));
    }
    registrar().CloseKey();
}

bool DRegValue::Exists()
{
    bool exists = false;
    storedAccess(QStringLiteral("Exists"), [&](DRegistry& r) { exists = r.ValueExists(m_name); });
    return exists;
}

bool DRegValue::Delete()
{
    bool deleted = false;
    storedAccess(QStringLiteral("Delete"), [&](DRegistry& r) { deleted = r.DeleteValue(m_name); });
    return deleted;
}

void DRegValue::Rename(const QString& newName)
{
    storedAccess(QStringLiteral("Rename"), [&](DRegistry& r) { r.RenameValue(m_name, newName); });
}

bool DRegValue::GetInfo(DRegDataInfo& info)
{
    bool found = false;
    storedAccess(QStringLiteral("GetInfo"), [&](DRegistry& r) { found = r.GetDataInfo(m_name, info); });
    return found;
}

registry::ValueType DRegValue::GetType()
{
    registry::ValueType type = registry::ValueType::Unknown;
    storedAccess(QStringLiteral("GetType"), [&](DRegistry& r) { type = r.GetDataType(m_name); });
    return type;
}

int DRegValue::GetSize()
{
    // The default -1 also stands for an absent value, matching GetDataSize's convention.
    int size = -1;
    storedAccess(QStringLiteral("GetSize"), [&](DRegistry& r) { size = r.GetDataSize(m_name); });
    return size;
}
