/*
 * Walks a query's result by moving that query's one cursor and caching a valid flag and a position
 * (0 before or no row, 1 on a row, 2 past the end). Initialize binds the iterator weakly to its
 * query, puts the cursor on the first row and takes the creation reference. Start, End, Next and
 * Previous all go through move(), which reads the cursor's edges after each step. Every caught
 * database failure is sent to the query's database error list along with the query's statement and
 * the iterator's logger. Field and record calls are passed on to the query through forward(),
 * which answers a fixed fallback once the query is gone.
 */
#include "brimlock/server/DQueryIterAuto.h"

#include "brimlock/server/DDatabaseAuto.h"
#include "brimlock/server/DQueryAuto.h"
#include "brimlock/server/DTracer.h"

using dbengine::EDatabaseError;
using dbengine::EDBEngineError;

// The logger starts with no parent. Initialize sets it up again once the owning query is known.
DQueryIterAuto::DQueryIterAuto()
    : m_logger(nullptr, QStringLiteral("DQueryIterAuto"), QString(), true)
{
}

const dispatch::MethodTable& DQueryIterAuto::methodTable() const
{
    using I = DQueryIterAuto;
    // The dispatch numbers 64 to 101 carry on from the query's 20 to 63. Clients call by these
    // numbers, so an entry must not be renumbered or reused.
    static const dispatch::MethodTable table {
        dispatch::method<&I::Destroy>("Destroy", 64),
        dispatch::method<&I::IsValid>("IsValid", 65),
        dispatch::method<&I::IsEmpty>("IsEmpty", 66),
        dispatch::method<&I::IsEof>("IsEof", 67),
        dispatch::method<&I::IsBof>("IsBof", 68),
        dispatch::method<&I::IsConnected>("IsConnected", 69),
        dispatch::method<&I::Start>("Start", 70),
        dispatch::method<&I::End>("End", 71),
        dispatch::method<&I::Next>("Next", 72),
        dispatch::method<&I::Previous>("Previous", 73),
        dispatch::method<&I::GetQuery>("GetQuery", 74),
        dispatch::method<&I::SetFieldIntValue>("SetFieldIntValue", 75),
        dispatch::method<&I::SetFieldStringValue>("SetFieldStringValue", 76),
        dispatch::method<&I::SetFieldDoubleValue>("SetFieldDoubleValue", 77),
        dispatch::method<&I::SetFieldFlagValue>("SetFieldFlagValue", 78),
        dispatch::method<&I::IsFieldNull>("IsFieldNull", 79),
        dispatch::method<&I::HasFieldData>("HasFieldData", 80),
        dispatch::method<&I::GetFieldIntValue>("GetFieldIntValue", 81),
        dispatch::method<&I::GetFieldStringValue>("GetFieldStringValue", 82),
        dispatch::method<&I::GetFieldDoubleValue>("GetFieldDoubleValue", 83),
        dispatch::method<&I::GetFieldFlagValue>("GetFieldFlagValue", 84),
        dispatch::method<&I::GetFieldStringValue2>("GetFieldStringValue2", 85),
        dispatch::method<&I::IsOpen>("IsOpen", 86),
        dispatch::method<&I::InsertRecord>("InsertRecord", 87),
        dispatch::method<&I::DeleteRecord>("DeleteRecord", 88),
        dispatch::method<&I::UpdateRecord>("UpdateRecord", 89),
        dispatch::method<&I::Open>("Open", 90),
        dispatch::method<&I::Close>("Close", 91),
        dispatch::method<&I::SetFieldIntValueEx>("SetFieldIntValueEx", 92),
        dispatch::method<&I::SetFieldStringValueEx>("SetFieldStringValueEx", 93),
        dispatch::method<&I::SetFieldDoubleValueEx>("SetFieldDoubleValueEx", 94),
        dispatch::method<&I::SetFieldFlagValueEx>("SetFieldFlagValueEx", 95),
        dispatch::method<&I::GetFieldIntValueEx>("GetFieldIntValueEx", 96),
        dispatch::method<&I::GetFieldStringValueEx>("GetFieldStringValueEx", 97),
        dispatch::method<&I::GetFieldDoubleValueEx>("GetFieldDoubleValueEx", 98),
        dispatch::method<&I::GetFieldFlagValueEx>("GetFieldFlagValueEx", 99),
        dispatch::method<&I::GetFieldStringValue2Ex>("GetFieldStringValue2Ex", 100),
        dispatch::method<&I::GetRecordString>("GetRecordString", 101),
    };
    return table;
}

void DQueryIterAuto::Initialize(DQueryAuto* owner)
{
    // The iterator's logger is set up from the query's logger. Errors that happen later are then
    // logged under the query's name.
    m_logger.Initialize(owner->GetLogger(), QStringLiteral("DQueryAuto"), QString(), true);
    // m_query is set before the try block so that the error handlers below can already reach the
    // query's database.
    m_query = owner;
    try {
        // A query with no platform query has been destroyed. Raising here sends that case down the
        // same database-error path as a real failure.
        if (!owner->GetQuery())
            throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
        owner->GetQuery()->First();
        qint32 ignored = 0;
        // IsEmpty answers 1 when there ARE rows, so m_valid is 1 exactly when the result is not
        // empty. IsEmpty handles its own failures, so its error code is not needed here.
        m_valid = IsEmpty(ignored);
        m_position = m_valid ? 1 : 0;
    } catch (const EDBEngineError& e) {
        // On failure the iterator starts as invalid at position 0, just as it would for an empty
        // result.
        m_valid = 0;
        m_position = 0;
        HandleEngineError(e);
    } catch (const EDatabaseError& e) {
        m_valid = 0;
        m_position = 0;
        HandleDatabaseError(e);
    }
    // The reference is taken even when the setup above failed. A failed iterator still lives until
    // the client calls Destroy.
    m_creation = dispatch::Ref<DQueryIterAuto>(this); // made: from here on it lives until its Destroy
}

void DQueryIterAuto::HandleEngineError(const EDBEngineError& error)
{
    // Nothing is recorded when the query or its database is already gone. The error is then
    // dropped silently.
    DQueryAuto* q = m_query.get();
    if (q && q->GetDatabase())
        q->GetDatabase()->AddEngineErrors(error, q->GetExpression(), &m_logger);
}

void DQueryIterAuto::HandleDatabaseError(const EDatabaseError& error)
{
    DQueryAuto* q = m_query.get();
    if (q && q->GetDatabase())
        q->GetDatabase()->AddDatabaseError(error, q->GetExpression(), &m_logger);
}

void DQueryIterAuto::Destroy()
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "Destroy" }, QString());
    // A second Destroy does nothing. This keeps the query's list and the creation reference from
    // being touched twice.
    if (m_destroyed)
        return;
    m_destroyed = true;
    // This takes the iterator off the query's list of live iterators. When the query is already
    // gone there is no list to update.
    if (DQueryAuto* q = m_query.get())
        q->RemoveIterator(this);
    m_creation.reset(); // last: the caller's reference is what keeps the object now
}

qint32 DQueryIterAuto::IsConnected()
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "IsConnected" }, QString());
    // The iterator is connected only if its query still exists and that query reports itself
    // connected.
    DQueryAuto* q = m_query.get();
    return q ? q->IsConnected() : 0;
}

qint32 DQueryIterAuto::IsEmpty(qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "IsEmpty" }, QString());
    // IsEmpty is one of the few methods that clears the error code, so a caller can test it after
    // the call.
    error = 0;
    try {
        DQueryAuto* q = m_query.get();
        const dbengine::Query* dataset = q ? q->GetQuery() : nullptr;
        // With no query, or a destroyed one, the answer is 0, the same as for an empty result.
        if (!dataset)
            return 0;
        // Bof and Eof are both true only on an empty result. Any result with rows answers 1.
        return dataset->Bof() && dataset->Eof() ? 0 : 1;
    } catch (const EDBEngineError& e) {
        error = 1;
        HandleEngineError(e);
    } catch (const EDatabaseError& e) {
        error = 1;
        HandleDatabaseError(e);
    }
    return 0;
}

qint32 DQueryIterAuto::IsEof(qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "IsEof" }, QString());
    error = 0;
    // This reads only the cached position and never the dataset. If another iterator moves the
    // shared cursor, this answer can be out of date.
    return m_position == 2 ? 1 : 0;
}

qint32 DQueryIterAuto::IsBof(qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "IsBof" }, QString());
    error = 0;
    // Position 0 covers both "before the first row" and "no rows at all".
    return m_position == 0 ? 1 : 0;
}

qint32 DQueryIterAuto::IsValid(qint32&)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "IsValid" }, QString());
    // The error argument is ignored. A lost connection clears the cached state, so later IsBof
    // calls report the start.
    if (!IsConnected()) {
        m_valid = 0;
        m_position = 0;
    }
    return m_valid;
}

qint32 DQueryIterAuto::move(Move how, qint32& error)
{
    // With no connection the method answers 0 and leaves error and the cached state unchanged.
    if (!IsConnected())
        return 0;
    dbengine::Query* dataset = m_query.get()->GetQuery();
    try {
        switch (how) {
        case Move::First:
        case Move::Last: {
            // First and Last share one branch because both then need the same emptiness test.
            if (how == Move::First)
                dataset->First();
            else
                dataset->Last();
            qint32 testError = 0;
            // IsEmpty catches and records its own failures and reports them through testError.
            // That case becomes code 3 here, while an empty result becomes code 2.
            m_valid = IsEmpty(testError);
            if (testError == 1)
                error = 3;
            else if (!m_valid)
                error = 2;
            m_position = m_valid ? 1 : 0;
            break;
        }
        case Move::Next:
            // After Next the cursor is at Eof only if it was already on the last row. For example,
            // a step from row 3 of 3 gives m_valid 0, error 2 and position 2.
            dataset->Next();
            m_valid = dataset->Eof() ? 0 : 1;
            if (!m_valid)
                error = 2;
            m_position = m_valid ? 1 : 2;
            break;
        case Move::Prior:
            // Prior mirrors Next, but its edge is Bof, which sets position 0 instead of 2.
            dataset->Prior();
            m_valid = dataset->Bof() ? 0 : 1;
            if (!m_valid)
                error = 2;
            m_position = m_valid ? 1 : 0;
            break;
        }
    } catch (const EDBEngineError& e) {
        // After a failed move the iterator is invalid but keeps its old position, so IsEof and
        // IsBof still show where it last stood.
        m_valid = 0;
        error = 1;
        HandleEngineError(e);
        return 0;
    } catch (const EDatabaseError& e) {
        m_valid = 0;
        error = 1;
        HandleDatabaseError(e);
        return 0;
    }
    // On success the error argument is not written, so a caller must set it to 0 before the call.
    // The answer equals the new valid flag.
    return m_valid;
}

qint32 DQueryIterAuto::Start(qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "Start" }, QString());
    // The four movers differ only in the Move value and their trace name. Each keeps move's error
    // codes 1, 2 and 3.
    return move(Move::First, error);
}

qint32 DQueryIterAuto::End(qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "End" }, QString());
    return move(Move::Last, error);
}

qint32 DQueryIterAuto::Next(qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "Next" }, QString());
    return move(Move::Next, error);
}

qint32 DQueryIterAuto::Previous(qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "Previous" }, QString());
    return move(Move::Prior, error);
}

dispatch::Variant DQueryIterAuto::GetQuery()
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "GetQuery" }, QString());
    // This hands the client a new strong reference to the query. The iterator's own link to it
    // stays weak.
    return dispatch::Variant(dispatch::Ref<DQueryAuto>(m_query.get()));
}

// ---- forwarded to the query

template <typename R, typename F> R DQueryIterAuto::forward(R otherwise, F&& call)
{
    // When the query is gone, `call` never runs, so the caller's isNull and error arguments are
    // left as they were.
    DQueryAuto* q = m_query.get();
    return q ? call(*q) : otherwise;
}

// The lambda captures by reference, so the query writes the caller's by-reference arguments
// directly. The macro itself contains the return statement.
#define FORWARD(result, otherwise, ...)                                                                      \
    return forward<result>(otherwise, [&](DQueryAuto& q) { return q.__VA_ARGS__; })

qint32 DQueryIterAuto::SetFieldIntValue(const QString& name, qint32 value, qint32 isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "SetFieldIntValue" }, QString());
    FORWARD(qint32, 0, SetFieldIntValue(name, value, isNull, error));
}

qint32 DQueryIterAuto::SetFieldStringValue(
    const QString& name, const QString& value, qint32 isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "SetFieldStringValue" }, QString());
    FORWARD(qint32, 0, SetFieldStringValue(name, value, isNull, error));
}

qint32 DQueryIterAuto::SetFieldDoubleValue(const QString& name, double value, qint32 isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "SetFieldDoubleValue" }, QString());
    FORWARD(qint32, 0, SetFieldDoubleValue(name, value, isNull, error));
}

qint32 DQueryIterAuto::SetFieldFlagValue(
    const QString& name, const QString& value, qint32 isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "SetFieldFlagValue" }, QString());
    FORWARD(qint32, 0, SetFieldFlagValue(name, value, isNull, error));
}

qint32 DQueryIterAuto::IsFieldNull(const QString& name)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "IsFieldNull" }, QString());
    // The fallback is 1, so a field of a vanished query reports as null rather than as holding
    // data.
    FORWARD(qint32, 1, IsFieldNull(name));
}

qint32 DQueryIterAuto::HasFieldData(const QString& name)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "HasFieldData" }, QString());
    FORWARD(qint32, 0, HasFieldData(name));
}

qint32 DQueryIterAuto::GetFieldIntValue(const QString& name, qint32& isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "GetFieldIntValue" }, QString());
    FORWARD(qint32, 0, GetFieldIntValue(name, isNull, error));
}

QString DQueryIterAuto::GetFieldStringValue(const QString& name, qint32& isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "GetFieldStringValue" }, QString());
    FORWARD(QString, QString(), GetFieldStringValue(name, isNull, error));
}

double DQueryIterAuto::GetFieldDoubleValue(const QString& name, qint32& isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "GetFieldDoubleValue" }, QString());
    FORWARD(double, 0.0, GetFieldDoubleValue(name, isNull, error));
}

QString DQueryIterAuto::GetFieldFlagValue(const QString& name, qint32& isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "GetFieldFlagValue" }, QString());
    // The flag getters fall back to "N", not to an empty text.
    FORWARD(QString, QStringLiteral("N"), GetFieldFlagValue(name, isNull, error));
}

QString DQueryIterAuto::GetFieldStringValue2(const QString& name, qint32& isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "GetFieldStringValue2" }, QString());
    FORWARD(QString, QString(), GetFieldStringValue2(name, isNull, error));
}

qint32 DQueryIterAuto::IsOpen()
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "IsOpen" }, QString());
    FORWARD(qint32, 0, IsOpen());
}

qint32 DQueryIterAuto::InsertRecord()
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "InsertRecord" }, QString());
    FORWARD(qint32, 0, InsertRecord());
}

qint32 DQueryIterAuto::DeleteRecord()
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "DeleteRecord" }, QString());
    FORWARD(qint32, 0, DeleteRecord());
}

qint32 DQueryIterAuto::UpdateRecord()
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "UpdateRecord" }, QString());
    FORWARD(qint32, 0, UpdateRecord());
}

void DQueryIterAuto::Open()
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "Open" }, QString());
    // Open and Close return nothing, so they test the query themselves instead of using forward.
    if (DQueryAuto* q = m_query.get())
        q->Open();
}

void DQueryIterAuto::Close()
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "Close" }, QString());
    if (DQueryAuto* q = m_query.get())
        q->Close();
}

qint32 DQueryIterAuto::SetFieldIntValueEx(
    const QString& name, qint32 value, qint32 isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "SetFieldIntValueEx" }, QString());
    FORWARD(qint32, 0, SetFieldIntValueEx(name, value, isNull, error, ignoreErrors));
}

qint32 DQueryIterAuto::SetFieldStringValueEx(
    const QString& name, const QString& value, qint32 isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "SetFieldStringValueEx" }, QString());
    FORWARD(qint32, 0, SetFieldStringValueEx(name, value, isNull, error, ignoreErrors));
}

qint32 DQueryIterAuto::SetFieldDoubleValueEx(
    const QString& name, double value, qint32 isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "SetFieldDoubleValueEx" }, QString());
    FORWARD(qint32, 0, SetFieldDoubleValueEx(name, value, isNull, error, ignoreErrors));
}

qint32 DQueryIterAuto::SetFieldFlagValueEx(
    const QString& name, const QString& value, qint32 isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "SetFieldFlagValueEx" }, QString());
    FORWARD(qint32, 0, SetFieldFlagValueEx(name, value, isNull, error, ignoreErrors));
}

qint32 DQueryIterAuto::GetFieldIntValueEx(
    const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "GetFieldIntValueEx" }, QString());
    FORWARD(qint32, 0, GetFieldIntValueEx(name, isNull, error, ignoreErrors));
}

QString DQueryIterAuto::GetFieldStringValueEx(
    const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "GetFieldStringValueEx" }, QString());
    FORWARD(QString, QString(), GetFieldStringValueEx(name, isNull, error, ignoreErrors));
}

double DQueryIterAuto::GetFieldDoubleValueEx(
    const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "GetFieldDoubleValueEx" }, QString());
    FORWARD(double, 0.0, GetFieldDoubleValueEx(name, isNull, error, ignoreErrors));
}

QString DQueryIterAuto::GetFieldFlagValueEx(
    const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "GetFieldFlagValueEx" }, QString());
    FORWARD(QString, QStringLiteral("N"), GetFieldFlagValueEx(name, isNull, error, ignoreErrors));
}

QString DQueryIterAuto::GetFieldStringValue2Ex(
    const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "GetFieldStringValue2Ex" }, QString());
    FORWARD(QString, QString(), GetFieldStringValue2Ex(name, isNull, error, ignoreErrors));
}

QString DQueryIterAuto::GetRecordString(qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryIterAuto", "GetRecordString" }, QString());
    // The record string is the query's own, built from the query's current row.
    FORWARD(QString, QString(), GetRecordString(error, ignoreErrors));
}

#undef FORWARD
