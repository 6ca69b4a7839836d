// Eight processes write and read the store at once; one is killed while its new store file is
// written but not yet in place. Afterwards the store must parse and hold every acknowledged write.
#include "platform/os/AtomicFile.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryText_p.h"
#include "testsupport/ForkedWriters.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace registry;

namespace {

constexpr int kProcesses = 8;
constexpr int kWritesEach = 25;
constexpr int kVictim = 0;
constexpr int kVictimStopsAt = 10;

const QString kKey = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Stress\\p%1");

int g_writeIndex = 0;

using testsupport::ForkedWriters;

void victimHook(os::ReplaceStep step)
{
    if (step == os::ReplaceStep::Written && g_writeIndex == kVictimStopsAt) {
        ForkedWriters::tell("mid");
        for (;;)
            ::pause(); // the new file is written and synced, the rename has not happened
    }
}

[[noreturn]] void child(int index, const QString& path)
{
    if (index == kVictim)
        os::SetReplaceHookForTesting(&victimHook);
    Registry registry(path);
    const QString myKey = kKey.arg(index);
    const QString otherKey = kKey.arg((index + 1) % kProcesses);
    for (g_writeIndex = 0; g_writeIndex < kWritesEach; ++g_writeIndex) {
        const QString name = QStringLiteral("v%1").arg(g_writeIndex);
        const QString text = QStringLiteral("%1/%2").arg(index).arg(g_writeIndex);
        if (registry.writeString(myKey, name, text) != Status::Ok)
            ::_exit(2);
        ForkedWriters::tell(QStringLiteral("ack %1 %2").arg(index).arg(g_writeIndex).toLatin1());
        // Every earlier own value must still be there; another process's key is read as well.
        for (int i = 0; i <= g_writeIndex; ++i) {
            QString back;
            if (registry.readString(myKey, QStringLiteral("v%1").arg(i), back) != Status::Ok
                || back != QStringLiteral("%1/%2").arg(index).arg(i))
                ::_exit(3);
        }
        QStringList names;
        const Status s = registry.valueNames(otherKey, names);
        if (s != Status::Ok && s != Status::NotFound)
            ::_exit(4);
    }
    ::_exit(0);
}

TEST(RegistryMultiProcess, ConcurrentWritersAndAKilledOneLoseNoAcknowledgedWrite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("registry.reg");
    QSet<QString> acknowledged;
    bool victimKilled = false;
    const std::vector<int> statuses = ForkedWriters::run(
        kProcesses, [&](int index) { child(index, path); },
        [&](const QByteArray& line, const std::vector<pid_t>& pids) {
            if (line == "mid") {
                victimKilled = ::kill(pids[kVictim], SIGKILL) == 0;
            } else if (line.startsWith("ack ")) {
                acknowledged.insert(QString::fromLatin1(line.mid(4)));
            }
        });
    ForkedWriters::expectOneKilled(statuses, kProcesses, kVictim);
    ASSERT_TRUE(victimKilled);
    EXPECT_EQ(acknowledged.size(), (kProcesses - 1) * kWritesEach + kVictimStopsAt);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    RegTree tree;
    ParseError error;
    ASSERT_TRUE(ParseRegistryText(file.readAll(), tree, &error)) << error.message.toStdString();

    Registry registry(path);
    for (const QString& ack : std::as_const(acknowledged)) {
        const QStringList parts = ack.split(' ');
        QString value;
        ASSERT_EQ(registry.readString(kKey.arg(parts[0]), "v" + parts[1], value), Status::Ok)
            << ack.toStdString();
        EXPECT_EQ(value, parts[0] + "/" + parts[1]);
    }
    // The write the victim never finished is not in the store; later writers cleared its leftover file
    // (the victim held the writers' lock while it hung, so they also show the lock dies with its holder).
    EXPECT_FALSE(registry.valueExists(kKey.arg(kVictim), QStringLiteral("v%1").arg(kVictimStopsAt)));
    ASSERT_EQ(registry.writeString(kKey.arg(kVictim), "after", "1"), Status::Ok);
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
}

} // namespace
