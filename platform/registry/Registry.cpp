/*
 * Implements the registry store as one text file shared by several processes, cached per process
 * as a parsed tree. Every public call takes the instance's mutex, then goes through
 * Private::readKey for reads or Private::mutate and commit for changes. readKey serves virtual
 * keys directly and otherwise calls refresh, which re-parses the file only when its identity on
 * disk has changed. commit holds a flock on a separate lock file, refreshes, applies the change to
 * a copy and replaces the file only when the copy differs. Failures of the file itself become
 * StoreError, and their text is kept in lastError.
 */
#include "platform/registry/Registry.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/MachinePaths.h"
#include "platform/registry/RegistryPath_p.h"
#include "platform/registry/RegistryText_p.h"
#include "platform/registry/VirtualKeys_p.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace registry {

namespace {

// Atomic because any thread may read it without holding an instance's mutex, and it is shared by
// every instance in the process.
std::atomic<bool> g_injectedFailure { false };

// Fingerprint of the store file taken from stat: device, inode, size and modification time in
// nanoseconds. A rename over the store brings a new inode, so a replacement shows here even when
// the size and time match.
struct FileIdentity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    time_t sec = 0;
    long nsec = 0;

    static FileIdentity of(const struct stat& st)
    {
        return { true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec };
    }
    bool operator==(const FileIdentity&) const = default;
};

// What failed, on which file (an administrator has to find it), and why.
QString errnoText(const char* what, const QString& path)
{
    // Reads errno when it is called, so it has to come straight after the system call that failed,
    // before anything else can change errno.
    return QStringLiteral("%1 %2: %3")
        .arg(QLatin1String(what), path, QString::fromLocal8Bit(std::strerror(errno)));
}

// Holds the writers' flock for one change.
class WriterLock {
public:
    // O_NOFOLLOW makes the open fail when the lock path is a symbolic link, and 0600 applies only
    // when the lock file is new. The lock is taken on a separate file because the store itself is
    // swapped by rename, so a lock on the store's inode would not cover the file that replaces it.
    explicit WriterLock(const QByteArray& path)
    {
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0)
            return;
        // flock blocks until the other writers are done. An interrupted wait is retried, and any
        // other error gives up and leaves locked() false.
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~WriterLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // drops the flock
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    bool locked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The last return covers a value outside the listed enumerators.
Status fromPathStatus(PathStatus s)
{
    switch (s) {
    case PathStatus::Ok:
        return Status::Ok;
    case PathStatus::NoHive:
        return Status::NoHive;
    case PathStatus::Invalid:
        return Status::Invalid;
    }
    return Status::Invalid;
}

// Size as keyInfo and dataSize report it: strings count UTF-16 units plus a terminator, so "abc"
// gives (3 + 1) * 2 = 8. Binary and Unknown values give their byte count.
int dataSizeOf(const RegValue& v)
{
    switch (v.type) {
    case ValueType::String:
    case ValueType::ExpandString:
        return int((v.text.size() + 1) * 2);
    case ValueType::Int32:
        return 4;
    case ValueType::Binary:
    case ValueType::Unknown:
        return int(v.bytes.size());
    }
    return 0;
}

} // namespace

struct Registry::Private {
    // Serialises this instance's threads; the flock in commit serialises whole processes.
    std::mutex guard;
    QString path;
    QByteArray nativePath;
    RegTree tree;
    FileIdentity identity;
    bool loaded = false;
    QString lastError;

    Status fail(const QString& text)
    {
        lastError = text;
        return Status::StoreError;
    }

    // Brings the cached tree up to date with the file (another process may have written).
    Status refresh()
    {
        // A missing file is not an error: it reads as an empty tree, so a read answers NotFound
        // and the first write creates the file.
        struct stat st = {};
        if (::stat(nativePath.constData(), &st) != 0) {
            if (errno != ENOENT)
                return fail(errnoText("cannot examine the registry store", path));
            tree = RegTree();
            identity = FileIdentity();
            loaded = true;
            return Status::Ok;
        }
        // Skips the read and parse when the file is the one last parsed; loaded is false after a
        // failed parse, which forces a new read.
        if (loaded && identity == FileIdentity::of(st))
            return Status::Ok;
        const int fd = ::open(nativePath.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return fail(errnoText("cannot open the registry store", path));
        struct stat opened = {};
        QByteArray bytes;
        // The checks are made on the descriptor actually opened, so the size limit and the
        // recorded identity refer to the bytes read, not to what the earlier stat saw.
        bool ok = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_size <= kMaxStoreBytes;
        if (ok) {
            bytes.resize(qsizetype(opened.st_size));
            qsizetype got = 0;
            while (ok && got < bytes.size()) {
                const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
                if (n < 0 && errno == EINTR)
                    continue;
                // A zero read before the expected size was reached (for example a file shortened
                // after fstat) counts as a failure, the same as an error.
                if (n <= 0)
                    ok = false;
                else
                    got += n;
            }
        }
        ::close(fd);
        if (!ok)
            return fail(QStringLiteral("cannot read the registry store %1").arg(path));
        RegTree parsed;
        ParseError error;
        if (!ParseRegistryText(bytes, parsed, &error)) {
            // The old tree stays in memory, but the next call reads the file again instead of
            // trusting it.
            loaded = false;
            return fail(QStringLiteral("registry store %1, line %2: %3")
                            .arg(path)
                            .arg(error.line)
                            .arg(error.message));
        }
        tree = std::move(parsed);
        // Takes the identity from the opened descriptor, so a replacement that happened after the
        // first stat is caught on the next call.
        identity = FileIdentity::of(opened);
        loaded = true;
        return Status::Ok;
    }

    // Resolves a key for reading: virtual keys first, then the store.
    Status readKey(const QString& keyText, const std::function<Status(const RegKey&)>& use)
    {
        // Checked before parsing, so every read answers StoreError while a failure is injected,
        // even for an invalid path.
        if (g_injectedFailure)
            return fail(QStringLiteral("registry failure injected"));
        KeyPath path;
        if (const Status s = fromPathStatus(ParseKeyPath(keyText, path)); s != Status::Ok)
            return s;
        if (IsVirtualPath(path)) {
            const std::optional<RegKey> key = VirtualKey(path);
            return key ? use(*key) : Status::NotFound;
        }
        if (const Status s = refresh(); s != Status::Ok)
            return s;
        const RegKey* key = tree.find(path);
        return key ? use(*key) : Status::NotFound;
    }

    // Parses and checks the path once, then runs change against the key path inside commit.
    // Virtual paths answer ReadOnly before any lock is taken.
    Status mutate(const QString& keyText, const std::function<Status(RegTree&, const KeyPath&)>& change)
    {
        if (g_injectedFailure)
            return fail(QStringLiteral("registry failure injected"));
        KeyPath path;
        if (const Status s = fromPathStatus(ParseKeyPath(keyText, path)); s != Status::Ok)
            return s;
        if (!IsRepresentableText(keyText))
            return Status::Invalid;
        if (IsVirtualPath(path))
            return Status::ReadOnly;
        return commit([&](RegTree& t) { return change(t, path); });
    }

    Status commit(const std::function<Status(RegTree&)>& change)
    {
        const QString folder = QFileInfo(path).absolutePath();
        if (!os::EnsureDirectory(folder))
            return fail(QStringLiteral("cannot create the folder %1").arg(folder));
        WriterLock lock(nativePath + ".lock");
        if (!lock.locked())
            return fail(errnoText("cannot lock the registry store", path));
        // Re-reading under the lock means the change is applied to the latest store, so another
        // process's write made just before is kept, not lost.
        if (const Status s = refresh(); s != Status::Ok)
            return s; // never overwrite a store we could not read
        // The change works on a copy, so a change that fails halfway leaves the cached tree as it
        // was.
        RegTree changed = tree;
        if (const Status s = change(changed); s != Status::Ok)
            return s;
        // A change that alters nothing (creating a key that already exists) writes no file.
        if (changed == tree)
            return Status::Ok;
        const QByteArray bytes = WriteRegistryText(changed);
        if (bytes.size() > kMaxStoreBytes)
            return fail(QStringLiteral("the registry store would exceed %1 bytes").arg(kMaxStoreBytes));

        os::ReplaceOptions options;
        // Tells ReplaceFile that the WriterLock above is already held.
        options.callerHoldsLock = true;
        QString error;
        if (!os::ReplaceFile(path, bytes, options, &error))
            return fail(error);
        tree = std::move(changed);
        struct stat written = {};
        // Records the identity of the file just written, so this process's own write does not
        // cause a re-parse. If stat fails, loaded is cleared and the next call reads the file
        // again.
        if (::stat(nativePath.constData(), &written) == 0)
            identity = FileIdentity::of(written);
        else
            loaded = false;
        return Status::Ok;
    }
};

QString Registry::StorePath()
{
    const QString fromEnv = qEnvironmentVariable("QUORVANTA_REGISTRY");
    // An unset or empty variable gives the default path.
    return fromEnv.isEmpty() ? QStringLiteral("/var/tmp/quorvanta/registry.reg") : fromEnv;
}

Registry& Registry::Machine()
{
    // One instance per store path, never destroyed: a reference handed out stays valid however often
    // the variable changes (a handful of paths in a test run, one in production).
    static std::mutex guard;
    // Keyed by the path read at each call, with each instance created once. The unique_ptr keeps
    // each instance at a fixed address, so a returned reference stays valid for later calls.
    static std::map<QString, std::unique_ptr<Registry>> machines;
    std::lock_guard<std::mutex> lock(guard);
    const QString path = StorePath();
    std::unique_ptr<Registry>& machine = machines[path];
    if (!machine)
        machine = std::make_unique<Registry>(path);
    return *machine;
}

Registry::Registry(const QString& storePath)
    : d(std::make_unique<Private>())
{
    d->path = storePath;
    d->nativePath = QFile::encodeName(storePath);
}

Registry::~Registry() = default;

QString Registry::storePath() const
{
    return d->path;
}

QString Registry::lastError() const
{
    std::lock_guard<std::mutex> lock(d->guard);
    return d->lastError;
}

// Not tied to this instance; it sets the flag checked by every instance in the process.
void Registry::SetInjectedFailureForTesting(bool fail)
{
    g_injectedFailure = fail;
}

namespace {

// Shared shape of the typed reads: a missing value answers NotFound and one that extract refuses
// answers TypeMismatch. extract writes value only when it accepts, so on any failure the caller's
// variable keeps its content.
template <typename T, typename Extract>
Status readTyped(Registry::Private& d, const QString& key, const QString& name, T& value, Extract extract)
{
    return d.readKey(key, [&](const RegKey& k) {
        const RegValue* v = k.findValue(name);
        if (!v)
            return Status::NotFound;
        return extract(*v, value) ? Status::Ok : Status::TypeMismatch;
    });
}

} // namespace

Status Registry::readString(const QString& key, const QString& name, QString& value)
{
    std::lock_guard<std::mutex> lock(d->guard);
    return readTyped(*d, key, name, value, [](const RegValue& v, QString& out) {
        if (v.type != ValueType::String && v.type != ValueType::ExpandString)
            return false;
        out = VisibleText(v.text);
        return true;
    });
}

Status Registry::readInt(const QString& key, const QString& name, qint32& value)
{
    std::lock_guard<std::mutex> lock(d->guard);
    return readTyped(*d, key, name, value, [](const RegValue& v, qint32& out) {
        if (v.type != ValueType::Int32)
            return false;
        out = v.number;
        return true;
    });
}

Status Registry::readBinary(const QString& key, const QString& name, QByteArray& value)
{
    std::lock_guard<std::mutex> lock(d->guard);
    return readTyped(*d, key, name, value, [](const RegValue& v, QByteArray& out) {
        if (v.type != ValueType::Binary)
            return false;
        out = v.bytes;
        return true;
    });
}

// Takes no lock itself because readInt takes the non-recursive mutex. A non-zero Int32 reads as
// true, and any other type answers TypeMismatch.
Status Registry::readBool(const QString& key, const QString& name, bool& value)
{
    qint32 number = 0;
    const Status s = readInt(key, name, number);
    if (s == Status::Ok)
        value = number != 0;
    return s;
}

namespace {
Status writeValue(Registry::Private& d, const QString& key, const RegValue& value)
{
    // Checked before mutate, so an invalid value answers Invalid without locking or reading the
    // store. Text lengths are counted in UTF-16 units; an Int32 value needs no size check.
    if (!IsValidValueName(value.name) || value.text.size() > kMaxValueDataSize
        || value.bytes.size() > kMaxValueDataSize || !IsRepresentableText(value.name)
        || !IsRepresentableText(value.text))
        return Status::Invalid;
    return d.mutate(key, [&](RegTree& tree, const KeyPath& path) {
        // create makes any missing keys along the path, and setValue stores the value under the
        // name given.
        tree.create(path).setValue(value);
        return Status::Ok;
    });
}
} // namespace

Status Registry::writeString(const QString& key, const QString& name, const QString& value, ValueType type)
{
    if (type != ValueType::String && type != ValueType::ExpandString)
        return Status::Invalid;
    RegValue v;
    v.name = name;
    v.type = type;
    v.text = value;
    std::lock_guard<std::mutex> lock(d->guard);
    return writeValue(*d, key, v);
}

Status Registry::writeInt(const QString& key, const QString& name, qint32 value)
{
    RegValue v;
    v.name = name;
    v.type = ValueType::Int32;
    v.number = value;
    std::lock_guard<std::mutex> lock(d->guard);
    return writeValue(*d, key, v);
}

Status Registry::writeBinary(const QString& key, const QString& name, const QByteArray& value)
{
    RegValue v;
    v.name = name;
    v.type = ValueType::Binary;
    v.bytes = value;
    std::lock_guard<std::mutex> lock(d->guard);
    return writeValue(*d, key, v);
}

// Like readBool, it relies on writeInt for the lock and stores 1 or 0 as an Int32.
Status Registry::writeBool(const QString& key, const QString& name, bool value)
{
    return writeInt(key, name, value ? 1 : 0);
}

Status Registry::createKey(const QString& key)
{
    std::lock_guard<std::mutex> lock(d->guard);
    return d->mutate(key, [](RegTree& tree, const KeyPath& path) {
        tree.create(path);
        return Status::Ok;
    });
}

bool Registry::keyExists(const QString& key)
{
    std::lock_guard<std::mutex> lock(d->guard);
    // Every status other than Ok becomes false, so a missing key, a path without a hive and an
    // unreadable store look alike here. lastError still records the store failure.
    return d->readKey(key, [](const RegKey&) { return Status::Ok; }) == Status::Ok;
}

bool Registry::valueExists(const QString& key, const QString& name)
{
    std::lock_guard<std::mutex> lock(d->guard);
    return d->readKey(key, [&](const RegKey& k) { return k.findValue(name) ? Status::Ok : Status::NotFound; })
        == Status::Ok;
}

bool Registry::hasSubkeys(const QString& key)
{
    std::lock_guard<std::mutex> lock(d->guard);
    // NotFound is only the internal signal for "no subkeys"; the caller sees false for this as for
    // a missing key.
    return d->readKey(key, [](const RegKey& k) { return k.subkeys.empty() ? Status::NotFound : Status::Ok; })
        == Status::Ok;
}

Status Registry::valueNames(const QString& key, QStringList& names)
{
    std::lock_guard<std::mutex> lock(d->guard);
    return d->readKey(key, [&](const RegKey& k) {
        // Cleared only once the key is found, so on any failure the caller's list keeps what it
        // held.
        names.clear();
        for (const RegValue& v : k.values)
            names << VisibleText(v.name);
        return Status::Ok;
    });
}

Status Registry::subkeyNames(const QString& key, QStringList& names)
{
    std::lock_guard<std::mutex> lock(d->guard);
    return d->readKey(key, [&](const RegKey& k) {
        names.clear();
        for (const RegKey& s : k.subkeys)
            names << VisibleText(s.name);
        return Status::Ok;
    });
}

Status Registry::keyInfo(const QString& key, KeyInfo& info)
{
    std::lock_guard<std::mutex> lock(d->guard);
    return d->readKey(key, [&](const RegKey& k) {
        KeyInfo out;
        // Name lengths are counted in UTF-16 units. maxDataSize uses the same sizes as dataSize,
        // so a key holding only the string "ab" reports 6.
        out.subkeyCount = int(k.subkeys.size());
        out.valueCount = int(k.values.size());
        for (const RegKey& s : k.subkeys)
            out.maxSubkeyNameLength = qMax(out.maxSubkeyNameLength, int(s.name.size()));
        for (const RegValue& v : k.values) {
            out.maxValueNameLength = qMax(out.maxValueNameLength, int(v.name.size()));
            out.maxDataSize = qMax(out.maxDataSize, dataSizeOf(v));
        }
        info = out;
        return Status::Ok;
    });
}

int Registry::dataSize(const QString& key, const QString& name)
{
    std::lock_guard<std::mutex> lock(d->guard);
    int size = -1;
    // The status is ignored: size stays -1 when the key or value is missing, the path is invalid
    // or the store cannot be read.
    d->readKey(key, [&](const RegKey& k) {
        if (const RegValue* v = k.findValue(name))
            size = dataSizeOf(*v);
        return Status::Ok;
    });
    return size;
}

ValueType Registry::dataType(const QString& key, const QString& name)
{
    std::lock_guard<std::mutex> lock(d->guard);
    ValueType type = ValueType::Unknown;
    d->readKey(key, [&](const RegKey& k) {
        if (const RegValue* v = k.findValue(name))
            type = v->type;
        return Status::Ok;
    });
    return type;
}

Status Registry::deleteKey(const QString& key)
{
    std::lock_guard<std::mutex> lock(d->guard);
    return d->mutate(key, [](RegTree& tree, const KeyPath& path) {
        // An empty name list is the hive itself, which cannot be deleted.
        if (path.names.isEmpty())
            return Status::Invalid;
        KeyPath parentPath = path;
        parentPath.names.removeLast();
        RegKey* parent = tree.find(parentPath);
        return parent && parent->removeSubkey(path.names.last()) ? Status::Ok : Status::NotFound;
    });
}

Status Registry::deleteValue(const QString& key, const QString& name)
{
    std::lock_guard<std::mutex> lock(d->guard);
    return d->mutate(key, [&](RegTree& tree, const KeyPath& path) {
        RegKey* k = tree.find(path);
        return k && k->removeValue(name) ? Status::Ok : Status::NotFound;
    });
}

Status Registry::renameValue(const QString& key, const QString& oldName, const QString& newName)
{
    if (!IsValidValueName(newName) || !IsRepresentableText(newName))
        return Status::Invalid;
    std::lock_guard<std::mutex> lock(d->guard);
    return d->mutate(key, [&](RegTree& tree, const KeyPath& path) {
        RegKey* k = tree.find(path);
        // The existence check comes first, so a false from renameValue can only mean the new name
        // is taken and is reported as Exists.
        if (!k || !k->findValue(oldName))
            return Status::NotFound;
        return k->renameValue(oldName, newName) ? Status::Ok : Status::Exists;
    });
}

Status Registry::moveKey(const QString& oldKey, const QString& newKey, bool deleteOld)
{
    std::lock_guard<std::mutex> lock(d->guard);
    KeyPath target;
    // The target is checked before mutate, so a bad or virtual target answers without locking or
    // reading the store.
    if (const Status s = fromPathStatus(ParseKeyPath(newKey, target)); s != Status::Ok)
        return s;
    if (!IsRepresentableText(newKey))
        return Status::Invalid;
    if (IsVirtualPath(target))
        return Status::ReadOnly;
    return d->mutate(oldKey, [&](RegTree& tree, const KeyPath& source) {
        const RegKey* from = tree.find(source);
        if (!from)
            return Status::NotFound;
        if (tree.find(target))
            return Status::Exists;
        // The target must not lie inside the source: the copy would contain itself.
        if (source.hive == target.hive && source.names.size() < target.names.size()) {
            bool inside = true;
            for (qsizetype i = 0; i < source.names.size() && inside; ++i)
                inside = source.names[i].compare(target.names[i], Qt::CaseInsensitive) == 0;
            if (inside)
                return Status::Invalid;
        }
        // Removing the source needs a parent; a whole hive can be copied but not moved away.
        if (deleteOld && source.names.isEmpty())
            return Status::Invalid;
        // The source is copied by value before create changes the tree, and the new key keeps the
        // spelling from the target path.
        RegKey copy = *from;
        RegKey& created = tree.create(target);
        copy.name = created.name;
        created = std::move(copy);
        if (deleteOld) {
            KeyPath parentPath = source;
            parentPath.names.removeLast();
            // The source was found above and its parent is not removed by the copy, so the parent
            // lookup finds it.
            tree.find(parentPath)->removeSubkey(source.names.last());
        }
        return Status::Ok;
    });
}

} // namespace registry
