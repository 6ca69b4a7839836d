#pragma once
// Class identity of objects. ClassName answers the most-derived class's name (without a C++
// namespace); for a control placed in a window it answers the control's name in that window,
// as the original did. IsValid tells whether a reference still names a live object: keep
// references to windows and objects in QPointer and test them with IsValid after anything
// that may have closed them (a Yield, a modal dialog). A null reference never crashes: its
// ClassName is "".

#include <QObject>
#include <QPointer>
#include <QString>

namespace rt {

// Dynamic property a control sets to be named by its object name (see ClassName).
inline constexpr const char* kNamedControlProperty = "rtNamedControl";

QString ClassName(const QObject* object);

inline bool IsValid(const QObject* object)
{
    return object != nullptr;
}
template <typename T> bool IsValid(const QPointer<T>& ref)
{
    return !ref.isNull();
}

} // namespace rt
