/*
 * Exposes one engine stored procedure to automation clients through a numbered method table, with
 * all work done by a single engine component held in m_storedProc. Initialize must run first: it
 * links the object weakly to its database object, builds the component and names the procedure.
 * Parameter writes and Execute prepare the component lazily, while a rename, ClearParameters or
 * Destroy unprepare it, so the parameter list is rebuilt with every value null at the next write.
 * Engine and database errors are caught by guarded or by local handlers, logged against the
 * procedure's name in the database object's error list, and turned into a zero or empty answer.
 */
#include "brimlock/server/DStoredProcedureAuto.h"

#include "brimlock/server/DDatabaseAuto.h"
#include "brimlock/server/DTracer.h"
#include "brimlock/server/ParameterText.h"

using dbengine::EDatabaseError;
using dbengine::EDBEngineError;
using dispatch::Variant;

// The logger starts without a parent; Initialize re-initializes it under the database object's
// logger once that object is known.
DStoredProcedureAuto::DStoredProcedureAuto()
    : m_logger(nullptr, QStringLiteral("DStoredProcedureAuto"), QString(), true)
{
}

DStoredProcedureAuto::~DStoredProcedureAuto() = default;

const dispatch::MethodTable& DStoredProcedureAuto::methodTable() const
{
    using P = DStoredProcedureAuto;
    // Built once on first use and shared by every instance; the numbers are what callers dispatch
    // on, so renumbering an entry changes which method an existing call reaches.
    static const dispatch::MethodTable table {
        dispatch::method<&P::Destroy>("Destroy", 1),
        dispatch::method<&P::SetProcedureName>("SetProcedureName", 2),
        dispatch::method<&P::GetProcedureName>("GetProcedureName", 3),
        dispatch::method<&P::Execute>("Execute", 4),
        dispatch::method<&P::ExecuteProcedure>("ExecuteProcedure", 5),
        dispatch::method<&P::IsConnected>("IsConnected", 6),
        dispatch::method<&P::SetIntParameter>("SetIntParameter", 7),
        dispatch::method<&P::SetDoubleParameter>("SetDoubleParameter", 8),
        dispatch::method<&P::SetStringParameter>("SetStringParameter", 9),
        dispatch::method<&P::GetIntParameter>("GetIntParameter", 10),
        dispatch::method<&P::GetDoubleParameter>("GetDoubleParameter", 11),
        dispatch::method<&P::GetStringParameter>("GetStringParameter", 12),
        dispatch::method<&P::RemoveParameter>("RemoveParameter", 13),
        dispatch::method<&P::ClearParameters>("ClearParameters", 14),
        dispatch::method<&P::GetStringReturnParameter>("GetStringReturnParameter", 15),
        dispatch::method<&P::GetDoubleReturnParameter>("GetDoubleReturnParameter", 16),
        dispatch::method<&P::GetIntReturnParameter>("GetIntReturnParameter", 17),
        dispatch::method<&P::Bit32Flag>("Bit32Flag", 18),
        dispatch::method<&P::ExecuteProcedureWithParms>("ExecuteProcedureWithParms", 19),
    };
    return table;
}

// ---- frame

void DStoredProcedureAuto::Initialize(const QString& name, DDatabaseAuto* owner, qint32 overload)
{
    // Reset to true on every Initialize, whatever an earlier Bit32Flag call set.
    m_bit32Client = true;
    m_database = owner;
    // owner is dereferenced here and again below, so Initialize needs a non-null database object.
    m_logger.Initialize(owner->GetLogger(), QStringLiteral("DStoredProcedureAuto"), QString(), true);
    // If building or naming the component throws an engine or database error, the error is
    // reported and Initialize still goes on to take its creation reference.
    guarded([&] {
        m_storedProc = std::make_unique<dbengine::StoredProc>();
        m_storedProc->SetDatabaseName(
            owner->GetDatabase() ? owner->GetDatabase()->DatabaseName() : QString());
    });
    // Without a component the name is not stored at all, so m_procedureName keeps its earlier
    // value.
    if (m_storedProc)
        SetProcedureName(name, overload);
    m_creation = dispatch::Ref<DStoredProcedureAuto>(this); // made: from here on it lives until its Destroy
}

// True only when the component exists, the weak reference still yields the database object and
// that object reports CONNECTED; most client methods check this first and answer a neutral value
// when it is false.
bool DStoredProcedureAuto::connected() const
{
    const DDatabaseAuto* db = m_database.get();
    return m_storedProc && db && db->GetState() == DDatabaseAuto::CONNECTED;
}

// Runs work and returns true when it finishes. Only EDBEngineError and EDatabaseError are caught:
// the status line, when given, is logged first and the error then goes to the matching handler;
// any other exception leaves through the caller. Callers mark success by setting their result as
// the lambda's last step, so a throw anywhere earlier leaves the result at its initial 0 or empty
// value.
template <typename F> bool DStoredProcedureAuto::guarded(F&& work, const QString& statusLine)
{
    try {
        work();
        return true;
    } catch (const EDBEngineError& e) {
        if (!statusLine.isEmpty())
            m_logger.EmitToStatusLog(QStringLiteral("message"), statusLine);
        HandleEngineError(e);
    } catch (const EDatabaseError& e) {
        if (!statusLine.isEmpty())
            m_logger.EmitToStatusLog(QStringLiteral("message"), statusLine);
        HandleDatabaseError(e);
    }
    return false;
}

// Reports under the component's procedure name, or m_procedureName when there is no component;
// once the database object is gone the error is dropped.
void DStoredProcedureAuto::HandleEngineError(const EDBEngineError& error)
{
    if (DDatabaseAuto* db = m_database.get())
        db->AddEngineErrors(
            error, m_storedProc ? m_storedProc->StoredProcName() : m_procedureName, &m_logger);
}

// Same routing as HandleEngineError, applied to database errors.
void DStoredProcedureAuto::HandleDatabaseError(const EDatabaseError& error)
{
    if (DDatabaseAuto* db = m_database.get())
        db->AddDatabaseError(
            error, m_storedProc ? m_storedProc->StoredProcName() : m_procedureName, &m_logger);
}

// Same routing again, for exceptions outside the two engine error types.
void DStoredProcedureAuto::HandleException(const std::exception& error)
{
    if (DDatabaseAuto* db = m_database.get())
        db->AddExceptionError(
            error, m_storedProc ? m_storedProc->StoredProcName() : m_procedureName, &m_logger);
}

// A second call returns at once, so Destroy may be called repeatedly. Unpreparing and dropping the
// component run in separate guarded blocks, so an error while unpreparing still lets the component
// be freed.
void DStoredProcedureAuto::Destroy()
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "Destroy" }, QString());
    if (m_destroyed)
        return;
    m_destroyed = true;
    guarded([&] { UnprepareProcedure(false); });
    guarded([&] { m_storedProc.reset(); });
    m_creation.reset(); // last: the caller's reference is what keeps the object now
}

qint32 DStoredProcedureAuto::IsConnected()
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "IsConnected" }, QString());
    return connected() ? 1 : 0;
}

void DStoredProcedureAuto::Bit32Flag(qint32 flag)
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "Bit32Flag" }, QString());
    // Any nonzero flag counts as true; 2 and -1 both set it.
    m_bit32Client = flag != 0;
}

// ---- preparing

void DStoredProcedureAuto::PrepareProcedure(bool force)
{
    // Nothing happens without a component, or when it is already prepared and force is false;
    // force makes a prepared component prepare again.
    if (!m_storedProc || (m_storedProc->Prepared() && !force))
        return;
    // A failed Prepare is reported through HandleException but not rethrown, so the clearing loop
    // below still runs and the caller carries on as if preparation succeeded.
    try {
        m_storedProc->Prepare();
    } catch (const std::exception& e) {
        HandleException(e);
    }
    // Clearing happens on every prepare, so values written before a rename or ClearParameters do
    // not survive into the next run.
    dbengine::Params& params = m_storedProc->GetParams();
    for (int i = 0; i < params.Count(); ++i) {
        params.Items(i)->Clear();
        params.Items(i)->SetBound(true);
    }
}

// Close is called before UnPrepare; force makes the pair run even when the component reports it is
// not prepared.
void DStoredProcedureAuto::UnprepareProcedure(bool force)
{
    if (m_storedProc && (m_storedProc->Prepared() || force)) {
        m_storedProc->Close();
        m_storedProc->UnPrepare();
    }
}

// m_procedureName is stored even when there is no component, so later error reports and
// CheckParameters lines still carry the name. The answer is 1 only after the rename is complete.
// The overload is cut to 16 bits: 65537 becomes 1.
qint32 DStoredProcedureAuto::SetProcedureName(const QString& name, qint32 overload)
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "SetProcedureName" }, QString());
    m_procedureName = name;
    qint32 result = 0;
    guarded([&] {
        if (!m_storedProc)
            return;
        m_storedProc->SetOverload(quint16(overload));
        // Unpreparing before renaming means the next write or execution prepares against the new
        // procedure's parameter list instead of keeping the old one.
        UnprepareProcedure(false);
        m_storedProc->SetStoredProcName(name);
        result = 1;
    });
    return result;
}

// Reads the component's name, not m_procedureName, so without a component the answer is empty even
// after SetProcedureName.
QString DStoredProcedureAuto::GetProcedureName()
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "GetProcedureName" }, QString());
    QString result;
    guarded([&] {
        if (m_storedProc)
            result = m_storedProc->StoredProcName();
    });
    return result;
}

// ---- running

void DStoredProcedureAuto::CheckParameters()
{
    // Assumes the component exists; its caller, Execute, has already checked connected().
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "CheckParameters" }, QString());
    tracer.EmitToDebugLog(QStringLiteral("message"),
        QStringLiteral("Checking parameters for stored procedure : ") + m_procedureName
            + QStringLiteral("()"));
    // Read once per call, so every line of one check uses the same masking choice.
    const bool clear = DDatabaseAuto::LogValuesInClear();
    const dbengine::Params& params = m_storedProc->GetParams();
    for (int i = 0; i < params.Count(); ++i) {
        const dbengine::Param* p = params.Items(i);
        QString line = QStringLiteral("Parameter ") + m_procedureName + u'.' + p->Name();
        // A line reads, for example, Parameter P.CODE = "***" when masked, or Parameter P.CODE is
        // NULL for a null value.
        if (p->IsNull())
            line += QStringLiteral(" is NULL");
        else
            line += QStringLiteral(" = \"") + (clear ? p->AsString() : QStringLiteral("***")) + u'"';
        tracer.EmitToDebugLog(QStringLiteral("message"), line);
    }
}

// Answers 1 only when preparing, logging and ExecProc all return; PrepareProcedure swallows its
// own Prepare failure, so ExecProc is still tried in that case.
qint32 DStoredProcedureAuto::Execute()
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "Execute" }, QString());
    if (!connected())
        return 0;
    qint32 result = 0;
    guarded([&] {
        PrepareProcedure(false);
        CheckParameters();
        m_storedProc->ExecProc();
        result = 1;
    });
    return result;
}

qint32 DStoredProcedureAuto::ExecuteProcedure(const QString&, qint32)
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "ExecuteProcedure" }, QString());
    // The procedure is the one given at creation or by SetProcedureName, whatever the arguments say.
    return Execute();
}

// ---- parameters

qint32 DStoredProcedureAuto::setValue(const QString& name, const Variant& value, dbengine::FieldType type,
    qint32 paramType, const QString& statusLine)
{
    // Prepares first so ParamByName searches the described list; type, value and direction are
    // then written in that order, and result becomes 1 only after all three. Only the low byte of
    // paramType is kept: 0x102 becomes 2.
    if (!connected())
        return 0;
    qint32 result = 0;
    guarded(
        [&] {
            PrepareProcedure(false);
            dbengine::Param* p = m_storedProc->GetParams().ParamByName(name);
            p->SetDataType(type);
            p->SetValue(value);
            p->SetParamType(dbengine::ParamType(paramType & 0xFF));
            result = 1;
        },
        statusLine);
    return result;
}

// The three typed setters differ only in the field type and the status line logged on failure,
// which names the parameter.
qint32 DStoredProcedureAuto::SetIntParameter(const QString& name, qint32 value, qint32 paramType)
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "SetIntParameter" }, QString());
    return setValue(name, Variant(value), dbengine::ftInteger, paramType,
        QStringLiteral("Error setting int parameter : ") + name);
}

qint32 DStoredProcedureAuto::SetDoubleParameter(const QString& name, double value, qint32 paramType)
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "SetDoubleParameter" }, QString());
    return setValue(name, Variant(value), dbengine::ftFloat, paramType,
        QStringLiteral("Error setting double parameter : ") + name);
}

qint32 DStoredProcedureAuto::SetStringParameter(const QString& name, const QString& value, qint32 paramType)
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "SetStringParameter" }, QString());
    return setValue(name, Variant::string(value), dbengine::ftString, paramType,
        QStringLiteral("Error setting string parameter : ") + name);
}

// Reads never prepare the component, so they return whatever the last write or execution left in
// the parameter; any caught failure answers 0.
qint32 DStoredProcedureAuto::GetIntParameter(const QString& name)
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "GetIntParameter" }, QString());
    if (!connected())
        return 0;
    qint32 result = 0;
    guarded([&] { result = m_storedProc->GetParams().ParamByName(name)->AsInteger(); },
        QStringLiteral("Error getting int parameter : ") + name);
    return result;
}

double DStoredProcedureAuto::GetDoubleParameter(const QString& name)
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "GetDoubleParameter" }, QString());
    if (!connected())
        return 0.0;
    double result = 0.0;
    guarded([&] { result = m_storedProc->GetParams().ParamByName(name)->AsFloat(); },
        QStringLiteral("Error getting double parameter : ") + name);
    return result;
}

QString DStoredProcedureAuto::GetStringParameter(const QString& name)
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "GetStringParameter" }, QString());
    if (!connected())
        return QString();
    QString result;
    guarded([&] { result = m_storedProc->GetParams().ParamByName(name)->AsString(); },
        QStringLiteral("Error getting string parameter : ") + name);
    return result;
}

// The parameter leaves the current list only; it comes back when a later prepare rebuilds the list
// from the procedure's description.
qint32 DStoredProcedureAuto::RemoveParameter(const QString& name)
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "RemoveParameter" }, QString());
    if (!connected())
        return 0;
    qint32 result = 0;
    guarded(
        [&] {
            dbengine::Param* p = m_storedProc->GetParams().ParamByName(name);
            m_storedProc->GetParams().RemoveParam(p);
            result = 1;
        },
        QStringLiteral("Error removing parameter : ") + name);
    return result;
}

// Parameters are cleared and the component unprepared only when it is prepared; an unprepared
// component already gets a fresh all-null list at its next prepare, so 1 is answered in both
// cases.
qint32 DStoredProcedureAuto::ClearParameters()
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "ClearParameters" }, QString());
    if (!connected())
        return 0;
    try {
        if (m_storedProc->Prepared()) {
            m_storedProc->GetParams().Clear();
            UnprepareProcedure(false);
        }
        return 1;
    } catch (const EDBEngineError& e) {
        m_logger.EmitToStatusLog(QStringLiteral("message"), QStringLiteral("Error clearing parameters"));
        HandleEngineError(e);
    } catch (const EDatabaseError& e) {
        HandleDatabaseError(e);
    }
    return 0;
}

// Answers the first parameter whose type is ptResult, searching in list order; when there is none
// it throws a dispatch::Exception.
dbengine::Param* DStoredProcedureAuto::returnParameter()
{
    const dbengine::Params& params = m_storedProc->GetParams();
    for (int i = 0; i < params.Count(); ++i) {
        if (params.Items(i)->GetParamType() == dbengine::ptResult)
            return params.Items(i);
    }
    throw dispatch::Exception(QStringLiteral("No return parameter found"));
}

// Besides the two engine error types these getters also catch std::exception and pass it to
// HandleException; the int and double getters answer 0 on every failure.
qint32 DStoredProcedureAuto::GetIntReturnParameter()
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "GetIntReturnParameter" }, QString());
    if (!connected())
        return 0;
    try {
        return returnParameter()->AsInteger();
    } catch (const EDBEngineError& e) {
        m_logger.EmitToStatusLog(QStringLiteral("message"), QStringLiteral("Error getting int result"));
        HandleEngineError(e);
    } catch (const EDatabaseError& e) {
        m_logger.EmitToStatusLog(QStringLiteral("message"), QStringLiteral("Error getting int result"));
        HandleDatabaseError(e);
    } catch (const std::exception& e) {
        m_logger.EmitToStatusLog(QStringLiteral("message"), QStringLiteral("Error getting int result"));
        HandleException(e);
    }
    return 0;
}

double DStoredProcedureAuto::GetDoubleReturnParameter()
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "GetDoubleReturnParameter" }, QString());
    if (!connected())
        return 0.0;
    try {
        return returnParameter()->AsFloat();
    } catch (const EDBEngineError& e) {
        m_logger.EmitToStatusLog(QStringLiteral("message"), QStringLiteral("Error getting double result"));
        HandleEngineError(e);
    } catch (const EDatabaseError& e) {
        m_logger.EmitToStatusLog(QStringLiteral("message"), QStringLiteral("Error getting double result"));
        HandleDatabaseError(e);
    } catch (const std::exception& e) {
        m_logger.EmitToStatusLog(QStringLiteral("message"), QStringLiteral("Error getting double result"));
        HandleException(e);
    }
    return 0.0;
}

QString DStoredProcedureAuto::GetStringReturnParameter()
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "GetStringReturnParameter" }, QString());
    if (!connected())
        return QString();
    try {
        return returnParameter()->AsString();
    } catch (const EDBEngineError& e) {
        m_logger.EmitToStatusLog(QStringLiteral("message"), QStringLiteral("Error getting string result"));
        HandleEngineError(e);
    } catch (const EDatabaseError& e) {
        m_logger.EmitToStatusLog(QStringLiteral("message"), QStringLiteral("Error getting string result"));
        HandleDatabaseError(e);
    } catch (const std::exception& e) {
        m_logger.EmitToStatusLog(QStringLiteral("message"), QStringLiteral("Error getting string result"));
        HandleException(e);
        // Only a failure outside the two engine error types answers "0"; engine and database
        // errors fall through to the empty text below.
        return QStringLiteral("0");
    }
    return QString();
}

// ---- parameters in one text

qint32 DStoredProcedureAuto::SetParameter(
    const QString& type, const QString& name, const QString& value, const QString& direction)
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "SetParameter" }, QString());
    // directionType answers 0 for a direction it does not know.
    const int paramType = ParameterText::directionType(direction);
    if (paramType == 0)
        return 0; // an unknown direction refuses the group
    if (type == u"int")
        return SetIntParameter(name, dispatch::TextToInt(value), paramType);
    if (type == u"double")
        return SetDoubleParameter(name, dispatch::TextToDouble(value), paramType);
    if (type == u"string")
        return SetStringParameter(name, value.startsWith(u'\x02') ? QString() : value, paramType);
    // An unknown type name refuses the group just as an unknown direction does.
    return 0;
}

// Groups are applied in order and the first refusal stops the loop with 0, leaving the groups
// before it set; a text that does not parse sets nothing.
qint32 DStoredProcedureAuto::SetParameters(const QString& parms)
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "SetParameters" }, QString());
    const ParameterText text = ParameterText::parse(parms);
    if (!text.ok)
        return 0;
    for (const ParameterGroup& g : text.groups) {
        if (!SetParameter(g.type, g.name, g.value, g.direction))
            return 0;
    }
    return 1;
}

// Output, input-output and result parameters are written in list order, each through
// ParameterText::outputGroup with its value as text; input parameters are left out, and no
// component gives the empty text.
QString DStoredProcedureAuto::BuildOutputParmString()
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "BuildOutputParmString" }, QString());
    QString out;
    if (!m_storedProc)
        return out;
    const dbengine::Params& params = m_storedProc->GetParams();
    for (int i = 0; i < params.Count(); ++i) {
        const dbengine::Param* p = params.Items(i);
        const int type = p->GetParamType();
        if (type == dbengine::ptOutput || type == dbengine::ptInputOutput || type == dbengine::ptResult)
            out += ParameterText::outputGroup(p->Name(), p->AsString(), type);
    }
    return out;
}

// The name and overload are ignored, as in ExecuteProcedure; when not connected the answer is "0"
// and status is left untouched.
QString DStoredProcedureAuto::ExecuteProcedureWithParms(
    const QString&, qint32, const QString& parms, qint32& status)
{
    DTracer tracer(DTracer::Name { "DStoredProcedureAuto", "ExecuteProcedureWithParms" }, QString());
    if (!connected())
        return QStringLiteral("0");
    tracer.Trace(parms);
    // Clearing first unprepares the component, so parameters left from an earlier call do not
    // carry into this one.
    ClearParameters();
    status = SetParameters(parms);
    // A refused parameter text returns the empty text without executing, with status already 0.
    if (status == 0)
        return QString();
    // status becomes Execute's answer, and the output text is built even when that answer is 0,
    // from whatever the parameters then hold.
    status = Execute();
    const QString answer = BuildOutputParmString();
    tracer.Trace(answer);
    return answer;
}
