/*
 * Opens the serial device that DevicePathForPort names as a raw, non-blocking line and starts a
 * reader thread that copies each received byte into a ring. Run feeds StoreByte, while the caller
 * drains the ring with DataInQueue, GetChar or GetChars and sends with WriteData. The ring's two
 * atomic indices are the only state the threads share, and no lock is taken. ClosePort stops and
 * joins the reader before it closes the descriptor.
 */
#include "diag/commport.h"

#include "diag/portmap.h"
#include "platform/object/MessageBox.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

void failure(const char* caption)
{
    rt::MessageBox(QString::fromLatin1(caption), QStringLiteral("Could not open COM port."), rt::Icon::None);
}

// Any rate not listed, such as 300 or 230400, gives B0, which InitPort takes as keeping the speed
// the device already has.
speed_t speedFor(int baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B0;
    }
}

} // namespace

TCommPort::TCommPort(const char* portName)
{
    // At most 9 characters are copied; the array starts zeroed, so it stays terminated and a
    // longer name is cut short.
    std::strncpy(commPortstr, portName ? portName : "", sizeof commPortstr - 1);
}

TCommPort::~TCommPort()
{
    if (IsPortValid)
        ClosePort();
}

int TCommPort::InitPort(int baudRate, const char* parity, int dataBits)
{
    if (IsPortValid)
        return -1;
    const QString device = DevicePathForPort(QString::fromLatin1(commPortstr));
    // An unknown port gives an empty path and fails the same way as a failed open. O_NONBLOCK
    // makes write answer EAGAIN rather than block.
    const int fd
        = device.isEmpty() ? -1 : ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        failure("Invalid Comm Handle");
        return -1;
    }
    ioctl(fd, TIOCEXCL); // not shared while we hold it
    termios tio {};
    if (tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        failure("Error getting comm state.");
        return -1;
    }
    cfmakeraw(&tio);
    const speed_t speed = speedFor(baudRate);
    if (speed != B0) {
        cfsetispeed(&tio, speed);
        cfsetospeed(&tio, speed);
    }
    tio.c_cflag &= ~tcflag_t(CSIZE);
    tio.c_cflag |= dataBits == 5 ? CS5 : dataBits == 6 ? CS6 : dataBits == 7 ? CS7 : CS8;
    const QString parityName = QString::fromLatin1(parity ? parity : "").toUpper();
    // The name is matched without case; any other name keeps what cfmakeraw left, which is no
    // parity.
    if (parityName == "OFF") {
        tio.c_cflag &= ~tcflag_t(PARENB);
    } else if (parityName == "EVEN") {
        tio.c_cflag |= PARENB;
        tio.c_cflag &= ~tcflag_t(PARODD);
    } else if (parityName == "ODD") {
        tio.c_cflag |= PARENB | PARODD;
    }
    tio.c_cflag &= ~tcflag_t(CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    // A read then returns at once with whatever is waiting, so the reader does its waiting in poll
    // instead.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        ::close(fd);
        failure("Error setting comm state.");
        return -1;
    }
    // DTR off, RTS on; a line without modem lines (a pseudo-terminal) simply has none.
    int dtr = TIOCM_DTR, rts = TIOCM_RTS;
    ioctl(fd, TIOCMBIC, &dtr);
    ioctl(fd, TIOCMBIS, &rts);

    hcommId = fd;
    lastWritten.store(0);
    lastRead.store(0);
    m_stopFlag.store(false);
    m_lineLost.store(false);
    IsPortValid = 1;
    m_reader = std::thread([this] { Run(); });
    return 1;
}

void TCommPort::Run()
{
    unsigned char buf[256];
    while (!m_stopFlag.load()) {
        pollfd pfd { hcommId, POLLIN, 0 };
        const int r = ::poll(&pfd, 1, kReaderPollMs);
        // A hung-up or failed descriptor makes poll return at once on every round; the sleep keeps
        // this loop from spinning.
        if (r > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            m_lineLost.store(true);
            ::usleep(kReaderPollMs * 1000); // the line went away: keep testing the flag
            continue;
        }
        if (r <= 0 || !(pfd.revents & POLLIN))
            continue;
        const ssize_t n = ::read(hcommId, buf, sizeof buf);
        for (ssize_t i = 0; i < n; ++i)
            StoreByte(buf[i]);
    }
}

void TCommPort::StoreByte(unsigned char byte)
{
    const int written = lastWritten.load(std::memory_order_relaxed);
    const int next = NextIndex(written);
    // Example: written 4095 gives next 0, and if the reader is still at 0 the ring is full. The
    // acquire pairs with GetChar's release, so a slot is reused only after it was read.
    if (next == lastRead.load(std::memory_order_acquire))
        return; // full: the newest byte is lost
    InQueue[next] = byte;
    lastWritten.store(next, std::memory_order_release);
}

int TCommPort::ClosePort()
{
    if (!IsPortValid)
        return -1;
    Terminate();
    // Joining before close keeps the reader from polling a closed descriptor; the join returns
    // within one poll round.
    if (m_reader.joinable())
        m_reader.join();
    ioctl(hcommId, TIOCNXCL);
    ::close(hcommId);
    hcommId = -1;
    IsPortValid = 0;
    return 1;
}

void TCommPort::Flush()
{
    if (hcommId >= 0)
        tcflush(hcommId, TCIOFLUSH);
}

bool TCommPort::DataInQueue() const
{
    return lastWritten.load(std::memory_order_acquire) != lastRead.load(std::memory_order_relaxed);
}

unsigned char TCommPort::GetChar()
{
    // Precondition: DataInQueue is true, which GetChars checks before each call.
    const int next = NextIndex(lastRead.load(std::memory_order_relaxed));
    const unsigned char byte = InQueue[next];
    lastRead.store(next, std::memory_order_release);
    return byte;
}

int TCommPort::GetChars(unsigned char* buffer, int size)
{
    int taken = 0;
    while (taken < size && DataInQueue())
        buffer[taken++] = GetChar();
    return taken;
}

bool TCommPort::WriteData(const unsigned char* data, int count)
{
    if (!IsPortValid || hcommId < 0)
        return false;
    int off = 0;
    while (off < count) {
        const ssize_t w = ::write(hcommId, data + off, std::size_t(count - off));
        if (w > 0) {
            off += int(w);
            continue;
        }
        // EAGAIN (output buffer full), EINTR and a zero-byte write all fall through to a wait of
        // up to 100 ms for room.
        if (w < 0 && errno != EAGAIN && errno != EINTR) {
            m_lineLost.store(true);
            return false;
        }
        pollfd pfd { hcommId, POLLOUT, 0 };
        ::poll(&pfd, 1, 100);
    }
    // Returns only after the kernel has transmitted the bytes.
    tcdrain(hcommId);
    return true;
}
