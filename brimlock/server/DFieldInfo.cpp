/*
 * Describes one column of a row set (name, type code 1 to 6, local mark and position) and builds a
 * sorted index of the row set's records by that column. Every instance owns its own DLogger; when
 * a shared parent logger is passed in, it is kept in m_parent and the child logger is attached to
 * it. BuildIndex copies the row pointers, sorts them by quicksort with every comparison going
 * through Compare, and installs the sorted list only once the sort has finished.
 */
#include "brimlock/server/DFieldInfo.h"

#include "brimlock/server/DField.h"
#include "brimlock/server/DRecord.h"
#include "brimlock/server/DRowSet.h"
#include "brimlock/server/DTracer.h"
#include "brimlock/server/ServerExceptions.h"

using dispatch::Variant;

DFieldInfo::DFieldInfo()
    : m_logger(std::make_unique<DLogger>(nullptr, QStringLiteral("DFieldInfo"), QString(), true))
{
}

DFieldInfo::DFieldInfo(std::shared_ptr<DLogger> parentLogger)
    : m_parent(std::move(parentLogger))
    , m_logger(std::make_unique<DLogger>(m_parent.get(), QStringLiteral("DFieldInfo"), QString(), true))
{
}

// Only the four descriptive values are copied; the copy starts with its own logger, no index list
// and the conversion switch in its initial state.
DFieldInfo::DFieldInfo(std::shared_ptr<DLogger> parentLogger, DFieldInfo* other)
    : DFieldInfo(std::move(parentLogger))
{
    m_name = other->GetName();
    m_type = other->GetType();
    m_local = other->IsLocal();
    m_index = other->GetIndex();
}

DFieldInfo::DFieldInfo(std::shared_ptr<DLogger> parentLogger, const QString& columnName, qint32 position,
    qint32 typeCode, qint32 localMark)
    : DFieldInfo(std::move(parentLogger))
{
    m_name = columnName;
    m_index = position;
    m_local = localMark;
    // The type goes through SetType, so a code outside 1 to 6 is logged and replaced instead of
    // raising as the column constructor does; localMark is stored as given, and only SetLocal
    // folds it to 0 or 1.
    SetType(typeCode);
}

DFieldInfo::DFieldInfo(std::shared_ptr<DLogger> parentLogger, const dbengine::Field* column, qint32 position)
    : DFieldInfo(std::move(parentLogger))
{
    m_name = column->FieldName();
    m_local = 0;
    m_index = position;
    const int code = column->DataType();
    // A column type outside 1 to 6 raises DEBadFieldType through this object's logger with the
    // code in the message; m_type is assigned only after the check passes.
    if (code < 1 || code > 6)
        Raise<DEBadFieldType>(*m_logger, QStringLiteral("DFieldInfo(%1) : ").arg(code));
    m_type = code;
}

DFieldInfo::~DFieldInfo() = default;

const dispatch::MethodTable& DFieldInfo::methodTable() const
{
    using I = DFieldInfo;
    static const dispatch::MethodTable table {
        dispatch::method<&I::SetName>("SetName", 192),
        dispatch::method<&I::GetName>("GetName", 193),
        dispatch::method<&I::IsLocal>("IsLocal", 194),
        dispatch::method<&I::SetLocal>("SetLocal", 195),
        dispatch::method<&I::SetType>("SetType", 196),
        dispatch::method<&I::GetType>("GetType", 197),
        dispatch::method<&I::SetIndex>("SetIndex", 198),
        dispatch::method<&I::GetIndex>("GetIndex", 199),
        dispatch::method<&I::GetInfo>("GetInfo", 200),
        dispatch::method<&I::ConvertToIntegerForIndex>("ConvertToIntegerForIndex", 201),
    };
    return table;
}

void DFieldInfo::SetName(const QString& columnName)
{
    DTracer tracer(DTracer::Name { "DFieldInfo", "SetName" }, QString());
    m_name = columnName;
}

QString DFieldInfo::GetName()
{
    DTracer tracer(DTracer::Name { "DFieldInfo", "GetName" }, QString());
    return m_name;
}

qint32 DFieldInfo::IsLocal()
{
    DTracer tracer(DTracer::Name { "DFieldInfo", "IsLocal" }, QString());
    return m_local;
}

void DFieldInfo::SetLocal(qint32 localMark)
{
    DTracer tracer(DTracer::Name { "DFieldInfo", "SetLocal" }, QString());
    // Any nonzero mark is stored as 1.
    m_local = localMark != 0 ? 1 : 0;
}

qint32 DFieldInfo::SetType(qint32 typeCode)
{
    DTracer tracer(DTracer::Name { "DFieldInfo", "SetType" }, QString());
    if (typeCode >= 1 && typeCode <= 6) {
        m_type = typeCode;
        return 1;
    }
    // An invalid code leaves type 3, is reported to the status log and answers 0; for example,
    // SetType(9) leaves the type at 3.
    m_type = 3;
    m_logger->EmitToStatusLog(
        QStringLiteral("message"), QStringLiteral("SetType(%1) : Invalid type").arg(typeCode));
    return 0;
}

qint32 DFieldInfo::GetType()
{
    DTracer tracer(DTracer::Name { "DFieldInfo", "GetType" }, QString());
    return m_type;
}

qint32 DFieldInfo::SetIndex(qint32 position)
{
    DTracer tracer(DTracer::Name { "DFieldInfo", "SetIndex" }, QString());
    // A negative position is rejected with 0 and the stored index is kept.
    if (position < 0)
        return 0;
    m_index = position;
    return 1;
}

qint32 DFieldInfo::GetIndex()
{
    DTracer tracer(DTracer::Name { "DFieldInfo", "GetIndex" }, QString());
    return m_index;
}

QString DFieldInfo::GetInfo(qint32& position, qint32& localMark, qint32& typeCode)
{
    DTracer tracer(DTracer::Name { "DFieldInfo", "GetInfo" }, QString());
    // The three values come back through the reference parameters, and the name is the return
    // value.
    position = m_index;
    localMark = m_local;
    typeCode = m_type;
    return m_name;
}

qint32 DFieldInfo::ConvertToIntegerForIndex()
{
    // Reports the switch given to the most recent BuildIndex call.
    return m_convertToIntegerForIndex ? 1 : 0;
}

int DFieldInfo::Compare(DField* field, const Variant& target)
{
    DTracer tracer(DTracer::Name { "DFieldInfo", "Compare" }, QString());
    // With the switch on and type 1, both sides are first compared by their integer forms; only
    // when those forms are equal does the Variant comparison below decide.
    if (m_type == 1 && m_convertToIntegerForIndex) {
        const qint32 a = field->Value().toInt();
        const qint32 b = target.toInt();
        if (a < b)
            return -1;
        if (a > b)
            return 1;
    }
    if (field->EqualTo(target))
        return 0;
    // When the value's kind takes no part in Variant comparisons, EqualTo and LessThan are both
    // false, so the answer is 1.
    return field->LessThan(target) ? -1 : 1;
}

void DFieldInfo::BuildIndex(DRowSet* rowSet, bool convertToInteger)
{
    m_convertToIntegerForIndex = convertToInteger;
    // The old index is dropped first, so if Compare raises during the sort the field is left with
    // no index rather than a partial one.
    m_indexList.reset();
    auto list = std::make_unique<QList<DRecord*>>();
    const qint32 count = rowSet->RowCount();
    list->reserve(count);
    for (qint32 p = 0; p < count; ++p)
        list->append(rowSet->GetRow(p));
    // For an empty row set last is -1, so the sort does nothing and an empty index is installed.
    QuickSortRows(*list, 0, int(list->size()) - 1, m_index);
    m_indexList = std::move(list);
}

void DFieldInfo::QuickSortRows(QList<DRecord*>& list, int first, int last, int fieldIndex)
{
    // The smaller part is sorted by recursion and the larger one by the loop: the order comes out as
    // with two recursive calls (the parts are disjoint), and the stack stays logarithmic.
    while (first < last) {
        // Computing the midpoint from the difference keeps first + last from overflowing.
        const int mid = first + (last - first) / 2;
        list.swapItemsAt(first, mid); // the middle entry becomes the pivot
        // After partitioning, the pivot sits at p with every entry before it comparing less.
        const int p = PartitionRows(list, first, last, fieldIndex);
        if (p - first < last - p) {
            QuickSortRows(list, first, p - 1, fieldIndex);
            first = p + 1;
        } else {
            QuickSortRows(list, p + 1, last, fieldIndex);
            last = p - 1;
        }
    }
}

int DFieldInfo::PartitionRows(QList<DRecord*>& list, int first, int last, int fieldIndex)
{
    // The pivot value is taken from the record at first, which now holds the middle entry.
    const Variant pivot = list[first]->GetField(fieldIndex)->Value();
    int store = first;
    for (int i = first + 1; i <= last; ++i) {
        // Only entries comparing strictly less move left, so entries equal to the pivot, and
        // entries whose kind answers 1, stay on the right.
        if (Compare(list[i]->GetField(fieldIndex), pivot) == -1) {
            ++store;
            list.swapItemsAt(i, store);
        }
    }
    // This places the pivot between the two parts, at its final position.
    list.swapItemsAt(first, store);
    return store;
}
