/*
 * Carries out late-bound calls. Invoke resolves the object and then the method by name, either
 * directly or through a caller's Binding cache. InvokeMethod checks the call, converts each Arg
 * into an ArgSlot according to the method's ParamKind, and runs the method's invoker inside the
 * object's module. A refusal is thrown as an AutomationError before the method runs; an exception
 * leaving the method is rethrown as kFail carrying the class name. MethodTable indexes methods by
 * exact name, case-folded name and dispatch number.
 */
#include "platform/dispatch/Invoke.h"

#include "platform/dispatch/Exception.h"

#include <QVarLengthArray>

namespace dispatch {

namespace {

// The platform's arguments are few; a method of the server takes at most five.
constexpr int kMaxArgs = 16;

// The source is left empty; only InvokeMethod's wrapping names the class.
[[noreturn]] void refuse(quint32 status)
{
    throw AutomationError(status, QString(), RefusalText(status));
}

// A by-value argument as the Variant the conversion starts from.
Variant valueOf(const Arg& arg)
{
    // A by-reference argument given to a by-value parameter contributes the current value of the
    // caller's variable.
    switch (arg.mode()) {
    case Arg::Mode::IntRef:
        return Variant(*arg.intRef());
    case Arg::Mode::VariantRef:
        return *arg.variantRef();
    default:
        return arg.value();
    }
}

void convert(const Arg& arg, ParamKind kind, ArgSlot& slot)
{
    switch (kind) {
    // By-reference parameters take only the matching by-reference mode and store the caller's
    // pointer, so the method writes straight into the caller's variable.
    case ParamKind::IntRef:
        if (arg.mode() != Arg::Mode::IntRef)
            refuse(status::kTypeMismatch);
        slot.ip = arg.intRef();
        return;
    case ParamKind::VariantRef:
        if (arg.mode() != Arg::Mode::VariantRef)
            refuse(status::kTypeMismatch);
        slot.vp = arg.variantRef();
        return;
    case ParamKind::Variant:
        // Only a Variant parameter accepts a missing argument, and it receives an empty Variant.
        slot.v = arg.mode() == Arg::Mode::Missing ? Variant() : valueOf(arg);
        return;
    default:
        break;
    }
    // Int, Double and Text parameters reach this point, and for them a missing argument is
    // refused.
    if (arg.mode() == Arg::Mode::Missing)
        refuse(status::kParamNotOptional);
    const Variant value = valueOf(arg);
    try {
        switch (kind) {
        case ParamKind::Int:
            slot.i = value.toInt();
            break;
        case ParamKind::Double:
            slot.d = value.toDouble();
            break;
        case ParamKind::Text:
            // A text stays the same text; a null has no text form here.
            if (value.isNull())
                refuse(status::kTypeMismatch);
            // A text Variant passes its stored text unchanged; any other kind goes through toText.
            slot.s = value.isText() ? value.rawText() : value.toText();
            break;
        default:
            break;
        }
    } catch (const AutomationError&) {
        throw;
    } catch (const Exception&) {
        refuse(status::kTypeMismatch);
    }
}

} // namespace

MethodTable::MethodTable(std::initializer_list<Method> methods)
    : m_methods(methods)
{
    // insert replaces existing entries, so when two entries share a name or id, the later one
    // wins.
    for (int i = 0; i < int(m_methods.size()); ++i) {
        const Method& m = m_methods[size_t(i)];
        m_byName.insert(m.name, i);
        m_byFoldedName.insert(m.name.toCaseFolded(), i);
        m_byId.insert(m.dispId, i);
    }
}

const Method* MethodTable::find(const QString& name) const
{
    auto it = m_byName.constFind(name);
    if (it == m_byName.constEnd()) {
        // The exact-name hash is tried first; the case-folded one catches names spelled in another
        // case.
        it = m_byFoldedName.constFind(name.toCaseFolded());
        if (it == m_byFoldedName.constEnd())
            return nullptr;
    }
    return &m_methods[size_t(*it)];
}

const Method* MethodTable::byId(int dispId) const
{
    const auto it = m_byId.constFind(dispId);
    return it == m_byId.constEnd() ? nullptr : &m_methods[size_t(*it)];
}

Arg Arg::ref(qint32& slot)
{
    Arg a;
    a.m_mode = Mode::IntRef;
    a.m_intRef = &slot;
    return a;
}

Arg Arg::ref(Variant& slot)
{
    Arg a;
    a.m_mode = Mode::VariantRef;
    a.m_variantRef = &slot;
    return a;
}

Arg Arg::missing()
{
    Arg a;
    a.m_mode = Mode::Missing;
    return a;
}

Arg Arg::named(const QString& name, const Variant& value)
{
    // isNamed depends only on a non-empty name, so named(QString(), v) acts as an ordinary value.
    Arg a(value);
    a.m_name = name;
    return a;
}

QString RefusalText(quint32 code)
{
    switch (code) {
    case status::kMemberNotFound:
        return QStringLiteral("Member not found");
    case status::kTypeMismatch:
        return QStringLiteral("Type mismatch");
    case status::kNoNamedArgs:
        return QStringLiteral("Named arguments not supported");
    case status::kBadParamCount:
        return QStringLiteral("Invalid number of parameters");
    case status::kParamNotOptional:
        return QStringLiteral("Parameter not optional");
    case status::kNoObject:
        return QStringLiteral("Variant does not reference an automation object");
    default:
        return QStringLiteral("Automation error");
    }
}

Variant InvokeMethod(AutoObject& object, const Method& method, const Arg* args, int count, CallKind kind)
{
    // Checks run in this order: result kind, named arguments, count, then conversion. Example:
    // passing three arguments to a two-parameter method is refused with Bad param count.
    if (kind == CallKind::Function && method.result == ResultKind::Void)
        refuse(status::kMemberNotFound);
    for (int i = 0; i < count; ++i) {
        if (args[i].isNamed())
            refuse(status::kNoNamedArgs);
    }
    if (count != int(method.params.size()) || count > kMaxArgs)
        refuse(status::kBadParamCount);
    // Only the slots the call uses are made: every client call passes through here.
    QVarLengthArray<ArgSlot, 6> converted(count);
    // Every argument is converted before the method runs, so a refusal on the last argument still
    // leaves the method unrun.
    for (int i = 0; i < count; ++i)
        convert(args[i], method.params[size_t(i)], converted[i]);

    // The caller's reference keeps the object alive through the call. The object's module is entered
    // so that what the method writes is named after its own module.
    Module::Scope scope(object.module());
    try {
        Variant result = method.invoke(object, converted.data());
        // A procedure call drops whatever the method returned.
        return kind == CallKind::Procedure ? Variant() : result;
    } catch (const AutomationError&) {
        throw; // a call the method itself made was refused: the original error travels on
    } catch (const std::exception& e) {
        // Messages from Exception are taken as stored; for other std::exception types, what() is
        // decoded as UTF-8.
        const auto* ours = dynamic_cast<const Exception*>(&e);
        throw AutomationError(
            status::kFail, object.className(), ours ? ours->message() : QString::fromUtf8(e.what()));
    }
}

const Method* Binding::bind(const AutoObject& object, QStringView name)
{
    const MethodTable* table = &object.methodTable();
    // The cache is keyed on the table pointer, so objects sharing a table reuse the result; a null
    // result for an unknown name is cached too.
    if (table != m_table) {
        m_method = table->find(name.toString());
        m_table = table;
    }
    return m_method;
}

Variant Invoke(const Variant& target, const QString& name, const Arg* args, int count, CallKind kind)
{
    AutoObject* object = target.object();
    if (!object)
        refuse(status::kNoObject);
    // No caching here; every call looks the name up again.
    const Method* method = object->methodTable().find(name);
    if (!method)
        refuse(status::kMemberNotFound);
    return InvokeMethod(*object, *method, args, count, kind);
}

Variant Invoke(
    const Variant& target, Binding& binding, QStringView name, const Arg* args, int count, CallKind kind)
{
    AutoObject* object = target.object();
    if (!object)
        refuse(status::kNoObject);
    const Method* method = binding.bind(*object, name);
    if (!method)
        refuse(status::kMemberNotFound);
    return InvokeMethod(*object, *method, args, count, kind);
}

} // namespace dispatch
