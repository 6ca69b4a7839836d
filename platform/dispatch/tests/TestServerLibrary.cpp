// An in-process server for the class registry's tests: one class, "Test.Counter", whose objects
// answer how often the library's entry point ran and which module they live in.
#include "platform/dispatch/InprocServer.h"
#include "platform/dispatch/Method.h"

namespace {

// The module that the class info names; Counter's Title returns Module::current().title(), and the
// registry test expects this title.
dispatch::Module g_module(QStringLiteral("Test Server Module"));
// Counts process-attach notifications; the registry test reads 1 after creating two objects.
int g_entries = 0;

class Counter : public dispatch::AutoObject {
public:
    qint32 Entries() { return g_entries; }
    QString Title() { return dispatch::Module::current().title(); }
    QString className() const override { return QStringLiteral("Counter"); }
    const dispatch::MethodTable& methodTable() const override
    {
        static const dispatch::MethodTable table {
            dispatch::method<&Counter::Entries>("Entries", 1),
            dispatch::method<&Counter::Title>("Title", 2),
        };
        return table;
    }
};

const dispatch::ClassInfo& counterClass()
{
    // Each call of the factory makes a new Counter.
    static const dispatch::ClassInfo info { QStringLiteral("Test.Counter"),
        QStringLiteral("{0B9C5C1E-0000-4000-8000-000000000001}"), QStringLiteral("Test counter"), &g_module,
        [] { return dispatch::Ref<dispatch::AutoObject>(dispatch::makeRef<Counter>()); } };
    return info;
}

} // namespace

extern "C" {

bool DllEntryPoint(void*, quint32 reason, void*)
{
    if (reason == dispatch::kProcessAttach)
        ++g_entries;
    return true;
}

const dispatch::ClassInfo* DllGetClassObject(const QString& clsid)
{
    // The clsid is matched without regard to case; any other clsid gets nullptr.
    return clsid.compare(counterClass().clsid, Qt::CaseInsensitive) == 0 ? &counterClass() : nullptr;
}

int DllCanUnloadNow()
{
    return 1;
}

int DllRegisterServer()
{
    // Returns 0 when the keys were written and 1 otherwise. The library path comes from
    // ServerLibraryPath, given the address of one of this library's own functions.
    return dispatch::ClassRegistry::writeServerKeys(
               counterClass(), dispatch::ServerLibraryPath(reinterpret_cast<const void*>(&DllRegisterServer)))
        ? 0
        : 1;
}

int DllUnregisterServer()
{
    return dispatch::ClassRegistry::deleteServerKeys(counterClass()) ? 0 : 1;
}
}
