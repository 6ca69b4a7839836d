#include "brimlock/DRegKey.h"

#include "brimlock/DLogger.h"
#include "brimlock/DRegistrar.h"

DRegKey::DRegKey(DRegistrar* owner, const QString& keyName, DRegKeyAction keyAction)
    : registrar(owner)
    , name(keyName)
    , action(keyAction)
    , valueList(std::make_unique<QList<DRegValue*>>())
{
    if (!registrar)
        BRIMLOCK_FAIL("DRegKey", "registrar", QStringLiteral("DRegKey::DRegKey() : registrar is NULL"));
    registrar->AssertValid();
    registrar->AddKey(this);
}

DRegKey::~DRegKey()
{
    RemoveAllValues();
}

void DRegKey::AssertValid()
{
    if (name.isEmpty())
        BRIMLOCK_FAIL(
            "DRegKey", "name.Length()", QStringLiteral("DRegKey::AssertValid() : name is zero length"));
    if (!valueList)
        BRIMLOCK_FAIL("DRegKey", "valueList", QStringLiteral("DRegKey::AssertValid() : valueList is NULL"));
    if (!registrar)
        BRIMLOCK_FAIL("DRegKey", "registrar", QStringLiteral("DRegKey::AssertValid() : registrar is NULL"));
    registrar->AssertValid();
}

QString DRegKey::GetFullName()
{
    return registrar->GetApplicationRootKey(true) + name;
}

bool DRegKey::Open()
{
    return registrar->OpenKey(GetFullName(), registrar->CanCreate());
}

bool DRegKey::Exists()
{
    return registrar->KeyExists(GetFullName());
}

void DRegKey::AddValue(DRegValue* value)
{
    if (!value)
        BRIMLOCK_FAIL("DRegKey", "value", QStringLiteral("DRegKey::AddValue() : value to add is NULL"));
    valueList->append(value);
    value->SetKey(this);
}

DRegKey& DRegKey::operator+(DRegValue* value)
{
    AddValue(value);
    return *this;
}

DRegValue* DRegKey::GetValue(const QString& valueName)
{
    for (DRegValue* v : std::as_const(*valueList)) {
        if (v && v->GetName() == valueName)
            return v;
    }
    return nullptr;
}

void DRegKey::RemoveValue(const QString& valueName)
{
    for (qsizetype i = 0; i < valueList->size(); ++i) {
        DRegValue* v = valueList->at(i);
        if (v && v->GetName() == valueName) {
            valueList->removeAt(i);
            delete v;
            return;
        }
    }
}

void DRegKey::RemoveAllValues()
{
    while (!valueList->isEmpty())
        delete valueList->takeFirst();
}

void DRegKey::GetDataValues(QList<DRegValue*>* dataValueList)
{
    if (!dataValueList)
        BRIMLOCK_FAIL("DRegKey", "dataValueList",
            QStringLiteral("DRegKey::GetDataValues() : Output value list is NULL"));
    if (!dataValueList->isEmpty())
        BRIMLOCK_FAIL("DRegKey", "!dataValueList->Count",
            QStringLiteral("DRegKey::GetDataValues() : Output value list is not empty"));
    *dataValueList = *valueList;
}

void DRegKey::GetSubKeys(QList<DRegKey*>* subKeyList)
{
    registrar->GetSubKeys(this, subKeyList);
}

DRegKey* DRegKey::GetParentKey()
{
    return registrar->GetParentKey(this);
}

bool DRegKey::HasSubKeys()
{
    if (!Open())
        BRIMLOCK_FAIL("DRegKey", "Open()", QStringLiteral("DRegKey::HasSubKeys() : Could not open key"));
    const bool has = registrar->HasSubKeys();
    registrar->CloseKey();
    return has;
}

bool DRegKey::GetInfo(DRegKeyInfo& info)
{
    if (!Open())
        BRIMLOCK_FAIL("DRegKey", "Open()", QStringLiteral("DRegKey::GetInfo() : Could not open key"));
    const bool ok = registrar->GetKeyInfo(info);
    registrar->CloseKey();
    return ok;
}
