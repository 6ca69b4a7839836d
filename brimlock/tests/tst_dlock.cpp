/*
 * Tests DLock and the named client mutex handles it waits on. It covers refusal of null handles,
 * recursive holding, release during exception unwinding, sharing of one mutex by handles of the
 * same name, and a failed open when the lock directory cannot be made. messageOf turns a raised
 * dispatch exception into its text for comparison, and freeForAnotherThread probes the mutex from
 * another thread.
 */
#include "brimlock/DLock.h"

#include "platform/dispatch/Exception.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Only dispatch::Exception is caught; other exceptions propagate. The fixed text shows up in a
// failed comparison when nothing was raised.
QString messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const dispatch::Exception& e) {
        return e.message();
    }
    return QStringLiteral("(nothing raised)");
}

bool freeForAnotherThread(const QString& name)
{
    bool taken = false;
    // Probes from a separate thread because the mutex is held recursively by its owner, so a
    // tryLock on the holding thread would succeed anyway. join makes the write to taken visible
    // here.
    std::thread other([&] {
        os::NamedMutex mutex(name);
        taken = mutex.tryLock();
        if (taken)
            mutex.unlock();
    });
    other.join();
    return taken;
}

TEST(DLock, NullHandlesAreRefused)
{
    MutexHandle none;
    EXPECT_EQ(messageOf([&] { DLock lock(none); }), QStringLiteral("Attempt to wait on NULL mutex"));
    EXPECT_EQ(messageOf([&] { DestroyMutex(none); }), QStringLiteral("Attempt to destroy NULL mutex"));
}

TEST(DLock, HoldsRecursivelyAndReleasesOnAnException)
{
    MutexHandle handle = OpenClientMutex(QStringLiteral("ClientDbMutex"));
    try {
        DLock outer(handle);
        {
            DLock inner(handle); // the error path of the proxies takes it again
        }
        // The inner lock is released, yet the outer lock still holds the mutex.
        EXPECT_FALSE(freeForAnotherThread(QStringLiteral("ClientDbMutex")));
        throw dispatch::Exception(QStringLiteral("failed inside"));
    } catch (const dispatch::Exception&) {
    }
    // The outer lock's destructor ran during unwinding, leaving the mutex free.
    EXPECT_TRUE(freeForAnotherThread(QStringLiteral("ClientDbMutex")));
    DestroyMutex(handle);
    // DestroyMutex also clears the caller's handle.
    EXPECT_EQ(handle, nullptr);
}

TEST(DLock, HandlesOfOneNameShareTheMutex)
{
    MutexHandle a = OpenClientMutex(QStringLiteral("ClientQueryMutex"));
    MutexHandle b = OpenClientMutex(QStringLiteral("ClientQueryMutex"));
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), OpenClientMutex(QStringLiteral("ClientQueryIterMutex")).get());
}

TEST(DLock, AMutexThatCannotBeMadeFailsTheConstruction)
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("QUORVANTA_LOCK_DIR");
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The lock directory is pointed beneath a regular file, so it can never be created and the
    // open must fail.
    qputenv("QUORVANTA_LOCK_DIR", QFile::encodeName(blocker.fileName() + QStringLiteral("/locks")));
    EXPECT_EQ(messageOf([] { OpenClientMutex(QStringLiteral("ClientSequenceMutex")); }),
        QStringLiteral("Could not create or open mutex : ClientSequenceMutex"));
    // Restores the variable, and still runs when the comparison above fails, because EXPECT does
    // not return.
    qputenv("QUORVANTA_LOCK_DIR", saved);
}

} // namespace
