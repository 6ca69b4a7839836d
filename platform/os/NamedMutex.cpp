#include "platform/os/NamedMutex.h"

#include "platform/os/MachinePaths.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace os {

// One record per name and process, shared by every NamedMutex object of that name in the process, so
// that two objects of one name in two threads still exclude each other.
struct NamedMutex::State {
    std::mutex guard;
    std::condition_variable released;
    std::thread::id owner;
    int depth = 0;
    int fd = -1;

    ~State()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

std::mutex g_tableGuard;
QHash<QString, std::weak_ptr<NamedMutex::State>>& table()
{
    static QHash<QString, std::weak_ptr<NamedMutex::State>> t;
    return t;
}

std::shared_ptr<NamedMutex::State> openState(const QString& name)
{
    const QString folder = LockDirectory();
    const QString path = QDir(folder).filePath(LockFileName(name, QStringLiteral(".mutex")));
    std::lock_guard<std::mutex> lock(g_tableGuard);
    if (auto existing = table().value(path).lock())
        return existing;
    if (!EnsureDirectory(folder))
        return nullptr;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return nullptr;
    auto state = std::make_shared<NamedMutex::State>();
    state->fd = fd;
    table().insert(path, state);
    return state;
}

bool flockRetrying(int fd, int op)
{
    while (::flock(fd, op) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

NamedMutex::NamedMutex(const QString& name)
    : m_state(openState(name))
    , m_name(name)
{
}

NamedMutex::~NamedMutex() = default;

bool NamedMutex::isValid() const
{
    return m_state != nullptr;
}

QString NamedMutex::name() const
{
    return m_name;
}

bool NamedMutex::lock()
{
    if (!m_state)
        return false;
    State& s = *m_state;
    const auto me = std::this_thread::get_id();
    {
        std::unique_lock<std::mutex> lock(s.guard);
        if (s.depth > 0 && s.owner == me) {
            ++s.depth;
            return true;
        }
        s.released.wait(lock, [&] { return s.depth == 0; });
        s.owner = me;
        s.depth = 1;
    }
    // Threads of this process now wait on the in-process record; only the owner waits for the file.
    if (flockRetrying(s.fd, LOCK_EX))
        return true;
    std::lock_guard<std::mutex> lock(s.guard);
    s.depth = 0;
    s.owner = {};
    s.released.notify_one();
    return false;
}

bool NamedMutex::tryLock()
{
    if (!m_state)
        return false;
    State& s = *m_state;
    const auto me = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(s.guard);
    if (s.depth > 0) {
        if (s.owner != me)
            return false;
        ++s.depth;
        return true;
    }
    if (::flock(s.fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    s.owner = me;
    s.depth = 1;
    return true;
}

bool NamedMutex::unlock()
{
    if (!m_state)
        return false;
    State& s = *m_state;
    std::lock_guard<std::mutex> lock(s.guard);
    if (s.depth == 0 || s.owner != std::this_thread::get_id())
        return false;
    if (--s.depth > 0)
        return true;
    ::flock(s.fd, LOCK_UN);
    s.owner = {};
    s.released.notify_one();
    return true;
}

} // namespace os
