/*
 * Loads one query's rows into an in-memory table and answers lookups by position, by integer key
 * and by column value. The rows are DRecord objects held by reference, and each column has one
 * DFieldInfo descriptor. A load opens the statement, runs a wrapped count query to size the list,
 * drops the old rows and index lists, rebuilds the descriptors from the first row, and stores one
 * record per row in the order the query delivers them. Search and SearchForIndex bisect the rows
 * for the key field, bisect the column's index list when it has one, and otherwise scan linearly.
 * These searches and the key lookups raise when no key field is chosen, because each asks for the
 * key field first. InsertRecord and RemoveRecord keep the rows and every index list in step, and
 * the automation wrappers add a tracer and return results as dispatch variants.
 */
#include "brimlock/server/DRowSet.h"

#include "brimlock/server/DDatabaseAuto.h"
#include "brimlock/server/DField.h"
#include "brimlock/server/DFieldInfo.h"
#include "brimlock/server/DRecord.h"
#include "brimlock/server/DTracer.h"
#include "brimlock/server/ServerExceptions.h"

#include "platform/dbengine/TextCompare.h"

using dispatch::Variant;

namespace {

// Builds the logger shared by the row set and every record it loads, since each record is
// constructed with m_logger; a null parent gives a logger with no parent.
std::shared_ptr<DLogger> rowSetLogger(DLogger* parent)
{
    auto logger = std::make_shared<DLogger>(parent, QStringLiteral("DRowSet"), QString(), true);
    // Named now, while the parent surely lives: the row set may outlive its creator.
    logger->GetName();
    return logger;
}

} // namespace

DRowSet::DRowSet()
    : m_logger(rowSetLogger(nullptr))
{
}

DRowSet::DRowSet(DLogger* parentLogger, DDatabaseAuto* owner)
    : m_database(owner)
    , m_logger(rowSetLogger(parentLogger))
{
}

// Delegates to the two-argument constructor for the owner and logger, then loads at once, so a
// failing statement fails the construction itself.
DRowSet::DRowSet(const QString& sql, const QString& countSql, DLogger* parentLogger, DDatabaseAuto* owner)
    : DRowSet(parentLogger, owner)
{
    traced(*m_logger, "DRowSet::DRowSet(sql, countSql, parentLogger, databaseParm",
        [&] { LoadFromQuery(sql, countSql); });
}

DRowSet::~DRowSet()
{
    m_logger->EmitToStatusLog(QStringLiteral("message"), QStringLiteral("DRowSet dtor"));
    // Rows go first: DestroyRows also drops each descriptor's index list, which needs the
    // descriptors still present; DestroyFieldInfo then clears the key choice before releasing
    // them.
    DestroyRows();
    DestroyFieldInfo();
}

const dispatch::MethodTable& DRowSet::methodTable() const
{
    using S = DRowSet;
    // Built once and shared by every row set; each entry binds a client-visible name and dispatch
    // number to a member.
    static const dispatch::MethodTable table {
        dispatch::method<&S::RowCount>("RowCount", 175),
        dispatch::method<&S::FieldCount>("FieldCount", 176),
        dispatch::method<&S::GetRowObject>("GetRowObject", 177),
        dispatch::method<&S::GetRowObjectByKey>("GetRowObjectByKey", 178),
        dispatch::method<&S::SearchForIntegerRowObject>("SearchForIntegerRowObject", 179),
        dispatch::method<&S::SearchForDoubleRowObject>("SearchForDoubleRowObject", 180),
        dispatch::method<&S::SearchForStringRowObject>("SearchForStringRowObject", 181),
        dispatch::method<&S::SearchForVariantRowObject>("SearchForVariantRowObject", 182),
        dispatch::method<&S::SetKeyField>("SetKeyField", 183),
        dispatch::method<&S::GetKeyField>("GetKeyField", 184),
        dispatch::method<&S::GetFieldInfoByIndex>("GetFieldInfoByIndex", 185),
        dispatch::method<&S::GetFieldInfoByName>("GetFieldInfoByName", 186),
        dispatch::method<&S::GetRecordCountFromQuery>("GetRecordCountFromQuery", 187),
        dispatch::method<&S::DeleteRecord>("DeleteRecord", 188),
        dispatch::method<&S::AddRecordObject>("AddRecordObject", 189),
        dispatch::method<&S::Log>("Log", 190),
        dispatch::method<&S::InsertRowsFromQuery>("InsertRowsFromQuery", 191),
    };
    return table;
}

void DRowSet::SetDatabase(DDatabaseAuto* owner)
{
    m_database = owner;
}

DDatabaseAuto* DRowSet::GetDatabase() const
{
    return m_database.get();
}

// ---- loading

std::unique_ptr<dbengine::Query> DRowSet::makeQuery(const QString& sql)
{
    // The owner is only a weak link: if it is gone or has no database, the query gets an empty
    // database name. The query comes back closed, holding just this text, and the caller opens it.
    auto query = std::make_unique<dbengine::Query>();
    DDatabaseAuto* owner = m_database.get();
    query->SetDatabaseName(owner && owner->GetDatabase() ? owner->GetDatabase()->DatabaseName() : QString());
    query->Close();
    query->ClearSQL();
    query->AddSQL(sql);
    return query;
}

void DRowSet::LoadFromQuery(const QString& sql, const QString& countSql)
{
    traced(*m_logger, "DRowSet::LoadFromQuery()", [&] {
        auto query = makeQuery(sql);
        m_logger->EmitToStatusLog(
            QStringLiteral("message"), QStringLiteral("LoadRowsFromQuery() query execute started"));
        // The main query and the count query both run before DestroyRows, so a failure in either
        // leaves the previous rows and descriptors untouched.
        query->Open();
        m_logger->EmitToStatusLog(
            QStringLiteral("message"), QStringLiteral("LoadRowsFromQuery() query execute finished"));
        const qint32 count = GetRecordCountFromQuery(countSql);
        m_logger->EmitToStatusLog(QStringLiteral("message"), QStringLiteral("Count=%1").arg(count));
        DestroyRows();
        // The count only reserves room: the rows delivered decide the length.
        m_rows.reserve(qMax(0, count));
        // Every load forgets the key choice and the index lists; the caller chooses and builds again.
        m_keyFieldInfo = nullptr;
        for (const dispatch::Ref<DFieldInfo>& d : std::as_const(m_fieldInfo))
            d->DestroyIndex();
        // Descriptors load before rows; with an empty result the old descriptors survive, while
        // the rows are already gone.
        LoadFieldInfoFromQuery(*query);
        LoadRowsFromQuery(*query);
    });
}

qint32 DRowSet::GetRecordCountFromQuery(const QString& countSql)
{
    DTracer tracer(DTracer::Name { "DRowSet", "GetRecordCountFromQuery" }, QString());
    return traced(*m_logger, "DRowSet::GetRecordCountFromQuery()", [&] {
        m_logger->EmitToStatusLog(
            QStringLiteral("message"), QStringLiteral("GetRecordCountFromQuery() started"));
        m_logger->EmitToStatusLog(QStringLiteral("originalSql"), DDatabaseAuto::LoggedStatement(countSql));
        // Wraps the caller's text as a subquery, e.g. "select id from t" becomes "select count(*)
        // as COUNTER from (select id from t) dummyCounterTable", so any select can be counted
        // without editing it.
        const QString text = QStringLiteral("select count(*) as COUNTER from (") + countSql
            + QStringLiteral(") dummyCounterTable");
        m_logger->EmitToStatusLog(QStringLiteral("sql"), DDatabaseAuto::LoggedStatement(text));
        auto query = makeQuery(text);
        query->Open();
        query->First();
        // Reads the first column of the first row as an integer; a count above qint32's range is
        // not guarded here.
        const qint32 count = query->Fields(0)->AsInteger();
        // Closes the count query before the closing log line, so its resources are released even
        // though the tracer and logger calls continue.
        query.reset();
        m_logger->EmitToStatusLog(
            QStringLiteral("message"), QStringLiteral("GetRecordCountFromQuery() finished"));
        return count;
    });
}

void DRowSet::LoadFieldInfoFromQuery(dbengine::Query& query)
{
    traced(*m_logger, "DRowSet::LoadFieldInfoFromQuery()", [&] {
        query.First();
        // First() then Eof() means the result has no rows, so no column metadata is read.
        if (query.Eof())
            return; // no row: the descriptors stay as they were
        // Also clears the key choice, since the key pointer would otherwise name a released
        // descriptor.
        DestroyFieldInfo();
        for (int i = 0; i < query.FieldCount(); ++i)
            AddFieldInfo(dispatch::makeRef<DFieldInfo>(m_logger, query.Fields(i), i));
    });
}

void DRowSet::LoadRowsFromQuery(dbengine::Query& query)
{
    traced(*m_logger, "DRowSet::LoadRowsFromQuery()", [&] {
        m_logger->EmitToStatusLog(
            QStringLiteral("message"), QStringLiteral("LoadRowsFromQuery() field info loaded"));
        // Positions count up from zero in query order, with no reordering by key; bisection on the
        // key field therefore relies on the query returning rows ascending by key.
        query.First();
        for (qint32 p = 0; !query.Eof(); ++p) {
            // The record reads the query's current row, so Next() must come only after it is
            // built.
            auto record = dispatch::makeRef<DRecord>(m_logger, query);
            record->SetRowSet(this);
            AddRow(p, std::move(record));
            query.Next();
        }
    });
}

void DRowSet::AddFieldInfo(dispatch::Ref<DFieldInfo> descriptor)
{
    traced(*m_logger, "DRowSet::AddFieldInfo()", [&] {
        // Raises the server exception before touching m_fieldInfo, so a null descriptor is never
        // stored.
        if (!descriptor)
            Raise<DEAddNullFieldAttempt>(*m_logger, QStringLiteral("DRowSet::AddFieldInfo()"));
        m_fieldInfo.append(std::move(descriptor));
    });
}

void DRowSet::AddRow(qint32 position, dispatch::Ref<DRecord> record)
{
    traced(*m_logger, "DRowSet::AddRow()", [&] {
        if (!record)
            Raise<DEAddNullRecord>(*m_logger, QStringLiteral("DRowSet::AddRow() : "));
        // Grows the list to reach the position and releases any record already there, so AddRow
        // overwrites a slot rather than shifting later rows.
        ReplaceRecord(position);
        m_rows[position] = std::move(record);
    });
}

void DRowSet::ReplaceRecord(qint32 position)
{
    traced(*m_logger, "DRowSet::ReplaceRecord()", [&] {
        // Pads with empty references. For example, with 3 rows and position 5 the list grows to 6,
        // and slots 3 and 4 stay empty; GetRow raises on such slots.
        if (m_rows.size() < position + 1)
            m_rows.resize(position + 1);
        m_rows[position].reset();
    });
}

void DRowSet::DestroyRows()
{
    // Releases the row set's reference on each record; records still held by clients live on, but
    // no longer count as rows.
    m_rows.clear();
    for (const dispatch::Ref<DFieldInfo>& d : std::as_const(m_fieldInfo))
        d->DestroyIndex(); // their entries are gone
}

void DRowSet::DestroyFieldInfo()
{
    // Cleared before the list because the key pointer carries no reference of its own.
    m_keyFieldInfo = nullptr;
    m_fieldInfo.clear();
}

// Unlike LoadFromQuery, this keeps the current rows, descriptors, key choice and index lists, and
// places each new row by key.
void DRowSet::InsertRowsFromQuery(const QString& sql, const QString& countSql)
{
    DTracer tracer(DTracer::Name { "DRowSet", "InsertRowsFromQuery" }, QString());
    traced(*m_logger, "DRowSet::InsertRowsFromQuery()", [&] {
        auto query = makeQuery(sql);
        m_logger->EmitToStatusLog(
            QStringLiteral("message"), QStringLiteral("InsertRowsFromQuery() query execute started"));
        query->Open();
        m_logger->EmitToStatusLog(
            QStringLiteral("message"), QStringLiteral("InsertRowsFromQuery() query execute finished"));
        const qint32 count = GetRecordCountFromQuery(countSql);
        m_logger->EmitToStatusLog(QStringLiteral("message"), QStringLiteral("Count=%1").arg(count));
        // Only a capacity hint on top of the rows already held; a negative count adds nothing.
        m_rows.reserve(m_rows.size() + qMax(0, count));
        query->First();
        while (!query->Eof()) {
            auto record = dispatch::makeRef<DRecord>(m_logger, *query);
            record->SetRowSet(this);
            // InsertRecord raises when no key field is chosen, which happens after both queries
            // have run; rows inserted before any failure stay in the table.
            InsertRecord(std::move(record));
            query->Next();
        }
    });
}

// ---- descriptors and the key field

DFieldInfo* DRowSet::GetFieldInfo(const QString& name)
{
    return traced(*m_logger, "DRowSet::GetFieldInfo(name)", [&]() -> DFieldInfo* {
        // Names match case-insensitively. With duplicate names the first descriptor in column
        // order wins, and an unknown name answers null rather than raising.
        const QString wanted = dbengine::UpperCase(name);
        for (const dispatch::Ref<DFieldInfo>& d : std::as_const(m_fieldInfo)) {
            if (dbengine::UpperCase(d->Name()) == wanted)
                return d.get();
        }
        return nullptr;
    });
}

DFieldInfo* DRowSet::GetFieldInfo(qint32 index)
{
    // Out-of-range indexes, negative ones included, answer null; callers that need a descriptor
    // raise themselves.
    return index >= 0 && index < m_fieldInfo.size() ? m_fieldInfo[index].get() : nullptr;
}

DFieldInfo* DRowSet::SetKeyFieldInfo(const QString& name)
{
    return traced(*m_logger, "DRowSet::SetKeyFieldInfo()", [&] {
        // The assignment happens before the check, so a failed call also clears any earlier key
        // choice.
        m_keyFieldInfo = GetFieldInfo(name);
        if (!m_keyFieldInfo)
            Raise<DEFieldNotFound>(
                *m_logger, QStringLiteral("DRowSet::SetKeyFieldInfo(") + name + QStringLiteral(") : "));
        return m_keyFieldInfo;
    });
}

qint32 DRowSet::GetKeyField()
{
    DTracer tracer(DTracer::Name { "DRowSet", "GetKeyField" }, QString());
    return traced(*m_logger, "DRowSet::GetKeyField()", [&] {
        if (!m_keyFieldInfo)
            Raise<DEFieldNotFound>(*m_logger, QStringLiteral("DRowSet::SetKeyFieldInfo() : "));
        // Answers the descriptor's own column index, the value every key lookup uses to pick the
        // field in each record.
        return m_keyFieldInfo->Index();
    });
}

qint32 DRowSet::SetKeyField(const QString& name)
{
    DTracer tracer(DTracer::Name { "DRowSet", "SetKeyField" }, QString());
    return traced(*m_logger, "DRowSet::SetKeyField()", [&] {
        SetKeyFieldInfo(name);
        return GetKeyField();
    });
}

// ---- rows

qint32 DRowSet::RowCount()
{
    DTracer tracer(DTracer::Name { "DRowSet", "RowCount" }, QString());
    // Counts slots, including any empty ones left by AddRow past the end.
    return qint32(m_rows.size());
}

qint32 DRowSet::FieldCount()
{
    DTracer tracer(DTracer::Name { "DRowSet", "FieldCount" }, QString());
    return qint32(m_fieldInfo.size());
}

DRecord* DRowSet::GetRow(qint32 position)
{
    return traced(*m_logger, "DRowSet::GetRow()", [&] {
        // Both an out-of-range position and an empty slot raise. For example, asking for position
        // 7 of 5 rows gives "DRowSet::GetRow(7/5) : ".
        if (position < 0 || position >= m_rows.size() || !m_rows[position])
            Raise<DEBadRowIndex>(
                *m_logger, QStringLiteral("DRowSet::GetRow(%1/%2) : ").arg(position).arg(m_rows.size()));
        return m_rows[position].get();
    });
}

DRecord* DRowSet::GetRowByKey(qint32 key)
{
    return traced(*m_logger, "DRowSet::GetRowByKey()", [&] {
        // Scans every row in order, comparing the key field's value as an integer, and returns the
        // first match; it does not bisect, so it works even when rows are out of key order.
        const qint32 k = GetKeyField();
        for (qint32 p = 0; p < m_rows.size(); ++p) {
            DRecord* r = GetRow(p);
            if (r->GetField(k)->Value().toInt() == key)
                return r;
        }
        Raise<DERowNotFound>(*m_logger, QStringLiteral("DRowSet::GetRowByKey(%1) : ").arg(key));
    });
}

qint32 DRowSet::GetIndexByKey(qint32 key)
{
    // Goes through SearchForIndex on the key column, which bisects the rows and so depends on
    // ascending key order.
    return traced(
        *m_logger, "DRowSet::GetIndexByKey()", [&] { return SearchForIndex(GetKeyField(), Variant(key)); });
}

qint32 DRowSet::GetIndex(DRecord* record) const
{
    // Matches by identity, not field values, and answers -1 when the record is not among the rows.
    for (qint32 p = 0; p < m_rows.size(); ++p) {
        if (m_rows[p].get() == record)
            return p;
    }
    return -1;
}

// ---- searching

qint32 DRowSet::bisect(qint32 fieldIndex, const Variant& target, const QString& where, DRecord*& found)
{
    DFieldInfo* d = GetFieldInfo(fieldIndex);
    const QList<DRecord*>* list = nullptr; // none: the rows themselves
    // GetKeyField raises when no key is chosen, even when searching a non-key column. A null list
    // pointer means bisecting m_rows directly.
    if (GetKeyField() != fieldIndex) {
        if (!d || !d->GetIndexList())
            return -1; // no order to bisect: the caller scans
        list = d->GetIndexList();
    }
    const auto at = [&](qint32 i) { return list ? (*list)[i] : m_rows[i].get(); };
    // The bounds come from the row count even when bisecting an index list.
    qint32 lo = 0;
    qint32 hi = qint32(m_rows.size()) - 1;
    qint32 mid = 0;
    bool matched = false;
    while (lo <= hi) {
        mid = lo + (hi - lo) / 2;
        const int c = d->Compare(at(mid)->GetField(fieldIndex), target);
        if (c == 0) {
            matched = true;
            break;
        }
        // Only -1 moves right; any other nonzero answer from Compare moves left.
        if (c == -1)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // A miss raises and never answers -1, so Search and SearchForIndex fall back to a linear scan
    // only when the column has no order, not when the value is absent. An empty table always lands
    // here.
    if (!matched) {
        m_logger->EmitToStatusLog(QStringLiteral("RowSearch"),
            QStringLiteral("DRowSet::SearchForIndex() : max < min,  SEARCH FAILED"));
        Raise<DERowNotFound>(
            *m_logger, where + QStringLiteral("(%1, %2) : ").arg(fieldIndex).arg(target.toText()));
    }
    // Walks back to the first of a run of equal values. For example, with keys [2,5,5,5,9] and
    // target 5, the bisection stops at 2, then steps to 1 and stops because 2 differs.
    while (mid > 0 && d->Compare(at(mid - 1)->GetField(fieldIndex), target) == 0)
        --mid;
    found = at(mid);
    return mid;
}

DRecord* DRowSet::Search(qint32 fieldIndex, const Variant& target)
{
    return traced(*m_logger, "DRowSet::Search(fieldIndex,target)", [&] {
        DRecord* found = nullptr;
        const qint32 position = bisect(fieldIndex, target, QStringLiteral("DRowSet::Search"), found);
        // -1 here only means the column had no order to bisect, so the scan runs in row order and
        // answers the first match.
        return position < 0 ? LinearSearch(fieldIndex, target) : found;
    });
}

qint32 DRowSet::SearchForIndex(qint32 fieldIndex, const Variant& target)
{
    return traced(*m_logger, "DRowSet::SearchForIndex(fieldIndex,target)", [&] {
        DRecord* found = nullptr;
        const qint32 position = bisect(fieldIndex, target, QStringLiteral("DRowSet::SearchForIndex"), found);
        return position < 0 ? LinearSearchForIndex(fieldIndex, target) : position;
    });
}

DRecord* DRowSet::Search(const QString& fieldName, const Variant& target)
{
    return traced(*m_logger, "DRowSet::Search(fieldName, target)", [&] {
        DFieldInfo* d = GetFieldInfo(fieldName);
        if (!d)
            Raise<DEFieldNotFound>(
                *m_logger, QStringLiteral("DRowSet::Search(") + fieldName + QStringLiteral(") : "));
        // Resolves the name case-insensitively first; an unknown name raises before any search.
        return Search(d->GetIndex(), target);
    });
}

qint32 DRowSet::linearIndex(qint32 fieldIndex, const Variant& target)
{
    // Compares through the column's descriptor, so equality follows the descriptor's Compare rules
    // rather than plain variant equality.
    for (qint32 p = 0; p < m_rows.size(); ++p) {
        DField* f = GetRow(p)->GetField(fieldIndex);
        if (GetFieldInfo(fieldIndex)->Compare(f, target) == 0)
            return p;
    }
    // Reached only after every row fails to match; each slot read goes through GetRow, which
    // raises on an empty slot.
    Raise<DERowNotFound>(*m_logger,
        QStringLiteral("DRowSet::LinearSearchForIndex(%1, %2) : ").arg(fieldIndex).arg(target.toText()));
}

DRecord* DRowSet::LinearSearch(qint32 fieldIndex, const Variant& target)
{
    return traced(*m_logger, "DRowSet:::LinearSearchForIndex()",
        [&] { return GetRow(linearIndex(fieldIndex, target)); });
}

qint32 DRowSet::LinearSearchForIndex(qint32 fieldIndex, const Variant& target)
{
    return traced(
        *m_logger, "DRowSet:::LinearSearchForIndex()", [&] { return linearIndex(fieldIndex, target); });
}

// ---- inserting and deleting

dispatch::Ref<DRecord> DRowSet::AddRecord()
{
    // The record starts with empty fields, one per column, and knows this row set, but does not
    // stand in m_rows until it is inserted.
    return traced(
        *m_logger, "DRowSet::AddRecord()", [&] { return dispatch::makeRef<DRecord>(m_logger, this); });
}

qint32 DRowSet::GetInsertionPoint(qint32 keyIndex, DRecord* record)
{
    return traced(*m_logger, "DRowSet::GetInsertionPoint()", [&] {
        // Finds the first row whose key is greater than the new one (an upper bound), so equal
        // keys go after existing ones. For example, with keys [2,5,5,9] and v=5 it answers 3; on
        // an empty table it answers 0.
        const qint32 v = record->GetField(keyIndex)->Value().toInt();
        qint32 lo = 0;
        qint32 hi = qint32(m_rows.size()) - 1;
        while (lo <= hi) {
            const qint32 mid = lo + (hi - lo) / 2;
            if (GetRow(mid)->GetField(keyIndex)->Value().toInt() > v)
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        return lo;
    });
}

qint32 DRowSet::GetIndexInsertionPoint(qint32 fieldIndex, DRecord* record)
{
    return traced(*m_logger, "DRowSet::GetInsertionPoint()", [&] {
        DFieldInfo* d = GetFieldInfo(fieldIndex);
        // Called only for columns that have an index list; the list holds pointers in the column's
        // Compare order.
        const QList<DRecord*>& list = *d->GetIndexList();
        const Variant value = record->GetField(fieldIndex)->Value();
        qint32 lo = 0;
        qint32 hi = qint32(m_rows.size()) - 1;
        while (lo <= hi) {
            const qint32 mid = lo + (hi - lo) / 2;
            // InsertRecord calls this after the record is already in m_rows, so the row count is
            // one more than the list's length and mid can run past the list; that case means
            // append.
            if (mid >= list.size())
                return qint32(list.size());
            // Only an answer of 1 from Compare (list entry greater) moves left, so equal values
            // stay before the new record.
            if (d->Compare(list[mid]->GetField(fieldIndex), value) == 1)
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        return lo;
    });
}

void DRowSet::InsertRecord(dispatch::Ref<DRecord> reference)
{
    traced(*m_logger, "DRowSet::InsertRecord()", [&] {
        // Kept as a plain pointer because the reference moves into m_rows; the row then keeps the
        // record alive for the index lists.
        DRecord* record = reference.get();
        // Raises before anything changes when no key field is chosen; the reference then goes with
        // the failure.
        const qint32 k = GetKeyField();
        const qint32 p = GetInsertionPoint(k, record);
        if (p < m_rows.size())
            m_rows.insert(p, std::move(reference));
        else
            m_rows.append(std::move(reference));
        // Every descriptor with an index list receives the record at its own place; columns
        // without one are skipped, since their searches scan linearly.
        for (qint32 i = 0; i < m_fieldInfo.size(); ++i) {
            QList<DRecord*>* list = m_fieldInfo[i]->GetIndexList();
            if (!list)
                continue;
            const qint32 q = GetIndexInsertionPoint(i, record);
            if (q < list->size())
                list->insert(q, record);
            else
                list->append(record);
        }
    });
}

dispatch::Ref<DRecord> DRowSet::RemoveRecord(qint32 position)
{
    return traced(*m_logger, "DRowSet::DeleteRecord()", [&] {
        // Validates the position first, so a bad position or empty slot raises before any index
        // list changes.
        DRecord* r = GetRow(position);
        for (const dispatch::Ref<DFieldInfo>& d : std::as_const(m_fieldInfo)) {
            // Removes every occurrence from each list, so no list is left pointing at the
            // departing record.
            if (QList<DRecord*>* list = d->GetIndexList())
                list->removeAll(r);
        }
        // Moves the row set's reference out before removeAt, so the caller receives it and the
        // record outlives its removal.
        dispatch::Ref<DRecord> removed = std::move(m_rows[position]);
        m_rows.removeAt(position);
        return removed;
    });
}

void DRowSet::DeleteRecord(qint32 position)
{
    DTracer tracer(DTracer::Name { "DRowSet", "DeleteRecord" }, QString());
    // Dropping the returned reference releases the row set's hold; a client that still holds the
    // record keeps it alive.
    RemoveRecord(position); // the automation caller receives nothing: the row goes here
}

// ---- automation wrappers

Variant DRowSet::GetRowObject(qint32 position)
{
    DTracer tracer(DTracer::Name { "DRowSet", "GetRowObject" }, QString());
    // Hands the client a dispatch reference to the stored row itself, not a copy, so field writes
    // through it change the table.
    return traced(*m_logger, "DRowSet::GetRowObject()",
        [&] { return Variant(dispatch::Ref<DRecord>(GetRow(position))); });
}

Variant DRowSet::GetRowObjectByKey(qint32 key)
{
    DTracer tracer(DTracer::Name { "DRowSet", "GetRowObjectByKey" }, QString());
    return traced(*m_logger, "DRowSet::GetRowObjectByKey()",
        [&] { return Variant(dispatch::Ref<DRecord>(GetRowByKey(key))); });
}

Variant DRowSet::SearchForIntegerRowObject(qint32 fieldIndex, qint32 value)
{
    DTracer tracer(DTracer::Name { "DRowSet", "SearchForIntegerRowObject" }, QString());
    // The integer becomes a variant and follows the same route as every Search: bisection by key
    // or index list, otherwise a linear scan.
    return traced(*m_logger, "DRowSet::SearchForIntegerRowObject()",
        [&] { return Variant(dispatch::Ref<DRecord>(Search(fieldIndex, Variant(value)))); });
}

Variant DRowSet::SearchForDoubleRowObject(qint32 fieldIndex, double value)
{
    DTracer tracer(DTracer::Name { "DRowSet", "SearchForDoubleRowObject" }, QString());
    return traced(*m_logger, "DRowSet::SearchForDoubleRowObject()",
        [&] { return Variant(dispatch::Ref<DRecord>(Search(fieldIndex, Variant(value)))); });
}

Variant DRowSet::SearchForStringRowObject(qint32 fieldIndex, const QString& value)
{
    DTracer tracer(DTracer::Name { "DRowSet", "SearchForStringRowObject" }, QString());
    // The text is wrapped with Variant::string rather than the plain constructor.
    return traced(*m_logger, "DRowSet::SearchForStringRowObject()",
        [&] { return Variant(dispatch::Ref<DRecord>(Search(fieldIndex, Variant::string(value)))); });
}

Variant DRowSet::SearchForVariantRowObject(qint32 fieldIndex, Variant& value)
{
    DTracer tracer(DTracer::Name { "DRowSet", "SearchForVariantRowObject" }, QString());
    return traced(*m_logger, "DRowSet::SearchForVariantRowObject()",
        [&] { return Variant(dispatch::Ref<DRecord>(Search(fieldIndex, value))); });
}

Variant DRowSet::GetFieldInfoByIndex(qint32 index)
{
    DTracer tracer(DTracer::Name { "DRowSet", "GetFieldInfoByIndex" }, QString());
    return traced(*m_logger, "DRowSet::GetFieldInfoByIndex()", [&] {
        DFieldInfo* d = GetFieldInfo(index);
        // Unlike GetFieldInfo, a missing descriptor raises here, so automation callers never
        // receive a null object.
        if (!d)
            Raise<DEFieldNotFound>(
                *m_logger, QStringLiteral("DRowSet::GetFieldInfoByIndex(%1) : ").arg(index));
        return Variant(dispatch::Ref<DFieldInfo>(d));
    });
}

Variant DRowSet::GetFieldInfoByName(const QString& name)
{
    DTracer tracer(DTracer::Name { "DRowSet", "GetFieldInfoByName" }, QString());
    return traced(*m_logger, "DRowSet::GetFieldInfoByName()", [&] {
        DFieldInfo* d = GetFieldInfo(name);
        if (!d)
            Raise<DEFieldNotFound>(
                *m_logger, QStringLiteral("DRowSet::GetFieldInfoByName(") + name + QStringLiteral(") : "));
        return Variant(dispatch::Ref<DFieldInfo>(d));
    });
}

Variant DRowSet::AddRecordObject()
{
    DTracer tracer(DTracer::Name { "DRowSet", "AddRecordObject" }, QString());
    return traced(*m_logger, "DRowSet::AddRecordObject()", [&] {
        return Variant(AddRecord()); // the client's reference is the only one until SaveNewRecord
    });
}

void DRowSet::Log()
{
    DTracer tracer(DTracer::Name { "DRowSet", "Log" }, QString());
    traced(*m_logger, "DRowSet::Log()", [&] {
        m_logger->EmitToStatusLog(
            QStringLiteral("debug"), QStringLiteral("***** START OF ROWSET DUMP *****"));
        // Each slot goes through GetRow, so an empty slot stops the dump with DERowNotFound's
        // sibling DEBadRowIndex after the lines already written.
        for (qint32 i = 0; i < m_rows.size(); ++i) {
            m_logger->EmitToStatusLog(QStringLiteral("debug"), QStringLiteral("Record # %1").arg(i));
            GetRow(i)->Log();
        }
        m_logger->EmitToStatusLog(QStringLiteral("debug"), QStringLiteral("***** END OF ROWSET DUMP *****"));
    });
}

void DRowSet::LogSearch(qint32 index, qint32 target, qint32 test)
{
    // Writes one bisection step on the RowSearch channel, ending in PASS when target equals test
    // and FAIL otherwise.
    m_logger->EmitToStatusLog(QStringLiteral("RowSearch"),
        QStringLiteral("index=%1,   target=%2,   test=%3").arg(index).arg(target).arg(test)
            + (target == test ? QStringLiteral(",    PASS") : QStringLiteral(",    FAIL")));
}
