#pragma once
// The scope lock over a named machine-wide mutex, and the handles the client classes keep to their
// mutexes. Rules kept:
// - a handle is open on one named mutex or null; every instance of a client class opens its own
//   handle to its class's mutex ("ClientDbMutex", "ClientQueryMutex", ...) and closes it with
//   DestroyMutex when it goes;
// - DLock waits without a time limit and releases on every way out of its scope, exceptions
//   included; the mutex is recursive for the thread that holds it;
// - a null handle is refused with the messages "Attempt to wait on NULL mutex" and "Attempt to
//   destroy NULL mutex" (dispatch::Exception).
// The mutexes are platform/os's NamedMutex (a shared pthread mutex in a lock file per name);
// handles to one name within a process share one NamedMutex, so opening a handle is cheap.

#include "platform/os/NamedMutex.h"

#include <QString>

#include <memory>

using MutexHandle = std::shared_ptr<os::NamedMutex>;

// Opens the named mutex, creating it when it does not exist yet; null when neither works.
MutexHandle OpenNamedMutex(const QString& name);

// As OpenNamedMutex, but a failure raises "Could not create or open mutex : " followed by the name:
// the constructors of the client classes fail with it.
MutexHandle OpenClientMutex(const QString& name);

// Closes the handle (it becomes null).
void DestroyMutex(MutexHandle& handle);

class DLock {
public:
    explicit DLock(const MutexHandle& handle);
    ~DLock();
    DLock(const DLock&) = delete;
    DLock& operator=(const DLock&) = delete;

private:
    os::NamedMutex* m_mutex;
};

namespace dispatch {
class Variant;
}

// What the destructors of the query, iterator and stored-procedure proxies do with their server
// object: under the proxy's mutex, "Destroy" it when it was made, and forget it. Nothing is raised:
// a refused call is dropped, and errors the server collected stay in its list.
void DestroyServerObject(const MutexHandle& mutex, bool& created, dispatch::Variant& server) noexcept;
