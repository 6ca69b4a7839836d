#pragma once
// DQueryIterAuto: walks the rows of its query's result. It has no cursor of its own: it moves the
// query's one cursor and keeps only its own view of where that cursor stands, a valid flag and a
// position (0 at the start or no row, 1 on a row, 2 past the last row). Field access, record
// operations and the record string are the query's, called with the same arguments.
//
// The moving and testing methods write an error code through their by-reference argument: 0 none
// (written only by IsEof, IsBof and IsEmpty), 1 a database error (in the database's error list),
// 2 no row (an empty result, or a move past an edge), 3 the emptiness test inside Start or End failed.
// IsEmpty answers 1 when the result HAS rows (the wire meaning clients rely on).
//
// The iterator holds the reference it was created with until its Destroy; the query's list only
// names it. The back-reference to the query is weak: once the query is gone the iterator answers as
// not connected.

#include "brimlock/DLogger.h"

#include "platform/dbengine/Errors.h"
#include "platform/dispatch/AutoObject.h"
#include "platform/dispatch/Method.h"

class DQueryAuto;

class DQueryIterAuto : public dispatch::AutoObject {
public:
    DQueryIterAuto();

    // Automation methods (dispatch numbers 64 to 101).
    void Destroy();
    qint32 IsValid(qint32& error);
    qint32 IsEmpty(qint32& error);
    qint32 IsEof(qint32& error);
    qint32 IsBof(qint32& error);
    qint32 IsConnected();
    qint32 Start(qint32& error);
    qint32 End(qint32& error);
    qint32 Next(qint32& error);
    qint32 Previous(qint32& error);
    dispatch::Variant GetQuery();
    qint32 SetFieldIntValue(const QString& name, qint32 value, qint32 isNull, qint32& error);
    qint32 SetFieldStringValue(const QString& name, const QString& value, qint32 isNull, qint32& error);
    qint32 SetFieldDoubleValue(const QString& name, double value, qint32 isNull, qint32& error);
    qint32 SetFieldFlagValue(const QString& name, const QString& value, qint32 isNull, qint32& error);
    qint32 IsFieldNull(const QString& name);
    qint32 HasFieldData(const QString& name);
    qint32 GetFieldIntValue(const QString& name, qint32& isNull, qint32& error);
    QString GetFieldStringValue(const QString& name, qint32& isNull, qint32& error);
    double GetFieldDoubleValue(const QString& name, qint32& isNull, qint32& error);
    QString GetFieldFlagValue(const QString& name, qint32& isNull, qint32& error);
    QString GetFieldStringValue2(const QString& name, qint32& isNull, qint32& error);
    qint32 IsOpen();
    qint32 InsertRecord();
    qint32 DeleteRecord();
    qint32 UpdateRecord();
    void Open();
    void Close();
    qint32 SetFieldIntValueEx(
        const QString& name, qint32 value, qint32 isNull, qint32& error, qint32 ignoreErrors);
    qint32 SetFieldStringValueEx(
        const QString& name, const QString& value, qint32 isNull, qint32& error, qint32 ignoreErrors);
    qint32 SetFieldDoubleValueEx(
        const QString& name, double value, qint32 isNull, qint32& error, qint32 ignoreErrors);
    qint32 SetFieldFlagValueEx(
        const QString& name, const QString& value, qint32 isNull, qint32& error, qint32 ignoreErrors);
    qint32 GetFieldIntValueEx(const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors);
    QString GetFieldStringValueEx(const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors);
    double GetFieldDoubleValueEx(const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors);
    QString GetFieldFlagValueEx(const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors);
    QString GetFieldStringValue2Ex(const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors);
    QString GetRecordString(qint32& error, qint32 ignoreErrors);

    void Initialize(DQueryAuto* query);
    virtual void HandleEngineError(const dbengine::EDBEngineError& error);
    virtual void HandleDatabaseError(const dbengine::EDatabaseError& error);

    QString className() const override { return QStringLiteral("DQueryIterAuto"); }
    const dispatch::MethodTable& methodTable() const override;

private:
    enum class Move { First, Last, Next, Prior };
    qint32 move(Move how, qint32& error);
    // The query's method with the same arguments, or `otherwise` when the query is gone.
    template <typename R, typename F> R forward(R otherwise, F&& call);

    dispatch::WeakRef<DQueryAuto> m_query;
    qint32 m_valid = 0;
    quint8 m_position = 0;
    DLogger m_logger;
    bool m_destroyed = false;
    dispatch::Ref<DQueryIterAuto> m_creation; // this object's creation reference, dropped by Destroy
};
