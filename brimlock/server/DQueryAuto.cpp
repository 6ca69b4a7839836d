/*
 * Wraps one dbengine::Query as an automation object belonging to a DDatabaseAuto and publishes its
 * operations under fixed dispatch numbers. Initialize must run first: it records the owner,
 * parents the logger to the owner's logger, creates the query for the owner's database and takes a
 * self-reference that lasts until Destroy. SetExpression stores and prepares the statement, and
 * Execute or ExecuteSql then runs it. The field calls read or write the current row by uppercased
 * column name, and GetRecordString packs the whole row into one separated string. Engine calls go
 * through guarded, which passes engine and database exceptions to the owner's error list together
 * with the current expression.
 */
#include "brimlock/server/DQueryAuto.h"

#include "brimlock/server/DDatabaseAuto.h"
#include "brimlock/server/DQueryIterAuto.h"
#include "brimlock/server/DTracer.h"

using dbengine::EDatabaseError;
using dbengine::EDBEngineError;
using dispatch::Variant;

namespace {

// Integer fallback that getField returns when a read fails, finds no connection or meets a null
// column.
const Variant kNoInt(qint32(0));

} // namespace

// Rejects text that would break the framing GetRecordString builds. A separator inside a value
// would split the field, and a leading kEmptyTextMark would look the same as the mark
// GetFieldValueText writes for an empty string column. setField calls this before Edit, so
// rejected text never puts the dataset into edit state.
void CheckRecordStringText(const QString& text)
{
    if (text.contains(kRecordSeparator) || text.startsWith(kEmptyTextMark))
        throw EDatabaseError(
            QStringLiteral("The text holds the record separator (0x01) or starts with 0x02"));
}

// The logger has no parent here. Initialize re-initializes it under the owner's logger.
DQueryAuto::DQueryAuto()
    : m_logger(nullptr, QStringLiteral("DQueryAuto"), QString(), true)
{
}

DQueryAuto::~DQueryAuto() = default;

// Each method is reached by the number paired with it, so changing a number changes which call a
// client lands on. The table is a function-local static, built once and shared by every instance.
const dispatch::MethodTable& DQueryAuto::methodTable() const
{
    using Q = DQueryAuto;
    static const dispatch::MethodTable table {
        dispatch::method<&Q::Destroy>("Destroy", 20),
        dispatch::method<&Q::SetExpression>("SetExpression", 21),
        dispatch::method<&Q::GetExpression>("GetExpression", 22),
        dispatch::method<&Q::Execute>("Execute", 23),
        dispatch::method<&Q::ExecuteExpression>("ExecuteExpression", 24),
        dispatch::method<&Q::ExecuteSql>("ExecuteSql", 25),
        dispatch::method<&Q::IsConnected>("IsConnected", 26),
        dispatch::method<&Q::CreateIterator>("CreateIterator", 27),
        dispatch::method<&Q::SetFieldIntValue>("SetFieldIntValue", 28),
        dispatch::method<&Q::SetFieldStringValue>("SetFieldStringValue", 29),
        dispatch::method<&Q::SetFieldFlagValue>("SetFieldFlagValue", 30),
        dispatch::method<&Q::SetFieldDoubleValue>("SetFieldDoubleValue", 31),
        dispatch::method<&Q::IsFieldNull>("IsFieldNull", 32),
        dispatch::method<&Q::HasFieldData>("HasFieldData", 33),
        dispatch::method<&Q::GetFieldIntValue>("GetFieldIntValue", 34),
        dispatch::method<&Q::GetFieldStringValue>("GetFieldStringValue", 35),
        dispatch::method<&Q::GetFieldFlagValue>("GetFieldFlagValue", 36),
        dispatch::method<&Q::GetFieldDoubleValue>("GetFieldDoubleValue", 37),
        dispatch::method<&Q::GetFieldStringValue2>("GetFieldStringValue2", 38),
        dispatch::method<&Q::SetIntParameter>("SetIntParameter", 39),
        dispatch::method<&Q::SetDoubleParameter>("SetDoubleParameter", 40),
        dispatch::method<&Q::SetStringParameter>("SetStringParameter", 41),
        dispatch::method<&Q::GetIntParameter>("GetIntParameter", 42),
        dispatch::method<&Q::GetDoubleParameter>("GetDoubleParameter", 43),
        dispatch::method<&Q::GetStringParameter>("GetStringParameter", 44),
        dispatch::method<&Q::RemoveParameter>("RemoveParameter", 45),
        dispatch::method<&Q::ClearParameters>("ClearParameters", 46),
        dispatch::method<&Q::IsOpen>("IsOpen", 47),
        dispatch::method<&Q::InsertRecord>("InsertRecord", 48),
        dispatch::method<&Q::DeleteRecord>("DeleteRecord", 49),
        dispatch::method<&Q::UpdateRecord>("UpdateRecord", 50),
        dispatch::method<&Q::Open>("Open", 51),
        dispatch::method<&Q::Close>("Close", 52),
        dispatch::method<&Q::SetUpdateNextQueryFlag>("SetUpdateNextQueryFlag", 53),
        dispatch::method<&Q::SetFieldIntValueEx>("SetFieldIntValueEx", 54),
        dispatch::method<&Q::SetFieldStringValueEx>("SetFieldStringValueEx", 55),
        dispatch::method<&Q::SetFieldFlagValueEx>("SetFieldFlagValueEx", 56),
        dispatch::method<&Q::SetFieldDoubleValueEx>("SetFieldDoubleValueEx", 57),
        dispatch::method<&Q::GetFieldIntValueEx>("GetFieldIntValueEx", 58),
        dispatch::method<&Q::GetFieldStringValueEx>("GetFieldStringValueEx", 59),
        dispatch::method<&Q::GetFieldFlagValueEx>("GetFieldFlagValueEx", 60),
        dispatch::method<&Q::GetFieldDoubleValueEx>("GetFieldDoubleValueEx", 61),
        dispatch::method<&Q::GetFieldStringValue2Ex>("GetFieldStringValue2Ex", 62),
        dispatch::method<&Q::GetRecordString>("GetRecordString", 63),
    };
    return table;
}

// ---- frame

void DQueryAuto::Initialize(const QString&, DDatabaseAuto* owner)
{
    // This must be set before the guarded block below, because HandleEngineError reports through
    // m_database and would otherwise drop an error from query creation.
    m_database = owner;
    m_logger.Initialize(owner->GetLogger(), QStringLiteral("DQueryAuto"), QString(), true);
    guarded([&] {
        m_query = std::make_unique<dbengine::Query>();
        // When the owner has no database, the query gets an empty database name.
        m_query->SetDatabaseName(owner->GetDatabase() ? owner->GetDatabase()->DatabaseName() : QString());
    });
    m_creation = dispatch::Ref<DQueryAuto>(this); // made: from here on it lives until its Destroy
}

DDatabaseAuto* DQueryAuto::GetDatabase() const
{
    return m_database.get();
}

// Returns true when work finishes. It returns false when work throws EDBEngineError or
// EDatabaseError. With drop false the exception is recorded on the owner; with drop true it is
// swallowed without a trace. Any other exception type passes through to the caller.
template <typename F> bool DQueryAuto::guarded(F&& work, bool drop)
{
    try {
        work();
        return true;
    } catch (const EDBEngineError& e) {
        if (!drop)
            HandleEngineError(e);
    } catch (const EDatabaseError& e) {
        if (!drop)
            HandleDatabaseError(e);
    }
    return false;
}

// Does nothing when there is no owner, so errors from a query without a database are lost.
void DQueryAuto::HandleEngineError(const EDBEngineError& error)
{
    if (DDatabaseAuto* db = m_database.get())
        db->AddEngineErrors(error, m_expression, &m_logger);
}

void DQueryAuto::HandleDatabaseError(const EDatabaseError& error)
{
    if (DDatabaseAuto* db = m_database.get())
        db->AddDatabaseError(error, m_expression, &m_logger);
}

// All three are required: a query object, an owner, and an owner in the CONNECTED state. After
// Destroy, m_query is null, so this answers false.
bool DQueryAuto::connected() const
{
    const DDatabaseAuto* db = m_database.get();
    return m_query && db && db->GetState() == DDatabaseAuto::CONNECTED;
}

qint32 DQueryAuto::IsConnected()
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "IsConnected" }, QString());
    return connected() ? 1 : 0;
}

// Runs its body only once: m_destroyed turns a second call into a no-op.
void DQueryAuto::Destroy()
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "Destroy" }, QString());
    if (m_destroyed)
        return;
    m_destroyed = true;
    // Close and UnPrepare have their own guarded block, so a failure there still lets the reset
    // below free the query.
    guarded([&] {
        if (m_query) {
            m_query->Close();
            m_query->UnPrepare();
        }
    });
    guarded([&] { m_query.reset(); });
    // The iterators are not touched: each lives until its own Destroy.
    m_iterators.clear();
    // Unregisters this query from the owner before the self-reference is dropped.
    if (DDatabaseAuto* db = m_database.get())
        db->RemoveQuery(this);
    m_creation.reset(); // last: the caller's reference is what keeps the object now
}

// Removes every matching entry. An iterator that is not in the list leaves it unchanged.
void DQueryAuto::RemoveIterator(DQueryIterAuto* iterator)
{
    m_iterators.removeAll(iterator);
}

// ---- statement and execution

qint32 DQueryAuto::SetExpression(const QString& sql)
{
    // Always returns 1. A failed prepare is reported to the owner, not to the caller.
    DTracer tracer(DTracer::Name { "DQueryAuto", "SetExpression" }, QString());
    m_expression = sql;
    // Gives m_expression its own buffer before it is changed in place, so the caller's string
    // keeps its text.
    m_expression.detach();
    DDatabaseAuto::UppercaseOutsideQuotes(m_expression);
    // The old statement is closed and unprepared before its SQL is replaced. The new text is then
    // prepared at once, so preparation errors appear here, not at Execute.
    guarded([&] {
        if (!m_query)
            return;
        m_query->Close();
        m_query->UnPrepare();
        m_query->ClearSQL();
        m_query->AddSQL(m_expression);
        m_query->Prepare();
    });
    return 1;
}

QString DQueryAuto::GetExpression()
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "GetExpression" }, QString());
    return m_expression;
}

// Returns 0 only when there is no connection. A statement that fails still returns 1, and its
// error goes to the owner's list.
qint32 DQueryAuto::Execute()
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "Execute" }, QString());
    if (!connected())
        return 0;
    ExecuteSql();
    return 1;
}

// The result comes from Execute, so a failed prepare inside SetExpression still ends in an
// execution attempt.
qint32 DQueryAuto::ExecuteExpression(const QString& sql)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "ExecuteExpression" }, QString());
    SetExpression(sql);
    return Execute();
}

void DQueryAuto::ExecuteSql()
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "ExecuteSql" }, QString());
    guarded([&] { InternalExecute(); });
}

// Catches both exception kinds itself, so the guarded wrapper in ExecuteSql seldom sees one.
void DQueryAuto::InternalExecute()
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "InternalExecute" }, QString());
    if (!m_query)
        return;
    DDatabaseAuto* db = m_database.get();
    // With a 32-bit client, every statement is run through Open.
    const bool bit32 = db && db->IsClient32Bit();
    tracer.Trace(QStringLiteral("tracepoint1"));
    try {
        if (bit32) {
            m_query->Open(); // every kind of statement through the opening path
        } else {
            // Skips leading characters up to and including space, then checks whether the next six
            // characters are SELECT, ignoring case. Example: for " \tselect * from t", start
            // becomes 2 and "select" matches, so Open runs. "UPDATE t SET x = 1" goes to ExecSQL,
            // and so does any text shorter than six characters after the skip.
            qsizetype start = 0;
            while (start < m_expression.size() && m_expression[start] <= u' ')
                ++start;
            if (QStringView(m_expression).mid(start, 6).compare(u"SELECT", Qt::CaseInsensitive) == 0)
                m_query->Open();
            else
                m_query->ExecSQL();
        }
    } catch (const EDBEngineError& e) {
        // An engine error is always recorded, whichever path ran the statement.
        HandleEngineError(e);
    } catch (const EDatabaseError& e) {
        // A statement without a result set, run through the opening path, has still run.
        if (!(bit32 && e.message() == u"Error creating cursor handle"))
            HandleDatabaseError(e);
    }
}

// Returns an empty Variant when creation or Initialize throws. The iterator is initialized with
// this query before it is listed.
dispatch::Variant DQueryAuto::CreateIterator()
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "CreateIterator" }, QString());
    Variant result;
    guarded([&] {
        auto iterator = dispatch::makeRef<DQueryIterAuto>();
        iterator->Initialize(this);
        // An iterator made after Destroy is still returned and initialized, but it is not listed.
        if (!m_destroyed) // a destroyed query keeps no list
            m_iterators.append(iterator.get());
        result = Variant(iterator);
    });
    return result;
}

// ---- fields

qint32 DQueryAuto::setField(
    const QString& name, const Variant& value, qint32 isNull, qint32& error, bool ex, bool ignore)
{
    // Without a connection it returns 0 and leaves error untouched.
    if (!connected())
        return 0;
    qint32 result = 0;
    const bool done = guarded(
        [&] {
            dbengine::Field* field = m_query->FieldByName(name.toUpper());
            // Clear runs with no Edit or Post, so it only takes effect when the caller has already
            // put the dataset into edit or insert state.
            if (isNull) {
                field->Clear(); // only inside an edit or insert
            } else {
                if (value.isText())
                    CheckRecordStringText(value.rawText());
                // Each non-null set is its own Edit, SetValue and Post, so writing three columns
                // posts the row three times.
                m_query->Edit();
                field->SetValue(value);
                m_query->Post();
            }
            result = 1;
        },
        ex && ignore);
    // On failure, the Ex calls with ignoreErrors return 1 and leave error alone. The other calls
    // set error to 1 and return 0. On success, error is never reset, so the caller must zero it
    // beforehand.
    if (!done) {
        if (ex && ignore)
            return 1;
        error = 1;
        return 0;
    }
    return result;
}

qint32 DQueryAuto::SetFieldIntValue(const QString& name, qint32 value, qint32 isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "SetFieldIntValue" }, QString());
    return setField(name, Variant(value), isNull, error, false, false);
}

qint32 DQueryAuto::SetFieldStringValue(
    const QString& name, const QString& value, qint32 isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "SetFieldStringValue" }, QString());
    return setField(name, Variant::string(value), isNull, error, false, false);
}

namespace {
// Only the first character counts. For example, "yes" gives Y, "1" gives Y, "no" gives N, and an
// empty string gives N, because the null QChar matches none of the accepted characters.
QString flagText(const QString& value)
{
    const QChar first = value.isEmpty() ? QChar() : value[0];
    return first == u'y' || first == u'Y' || first == u'1' || first == QChar(0x01) ? QStringLiteral("Y")
                                                                                   : QStringLiteral("N");
}
} // namespace

qint32 DQueryAuto::SetFieldFlagValue(const QString& name, const QString& value, qint32 isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "SetFieldFlagValue" }, QString());
    return setField(name, Variant::string(flagText(value)), isNull, error, false, false);
}

qint32 DQueryAuto::SetFieldDoubleValue(const QString& name, double value, qint32 isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "SetFieldDoubleValue" }, QString());
    return setField(name, Variant(value), isNull, error, false, false);
}

qint32 DQueryAuto::SetFieldIntValueEx(
    const QString& name, qint32 value, qint32 isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "SetFieldIntValueEx" }, QString());
    return setField(name, Variant(value), isNull, error, true, ignoreErrors != 0);
}

qint32 DQueryAuto::SetFieldStringValueEx(
    const QString& name, const QString& value, qint32 isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "SetFieldStringValueEx" }, QString());
    return setField(name, Variant::string(value), isNull, error, true, ignoreErrors != 0);
}

qint32 DQueryAuto::SetFieldFlagValueEx(
    const QString& name, const QString& value, qint32 isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "SetFieldFlagValueEx" }, QString());
    return setField(name, Variant::string(flagText(value)), isNull, error, true, ignoreErrors != 0);
}

qint32 DQueryAuto::SetFieldDoubleValueEx(
    const QString& name, double value, qint32 isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "SetFieldDoubleValueEx" }, QString());
    return setField(name, Variant(value), isNull, error, true, ignoreErrors != 0);
}

// The fallback depends on the flavour: 0 for Int, 0.0 for Double, "N" for Flag and an empty string
// for Text. It is returned on failure, on a null column and without a connection.
Variant DQueryAuto::getField(
    const QString& name, Flavour flavour, qint32& isNull, qint32& error, bool ex, bool ignore)
{
    const Variant fallback = flavour == Flavour::Int ? kNoInt
        : flavour == Flavour::Double                 ? Variant(0.0)
        : flavour == Flavour::Flag                   ? Variant::oleStr(QStringLiteral("N"))
                                                     : Variant::oleStr(QString());
    // Without a connection the value is reported as null, and error is left untouched.
    if (!connected()) {
        isNull = 1;
        return fallback;
    }
    const QString upper = name.toUpper();
    Variant result = fallback;
    const bool done = guarded(
        [&] {
            dbengine::Field* field = m_query->FieldByName(upper);
            // A null column counts as success: isNull becomes 1 and the fallback is returned, so a
            // null flag reads as "N".
            if (field->IsNull()) {
                isNull = 1;
                return;
            }
            isNull = 0;
            const Variant value = field->Value();
            switch (flavour) {
            case Flavour::Int:
                result = Variant(value.toInt());
                break;
            case Flavour::Double:
                // Only for the column SPQUANTITY: its float value is written to the debug log
                // before conversion.
                if (upper == u"SPQUANTITY")
                    m_logger.EmitToDebugLog(QStringLiteral("debug"), dispatch::FloatText(field->AsFloat()));
                result = Variant(value.toDouble());
                break;
            case Flavour::Text:
            case Flavour::Flag:
                result = Variant::oleStr(value.toText());
                break;
            }
        },
        ex && ignore);
    // A failed read also reports isNull as 1, so a caller that ignores errors sees the same result
    // as for a null column.
    if (!done) {
        if (!(ex && ignore))
            error = 1;
        isNull = 1;
        return fallback;
    }
    return result;
}

qint32 DQueryAuto::GetFieldIntValue(const QString& name, qint32& isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "GetFieldIntValue" }, QString());
    // The Variant is narrowed to the declared return type. The Double getters use rawReal on the
    // same kind of result.
    return getField(name, Flavour::Int, isNull, error, false, false).toInt();
}

QString DQueryAuto::GetFieldStringValue(const QString& name, qint32& isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "GetFieldStringValue" }, QString());
    return getField(name, Flavour::Text, isNull, error, false, false).rawText();
}

QString DQueryAuto::GetFieldFlagValue(const QString& name, qint32& isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "GetFieldFlagValue" }, QString());
    return getField(name, Flavour::Flag, isNull, error, false, false).rawText();
}

double DQueryAuto::GetFieldDoubleValue(const QString& name, qint32& isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "GetFieldDoubleValue" }, QString());
    return getField(name, Flavour::Double, isNull, error, false, false).rawReal();
}

qint32 DQueryAuto::GetFieldIntValueEx(const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "GetFieldIntValueEx" }, QString());
    return getField(name, Flavour::Int, isNull, error, true, ignoreErrors != 0).toInt();
}

QString DQueryAuto::GetFieldStringValueEx(
    const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "GetFieldStringValueEx" }, QString());
    return getField(name, Flavour::Text, isNull, error, true, ignoreErrors != 0).rawText();
}

QString DQueryAuto::GetFieldFlagValueEx(
    const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "GetFieldFlagEx" }, QString());
    return getField(name, Flavour::Flag, isNull, error, true, ignoreErrors != 0).rawText();
}

double DQueryAuto::GetFieldDoubleValueEx(
    const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "GetFieldDoubleValueEx" }, QString());
    return getField(name, Flavour::Double, isNull, error, true, ignoreErrors != 0).rawReal();
}

// Unlike getField, this returns an empty string for null, failure or no connection. isNull is set
// to 1 up front, and only a readable non-null value clears it. A missing connection is written to
// the status log instead of being reported through error.
QString DQueryAuto::getString2(const QString& name, qint32& isNull, qint32& error, bool ex, bool ignore)
{
    isNull = 1;
    if (!connected()) {
        m_logger.EmitToStatusLog(QStringLiteral("error"), QStringLiteral("Query is not connected"));
        return QString();
    }
    QString result;
    const bool done = guarded(
        [&] {
            dbengine::Field* field = m_query->FieldByName(name.toUpper());
            if (field->IsNull())
                return;
            isNull = 0;
            result = field->Value().toText();
        },
        ex && ignore);
    if (!done) {
        if (!(ex && ignore))
            error = 1;
        return QString();
    }
    return result;
}

QString DQueryAuto::GetFieldStringValue2(const QString& name, qint32& isNull, qint32& error)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "GetFieldStringValue2" }, QString());
    return getString2(name, isNull, error, false, false);
}

QString DQueryAuto::GetFieldStringValue2Ex(
    const QString& name, qint32& isNull, qint32& error, qint32 ignoreErrors)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "GetFieldStringValue2Ex" }, QString());
    return getString2(name, isNull, error, true, ignoreErrors != 0);
}

// Answers 1 when there is no connection or the lookup fails, so an unknown column reads as null.
qint32 DQueryAuto::IsFieldNull(const QString& name)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "IsFieldNull" }, QString());
    if (!connected())
        return 1;
    qint32 result = 1;
    guarded([&] { result = m_query->FieldByName(name.toUpper())->IsNull() ? 1 : 0; });
    return result;
}

qint32 DQueryAuto::HasFieldData(const QString& name)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "HasFieldData" }, QString());
    // The exact inverse of IsFieldNull, so it answers 0 for an unknown column or a missing
    // connection.
    return IsFieldNull(name) ? 0 : 1;
}

// An empty value in a string column is sent as kEmptyTextMark. Other values are sent as their
// toText form. It needs a live m_query and an index below FieldCount, and it has no guard of its
// own; GetRecordString calls it inside its guarded block.
QString DQueryAuto::GetFieldValueText(int index) const
{
    const dbengine::Field* field = m_query->Fields(index);
    const QString text = field->Value().toText();
    if (field->DataType() == dbengine::ftString && text.isEmpty())
        return QString(kEmptyTextMark);
    return text;
}

// Layout: the field count and a separator, then for each field its name, a 1 or 0 presence flag
// and its text or 0, each followed by a separator. With S as the separator, columns ID=5 and NOTE
// null give "2SIDS1S5SNOTES0S0S". Every field therefore takes three tokens. Without a query, the
// result is "0S". The connection state is not checked.
QString DQueryAuto::GetRecordString(qint32& error, qint32 ignoreErrors)
{
    QString record;
    const bool done = guarded(
        [&] {
            const int count = m_query ? m_query->FieldCount() : 0;
            record = QString::number(count) + kRecordSeparator;
            for (int i = 0; i < count; ++i) {
                const dbengine::Field* field = m_query->Fields(i);
                record += field->FieldName() + kRecordSeparator;
                if (field->IsNull())
                    record += QStringLiteral("0") + kRecordSeparator + QStringLiteral("0");
                else
                    record += QStringLiteral("1") + kRecordSeparator + GetFieldValueText(i);
                record += kRecordSeparator;
            }
        },
        ignoreErrors != 0);
    // On failure nothing partial is returned: the caller gets an empty string and, unless ignoring
    // errors, error is set to 1.
    if (!done) {
        if (!ignoreErrors)
            error = 1;
        return QString();
    }
    return record;
}

// ---- parameters

qint32 DQueryAuto::setParameter(
    const QString& name, const Variant& value, dbengine::FieldType type, qint32 paramType)
{
    qint32 result = 0;
    guarded([&] {
        if (!m_query)
            return;
        m_query->GetParams().CreateParam(type, name, dbengine::ParamType(paramType & 0xFF));
        dbengine::Param* p = m_query->GetParams().ParamByName(name.toUpper());
        p->SetDataType(type);
        p->SetValue(value);
        result = 1;
    });
    return result;
}

qint32 DQueryAuto::SetIntParameter(const QString& name, qint32 value, qint32 paramType)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "SetIntParameter" }, QString());
    return setParameter(name, Variant(value), dbengine::ftInteger, paramType);
}

qint32 DQueryAuto::SetDoubleParameter(const QString& name, double value, qint32 paramType)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "SetDoubleParameter" }, QString());
    return setParameter(name, Variant(value), dbengine::ftFloat, paramType);
}

qint32 DQueryAuto::SetStringParameter(const QString& name, const QString& value, qint32 paramType)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "SetStringParameter" }, QString());
    return setParameter(name, Variant::string(value), dbengine::ftString, paramType);
}

// The three getters return 0, 0.0 or an empty string when there is no query or the lookup throws.
qint32 DQueryAuto::GetIntParameter(const QString& name)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "GetIntParameter" }, QString());
    qint32 result = 0;
    guarded([&] {
        if (m_query)
            result = m_query->GetParams().ParamByName(name.toUpper())->AsInteger();
    });
    return result;
}

double DQueryAuto::GetDoubleParameter(const QString& name)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "GetDoubleParameter" }, QString());
    double result = 0.0;
    guarded([&] {
        if (m_query)
            result = m_query->GetParams().ParamByName(name.toUpper())->AsFloat();
    });
    return result;
}

QString DQueryAuto::GetStringParameter(const QString& name)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "GetStringParameter" }, QString());
    QString result;
    guarded([&] {
        if (m_query)
            result = m_query->GetParams().ParamByName(name.toUpper())->AsString();
    });
    return result;
}

// The name is passed on exactly as given here, unlike the other parameter calls, which uppercase
// it. Returns 1 once RemoveParam returns without throwing.
qint32 DQueryAuto::RemoveParameter(const QString& name)
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "RemoveParameter" }, QString());
    qint32 result = 0;
    guarded([&] {
        if (!m_query)
            return;
        dbengine::Param* p = m_query->GetParams().ParamByName(name);
        m_query->GetParams().RemoveParam(p);
        result = 1;
    });
    return result;
}

qint32 DQueryAuto::ClearParameters()
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "ClearParameters" }, QString());
    qint32 result = 0;
    guarded([&] {
        if (!m_query)
            return;
        m_query->GetParams().Clear();
        result = 1;
    });
    return result;
}

// ---- record operations

qint32 DQueryAuto::IsOpen()
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "IsOpen" }, QString());
    qint32 result = 0;
    guarded([&] { result = m_query && m_query->Active() ? 1 : 0; });
    return result;
}

// Leaves the dataset in insert state. A later setField with isNull set can then Clear columns of
// the new row.
qint32 DQueryAuto::InsertRecord()
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "InsertRecord" }, QString());
    qint32 result = 0;
    guarded([&] {
        if (!m_query)
            return;
        m_query->Insert();
        result = 1;
    });
    return result;
}

qint32 DQueryAuto::DeleteRecord()
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "DeleteRecord" }, QString());
    qint32 result = 0;
    guarded([&] {
        if (!m_query)
            return;
        m_query->Delete();
        result = 1;
    });
    return result;
}

// Posts the pending row, then refreshes the dataset. A failure in Post skips the Refresh and
// returns 0.
qint32 DQueryAuto::UpdateRecord()
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "UpdateRecord" }, QString());
    qint32 result = 0;
    guarded([&] {
        if (!m_query)
            return;
        m_query->Post();
        m_query->Refresh();
        result = 1;
    });
    return result;
}

// Opens only an inactive query, so calling it twice does not reopen the query and lose the current
// row.
void DQueryAuto::Open()
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "Open" }, QString());
    guarded([&] {
        if (m_query && !m_query->Active())
            m_query->Open();
    });
}

// Closes only an active query. Calling it on a closed query does nothing.
void DQueryAuto::Close()
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "Close" }, QString());
    guarded([&] {
        if (m_query && m_query->Active())
            m_query->Close();
    });
}

void DQueryAuto::SetUpdateNextQueryFlag()
{
    DTracer tracer(DTracer::Name { "DQueryAuto", "SetUpdateNextQueryFlag" }, QString());
}
