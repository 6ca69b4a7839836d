#pragma once
// DRegKey: one key of a registration script (DRegistrar.h), named by its path below the application's
// version key ("\Database Errors\BDE"), with an action and its values. A key adds itself to its
// registrar's script when it is made and owns its values; a script line reads
//     *new DRegKey(this, "\\Connection Parameters", KeyProcessValues) + new DRegString(...) + ...

#include "brimlock/DRegValue.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class DRegistrar;

enum DRegKeyAction {
    KeyProcessValues = 0, // open (create) the key and apply its values
    KeyDelete = 1, // delete the key with its subkeys
};

class DRegKey {
public:
    DRegKey(DRegistrar* registrar, const QString& name, DRegKeyAction action);
    ~DRegKey();
    DRegKey(const DRegKey&) = delete;
    DRegKey& operator=(const DRegKey&) = delete;

    void AssertValid();
    QString GetName() const { return m_name; }
    DRegistrar* GetRegistrar() const { return m_registrar; }
    DRegKeyAction GetAction() const { return m_action; }
    QString GetFullName();

    bool Open();
    bool Exists();

    void AddValue(DRegValue* value);
    DRegKey& operator+(DRegValue* value);
    DRegValue* GetValue(const QString& valueName);
    void RemoveValue(const QString& valueName);
    void RemoveAllValues();
    void GetDataValues(QList<DRegValue*>* dataValueList);
    QList<DRegValue*> Values() const; // in the order added; the key keeps them

    void GetSubKeys(QList<DRegKey*>* subKeyList);
    DRegKey* GetParentKey();
    bool HasSubKeys();
    bool GetInfo(DRegKeyInfo& info);

private:
    DRegistrar* m_registrar;
    QString m_name;
    DRegKeyAction m_action;
    std::vector<std::unique_ptr<DRegValue>> m_valueList;
};
