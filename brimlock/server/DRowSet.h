#pragma once
// DRowSet: an in-memory table: the rows of one query as DRecord objects of DField values, described by
// one DFieldInfo per column, kept in ascending order of an integer key column (the key field) so a
// row is found by bisection; any other column is searched by bisection over its index list, or
// without one by a linear scan. New records go in at their place in key order and in every index
// list, after the records that compare equal.
//
// Failures are the server's exceptions (ServerExceptions.h), written first on the status channel
// under "exception"; every operation that a failure passes through writes its label on the debug
// channel under "trace" (innermost first). Database errors of a load pass through unchanged.
//
// The row set holds one reference on each record and each descriptor (Ref); the key field and the
// index lists point at them without references of their own. A record handed in (AddRow, InsertRecord)
// comes with a reference, which the row set keeps once the record stands in the rows (an index list
// that then fails to take it leaves it there) and which otherwise goes with the failure. A record taken
// out (RemoveRecord) goes to the caller with the row set's reference.
//
// A load sizes the row list to the rows the query delivers (the count query's answer is a capacity
// hint and is logged), so no position is ever empty; and every load forgets the key field choice and
// drops the index lists, which callers rebuild after a load (a reload could otherwise leave them
// naming released descriptors or records).
//
// Statement texts written to the logs have their quoted literals masked unless the machine's developer
// setting asks for them in clear.

#include "brimlock/DLogger.h"

#include "platform/dbengine/Query.h"
#include "platform/dispatch/AutoObject.h"
#include "platform/dispatch/Method.h"

#include <QList>

#include <memory>

class DDatabaseAuto;
class DField;
class DFieldInfo;
class DRecord;

class DRowSet : public dispatch::AutoObject {
public:
    DRowSet();
    DRowSet(DLogger* parentLogger, DDatabaseAuto* database);
    DRowSet(const QString& sql, const QString& countSql, DLogger* parentLogger, DDatabaseAuto* database);
    ~DRowSet() override;

    // Automation methods (dispatch numbers 175 to 191).
    qint32 RowCount();
    qint32 FieldCount();
    dispatch::Variant GetRowObject(qint32 position);
    dispatch::Variant GetRowObjectByKey(qint32 key);
    dispatch::Variant SearchForIntegerRowObject(qint32 fieldIndex, qint32 value);
    dispatch::Variant SearchForDoubleRowObject(qint32 fieldIndex, double value);
    dispatch::Variant SearchForStringRowObject(qint32 fieldIndex, const QString& value);
    dispatch::Variant SearchForVariantRowObject(qint32 fieldIndex, dispatch::Variant& value);
    qint32 SetKeyField(const QString& name);
    qint32 GetKeyField();
    dispatch::Variant GetFieldInfoByIndex(qint32 index);
    dispatch::Variant GetFieldInfoByName(const QString& name);
    qint32 GetRecordCountFromQuery(const QString& countSql);
    void DeleteRecord(qint32 position);
    dispatch::Variant AddRecordObject();
    void Log();
    void InsertRowsFromQuery(const QString& sql, const QString& countSql);

    // For the server's own code.
    void LoadFromQuery(const QString& sql, const QString& countSql);
    void LoadFieldInfoFromQuery(dbengine::Query& query);
    void LoadRowsFromQuery(dbengine::Query& query);
    void AddFieldInfo(dispatch::Ref<DFieldInfo> descriptor);
    void AddRow(qint32 position, dispatch::Ref<DRecord> record);
    void ReplaceRecord(qint32 position);
    void DestroyRows();
    void DestroyFieldInfo();
    DRecord* GetRow(qint32 position);
    DRecord* GetRowByKey(qint32 key);
    qint32 GetIndexByKey(qint32 key);
    qint32 GetIndex(DRecord* record) const;
    DFieldInfo* GetFieldInfo(const QString& name);
    DFieldInfo* GetFieldInfo(qint32 index);
    DFieldInfo* SetKeyFieldInfo(const QString& name);
    DFieldInfo* GetKeyFieldInfo() const { return m_keyFieldInfo; }
    DRecord* Search(qint32 fieldIndex, const dispatch::Variant& target);
    DRecord* Search(const QString& fieldName, const dispatch::Variant& target);
    qint32 SearchForIndex(qint32 fieldIndex, const dispatch::Variant& target);
    DRecord* LinearSearch(qint32 fieldIndex, const dispatch::Variant& target);
    qint32 LinearSearchForIndex(qint32 fieldIndex, const dispatch::Variant& target);
    dispatch::Ref<DRecord> AddRecord(); // a new record, not placed in the rows
    void InsertRecord(dispatch::Ref<DRecord> record);
    qint32 GetInsertionPoint(qint32 keyIndex, DRecord* record);
    qint32 GetIndexInsertionPoint(qint32 fieldIndex, DRecord* record);
    // Removes the row and answers it with the row set's reference.
    dispatch::Ref<DRecord> RemoveRecord(qint32 position);
    void SetDatabase(DDatabaseAuto* database);
    DDatabaseAuto* GetDatabase() const;
    void LogSearch(qint32 index, qint32 target, qint32 test);
    const std::shared_ptr<DLogger>& GetLogger() const { return m_logger; }
    const QList<dispatch::Ref<DRecord>>& Rows() const { return m_rows; }

    QString className() const override { return QStringLiteral("DRowSet"); }
    const dispatch::MethodTable& methodTable() const override;

private:
    std::unique_ptr<dbengine::Query> makeQuery(const QString& sql);
    // The bisection of Search and SearchForIndex over the rows (key field) or the column's index list:
    // the position of the first match in that order and the record there, or -1 when the column has
    // no order to bisect. `where` names the operation in the failure.
    qint32 bisect(qint32 fieldIndex, const dispatch::Variant& target, const QString& where, DRecord*& found);
    qint32 linearIndex(qint32 fieldIndex, const dispatch::Variant& target);

    dispatch::WeakRef<DDatabaseAuto> m_database;
    QList<dispatch::Ref<DRecord>> m_rows;
    QList<dispatch::Ref<DFieldInfo>> m_fieldInfo;
    std::shared_ptr<DLogger> m_logger;
    DFieldInfo* m_keyFieldInfo = nullptr; // one of m_fieldInfo
};
