/*
 * Creates automation objects by ProgID. A class added in this process is looked up first in a
 * case-folded table. Otherwise the registry store maps the ProgID to a class id and the class id
 * to a server library path; the library is loaded once through loadServer, and its
 * DllGetClassObject supplies the ClassInfo. Both paths end in createFrom, which runs the factory
 * inside the class's module. One process-wide Registry, guarded by a recursive mutex, holds the
 * local classes and the loaded libraries. The remaining functions write or delete a class's keys,
 * or load a library and run its registration entry, reporting failure as false with a text.
 */
#include "platform/dispatch/ClassRegistry.h"

#include "platform/dispatch/Exception.h"
#include "platform/dispatch/InprocServer.h"
#include "platform/registry/Registry.h"

#include <QFileInfo>
#include <QHash>
#include <QLibrary>

#include <dlfcn.h>
#include <memory>
#include <mutex>

namespace dispatch {

namespace {

// Keys are built by plain concatenation after this prefix, e.g. kClassesRoot + "Foo.App" +
// "\\Clsid".
const QString kClassesRoot = QStringLiteral("HKEY_CLASSES_ROOT\\");

struct Registry {
    // Recursive because loadServer runs a library's entry point while holding this lock, so code
    // on the same thread can still call add or remove.
    std::recursive_mutex guard;
    QHash<QString, ClassInfo> local; // by case-folded ProgID
    // Loaded server libraries by canonical path; they stay loaded for the life of the process.
    QHash<QString, QLibrary*> libraries;
};

// Never destroyed: the server libraries stay loaded for the life of the process, and objects
// they made may still be released while the process exits.
Registry& registry()
{
    // Allocated once and never deleted, so no destructor runs at exit; initialization of the
    // function-local static happens once even under concurrent first calls.
    static Registry* const r = new Registry;
    return *r;
}

[[noreturn]] void fail(quint32 code, const QString& text)
{
    // Source is left empty; callers get only the status code and the text.
    throw AutomationError(code, QString(), text);
}

Variant createFrom(const ClassInfo& info)
{
    // A class without a module is made inside the host. The scope holds that module's apartment
    // lock and makes it current while the factory runs.
    Module::Scope scope(info.module ? *info.module : Module::host());
    return Variant(info.create());
}

// Loads the library once and runs its entry point; throws on failure.
QLibrary* loadServer(const QString& path)
{
    // Canonical form resolves links and relative parts, so two spellings of one file share a
    // single loaded entry; it is empty when the file does not exist.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        fail(status::kCannotLoadServer, QStringLiteral("Cannot load server %1: no such file").arg(path));
    Registry& r = registry();
    // Held across load and entry point, so concurrent callers for the same path load and start the
    // library once.
    std::lock_guard<std::recursive_mutex> lock(r.guard);
    if (QLibrary* loaded = r.libraries.value(canonical))
        return loaded;
    // Owned here until success, so a throw below frees the QLibrary object and leaves nothing
    // recorded; a later call tries again.
    auto library = std::make_unique<QLibrary>(canonical);
    if (!library->load())
        fail(status::kCannotLoadServer,
            QStringLiteral("Cannot load server %1: %2").arg(path, library->errorString()));
    auto entry = reinterpret_cast<DllEntryPointFn>(library->resolve("DllEntryPoint"));
    // A library without DllEntryPoint is accepted; the QLibrary pointer is passed as the module
    // handle.
    if (entry && !entry(library.get(), kProcessAttach, nullptr))
        fail(status::kCannotLoadServer,
            QStringLiteral("Cannot load server %1: its start-up failed").arg(path));
    QLibrary* kept = library.release();
    r.libraries.insert(canonical, kept);
    return kept;
}

QString readDefault(const QString& key)
{
    QString value;
    // An empty value name reads the key's default value. The status is ignored, so a missing key
    // yields an empty string.
    registry::Registry::Machine().readString(key, QString(), value);
    return value;
}

} // namespace

void ClassRegistry::add(const ClassInfo& info)
{
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> lock(r.guard);
    // Keyed case-folded so lookups ignore case; adding "foo.app" after "Foo.App" replaces the
    // earlier entry.
    r.local.insert(info.progId.toCaseFolded(), info);
}

void ClassRegistry::remove(const QString& progId)
{
    Registry& r = registry();
    std::lock_guard<std::recursive_mutex> lock(r.guard);
    r.local.remove(progId.toCaseFolded());
}

Variant ClassRegistry::create(const QString& progId)
{
    {
        Registry& r = registry();
        // A unique_lock so the registry lock can be dropped before creation; the factory then runs
        // under the module's apartment lock only.
        std::unique_lock<std::recursive_mutex> lock(r.guard);
        const auto it = r.local.constFind(progId.toCaseFolded());
        if (it != r.local.constEnd()) {
            // Copied so the factory stays usable even if remove runs after the unlock.
            const ClassInfo info = *it;
            lock.unlock();
            return createFrom(info);
        }
    }
    // A backslash would let the ProgID reach into a different key path of the store.
    if (progId.isEmpty() || progId.contains(u'\\'))
        fail(status::kInvalidClassString, QStringLiteral("Invalid class string"));
    const QString clsid = readDefault(kClassesRoot + progId + QStringLiteral("\\Clsid"));
    if (clsid.isEmpty())
        fail(status::kInvalidClassString, QStringLiteral("Invalid class string"));
    const QString path
        = readDefault(kClassesRoot + QStringLiteral("CLSID\\") + clsid + QStringLiteral("\\InprocServer32"));
    if (path.isEmpty())
        fail(status::kClassNotRegistered, QStringLiteral("Class not registered"));
    QLibrary* library = loadServer(path);
    auto getClass = reinterpret_cast<DllGetClassObjectFn>(library->resolve("DllGetClassObject"));
    // A library that does not export DllGetClassObject is treated like one that does not serve the
    // class id.
    const ClassInfo* info = getClass ? getClass(clsid) : nullptr;
    if (!info)
        fail(status::kClassNotRegistered, QStringLiteral("Class not registered"));
    return createFrom(*info);
}

bool ClassRegistry::writeServerKeys(const ClassInfo& info, const QString& libraryPath)
{
    auto& store = registry::Registry::Machine();
    using registry::Status;
    const QString progKey = kClassesRoot + info.progId;
    const QString classKey = kClassesRoot + QStringLiteral("CLSID\\") + info.clsid;
    // The && chain stops at the first refused write, leaving any keys already written in place.
    return store.writeString(progKey, QString(), info.description) == Status::Ok
        && store.writeString(progKey + QStringLiteral("\\Clsid"), QString(), info.clsid) == Status::Ok
        && store.writeString(classKey, QString(), info.description) == Status::Ok
        && store.writeString(classKey + QStringLiteral("\\ProgID"), QString(), info.progId) == Status::Ok
        && store.writeString(classKey + QStringLiteral("\\InprocServer32"), QString(), libraryPath)
        == Status::Ok;
}

bool ClassRegistry::deleteServerKeys(const ClassInfo& info)
{
    auto& store = registry::Registry::Machine();
    using registry::Status;
    const Status a = store.deleteKey(kClassesRoot + info.progId);
    const Status b = store.deleteKey(kClassesRoot + QStringLiteral("CLSID\\") + info.clsid);
    // Both deletes always run; NotFound counts as success, so unregistering a class that was never
    // registered returns true.
    return (a == Status::Ok || a == Status::NotFound) && (b == Status::Ok || b == Status::NotFound);
}

namespace {
bool runRegistrationEntry(const QString& libraryPath, const char* entryName, QString* error)
{
    try {
        // loadServer throws on failure; the catch below turns that into false plus its message.
        QLibrary* library = loadServer(libraryPath);
        auto entry = reinterpret_cast<DllStatusFn>(library->resolve(entryName));
        if (!entry) {
            if (error)
                *error = QStringLiteral("%1 has no %2").arg(libraryPath, QLatin1String(entryName));
            return false;
        }
        // Any nonzero return from the entry counts as failure.
        if (entry() != 0) {
            if (error)
                *error = QStringLiteral("%1 of %2 failed").arg(QLatin1String(entryName), libraryPath);
            return false;
        }
        return true;
    } catch (const Exception& e) {
        if (error)
            *error = e.message();
        return false;
    }
}
} // namespace

bool ClassRegistry::registerServer(const QString& libraryPath, QString* error)
{
    return runRegistrationEntry(libraryPath, "DllRegisterServer", error);
}

bool ClassRegistry::unregisterServer(const QString& libraryPath, QString* error)
{
    return runRegistrationEntry(libraryPath, "DllUnregisterServer", error);
}

QString ServerLibraryPath(const void* addressInside)
{
    Dl_info info {};
    // dladdr returns 0 when the address lies in no loaded object.
    if (!dladdr(addressInside, &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalFilePath();
}

} // namespace dispatch
