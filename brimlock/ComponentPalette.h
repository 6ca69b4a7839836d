#pragma once
// The component palette: the design-time list on which a library puts its components, page by page.
// Here it is where a program finds Brimlock's components by page and makes one by class name: each
// registered class joins the run time's factory (platform/object/Factory.h) under its own name.

#include "platform/object/Factory.h"

#include <QString>
#include <QStringList>

class ComponentPalette {
public:
    template <typename T> static void Register(const QString& page)
    {
        const QString name = QString::fromLatin1(T::staticMetaObject.className());
        rt::Factory::add(
            name, [](QObject* parent) -> QObject* { return rt::detail::constructWithParent<T>(parent); });
        add(page, name);
    }
    // Class names of a page in registration order (a class registered twice stands once).
    static QStringList Classes(const QString& page);

private:
    static void add(const QString& page, const QString& className);
};
