/*
 * A key of a registration script that joins its registrar's script when constructed and owns the
 * values attached through AddValue or operator+. Registry work goes through the registrar on the
 * path GetFullName builds. HasSubKeys and GetInfo open that path, ask the registrar about the key
 * it now has open, and close it again. AssertValid requires a non-empty name and a registrar that
 * itself passes AssertValid.
 */
#include "brimlock/DRegKey.h"

#include "brimlock/DLogger.h"
#include "brimlock/DRegistrar.h"
#include "brimlock/OwnedList_p.h"

DRegKey::DRegKey(DRegistrar* owner, const QString& keyName, DRegKeyAction keyAction)
    : m_registrar(owner)
    , m_name(keyName)
    , m_action(keyAction)
{
    if (!m_registrar)
        BRIMLOCK_FAIL("DRegKey", "registrar", QStringLiteral("DRegKey::DRegKey() : registrar is NULL"));
    m_registrar->AssertValid();
    m_registrar->AddKey(this);
}

DRegKey::~DRegKey()
{
    // Clearing the list deletes every owned value.
    RemoveAllValues();
}

void DRegKey::AssertValid()
{
    if (m_name.isEmpty())
        BRIMLOCK_FAIL(
            "DRegKey", "name.Length()", QStringLiteral("DRegKey::AssertValid() : name is zero length"));
    if (!m_registrar)
        BRIMLOCK_FAIL("DRegKey", "registrar", QStringLiteral("DRegKey::AssertValid() : registrar is NULL"));
    m_registrar->AssertValid();
}

QString DRegKey::GetFullName()
{
    // The root key and the name are joined with no separator added, so the separator comes from
    // the name, as in "\\Connection Parameters".
    return m_registrar->GetApplicationRootKey(true) + m_name;
}

bool DRegKey::Open()
{
    // The key is created when missing only if the registrar's CanCreate allows it.
    return m_registrar->OpenKey(GetFullName(), m_registrar->CanCreate());
}

bool DRegKey::Exists()
{
    return m_registrar->KeyExists(GetFullName());
}

void DRegKey::AddValue(DRegValue* value)
{
    if (!value)
        BRIMLOCK_FAIL("DRegKey", "value", QStringLiteral("DRegKey::AddValue() : value to add is NULL"));
    // The key takes ownership, and SetKey then checks both the key and the value. Duplicate names
    // are accepted.
    m_valueList.emplace_back(value);
    value->SetKey(this);
}

DRegKey& DRegKey::operator+(DRegValue* value)
{
    AddValue(value);
    return *this;
}

// Linear search; with duplicate names the first one added is returned, and an unknown name gives
// nullptr.
DRegValue* DRegKey::GetValue(const QString& valueName)
{
    for (const std::unique_ptr<DRegValue>& v : m_valueList) {
        if (v->GetName() == valueName)
            return v.get();
    }
    return nullptr;
}

void DRegKey::RemoveValue(const QString& valueName)
{
    // Only the first value with the name is removed; an unknown name changes nothing.
    for (auto v = m_valueList.begin(); v != m_valueList.end(); ++v) {
        if ((*v)->GetName() == valueName) {
            const std::unique_ptr<DRegValue> gone = std::move(*v); // out of the list before it is deleted
            m_valueList.erase(v);
            return;
        }
    }
}

void DRegKey::RemoveAllValues()
{
    m_valueList.clear();
}

QList<DRegValue*> DRegKey::Values() const
{
    return PointersOf(m_valueList);
}

void DRegKey::GetDataValues(QList<DRegValue*>* dataValueList)
{
    if (!dataValueList)
        BRIMLOCK_FAIL("DRegKey", "dataValueList",
            QStringLiteral("DRegKey::GetDataValues() : Output value list is NULL"));
    // The list is filled only when empty; the pointers it receives stay owned by this key.
    if (!dataValueList->isEmpty())
        BRIMLOCK_FAIL("DRegKey", "!dataValueList->Count",
            QStringLiteral("DRegKey::GetDataValues() : Output value list is not empty"));
    *dataValueList = Values();
}

void DRegKey::GetSubKeys(QList<DRegKey*>* subKeyList)
{
    m_registrar->GetSubKeys(this, subKeyList);
}

DRegKey* DRegKey::GetParentKey()
{
    return m_registrar->GetParentKey(this);
}

bool DRegKey::HasSubKeys()
{
    if (!Open())
        BRIMLOCK_FAIL("DRegKey", "Open()", QStringLiteral("DRegKey::HasSubKeys() : Could not open key"));
    // The registrar answers for the key currently open, so the query sits between Open and
    // CloseKey.
    const bool has = m_registrar->HasSubKeys();
    m_registrar->CloseKey();
    return has;
}

bool DRegKey::GetInfo(DRegKeyInfo& info)
{
    if (!Open())
        BRIMLOCK_FAIL("DRegKey", "Open()", QStringLiteral("DRegKey::GetInfo() : Could not open key"));
    const bool ok = m_registrar->GetKeyInfo(info);
    m_registrar->CloseKey();
    return ok;
}
