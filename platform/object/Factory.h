#pragma once
// Objects and windows created by class name at run time: the login sheet class chosen by a
// setting, the application's popup menu, dialogs the framework opens by name. Each class
// registers a constructor under its name (RT_REGISTER_CLASS); names match case-insensitively
// as the original's class names did. An unknown name creates nothing.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <type_traits>

namespace rt {

class Factory {
public:
    using Constructor = std::function<QObject*(QObject* parent)>;

    // Registers or replaces the constructor for `className`.
    static void add(const QString& className, Constructor constructor);
    static bool has(const QString& className);
    // A new object of the class, or nullptr when no such class is registered.
    static QObject* create(const QString& className, QObject* parent = nullptr);
    static QStringList classNames();

    template <typename T> static T* createAs(const QString& className, QObject* parent = nullptr)
    {
        QObject* object = create(className, parent);
        T* typed = qobject_cast<T*>(object);
        if (object && !typed)
            delete object;
        return typed;
    }
};

namespace detail {
struct FactoryRegistrar {
    FactoryRegistrar(const char* className, Factory::Constructor constructor)
    {
        Factory::add(QString::fromLatin1(className), std::move(constructor));
    }
};
} // namespace detail

} // namespace rt

// Registers a class whose constructor takes (QObject* parent) or (QWidget* parent) under its
// own C++ name. Place it once, in the class's source file.
#define RT_REGISTER_CLASS(Class)                                                                             \
    static const ::rt::detail::FactoryRegistrar rt_factory_registrar_##Class(                                \
        #Class, [](QObject* parent) -> QObject* { return rt::detail::constructWithParent<Class>(parent); })

namespace rt::detail {
template <typename T> QObject* constructWithParent(QObject* parent)
{
    if constexpr (std::is_constructible_v<T, QObject*>)
        return new T(parent);
    else
        return new T(parent && parent->isWidgetType() ? static_cast<QWidget*>(parent) : nullptr);
}
} // namespace rt::detail
