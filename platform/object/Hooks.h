#pragma once
// Application hooks bound by name. The framework calls routines that belong to the
// application (its start-up registry routine, its start-up hooks, the after-login and
// log-out hooks, the popup preparation) by name; the application
// fills this registry at start. Calling a name nobody registered is a no-op whose result is
// an invalid QVariant, which every caller reads as its neutral value (0, "", FALSE).

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace rt {

using Hook = std::function<QVariant(const QVariantList& args)>;

class Hooks {
public:
    // Registers or replaces the hook; an empty function removes it.
    static void set(const QString& name, Hook hook);
    static bool has(const QString& name);
    static QVariant call(const QString& name, const QVariantList& args = {});
    static void clear();
};

} // namespace rt
