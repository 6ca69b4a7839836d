#pragma once
// DRecord: one row of a row set: a list of DField values, one per column (the record holds one
// reference on each), a name, a weak link to its row set and an update counter. Records reach clients as
// dispatch references; a client reads and writes fields, renders the record as a record string and
// saves a new record into its row set.
//
// Record string (row-set form): the field count, then for each field 0x01, its name (from the row
// set's descriptor), 0x01, "1" or "0", 0x01, the value ("0" for a null; an empty text stays empty).
// A missing descriptor or field makes it answer the empty text, with error = 1 and a line on the
// error channel unless ignoreErrors.
//
// DKey wraps one field as an integer key.

#include "brimlock/DLogger.h"

#include "platform/dbengine/Query.h"
#include "platform/dispatch/AutoObject.h"
#include "platform/dispatch/Method.h"

#include <QList>

#include <atomic>
#include <memory>

class DField;
class DRowSet;

class DRecord : public dispatch::AutoObject {
public:
    DRecord(); // with a logger of its own
    explicit DRecord(std::shared_ptr<DLogger> logger);
    DRecord(std::shared_ptr<DLogger> logger, DRowSet* rowSet); // empty fields, one per column
    DRecord(std::shared_ptr<DLogger> logger, const QString& name);
    DRecord(std::shared_ptr<DLogger> logger, const dbengine::Query& dataset); // the current row
    ~DRecord() override;

    // Automation methods (dispatch numbers 159 to 174).
    void SetNull();
    void ClearNull();
    void SetIntegerField(qint32 index, qint32 value, qint32 isNull);
    void SetDoubleField(qint32 index, double value, qint32 isNull);
    void SetStringField(qint32 index, const QString& value, qint32 isNull);
    void SetVariantField(qint32 index, dispatch::Variant& value, qint32 isNull);
    dispatch::Variant GetFieldObject(qint32 index);
    void SetName(const QString& name);
    QString GetName();
    qint32 GetIndex();
    qint32 UpdateCount();
    qint32 IncrementUpdateCount();
    void SaveNewRecord();
    void Log();
    QString GetRecordString(qint32& error, qint32 ignoreErrors);
    void SetRecordString(const QString& text, qint32& error, qint32 ignoreErrors);

    // For the server's own code.
    DField* GetField(qint32 index);
    void PrepareFieldSlot(qint32 index);
    void SetField(qint32 index, qint32 value);
    void SetField(qint32 index, double value);
    void SetField(qint32 index, const QString& value);
    void SetField(qint32 index, const dispatch::Variant& value);
    void SetField(qint32 index, dispatch::Ref<DField> field);
    void DestroyFields();
    void LoadFields(const dbengine::Query& dataset);
    void CreateEmptyFields();
    void Assign(DRecord* other);
    void SetRowSet(DRowSet* rowSet);
    DRowSet* GetRowSet() const;
    int FieldListCount() const { return int(m_fields.size()); }
    static int GetInstanceCount() { return m_liveCount.load(); }

    QString className() const override { return QStringLiteral("DRecord"); }
    const dispatch::MethodTable& methodTable() const override;

private:
    template <typename F> void setFieldValue(qint32 index, qint32 isNull, F&& assign);

    QString m_name;
    QList<dispatch::Ref<DField>> m_fields;
    std::shared_ptr<DLogger> m_logger;
    dispatch::WeakRef<DRowSet> m_rowSet;
    qint32 m_updateCount = 0;
    static inline std::atomic<int> m_liveCount { 0 };
};

class DKey {
public:
    explicit DKey(DField* field)
        : m_field(field)
    {
    }
    qint32 GetValue() const;
    qint32 SetValue(qint32 value);
    bool operator==(const DKey& other) const { return GetValue() == other.GetValue(); }
    bool operator<(const DKey& other) const { return GetValue() < other.GetValue(); }
    bool operator>(const DKey& other) const { return GetValue() > other.GetValue(); }

private:
    DField* m_field;
};
