#pragma once
// Method tables of automation classes. Each class lists its methods once, with the name clients bind
// to and the dispatch number; the parameter and result kinds are read off the member function's
// signature, so the table cannot disagree with the code:
//
//     static const dispatch::MethodTable table {
//         dispatch::method<&DQueryAuto::Destroy>("Destroy", 20),
//         dispatch::method<&DQueryAuto::SetExpression>("SetExpression", 21), ... };
//
// Parameter kinds: qint32 (int), double, QString (text), Variant, qint32& (int by reference),
// Variant& (Variant by reference). Result kinds: void (a procedure), qint32, double, QString
// (returned as OLE text) and Variant. Every entry is a method; there are no properties.

#include "platform/dispatch/Variant.h"

#include <QHash>
#include <QString>

#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

namespace dispatch {

enum class ParamKind : quint8 { Int, Double, Text, Variant, IntRef, VariantRef };
enum class ResultKind : quint8 { Void, Int, Double, Text, Variant };

// One converted argument as the method receives it.
struct ArgSlot {
    qint32 i = 0;
    double d = 0;
    QString s;
    dispatch::Variant v;
    qint32* ip = nullptr;
    dispatch::Variant* vp = nullptr;
};

class AutoObject;

struct Method {
    using Invoker = Variant (*)(AutoObject& object, ArgSlot* args);
    QString name;
    int dispId = 0;
    std::vector<ParamKind> params;
    ResultKind result = ResultKind::Void;
    Invoker invoke = nullptr;
};

class MethodTable {
public:
    MethodTable(std::initializer_list<Method> methods);
    // By name, ignoring case as the platform's name binding did; null when unknown.
    const Method* find(const QString& name) const;
    const Method* byId(int dispId) const;
    const std::vector<Method>& methods() const { return m_methods; }

private:
    std::vector<Method> m_methods;
    QHash<QString, int> m_byName; // exact names, the fast path
    QHash<QString, int> m_byFoldedName;
    QHash<int, int> m_byId;
};

namespace detail {

template <typename T> struct Param;
template <> struct Param<qint32> {
    static constexpr ParamKind kind = ParamKind::Int;
    static qint32 get(ArgSlot& s) { return s.i; }
};
template <> struct Param<double> {
    static constexpr ParamKind kind = ParamKind::Double;
    static double get(ArgSlot& s) { return s.d; }
};
template <> struct Param<const QString&> {
    static constexpr ParamKind kind = ParamKind::Text;
    static const QString& get(ArgSlot& s) { return s.s; }
};
template <> struct Param<QString> : Param<const QString&> {
};
template <> struct Param<const Variant&> {
    static constexpr ParamKind kind = ParamKind::Variant;
    static const Variant& get(ArgSlot& s) { return s.v; }
};
template <> struct Param<Variant> : Param<const Variant&> {
};
template <> struct Param<qint32&> {
    static constexpr ParamKind kind = ParamKind::IntRef;
    static qint32& get(ArgSlot& s) { return *s.ip; }
};
template <> struct Param<Variant&> {
    static constexpr ParamKind kind = ParamKind::VariantRef;
    static Variant& get(ArgSlot& s) { return *s.vp; }
};

template <typename R> struct Result;
template <> struct Result<void> {
    static constexpr ResultKind kind = ResultKind::Void;
};
template <> struct Result<qint32> {
    static constexpr ResultKind kind = ResultKind::Int;
    static Variant wrap(qint32 v) { return Variant(v); }
};
template <> struct Result<double> {
    static constexpr ResultKind kind = ResultKind::Double;
    static Variant wrap(double v) { return Variant(v); }
};
template <> struct Result<QString> {
    static constexpr ResultKind kind = ResultKind::Text;
    static Variant wrap(const QString& v) { return Variant::oleStr(v); }
};
template <> struct Result<Variant> {
    static constexpr ResultKind kind = ResultKind::Variant;
    static Variant wrap(Variant v) { return v; }
};

template <auto M> struct MethodOf;
template <typename C, typename R, typename... A, R (C::*M)(A...)> struct MethodOf<M> {
    static Method make(const char* name, int dispId)
    {
        return Method { QString::fromLatin1(name), dispId, { Param<A>::kind... }, Result<R>::kind, &invoke };
    }
    static Variant invoke(AutoObject& object, ArgSlot* args)
    {
        C& self = static_cast<C&>(object);
        return [&]<std::size_t... I>(std::index_sequence<I...>)->Variant
        {
            if constexpr (std::is_void_v<R>) {
                (self.*M)(Param<A>::get(args[I])...);
                return Variant();
            } else {
                return Result<R>::wrap((self.*M)(Param<A>::get(args[I])...));
            }
        }
        (std::index_sequence_for<A...> {});
    }
};

} // namespace detail

template <auto M> Method method(const char* name, int dispId)
{
    return detail::MethodOf<M>::make(name, dispId);
}

} // namespace dispatch
