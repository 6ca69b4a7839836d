/*
 * Checks host and system queries: the computer name and addresses, memory and disk figures,
 * percentage arithmetic, the registered or built-in version info, the executable path, screen size
 * without a GUI, and a monotonic clock.
 */
#include "platform/os/Clock.h"
#include "platform/os/HostInfo.h"
#include "platform/os/Screen.h"
#include "platform/os/SystemFigures.h"
#include "platform/os/VersionInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>

#include <gtest/gtest.h>

using namespace os;

namespace {

TEST(HostInfo, AddressesAreNonLoopbackWithIpv4First)
{
    EXPECT_FALSE(ComputerName().isEmpty());
    // The name is the short host name, with no domain part.
    EXPECT_FALSE(ComputerName().contains('.'));
    bool seenV6 = false;
    for (const QString& text : IpAddresses()) {
        const QHostAddress address(text);
        ASSERT_FALSE(address.isNull()) << text.toStdString();
        EXPECT_FALSE(address.isLoopback());
        // IPv6 texts carry no '%' scope suffix.
        EXPECT_FALSE(text.contains('%'));
        // Once an IPv6 address has appeared, any IPv4 address after it fails, so all IPv4
        // addresses must come first.
        if (address.protocol() == QAbstractSocket::IPv6Protocol)
            seenV6 = true;
        else
            EXPECT_FALSE(seenV6) << "IPv4 after IPv6: " << text.toStdString();
    }
}

TEST(SystemFigures, FiguresAreConsistentAndDivisionsGuarded)
{
    const MemoryFigures memory = Memory();
    EXPECT_GT(memory.totalPhysical, 0u);
    EXPECT_LE(memory.availablePhysical, memory.totalPhysical);
    EXPECT_GE(memory.loadPercent, 0);
    EXPECT_LE(memory.loadPercent, 100);

    // Disk must leave the current directory where it was.
    const QString before = QDir::currentPath();
    const DiskFigures disk = Disk("/");
    EXPECT_EQ(QDir::currentPath(), before);
    ASSERT_TRUE(disk.valid);
    EXPECT_GT(disk.totalBytes, 0u);
    EXPECT_LE(disk.freeBytes, disk.totalBytes);
    EXPECT_FALSE(Disk("").valid);

    const struct {
        quint64 part, whole;
        int expected;
    } cases[]
        = { { 0, 0, 0 }, { 5, 0, 0 }, { 1, 3, 33 }, { 3, 3, 100 }, { 4, 3, 100 }, { ~0ull / 2, ~0ull, 49 } };
    for (const auto& c : cases)
        EXPECT_EQ(PercentOf(c.part, c.whole), c.expected) << c.part << "/" << c.whole;
}

TEST(VersionInfo, RegisteredValuesReplaceTheBuildsAndEmptyMeansNone)
{
    VersionInfo info;
    ASSERT_TRUE(CurrentVersionInfo(info));
    // With nothing registered, the current info is the built-in one.
    EXPECT_EQ(info.productName, BuildVersionInfo().productName);
    EXPECT_EQ(info.buildDate.size(), 11); // "Mmm dd yyyy"

    VersionInfo tolvex = BuildVersionInfo();
    tolvex.productName = "Tolvex";
    tolvex.productVersion = "8.4";
    RegisterVersionInfo(tolvex);
    ASSERT_TRUE(CurrentVersionInfo(info));
    EXPECT_EQ(info.productName, "Tolvex");

    // Registering an empty VersionInfo makes the query fail without touching its output.
    RegisterVersionInfo(VersionInfo());
    VersionInfo untouched;
    untouched.fileVersion = "kept";
    EXPECT_FALSE(CurrentVersionInfo(untouched));
    EXPECT_EQ(untouched.fileVersion, "kept");
    // The built-in info is put back so that later checks see the default.
    RegisterVersionInfo(BuildVersionInfo());

    EXPECT_EQ(QFileInfo(ExecutablePath()).fileName(), "tst_os_system");
}

TEST(Screen, NoGuiApplicationMeansNoScreen)
{
    // Without a GUI application, the screen size is 0 by 0.
    EXPECT_EQ(ScreenSize(), QSize(0, 0));
    const qint64 a = MonotonicMilliseconds();
    EXPECT_GE(MonotonicMilliseconds(), a);
}

} // namespace
