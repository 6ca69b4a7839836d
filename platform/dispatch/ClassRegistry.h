#pragma once
// Creating automation objects by class name (ProgID), the stand-in for the platform's class
// factories and the system's class registry:
// - a running module serves the classes it added itself (ClassRegistry::add), as a program's own
//   automation manager did; these are found first;
// - otherwise the registry store is asked: HKEY_CLASSES_ROOT\<ProgID>\Clsid gives the class id,
//   HKEY_CLASSES_ROOT\CLSID\<class id>\InprocServer32 the in-process server library. The library is
//   loaded once per process and stays; its entry point runs once (InprocServer.h), and its class
//   object for the class id makes the object;
// - every creation request makes a new object (multiple instancing), inside the class's module.
// Failures are AutomationError: "Invalid class string" (unknown ProgID), "Class not registered"
// (no server for the class id), "Cannot load server ..." (the library does not load or its entry
// refuses).
//
// Registration writes, below HKEY_CLASSES_ROOT, the ProgID key (description as its value, subkey
// "Clsid" with the class id) and "CLSID\<class id>" (description, subkeys "ProgID" and
// "InprocServer32" with the library's path); no threading model is written. Unregistration deletes
// both keys.

#include "platform/dispatch/AutoObject.h"
#include "platform/dispatch/Variant.h"

#include <QString>

#include <functional>

namespace dispatch {

struct ClassInfo {
    QString progId;
    QString clsid; // "{4F5B02A0-17E1-11D1-858B-444553540000}"
    QString description;
    Module* module = nullptr; // the module whose code makes and serves the objects
    std::function<Ref<AutoObject>()> create;
};

class ClassRegistry {
public:
    static void add(const ClassInfo& info);
    static void remove(const QString& progId);

    // A new object of the class named by the ProgID, as a dispatch reference.
    static Variant create(const QString& progId);

    // The registry keys of an in-process server class (see above). False when the store refused.
    static bool writeServerKeys(const ClassInfo& info, const QString& libraryPath);
    static bool deleteServerKeys(const ClassInfo& info);

    // Loads a server library and runs its registration (or unregistration) entry.
    static bool registerServer(const QString& libraryPath, QString* error = nullptr);
    static bool unregisterServer(const QString& libraryPath, QString* error = nullptr);
};

// The platform's name for a creation by ProgID.
inline Variant CreateOleObject(const QString& progId)
{
    return ClassRegistry::create(progId);
}

} // namespace dispatch
