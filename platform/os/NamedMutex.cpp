#include "platform/os/NamedMutex.h"

#include "platform/os/MachinePaths.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

constexpr quint32 kMagic = 0x51'4D'54'58; // "QMTX"
constexpr quint32 kVersion = 1;
constexpr int kBootIdSize = 40; // the kernel's boot id is 36 characters

// The content of a lock file, mapped shared by every process that opens the name.
struct Shared {
    quint32 magic;
    quint32 layout; // the version and the size: a build with another mutex layout sets the file up afresh
    char bootId[kBootIdSize];
    pthread_mutex_t mutex;
};

constexpr quint32 kLayout = (kVersion << 16) | quint32(sizeof(Shared));

// This boot's id: a mutex set up in an earlier boot may record a holder that no longer exists and
// that the kernel, having restarted, can no longer declare dead.
const QByteArray& bootId()
{
    static const QByteArray id = [] {
        QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().left(kBootIdSize) : QByteArray();
    }();
    return id;
}

bool isCurrent(const Shared& s)
{
    const QByteArray& id = bootId();
    return s.magic == kMagic && s.layout == kLayout
        && std::memcmp(s.bootId, id.constData(), size_t(id.size())) == 0
        && (id.size() == kBootIdSize || s.bootId[id.size()] == '\0');
}

bool setUp(Shared& s)
{
    std::memset(&s, 0, sizeof(s));
    pthread_mutexattr_t attr;
    if (::pthread_mutexattr_init(&attr) != 0)
        return false;
    const bool ok = ::pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0
        && ::pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0
        && ::pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0
        && ::pthread_mutex_init(&s.mutex, &attr) == 0;
    ::pthread_mutexattr_destroy(&attr);
    if (!ok)
        return false;
    std::memcpy(s.bootId, bootId().constData(), size_t(bootId().size()));
    s.layout = kLayout;
    s.magic = kMagic; // last: a file whose set-up was cut short is set up again
    return true;
}

bool flockRetrying(int fd, int op)
{
    while (::flock(fd, op) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Maps the lock file, setting the mutex up when the file is new, stale or foreign. Openers exclude
// each other with a flock for this step only.
Shared* mapLockFile(int fd)
{
    if (!flockRetrying(fd, LOCK_EX))
        return nullptr;
    Shared* shared = nullptr;
    struct stat st { };
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)
        && (st.st_size >= off_t(sizeof(Shared)) || ::ftruncate(fd, off_t(sizeof(Shared))) == 0)) {
        void* p = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) {
            shared = static_cast<Shared*>(p);
            if (!isCurrent(*shared) && !setUp(*shared)) {
                ::munmap(p, sizeof(Shared));
                shared = nullptr;
            }
        }
    }
    ::flock(fd, LOCK_UN);
    return shared;
}

} // namespace

// One record per lock file and process, shared by every NamedMutex object of that name in the process.
struct NamedMutex::State {
    Shared* shared = nullptr;
};

namespace {

std::mutex g_tableGuard;
// Never shrinks: a mapping must outlive every hold of its mutex (see the header).
QHash<QString, std::shared_ptr<NamedMutex::State>>& table()
{
    static QHash<QString, std::shared_ptr<NamedMutex::State>> t;
    return t;
}

std::shared_ptr<NamedMutex::State> openState(const QString& name)
{
    const QString folder = LockDirectory();
    const QString path = QDir(folder).filePath(LockFileName(name, QStringLiteral(".mutex")));
    std::lock_guard<std::mutex> lock(g_tableGuard);
    if (auto existing = table().value(path))
        return existing;
    if (!EnsureDirectory(folder))
        return nullptr;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return nullptr;
    Shared* shared = mapLockFile(fd);
    ::close(fd); // the mapping keeps the file
    if (!shared)
        return nullptr;
    auto state = std::make_shared<NamedMutex::State>();
    state->shared = shared;
    table().insert(path, state);
    return state;
}

// A holder that died left the mutex to us: the state it guarded is the callers' to judge, as with
// the original's abandoned mutex, so it is marked consistent and counts as taken.
bool taken(pthread_mutex_t& mutex, int rc)
{
    if (rc == EOWNERDEAD)
        return ::pthread_mutex_consistent(&mutex) == 0;
    return rc == 0;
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
    pthread_mutex_t& mutex = m_state->shared->mutex;
    return taken(mutex, ::pthread_mutex_lock(&mutex));
}

bool NamedMutex::tryLock()
{
    if (!m_state)
        return false;
    pthread_mutex_t& mutex = m_state->shared->mutex;
    return taken(mutex, ::pthread_mutex_trylock(&mutex));
}

bool NamedMutex::unlock()
{
    if (!m_state)
        return false;
    // A robust mutex checks its owner: another thread's unlock answers EPERM.
    return ::pthread_mutex_unlock(&m_state->shared->mutex) == 0;
}

} // namespace os
