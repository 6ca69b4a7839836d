#pragma once
// DApplicationData: a database object's handle on the cached users and access rights of one
// department. The client sets the department, calls LoadData once and takes the user data object.
// A LoadData whose loading fails leaves no half-loaded cache behind: the next LoadData loads again.
// The back-reference to the database object is cleared when the database object lets go of it.

#include "brimlock/DLogger.h"

#include "platform/dispatch/AutoObject.h"
#include "platform/dispatch/Method.h"

#include <memory>

class DDatabaseAuto;
class DUserDataAuto;

class DApplicationData : public dispatch::AutoObject {
public:
    DApplicationData();
    DApplicationData(DDatabaseAuto* database, DLogger* parentLogger);
    ~DApplicationData() override;

    // Automation methods (dispatch numbers 202 to 205).
    void Destroy();
    qint32 LoadData();
    dispatch::Variant GetUserDataObject();
    void SetDepartmentKey(qint32 key);

    DDatabaseAuto* GetDatabase() const { return m_database.get(); }
    void SetDatabase(DDatabaseAuto* owner);
    DUserDataAuto* GetUserData() const { return m_userData.get(); }

    QString className() const override { return QStringLiteral("DApplicationData"); }
    const dispatch::MethodTable& methodTable() const override;

private:
    dispatch::WeakRef<DDatabaseAuto> m_database; // the database object holds this one
    dispatch::Ref<DUserDataAuto> m_userData;
    std::unique_ptr<DLogger> m_logger;
    qint32 m_departmentKey = 0;
};
