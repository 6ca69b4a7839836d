#pragma once
// DFieldInfo: one column of a row set: name, type code (1 ftString, 2 ftSmallint, 3 ftInteger,
// 4 ftWord, 5 ftBoolean, 6 ftFloat; 3 by default), position and a local mark. It carries the order
// every search, sort and insertion of the row set uses (Compare) and, on demand, an index list: the
// row set's records sorted by this column (BuildIndex), pointers without references of their own.
//
// Compare(field, target): with convertToIntegerForIndex on a text column, integer values first (the
// text 10 after the text 9), equal integers going on to the Variant comparison of DField; otherwise
// the Variant comparison: equal 0, less -1, anything else 1 (so a field of a kind that takes no part
// in comparisons answers 1 for every target). The sort is the quicksort below, not stable.
//
// A descriptor built from a query column of another type raises DEBadFieldType
// ("DFieldInfo(<type>) : Bad field type").

#include "brimlock/DLogger.h"

#include "platform/dbengine/Query.h"
#include "platform/dispatch/AutoObject.h"
#include "platform/dispatch/Method.h"

#include <QList>

#include <memory>

class DField;
class DRecord;
class DRowSet;

class DFieldInfo : public dispatch::AutoObject {
public:
    DFieldInfo();
    explicit DFieldInfo(std::shared_ptr<DLogger> parentLogger);
    DFieldInfo(std::shared_ptr<DLogger> parentLogger, DFieldInfo* other);
    DFieldInfo(
        std::shared_ptr<DLogger> parentLogger, const QString& name, qint32 index, qint32 type, qint32 local);
    DFieldInfo(std::shared_ptr<DLogger> parentLogger, const dbengine::Field* column, qint32 index);
    ~DFieldInfo() override;

    // Automation methods (dispatch numbers 192 to 201).
    void SetName(const QString& name);
    QString GetName();
    qint32 IsLocal();
    void SetLocal(qint32 local);
    qint32 SetType(qint32 type);
    qint32 GetType();
    qint32 SetIndex(qint32 index);
    qint32 GetIndex();
    QString GetInfo(qint32& index, qint32& local, qint32& type);
    qint32 ConvertToIntegerForIndex();

    int Compare(DField* field, const dispatch::Variant& target);
    void BuildIndex(DRowSet* rowSet, bool convertToInteger);
    QList<DRecord*>* GetIndexList() const { return m_indexList.get(); }
    void DestroyIndex() { m_indexList.reset(); }
    // Read without a tracer, for the row set's own loops.
    qint32 Index() const { return m_index; }
    const QString& Name() const { return m_name; }

    QString className() const override { return QStringLiteral("DFieldInfo"); }
    const dispatch::MethodTable& methodTable() const override;

private:
    void QuickSortRows(QList<DRecord*>& list, int first, int last, int fieldIndex);
    int PartitionRows(QList<DRecord*>& list, int first, int last, int fieldIndex);

    QString m_name;
    qint32 m_type = 3;
    qint32 m_local = 0;
    qint32 m_index = 0;
    std::shared_ptr<DLogger> m_parent; // keeps the parent logger alive as long as this one
    std::unique_ptr<DLogger> m_logger;
    std::unique_ptr<QList<DRecord*>> m_indexList;
    bool m_convertToIntegerForIndex = false;
};
