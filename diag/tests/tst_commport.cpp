#include "diag/commport.h"
#include "diag/tests/TestPorts.h"
#include "platform/kivwin/KivWire.h"
#include "platform/object/MessageBox.h"
#include "tools/cabsim/tests/CabsimProcess.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Plays the reader thread to fill the ring by hand.
class RingPort : public TCommPort {
public:
    RingPort()
        : TCommPort("COM1")
    {
    }
    using TCommPort::StoreByte;
};

TEST(TCommPort, RingHolds4095BytesAndDropsTheNewest)
{
    RingPort port;
    unsigned char buf[TCommPort::kQueueSize];
    EXPECT_FALSE(port.DataInQueue());
    EXPECT_EQ(port.GetChars(buf, 10), 0);
    for (int i = 0; i < TCommPort::kQueueSize; ++i)
        port.StoreByte(static_cast<unsigned char>(i));
    EXPECT_EQ(port.GetChars(buf, 0), 0);
    EXPECT_EQ(port.GetChars(buf, TCommPort::kQueueSize), 4095);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(buf[4094], static_cast<unsigned char>(4094)); // the 4096th byte was the one lost
    // Indices wrap around the end of the ring.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3000; ++i)
            port.StoreByte(static_cast<unsigned char>(i * 7));
        ASSERT_EQ(port.GetChars(buf, 5000), 3000);
        EXPECT_EQ(buf[2999], static_cast<unsigned char>(2999 * 7));
    }
    EXPECT_EQ(TCommPort::NextIndex(4095), 0);
}

TEST(TCommPort, OpenAndCloseRules)
{
    TestPorts::Install({ { 2, "/nonexistent/tty" } });
    rt::ScriptedMessageBoxes boxes;
    TCommPort missing("COM2");
    EXPECT_EQ(missing.InitPort(4800, "OFF", 8), -1);
    EXPECT_EQ(missing.IsComPortValid(), 0);
    TCommPort unmapped("COM7");
    EXPECT_EQ(unmapped.InitPort(4800, "OFF", 8), -1);
    ASSERT_EQ(boxes.asked().size(), 2);
    EXPECT_EQ(boxes.asked()[0].text, "Could not open COM port.");
    EXPECT_EQ(boxes.asked()[0].title, "Invalid Comm Handle");
    EXPECT_EQ(missing.ClosePort(), -1);
    EXPECT_FALSE(missing.WriteData(reinterpret_cast<const unsigned char*>("x"), 1)); // never waits
    SetPortMapping(nullptr);
}

// The machine's mapping: "COMn" (1-255) through the registry store's SerialPorts values, else the
// n-1th standard serial device; other names have no device.
TEST(TCommPort, MachinePortMapping)
{
    QTemporaryDir dir;
    const QString store = dir.filePath("registry.reg");
    QFile f(store);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("QUORVANTA REGISTRY 1\n\n[HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\SerialPorts]\n"
            "\"COM1\"=\"/tmp/cabinet-tty\"\n");
    f.close();
    const QByteArray saved = qgetenv("QUORVANTA_REGISTRY");
    qputenv("QUORVANTA_REGISTRY", store.toLocal8Bit());
    SetPortMapping(nullptr);
    struct Case {
        const char* name;
        const char* device;
    } cases[] = {
        { "COM1", "/tmp/cabinet-tty" },
        { "com12", "/dev/ttyS11" },
        { "COM255", "/dev/ttyS254" },
        { "COM0", "" },
        { "COM256", "" },
        { "COM", "" },
        { "COM1x", "" },
        { "LPT1", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DevicePathForPort(c.name), QString(c.device)) << c.name;
    qputenv("QUORVANTA_REGISTRY", saved);
}

// Against the simulated cabinet: a ping comes back as echo and answer, a second InitPort is refused
// without a box, and ClosePort always ends, however often the reader is stopped in mid-traffic.
TEST(TCommPort, TalksToTheCabinetAndAlwaysCloses)
{
    CabsimProcess sim;
    ASSERT_TRUE(sim.Start({ "--nodes", "16000001", "--baud", "0" }));
    TestPorts::Install({ { 1, sim.path } });
    rt::ScriptedMessageBoxes boxes;
    for (int round = 0; round < 40; ++round) {
        TCommPort port("COM1");
        ASSERT_EQ(port.InitPort(4800, "OFF", 8), 1);
        if (round == 0) {
            EXPECT_EQ(port.InitPort(4800, "OFF", 8), -1);
        }
        port.Flush(); // what an earlier round left unread
        QThread::msleep(2);
        const auto ping = kivwin::wire::EncodePing(0x16000000, 0x16ffffff);
        ASSERT_TRUE(port.WriteData(ping.data(), int(ping.size())));
        if (round % 2 == 0) { // odd rounds close with the answer still on its way
            unsigned char reply[64];
            int got = 0;
            QElapsedTimer t;
            t.start();
            while (got < 18 && t.elapsed() < 3000) {
                got += port.GetChars(reply + got, 64 - got);
                QThread::usleep(200);
            }
            ASSERT_GE(got, 18);
            EXPECT_EQ(reply[got - 1], 0x00);
            EXPECT_EQ(reply[got - 18], 0x01);
        }
        EXPECT_EQ(port.ClosePort(), 1);
        EXPECT_EQ(port.ClosePort(), -1);
    }
    EXPECT_TRUE(boxes.asked().isEmpty());
    SetPortMapping(nullptr);
}

// The cabinet dies while the port is open: the port says the line is lost, and writes fail rather than
// seem to go out.
TEST(TCommPort, ReportsALineThatWentAway)
{
    CabsimProcess sim;
    ASSERT_TRUE(sim.Start({ "--nodes", "16000001", "--baud", "0" }));
    TestPorts::Install({ { 1, sim.path } });
    TCommPort port("COM1");
    ASSERT_EQ(port.InitPort(4800, "OFF", 8), 1);
    const auto ping = kivwin::wire::EncodePing(0x16000000, 0x16ffffff);
    ASSERT_TRUE(port.WriteData(ping.data(), int(ping.size())));
    EXPECT_FALSE(port.LineLost());
    ASSERT_TRUE(sim.Kill());
    QElapsedTimer t;
    t.start();
    while (!port.LineLost() && t.elapsed() < 5000)
        QThread::msleep(5);
    EXPECT_TRUE(port.LineLost());
    EXPECT_FALSE(port.WriteData(ping.data(), int(ping.size())));
    EXPECT_EQ(port.ClosePort(), 1);
    SetPortMapping(nullptr);
}

} // namespace
