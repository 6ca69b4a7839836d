#pragma once
// DRegValue: one value of a registration script (DRegistrar.h): its name, its action and the key it
// belongs to. The typed classes (DRegValueTypes.h) hold the value itself, read and write it under
// the key and render it as text.
//
// Every operation first checks that the value belongs to a valid key of a valid registrar (an
// assertion failure, "DRegValue::AssertValid() : key is NULL", otherwise). The operations on the
// stored value open the value's key (creating it when the registrar allows creation), do their work
// and close the key again; a key that cannot be opened and a failed registry operation are assertion
// failures that name the operation ("DRegValue::Exists() : Could not open key", "DRegValue::Exists()
// failed").

#include "brimlock/DRegistry.h"

#include <QString>

#include <functional>

class DRegKey;
class DRegistrar;

enum DRegValueAction {
    ValueAdd = 0, // write the default only when the value does not exist; else read it
    ValueForce = 1, // always write
    ValueDelete = 2, // delete the value
};

class DRegValue {
public:
    DRegValue(const QString& name, DRegValueAction action);
    virtual ~DRegValue();
    DRegValue(const DRegValue&) = delete;
    DRegValue& operator=(const DRegValue&) = delete;

    virtual void AssertValid();
    virtual void Read() = 0;
    virtual void Write() = 0;
    virtual QString GetString() = 0;

    QString GetName();
    DRegKey* GetKey();
    DRegValueAction GetAction() const { return m_action; }
    void SetKey(DRegKey* key);

    bool Exists();
    bool Delete();
    void Rename(const QString& newName); // the stored value only: this object keeps its name
    bool GetInfo(DRegDataInfo& info);
    registry::ValueType GetType();
    int GetSize(); // the stored data's size in bytes, -1 when the value is absent

protected:
    DRegistrar& registrar();
    // Runs a typed read or write with the key open; any failure is the assertion "<what> failed".
    void typedAccess(
        const QString& source, const QString& what, const std::function<void(DRegistry&)>& access);

private:
    void storedAccess(const QString& operation, const std::function<void(DRegistry&)>& op);

    DRegKey* m_key = nullptr;
    QString m_name;
    DRegValueAction m_action;
};
