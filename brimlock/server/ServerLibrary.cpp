// The entry points of the database access server library (platform/dispatch/InprocServer.h): the
// library entry makes the data module once per process; the one registered class is
// "Quorvanta.DDatabase", multiple instancing, reached through its class id.

#include "brimlock/server/DDatabaseAuto.h"
#include "brimlock/server/DataMod1.h"
#include "brimlock/server/ServerModule.h"

#include "platform/dispatch/InprocServer.h"
#include "platform/object/MessageBox.h"

#include <QApplication>

#include <cstdio>

namespace {

void* g_lastModule = nullptr;

const dispatch::ClassInfo& databaseClass()
{
    static const dispatch::ClassInfo info { QStringLiteral("Quorvanta.DDatabase"),
        QStringLiteral("{4F5B02A0-17E1-11D1-858B-444553540000}"),
        QStringLiteral("Quorvanta Database Access Server") + kServerVersionKey, &ServerModule(),
        [] { return dispatch::Ref<dispatch::AutoObject>(dispatch::makeRef<DDatabaseAuto>()); } };
    return info;
}

} // namespace

extern "C" {

bool DllEntryPoint(void* moduleHandle, quint32 reason, void*)
{
    if (moduleHandle == g_lastModule)
        return true; // the same module again (for example at detach) does nothing
    g_lastModule = moduleHandle;
    if (reason != dispatch::kProcessAttach)
        return true;
    dispatch::Module::Scope scope(ServerModule());
    QString error;
    if (TDataModule1::CreateInstance(&error))
        return true;
    // The message box of the hosting program, when it has windows; a program without them gets the
    // text on its error output.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        rt::MessageBox(ServerModule().title(), error, rt::Icon::StopSign);
    else
        std::fprintf(stderr, "%s: %s\n", qPrintable(ServerModule().title()), qPrintable(error));
    return false;
}

const dispatch::ClassInfo* DllGetClassObject(const QString& clsid)
{
    return clsid.compare(databaseClass().clsid, Qt::CaseInsensitive) == 0 ? &databaseClass() : nullptr;
}

int DllCanUnloadNow()
{
    return 0; // the data module lives until the process ends
}

int DllRegisterServer()
{
    return dispatch::ClassRegistry::writeServerKeys(databaseClass(),
               dispatch::ServerLibraryPath(reinterpret_cast<const void*>(&DllRegisterServer)))
        ? 0
        : 1;
}

int DllUnregisterServer()
{
    return dispatch::ClassRegistry::deleteServerKeys(databaseClass()) ? 0 : 1;
}
}
