#pragma once
// Late-bound calls: a client names a method of an automation object and passes a list of arguments;
// the layer binds the name to the method's dispatch number and calls it under the platform's rules:
// - the name binds ignoring case; an unknown name answers "Member not found";
// - a call asks for a result (a function) or not (a procedure); a method without a result called as
//   a function answers "Member not found";
// - named arguments are refused; the number of arguments must be the declared number exactly;
// - a by-reference parameter must receive a by-reference argument of exactly its type (a 32-bit
//   integer, or a Variant), else "Type mismatch";
// - any other argument is converted to the declared kind (Variant.h), a failed conversion answering
//   "Type mismatch"; a missing argument is allowed only for a Variant parameter;
// - a refused call does not run the method;
// - an exception that leaves the method becomes an AutomationError whose source is the object's
//   class name, whose description is the exception's message and whose status is E_FAIL.
// Texts passed by a client arrive as OLE text. Nothing here raises anything but AutomationError.

#include "platform/dispatch/Method.h"
#include "platform/dispatch/Variant.h"

#include <initializer_list>

namespace dispatch {

// One argument of a call: a value, a by-reference slot, a missing argument or a named one.
class Arg {
public:
    enum class Mode : quint8 { Value, IntRef, VariantRef, Missing };

    Arg() = default; // an empty Variant
    Arg(const Variant& value)
        : m_value(value)
    {
    }
    Arg(qint32 value)
        : m_value(value)
    {
    }
    Arg(double value)
        : m_value(value)
    {
    }
    Arg(const QString& text)
        : m_value(Variant::oleStr(text))
    {
    }
    Arg(const char*) = delete; // say QStringLiteral: a text argument travels as OLE text

    static Arg ref(qint32& slot);
    static Arg ref(Variant& slot);
    static Arg missing();
    static Arg named(const QString& name, const Variant& value);

    Mode mode() const { return m_mode; }
    const Variant& value() const { return m_value; }
    qint32* intRef() const { return m_intRef; }
    Variant* variantRef() const { return m_variantRef; }
    bool isNamed() const { return !m_name.isEmpty(); }

private:
    Mode m_mode = Mode::Value;
    Variant m_value;
    qint32* m_intRef = nullptr;
    Variant* m_variantRef = nullptr;
    QString m_name;
};

inline Arg ByRef(qint32& slot)
{
    return Arg::ref(slot);
}
inline Arg ByRef(Variant& slot)
{
    return Arg::ref(slot);
}

enum class CallKind { Function, Procedure };

// Binds and calls. `object` must hold a dispatch reference (else "Variant does not reference an
// automation object"). A procedure answers an empty Variant.
Variant Invoke(const Variant& object, const QString& name, const Arg* args, int count, CallKind kind);

inline Variant call(const Variant& object, const QString& name, std::initializer_list<Arg> args = {})
{
    return Invoke(object, name, args.begin(), int(args.size()), CallKind::Function);
}
inline void callProc(const Variant& object, const QString& name, std::initializer_list<Arg> args = {})
{
    Invoke(object, name, args.begin(), int(args.size()), CallKind::Procedure);
}

// A call site's binding of one method name: the name is looked up on the first call and the method
// kept, so later calls go by dispatch number as the platform's clients did (bind once, call by number).
// It binds again when the object is of another class; an unknown name stays refused. A binding
// belongs to one call site and is not shared between threads without a lock.
class Binding {
public:
    const Method* bind(const AutoObject& object, QStringView name);

private:
    const MethodTable* m_table = nullptr;
    const Method* m_method = nullptr;
};

// Invoke through a binding kept by the caller.
Variant Invoke(
    const Variant& object, Binding& binding, QStringView name, const Arg* args, int count, CallKind kind);

// The call by dispatch number, after binding: the rules above from the argument checks on.
Variant InvokeMethod(AutoObject& object, const Method& method, const Arg* args, int count, CallKind kind);

// Texts of the refused calls.
QString RefusalText(quint32 status);

} // namespace dispatch
