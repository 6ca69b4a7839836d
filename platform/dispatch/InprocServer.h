#pragma once
// The entry points of an in-process server library, looked up by name when the library is loaded
// (ClassRegistry.h). A server library defines all five with C linkage:
//
//   bool DllEntryPoint(void* moduleHandle, quint32 reason, void* reserved);
//       run once after the library is loaded with kProcessAttach; false makes the load fail.
//   const dispatch::ClassInfo* DllGetClassObject(const QString& clsid);
//       the class object for a class id, or null when the library does not serve it.
//   int DllCanUnloadNow();          0 while objects of the library are alive
//   int DllRegisterServer();        writes the registry keys of the library's classes; 0 on success
//   int DllUnregisterServer();      deletes them; 0 on success
//
// ServerLibraryPath() gives the file path of the library that contains the caller (for the
// "InprocServer32" value).

#include "platform/dispatch/ClassRegistry.h"

namespace dispatch {

constexpr quint32 kProcessDetach = 0;
constexpr quint32 kProcessAttach = 1;

using DllEntryPointFn = bool (*)(void*, quint32, void*);
using DllGetClassObjectFn = const ClassInfo* (*)(const QString&);
using DllStatusFn = int (*)();

// The path of the shared library that holds `addressInside` (any function of it).
QString ServerLibraryPath(const void* addressInside);

} // namespace dispatch
