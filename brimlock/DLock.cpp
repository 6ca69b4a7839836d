#include "brimlock/DLock.h"

#include "platform/dispatch/Exception.h"
#include "platform/dispatch/Invoke.h"
#include "platform/os/MachinePaths.h"

#include <QHash>

#include <mutex>

namespace {

std::mutex g_openMutexesGuard;
// Open mutexes by lock folder and name: every handle to one mutex shares one NamedMutex.
QHash<QString, std::weak_ptr<os::NamedMutex>>& openMutexes()
{
    static QHash<QString, std::weak_ptr<os::NamedMutex>> table;
    return table;
}

} // namespace

MutexHandle OpenNamedMutex(const QString& name)
{
    const QString key = os::LockDirectory() + u'\n' + name;
    std::lock_guard<std::mutex> lock(g_openMutexesGuard);
    if (MutexHandle open = openMutexes().value(key).lock())
        return open;
    auto mutex = std::make_shared<os::NamedMutex>(name);
    if (!mutex->isValid())
        return nullptr;
    openMutexes().insert(key, mutex);
    return mutex;
}

MutexHandle OpenClientMutex(const QString& name)
{
    MutexHandle handle = OpenNamedMutex(name);
    if (!handle)
        throw dispatch::Exception(QStringLiteral("Could not create or open mutex : ") + name);
    return handle;
}

void DestroyMutex(MutexHandle& handle)
{
    if (!handle)
        throw dispatch::Exception(QStringLiteral("Attempt to destroy NULL mutex"));
    handle.reset();
}

DLock::DLock(const MutexHandle& handle)
    : m_mutex(handle.get())
{
    if (!m_mutex)
        throw dispatch::Exception(QStringLiteral("Attempt to wait on NULL mutex"));
    // The answer of the wait is not examined: a mutex whose holder died counts as taken.
    m_mutex->lock();
}

DLock::~DLock()
{
    // The constructor refuses a null handle, so there is always a mutex to release here.
    m_mutex->unlock();
}

void DestroyServerObject(const MutexHandle& mutex, bool& created, dispatch::Variant& server) noexcept
{
    try {
        DLock lock(mutex);
        if (created)
            dispatch::callProc(server, QStringLiteral("Destroy"));
    } catch (const dispatch::Exception&) {
    }
    created = false;
    server = dispatch::Variant();
}
