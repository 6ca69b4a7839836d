/*
 * Tests the port mapping and the control against a registry file in a per-test temporary directory
 * and a pseudo-terminal. The fixture points the registry at that file, opens the terminal's master
 * end and keeps the path of its other end as a device the control can open; mapPort writes a COMn
 * mapping. One test covers name and number mapping. One drives the control by name, as the scanner
 * objects do, through a real read. One covers rejected calls, failed opens and the settings
 * dialog.
 */
#include "platform/serial/PortMapping.h"
#include "platform/serial/SerialPortControl.h"

#include "platform/core/RuntimeError.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace serial;

namespace {

class SerialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Set before any mapping is written, so each test's mapPort writes into the registry file
        // in its own temporary directory.
        qputenv("QUORVANTA_REGISTRY", QFile::encodeName(dir.filePath("registry.reg")));
        // The standard order is posix_openpt, grantpt, then unlockpt; only then does ptsname's
        // path open. O_NOCTTY keeps the test process from taking it as its controlling terminal.
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        slave = QString::fromLocal8Bit(::ptsname(master));
    }
    void TearDown() override
    {
        // Only the master end is the test's to close; the control opens and closes the other end
        // itself.
        if (master >= 0)
            ::close(master);
        qunsetenv("QUORVANTA_REGISTRY");
    }
    void mapPort(int n, const QString& device)
    {
        ASSERT_EQ(registry::Registry::Machine().writeString(
                      kSerialPortsKey, QStringLiteral("COM%1").arg(n), device),
            registry::Status::Ok);
    }

    QTemporaryDir dir;
    int master = -1;
    QString slave;
};

TEST_F(SerialTest, PortNumbersMapThroughTheRegistry)
{
    mapPort(3, "/dev/ttyUSB0");
    // A mapping that is not an absolute path is ignored, so COM4 falls back to /dev/ttyS3 (4 - 1).
    mapPort(4, "relative/not/allowed");
    const struct {
        const char* name;
        const char* device;
    } cases[] = {
        { "COM1", "/dev/ttyS0" },
        { "com3", "/dev/ttyUSB0" },
        { "COM4", "/dev/ttyS3" },
        { "COM255", "/dev/ttyS254" },
        { "COM0", "" },
        { "COM256", "" },
        { "COM", "" },
        { "COM1a", "" },
        { "LPT1", "" },
        { "COM-1", "" },
    };
    // Names match case-insensitively ("com3"). Anything other than COM followed by a number from 1
    // to 255 gives "": COM255 maps to /dev/ttyS254, and COM256, "COM", "COM1a" and "COM-1" give
    // "".
    for (const auto& c : cases)
        EXPECT_EQ(DevicePathForName(c.name), QString::fromLatin1(c.device)) << c.name;
    EXPECT_EQ(DevicePathForPort(3), "/dev/ttyUSB0");
    EXPECT_EQ(DevicePathForPort(0), "");
}

TEST_F(SerialTest, LateBoundControlReadsFromAPseudoTerminal)
{
    // Mapping port 7 to the pseudo-terminal makes open() reach a real device.
    mapPort(7, slave);
    SerialPortControl control;
    int events = 0;
    QObject::connect(&control, &SerialPortControl::incomingdata, [&] { ++events; });

    // Members by name, as the scanner objects call them.
    ASSERT_TRUE(control.setProperty("portnumber", QVariant::fromValue<qint16>(7)));
    // Written through "baud", because "baudrate" has no WRITE; it is read back under "baudrate"
    // below.
    ASSERT_TRUE(control.setProperty("baud", QVariant::fromValue<qint32>(19200)));
    ASSERT_TRUE(control.setProperty("databits", QVariant::fromValue<qint16>(8)));
    EXPECT_EQ(control.property("portnumber").toString(), "7");
    EXPECT_EQ(control.property("baudrate").toString(), "19200");
    EXPECT_EQ(control.property("databits").toString(), "8");
    EXPECT_EQ(control.property("stopbits").toString(), "1");
    EXPECT_EQ(control.property("parity").toString(), "None");
    EXPECT_EQ(control.property("xonxoff").toString(), "0");

    int opened = 0;
    // Calling by name works only because open is Q_INVOKABLE, and Q_RETURN_ARG must name its int
    // return type.
    ASSERT_TRUE(QMetaObject::invokeMethod(&control, "open", Q_RETURN_ARG(int, opened)));
    ASSERT_GT(opened, 0);
    // The literal is split after "\x02" because a hex escape keeps taking hex digits:
    // "\x020102345" would be read as one escape. The 9 bytes are STX, "0102345" and CR.
    const QByteArray sent("\x02"
                          "0102345\r",
        9);
    ASSERT_EQ(::write(master, sent.constData(), size_t(sent.size())), sent.size());

    QByteArray received;
    QElapsedTimer timer;
    timer.start();
    // processEvents lets QSerialPort notice the incoming bytes and raise readyRead; the 5000 ms
    // cap ends the loop if the bytes never arrive.
    while (received.size() < sent.size() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        int waiting = 0;
        // Reads exactly as many bytes as are reported waiting, so readbyte never meets an empty
        // buffer inside the loop.
        QMetaObject::invokeMethod(&control, "spaceusedinrxbuffer", Q_RETURN_ARG(int, waiting));
        for (int i = 0; i < waiting; ++i) {
            int byte = -1;
            QMetaObject::invokeMethod(&control, "readbyte", Q_RETURN_ARG(int, byte));
            received += char(byte);
        }
    }
    EXPECT_EQ(received, sent);
    EXPECT_GE(events, 1);
    // All 9 bytes have been read, so the buffer is empty and readbyte raises.
    EXPECT_THROW(control.readbyte(), rt::RuntimeError); // nothing waiting
    // A pseudo-terminal takes only 8 data bits: the open port refuses 7 and keeps its setting.
    EXPECT_THROW(control.setDataBits(7), rt::RuntimeError);
    EXPECT_EQ(control.dataBits(), 8);

    int closed = -1;
    ASSERT_TRUE(QMetaObject::invokeMethod(&control, "close", Q_RETURN_ARG(int, closed)));
    EXPECT_EQ(closed, 0);
    // A closed port answers 0 waiting instead of raising.
    EXPECT_EQ(control.spaceusedinrxbuffer(), 0);
}

TEST_F(SerialTest, RejectedCallsRaiseAndFailedOpensAnswerAFailure)
{
    SerialPortControl control;
    const struct {
        const char* what;
        std::function<void()> call;
    } rejected[] = {
        { "port 0", [&] { control.setPortNumber(0); } },
        { "baud 0", [&] { control.setBaudRate(0); } },
        { "data bits 4", [&] { control.setDataBits(4); } },
        { "stop bits 3", [&] { control.setStopBits(3); } },
        { "read while closed", [&] { control.readbyte(); } },
    };
    // Each call must raise a RuntimeError of class Serial; returning normally is itself a failure.
    for (const auto& r : rejected) {
        SCOPED_TRACE(r.what);
        try {
            r.call();
            ADD_FAILURE() << "no error raised";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.errorClass(), rt::ErrorClass::Serial);
        }
    }
    // Both values were rejected before being stored (port 0, data bits 4).
    EXPECT_EQ(control.portNumber(), 1); // rejected values change nothing
    EXPECT_EQ(control.dataBits(), 8);

    // The path is absolute, so the mapping is accepted, but no such device exists: open answers <=
    // 0, and close of a port never opened answers -1.
    mapPort(9, dir.filePath("no-such-device"));
    control.setPortNumber(9);
    EXPECT_LE(control.open(), 0);
    EXPECT_NE(control.close(), 0);

    // The settings dialog, when installed, leaves its choice in the properties.
    SerialPortControl::SetConfigureDialog([](SerialPortControl& c) {
        c.setParity(QSerialPort::EvenParity);
        c.setStopBits(2);
        return true;
    });
    // The control is closed, so the dialog's setters only store their values; the dialog answers
    // true, so configure answers 1.
    EXPECT_EQ(control.configure(), 1);
    EXPECT_EQ(control.property("parity").toString(), "Even");
    EXPECT_EQ(control.property("stopbits").toString(), "2");
    // Clearing the dialog keeps it from reaching later tests; with none installed, configure
    // answers 0 and leaves the settings as they are.
    SerialPortControl::SetConfigureDialog({});
    EXPECT_EQ(control.configure(), 0);
}

} // namespace
