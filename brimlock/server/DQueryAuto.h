#pragma once
// DQueryAuto: the server's automation object for one SQL statement on the connection of the database
// object that made it ("CreateQuery"). It wraps one platform query, keeps the statement (upper-cased
// outside quoted literals), decides whether a statement is opened for a result set or run without
// one, keeps the statement's parameters, reads and writes the fields of the current row, renders the
// row as a record string, and hands out iterators over its result.
//
// Every database failure goes to the database object's error list (with this query's statement and
// this query's logger) and the method answers its failure value; other exceptions (a value that does
// not convert) leave the method and reach the client as automation errors.
//
// Record string: the field count, then per field its name, "1" or "0" (has a value or not) and the
// value text ("0" for a null; the byte 0x02 for an empty text field), each token followed by the byte
// 0x01. A text containing 0x01, or starting with 0x02, cannot travel in that form: the text setters
// refuse it with a database error instead of writing it.
//
// References: the query holds the reference it was created with until its Destroy, so it lives on
// when its database object goes first; the database's query list only names it. The back-reference to
// the database is weak: once the database object is gone the query answers as not connected. After
// Destroy (no platform query any more) the methods answer their failure values.

#include "brimlock/DLogger.h"

#include "platform/dbengine/Errors.h"
#include "platform/dbengine/Query.h"
#include "platform/dispatch/AutoObject.h"
#include "platform/dispatch/Method.h"

#include <QList>

#include <memory>

class DDatabaseAuto;
class DQueryIterAuto;

// The separator and the empty-text mark of record strings and parameter texts.
constexpr char16_t kRecordSeparator = u'\x01';
constexpr char16_t kEmptyTextMark = u'\x02';

// Raises EDatabaseError for a text that cannot travel in a record string.
void CheckRecordStringText(const QString& text);

class DQueryAuto : public dispatch::AutoObject {
public:
    DQueryAuto();
    ~DQueryAuto() override;

    // Automation methods (dispatch numbers 20 to 63).
    void Destroy();
    qint32 SetExpression(const QString& sql);
    QString GetExpression();
    qint32 Execute();
    qint32 ExecuteExpression(const QString& sql);
    void ExecuteSql();
    qint32 IsConnected();
    dispatch::Variant CreateIterator();
    qint32 SetFieldIntValue(const QString& name, qint32 value, qint32 isNull, qint32& error);
    qint32 SetFieldStringValue(const QString& name, const QString& value, qint32 isNull, qint32& error);
    qint32 SetFieldFlagValue(const QString& name, const QString& value, qint32 isNull, qint32& error);
    qint32 SetFieldDoubleValue(const QString& name, double value, qint32 isNull, qint32& error);
    qint32 IsFieldNull(const QString& name);
    qint32 HasFieldData(const QString& name);
    qint32 GetFieldIntValue(const QString& name, qint32& isNull, qint32& error);
    QString GetFieldStringValue(const QString& name, qint32& isNull, qint32& error);
    QString GetFieldFlagValue(const QString& name, qint32& isNull, qint32& error);
    double GetFieldDoubleValue(const QString& name, qint32& isNull, qint32& error);
    QString GetFieldStringValue2(const QString& name, qint32& isNull, qint32& error);
    qint32 SetIntParameter(const QString& name, qint32 value, qint32 paramType);
    qint32 SetDoubleParameter(const QString& name, double value, qint32 paramType);
    qint32 SetStringParameter(const QString& name, const QString& value, qint32 paramType);
    qint32 GetIntParameter(const QString& name);
    double GetDoubleParameter(const QString& name);
    QString GetStringParameter(const QString& name);
    qint32 RemoveParameter(const QString& name);
    qint32 ClearParameters();
    qint32 IsOpen();
    qint32 InsertRecord();
    qint32 DeleteRecord();
    qint32 UpdateRecord();
    void Open();
    void Close();
    void SetUpdateNextQueryFlag();
    qint32 SetFieldIntValueEx(
        const QString& name, qint32 value, qint32 isNull, qint32& error, qint32 ignoreErrors);
    qint32 SetFieldStringValueEx(
        const QString& name, const QString& value, qint32 isNull, qint32& error, qint32 ignoreErrors);
    qint32 SetFieldFlagValueEx(
        const QString& name, const QString& value, qint32 isNull, qint32& error, qint32 ignoreErrors);
    qint32 SetFieldDoubleValueEx(
        const QString& name, double value, qint32 isNull, qint32& error, qint32 ignoreErrors);
    qint32 GetFieldIntValueEx(const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors);
    QString GetFieldStringValueEx(const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors);
    QString GetFieldFlagValueEx(const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors);
    double GetFieldDoubleValueEx(const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors);
    QString GetFieldStringValue2Ex(const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors);
    QString GetRecordString(qint32& error, qint32 ignoreErrors);

    // For the database object and the iterators.
    void Initialize(const QString& sql, DDatabaseAuto* database);
    virtual void HandleEngineError(const dbengine::EDBEngineError& error);
    virtual void HandleDatabaseError(const dbengine::EDatabaseError& error);
    DDatabaseAuto* GetDatabase() const;
    dbengine::Query* GetQuery() const { return m_query.get(); }
    DLogger* GetLogger() { return &m_logger; }
    void RemoveIterator(DQueryIterAuto* iterator);
    QString GetFieldValueText(int index) const;

    QString className() const override { return QStringLiteral("DQueryAuto"); }
    const dispatch::MethodTable& methodTable() const override;

private:
    enum class Flavour { Int, Text, Flag, Double };
    bool connected() const;
    void InternalExecute();
    // Runs `work` inside the handler; false when a database error was caught (and handled unless
    // `drop`).
    template <typename F> bool guarded(F&& work, bool drop = false);
    qint32 setField(const QString& name, const dispatch::Variant& value, qint32 isNull, qint32& error,
        bool ex, bool ignore);
    dispatch::Variant getField(
        const QString& name, Flavour flavour, qint32& isNull, qint32& error, bool ex, bool ignore);
    QString getString2(const QString& name, qint32& isNull, qint32& error, bool ex, bool ignore);
    qint32 setParameter(
        const QString& name, const dispatch::Variant& value, dbengine::FieldType type, qint32 paramType);

    QList<DQueryIterAuto*> m_iterators; // made by CreateIterator and not destroyed yet
    dispatch::WeakRef<DDatabaseAuto> m_database;
    std::unique_ptr<dbengine::Query> m_query;
    QString m_expression;
    DLogger m_logger;
    bool m_destroyed = false;
    dispatch::Ref<DQueryAuto> m_creation; // this object's creation reference, dropped by Destroy
};
