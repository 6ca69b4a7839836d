#pragma once
// Windows that may be open only once (the free-resources and about windows): the registry
// holds one reference per class name; asking for a window whose instance is still alive
// brings that one to the front instead of creating another.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace rt {

class InstanceRegistry {
public:
    struct Result {
        QWidget* window = nullptr;
        bool created = false;
    };
    // The live instance (raised and activated), or a new one from `create`.
    static Result openOnce(const QString& className, const std::function<QWidget*()>& create);
    static QWidget* find(const QString& className);
};

} // namespace rt
