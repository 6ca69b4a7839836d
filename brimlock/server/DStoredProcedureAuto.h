#pragma once
// DStoredProcedureAuto: one stored procedure on the connection of the database object that made it
// ("CreateProcedure"). A client sets parameters one at a time and calls Execute, or passes all input
// parameters in one text and receives the output parameters back in one text
// (ExecuteProcedureWithParms, ParameterText.h). Parameters come from the procedure's description when
// the component is prepared (at the first parameter write or execution after it became unprepared),
// and every parameter is then set to null, so one the client never sets is passed as null.
//
// Every failure goes to the database object's error list (with the procedure's name as the statement
// and this object's logger) and is answered with a neutral value. Without a CONNECTED database
// object the methods answer at once: 0, 0.0, the empty text, "0" for ExecuteProcedureWithParms.
// The parameter lines written before execution show each value masked ("***") unless the machine's
// developer setting asks for values in clear.
//
// The object keeps the reference taken at its creation until Destroy; its back-reference to the
// database object is weak.

#include "brimlock/DLogger.h"

#include "platform/dbengine/Errors.h"
#include "platform/dbengine/StoredProc.h"
#include "platform/dispatch/AutoObject.h"
#include "platform/dispatch/Method.h"

#include <memory>

class DDatabaseAuto;

class DStoredProcedureAuto : public dispatch::AutoObject {
public:
    DStoredProcedureAuto();
    ~DStoredProcedureAuto() override;

    // Automation methods (dispatch numbers 1 to 19).
    void Destroy();
    qint32 SetProcedureName(const QString& name, qint32 overload);
    QString GetProcedureName();
    qint32 Execute();
    qint32 ExecuteProcedure(const QString& name, qint32 overload);
    qint32 IsConnected();
    qint32 SetIntParameter(const QString& name, qint32 value, qint32 paramType);
    qint32 SetDoubleParameter(const QString& name, double value, qint32 paramType);
    qint32 SetStringParameter(const QString& name, const QString& value, qint32 paramType);
    qint32 GetIntParameter(const QString& name);
    double GetDoubleParameter(const QString& name);
    QString GetStringParameter(const QString& name);
    qint32 RemoveParameter(const QString& name);
    qint32 ClearParameters();
    QString GetStringReturnParameter();
    double GetDoubleReturnParameter();
    qint32 GetIntReturnParameter();
    void Bit32Flag(qint32 flag);
    QString ExecuteProcedureWithParms(
        const QString& name, qint32 overload, const QString& parms, qint32& status);

    void Initialize(const QString& name, DDatabaseAuto* database, qint32 overload);
    void PrepareProcedure(bool force);
    void UnprepareProcedure(bool force);
    qint32 SetParameters(const QString& parms);
    qint32 SetParameter(
        const QString& type, const QString& name, const QString& value, const QString& direction);
    QString BuildOutputParmString();
    void CheckParameters();
    virtual void HandleEngineError(const dbengine::EDBEngineError& error);
    virtual void HandleDatabaseError(const dbengine::EDatabaseError& error);
    virtual void HandleException(const std::exception& error);

    dbengine::StoredProc* GetStoredProc() const { return m_storedProc.get(); }
    QString className() const override { return QStringLiteral("DStoredProcedureAuto"); }
    const dispatch::MethodTable& methodTable() const override;

private:
    bool connected() const;
    template <typename F> bool guarded(F&& work, const QString& statusLine = QString());
    qint32 setValue(const QString& name, const dispatch::Variant& value, dbengine::FieldType type,
        qint32 paramType, const QString& statusLine);
    dbengine::Param* returnParameter();

    dispatch::WeakRef<DDatabaseAuto> m_database;
    std::unique_ptr<dbengine::StoredProc> m_storedProc;
    DLogger m_logger;
    QString m_procedureName;
    bool m_bit32Client = true;
    bool m_destroyed = false;
    dispatch::Ref<DStoredProcedureAuto> m_creation; // this object's creation reference, dropped by Destroy
};
