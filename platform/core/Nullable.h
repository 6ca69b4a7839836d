#pragma once
// Nullable values of the run time. Every run-time value may be null, and a null is a real null:
// std::optional, never -998, "" or a QString whose isNull() flag may not survive a string
// operation. Built-ins take plain values; rt::lift applies one to nullable arguments with the
// run time's rule "a null argument gives a null result".
//
// Comparisons with a null operand are "not true": rt::isTrue(null) is false, so a null boolean
// switch counts as off. A few callers must tell an explicit FALSE from a null (the keyboard
// decoder stops only on an explicit FALSE): rt::isFalse is true only for a non-null false.

#include <optional>
#include <type_traits>

namespace rt {

template <class T> using Nullable = std::optional<T>;

inline bool isTrue(const Nullable<bool>& b)
{
    return b.has_value() && *b;
}

inline bool isFalse(const Nullable<bool>& b)
{
    return b.has_value() && !*b;
}

template <class T> bool IsNull(const Nullable<T>& v)
{
    return !v.has_value();
}

namespace detail {
template <class T> struct AsNullable {
    using type = Nullable<T>;
};
template <class T> struct AsNullable<std::optional<T>> {
    using type = std::optional<T>;
};
} // namespace detail

// f(args...) when every argument is non-null; otherwise null. The result is one level of
// Nullable also when f itself answers a Nullable (Date(text) of a text that is no date).
template <class F, class... A> auto lift(F&& f, const Nullable<A>&... args)
{
    using R = typename detail::AsNullable<std::decay_t<std::invoke_result_t<F, const A&...>>>::type;
    if ((!args.has_value() || ...))
        return R();
    return R(f(*args...));
}

} // namespace rt
