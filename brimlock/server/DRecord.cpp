/*
 * A record is a list of DField references kept by position. Its owning row set supplies the field
 * count and, through its field infos, the field names. Each constructor raises the shared
 * m_liveCount and the destructor lowers it, so the count tracks how many records are alive. Fields
 * come from an owner's field count (empty fields), from the dataset's current row, or as copies of
 * another record. Clients reach the fields by index through the automation methods.
 */
#include "brimlock/server/DRecord.h"

#include "brimlock/server/DField.h"
#include "brimlock/server/DFieldInfo.h"
#include "brimlock/server/DQueryAuto.h"
#include "brimlock/server/DRowSet.h"
#include "brimlock/server/DTracer.h"
#include "brimlock/server/ServerExceptions.h"

using dispatch::Variant;

// Only the default constructor makes a logger of its own. The other constructors share the logger
// they are given.
DRecord::DRecord()
    : m_logger(std::make_shared<DLogger>(nullptr, QStringLiteral("DRecord"), QString(), true))
{
    ++m_liveCount;
}

DRecord::DRecord(std::shared_ptr<DLogger> recordLogger)
    : m_logger(std::move(recordLogger))
{
    ++m_liveCount;
}

// These constructors delegate so that m_liveCount is raised exactly once per record.
DRecord::DRecord(std::shared_ptr<DLogger> recordLogger, DRowSet* owner)
    : DRecord(std::move(recordLogger))
{
    m_rowSet = owner;
    // One empty field is made for each field of the row set.
    CreateEmptyFields();
}

DRecord::DRecord(std::shared_ptr<DLogger> recordLogger, const QString& recordName)
    : DRecord(std::move(recordLogger))
{
    m_name = recordName;
}

DRecord::DRecord(std::shared_ptr<DLogger> recordLogger, const dbengine::Query& dataset)
    : DRecord(std::move(recordLogger))
{
    LoadFields(dataset);
}

DRecord::~DRecord()
{
    DestroyFields();
    --m_liveCount;
}

const dispatch::MethodTable& DRecord::methodTable() const
{
    using R = DRecord;
    static const dispatch::MethodTable table {
        dispatch::method<&R::SetNull>("SetNull", 159),
        dispatch::method<&R::ClearNull>("ClearNull", 160),
        dispatch::method<&R::SetIntegerField>("SetIntegerField", 161),
        dispatch::method<&R::SetDoubleField>("SetDoubleField", 162),
        dispatch::method<&R::SetStringField>("SetStringField", 163),
        dispatch::method<&R::SetVariantField>("SetVariantField", 164),
        dispatch::method<&R::GetFieldObject>("GetFieldObject", 165),
        dispatch::method<&R::SetName>("SetName", 166),
        dispatch::method<&R::GetName>("GetName", 167),
        dispatch::method<&R::GetIndex>("GetIndex", 168),
        dispatch::method<&R::UpdateCount>("UpdateCount", 169),
        dispatch::method<&R::IncrementUpdateCount>("IncrementUpdateCount", 170),
        dispatch::method<&R::SaveNewRecord>("SaveNewRecord", 171),
        dispatch::method<&R::Log>("Log", 172),
        dispatch::method<&R::GetRecordString>("GetRecordString", 173),
        dispatch::method<&R::SetRecordString>("SetRecordString", 174),
    };
    return table;
}

// ---- the field list

DField* DRecord::GetField(qint32 index)
{
    // Slots can be empty after PrepareFieldSlot grows the list, or after Assign skips a gap. Such
    // a slot raises DEFieldNotFound just like an out-of-range index.
    if (index < 0 || index >= m_fields.size() || !m_fields[index])
        Raise<DEFieldNotFound>(*m_logger, QStringLiteral("DRecord::GetField() : "));
    return m_fields[index].get();
}

void DRecord::PrepareFieldSlot(qint32 index)
{
    // The list grows to index + 1 when needed. For example, a size of 2 with index 4 gives size 5,
    // where slots 2 and 3 stay empty.
    if (m_fields.size() < index + 1)
        m_fields.resize(index + 1);
    // The old field in the slot is let go before the new one is stored.
    m_fields[index].reset();
}

void DRecord::SetField(qint32 index, dispatch::Ref<DField> field)
{
    PrepareFieldSlot(index);
    m_fields[index] = std::move(field);
}

void DRecord::SetField(qint32 index, qint32 value)
{
    SetField(index, dispatch::makeRef<DField>(value));
}

void DRecord::SetField(qint32 index, double value)
{
    SetField(index, dispatch::makeRef<DField>(value));
}

void DRecord::SetField(qint32 index, const QString& value)
{
    SetField(index, dispatch::makeRef<DField>(value));
}

void DRecord::SetField(qint32 index, const Variant& value)
{
    SetField(index, dispatch::makeRef<DField>(value));
}

void DRecord::DestroyFields()
{
    m_fields.clear();
}

void DRecord::LoadFields(const dbengine::Query& dataset)
{
    DestroyFields();
    // One field is loaded for each dataset column, taken from the current row.
    m_fields.reserve(dataset.FieldCount());
    for (int i = 0; i < dataset.FieldCount(); ++i)
        SetField(i, dispatch::makeRef<DField>(dataset.Fields(i)));
}

void DRecord::CreateEmptyFields()
{
    DestroyFields();
    DRowSet* owner = m_rowSet.get();
    // With no row set the count is 0, so the record ends up with no fields.
    const qint32 count = owner ? owner->FieldCount() : 0;
    for (qint32 i = 0; i < count; ++i)
        SetField(i, dispatch::makeRef<DField>());
}

void DRecord::Assign(DRecord* other)
{
    SetName(other->GetName());
    DestroyFields();
    m_fields.reserve(other->m_fields.size());
    // Gaps in the source list stay as gaps, because SetField grows the list to each copied index.
    // For example, [f, empty, g] becomes [f', empty, g']. Trailing empty slots are not copied, so
    // [f, empty] becomes [f'].
    for (qint32 i = 0; i < other->m_fields.size(); ++i) {
        if (other->m_fields[i])
            SetField(i, dispatch::makeRef<DField>(other->m_fields[i].get()));
    }
}

void DRecord::SetRowSet(DRowSet* owner)
{
    m_rowSet = owner;
}

DRowSet* DRecord::GetRowSet() const
{
    return m_rowSet.get();
}

// ---- automation

void DRecord::SetNull()
{
    DTracer tracer(DTracer::Name { "DRecord", "SetNull" }, QString());
    // Empty slots are skipped, so a gap does not raise here.
    for (const dispatch::Ref<DField>& f : std::as_const(m_fields)) {
        if (f)
            f->SetNull();
    }
}

void DRecord::ClearNull()
{
    DTracer tracer(DTracer::Name { "DRecord", "ClearNull" }, QString());
    for (const dispatch::Ref<DField>& f : std::as_const(m_fields)) {
        if (f)
            f->ClearNull();
    }
}

template <typename F> void DRecord::setFieldValue(qint32 index, qint32 isNull, F&& assign)
{
    DField* f = GetField(index);
    // The null flag is set first and the value is written after it. A field marked null therefore
    // still receives the new value.
    if (isNull)
        f->SetNull();
    else
        f->ClearNull();
    assign(*f);
}

void DRecord::SetIntegerField(qint32 index, qint32 value, qint32 isNull)
{
    DTracer tracer(DTracer::Name { "DRecord", "SetIntegerField" }, QString());
    setFieldValue(index, isNull, [&](DField& f) { f.SetIntegerValue(value); });
}

void DRecord::SetDoubleField(qint32 index, double value, qint32 isNull)
{
    DTracer tracer(DTracer::Name { "DRecord", "SetDoubleField" }, QString());
    setFieldValue(index, isNull, [&](DField& f) { f.SetDoubleValue(value); });
}

void DRecord::SetStringField(qint32 index, const QString& value, qint32 isNull)
{
    DTracer tracer(DTracer::Name { "DRecord", "SetStringField" }, QString());
    // A text that cannot travel in a record string raises before the field is touched.
    CheckRecordStringText(value);
    setFieldValue(index, isNull, [&](DField& f) { f.SetStringValue(value); });
}

void DRecord::SetVariantField(qint32 index, Variant& value, qint32 isNull)
{
    DTracer tracer(DTracer::Name { "DRecord", "SetVariantField" }, QString());
    // Only text variants are checked. Variants of other kinds are stored as they are.
    if (value.isText())
        CheckRecordStringText(value.rawText());
    setFieldValue(index, isNull, [&](DField& f) { f.SetVariantValue(value); });
}

Variant DRecord::GetFieldObject(qint32 index)
{
    DTracer tracer(DTracer::Name { "DRecord", "GetFieldObject" }, QString());
    return Variant(dispatch::Ref<DField>(GetField(index)));
}

void DRecord::SetName(const QString& recordName)
{
    DTracer tracer(DTracer::Name { "DRecord", "SetName" }, QString());
    m_name = recordName;
}

QString DRecord::GetName()
{
    DTracer tracer(DTracer::Name { "DRecord", "GetName" }, QString());
    return m_name;
}

qint32 DRecord::GetIndex()
{
    DTracer tracer(DTracer::Name { "DRecord", "GetIndex" }, QString());
    DRowSet* owner = m_rowSet.get();
    // A record with no row set answers -1, the same as a record that is not in its row set.
    return owner ? owner->GetIndex(this) : -1;
}

qint32 DRecord::UpdateCount()
{
    DTracer tracer(DTracer::Name { "DRecord", "UpdateCount" }, QString());
    return m_updateCount;
}

qint32 DRecord::IncrementUpdateCount()
{
    DTracer tracer(DTracer::Name { "DRecord", "IncrementUpdateCount" }, QString());
    return ++m_updateCount;
}

void DRecord::SaveNewRecord()
{
    DTracer tracer(DTracer::Name { "DRecord", "SaveNewRecord" }, QString());
    DRowSet* owner = m_rowSet.get();
    // A record with no row set cannot be saved, and the client gets an automation error.
    if (!owner)
        throw dispatch::Exception(
            QStringLiteral("DRecord::SaveNewRecord() : the record belongs to no row set"));
    // A record already in its row set is not inserted a second time.
    if (owner->GetIndex(this) >= 0)
        return; // saved already
    // The row set takes a reference of its own; the client keeps the one it holds.
    owner->InsertRecord(dispatch::Ref<DRecord>(this));
}

void DRecord::Log()
{
    DTracer tracer(DTracer::Name { "DRecord", "Log" }, QString());
    DRowSet* owner = m_rowSet.get();
    m_logger->EmitToStatusLog(QStringLiteral("record"), QStringLiteral("***** Starting Record Dump *****"));
    // The loop runs over the row set's field count, not the record's own list. If the record has
    // fewer fields, GetField raises DEFieldNotFound partway through the dump. Without a row set,
    // only the two banner lines are written.
    const qint32 count = owner ? owner->FieldCount() : 0;
    for (qint32 i = 0; i < count; ++i) {
        DFieldInfo* d = owner->GetFieldInfo(i);
        DField* f = GetField(i);
        // A missing field info prints as an empty name in front of the separator.
        QString line = (d ? d->Name() : QString()) + QStringLiteral(" : ") + f->AsString();
        if (f->Null())
            line += QStringLiteral(" but its null");
        m_logger->EmitToStatusLog(QStringLiteral("record"), line);
    }
    m_logger->EmitToStatusLog(QStringLiteral("record"), QStringLiteral("***** Ending Record Dump *****"));
}

QString DRecord::GetRecordString(qint32& error, qint32 ignoreErrors)
{
    // The count is the size of the list, including any empty slots. An empty slot then fails
    // inside the loop through GetField.
    QString text = QString::number(m_fields.size());
    // The position is declared outside the try block so that the error message can name the field
    // that failed.
    qint32 position = 0;
    try {
        DRowSet* owner = m_rowSet.get();
        for (position = 0; position < m_fields.size(); ++position) {
            DFieldInfo* d = owner ? owner->GetFieldInfo(position) : nullptr;
            if (!d)
                throw dispatch::Exception(QStringLiteral("DFieldInfo not found"));
            DField* f = GetField(position);
            // The separator goes before each token. For example, two fields A = 5 and B null give
            // 2, A, 1, 5, B, 0, 0, with the separator between every pair.
            text += kRecordSeparator + d->Name() + kRecordSeparator
                + (f->Null() ? QStringLiteral("0") : QStringLiteral("1")) + kRecordSeparator
                + (f->Null() ? QStringLiteral("0") : f->Value().toText());
        }
    } catch (const DEFieldNotFound&) {
        // With ignoreErrors set, nothing is written to error or to the log, but the answer is
        // still empty. A successful call leaves error untouched.
        if (!ignoreErrors) {
            error = 1;
            m_logger->EmitToErrorLog(QStringLiteral("record"),
                QStringLiteral("DRecord::GetRecordString(): DField %1 not found").arg(position));
        }
        return QString();
    } catch (const dispatch::Exception&) {
        if (!ignoreErrors) {
            error = 1;
            m_logger->EmitToErrorLog(QStringLiteral("record"),
                QStringLiteral("DRecord::GetRecordString(): DFieldInfo %1 not found").arg(position));
        }
        return QString();
    }
    return text;
}

void DRecord::SetRecordString(const QString&, qint32&, qint32)
{
    // Accepted and ignored: no client writes records from their text.
}

// ---- DKey

qint32 DKey::GetValue() const
{
    // The key's value is its field's value read as an integer.
    return m_field->Value().toInt();
}

qint32 DKey::SetValue(qint32 value)
{
    m_field->SetIntegerValue(value);
    // The answer is read back from the field after the write, not taken from the argument.
    return GetValue();
}
