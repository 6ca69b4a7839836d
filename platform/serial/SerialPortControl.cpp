/*
 * Runs the serial-port control over one QSerialPort. Each setter first checks its value and stores
 * it, then pushes every setting to the port through apply(); if an open port refuses, the old
 * value comes back and the call raises a Serial-class RuntimeError. open() turns the port number
 * into a device through the registry mapping and applies the stored settings once the device is
 * open. The settings dialog is one process-wide function, set and read under a mutex.
 */
#include "platform/serial/SerialPortControl.h"

#include "platform/core/RuntimeError.h"
#include "platform/serial/PortMapping.h"

#include <mutex>

namespace serial {

namespace {
// Guards only the stored dialog function. configure() copies the function under the lock and calls
// it after the lock is released, so a dialog can call setters or install another dialog without
// deadlocking.
std::mutex g_dialogGuard;
SerialPortControl::ConfigureDialog& dialog()
{
    static SerialPortControl::ConfigureDialog d;
    return d;
}
} // namespace

void SerialPortControl::SetConfigureDialog(ConfigureDialog d)
{
    std::lock_guard<std::mutex> lock(g_dialogGuard);
    dialog() = std::move(d);
}

SerialPortControl::SerialPortControl(QObject* parent)
    : QObject(parent)
{
    // Connected once, for the life of the control, so readyRead raises incomingdata again after
    // every later close and reopen of m_port.
    connect(&m_port, &QSerialPort::readyRead, this, &SerialPortControl::incomingdata);
}

SerialPortControl::~SerialPortControl() = default;

void SerialPortControl::reject(const QString& text) const
{
    throw rt::RuntimeError(rt::ErrorClass::Serial, text);
}

void SerialPortControl::setPortNumber(qint16 port)
{
    // The check comes before the store, so a rejected number leaves the old one in place (after
    // setPortNumber(0) the number is still 1).
    if (port < 1 || port > kMaxPortNumber)
        reject(QStringLiteral("Invalid port number %1").arg(port));
    // An open port keeps its device; the new number counts from the next open.
    m_portNumber = port;
}

void SerialPortControl::setBaudRate(qint32 baud)
{
    if (baud <= 0)
        reject(QStringLiteral("Invalid baud rate %1").arg(baud));
    const qint32 old = m_baudRate;
    m_baudRate = baud;
    // apply() sends all five settings, not just this one; on a closed port it answers true, so the
    // value is only stored. The restore means a property never shows a value the open port
    // refused.
    if (!apply()) {
        m_baudRate = old;
        reject(QStringLiteral("The port refused the baud rate %1").arg(baud));
    }
}

void SerialPortControl::setDataBits(qint16 bits)
{
    // The range 5..8 is the range of Qt's QSerialPort::DataBits values (Data5 = 5 ... Data8 = 8),
    // which is why apply() can cast the number directly.
    if (bits < 5 || bits > 8)
        reject(QStringLiteral("Invalid data bits %1").arg(bits));
    const qint16 old = m_dataBits;
    m_dataBits = bits;
    if (!apply()) {
        m_dataBits = old;
        reject(QStringLiteral("The port refused %1 data bits").arg(bits));
    }
}

void SerialPortControl::setStopBits(qint16 bits)
{
    if (bits != 1 && bits != 2)
        reject(QStringLiteral("Invalid stop bits %1").arg(bits));
    const qint16 old = m_stopBits;
    m_stopBits = bits;
    if (!apply()) {
        m_stopBits = old;
        reject(QStringLiteral("The port refused %1 stop bits").arg(bits));
    }
}

void SerialPortControl::setParity(QSerialPort::Parity parity)
{
    const QSerialPort::Parity old = m_parity;
    m_parity = parity;
    if (!apply()) {
        m_parity = old;
        reject(QStringLiteral("The port refused the parity"));
    }
}

void SerialPortControl::setXonXoff(bool on)
{
    const bool old = m_xonXoff;
    m_xonXoff = on;
    if (!apply()) {
        m_xonXoff = old;
        reject(QStringLiteral("The port refused the flow control"));
    }
}

QString SerialPortControl::parityText() const
{
    switch (m_parity) {
    case QSerialPort::EvenParity:
        return QStringLiteral("Even");
    case QSerialPort::OddParity:
        return QStringLiteral("Odd");
    case QSerialPort::SpaceParity:
        return QStringLiteral("Space");
    case QSerialPort::MarkParity:
        return QStringLiteral("Mark");
    // NoParity and any other value both read as "None".
    default:
        return QStringLiteral("None");
    }
}

bool SerialPortControl::isOpen() const
{
    return m_port.isOpen();
}

QString SerialPortControl::devicePath() const
{
    // The mapping is looked up on every call, so a change in the registry takes effect at the next
    // open.
    return DevicePathForPort(m_portNumber);
}

// Hands the settings to an open port; a closed port takes them when it opens.
bool SerialPortControl::apply()
{
    if (!m_port.isOpen())
        return true;
    // The && chain stops at the first setting the port refuses and answers false.
    return m_port.setBaudRate(m_baudRate) && m_port.setDataBits(QSerialPort::DataBits(m_dataBits))
        && m_port.setStopBits(m_stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop)
        && m_port.setParity(m_parity)
        && m_port.setFlowControl(m_xonXoff ? QSerialPort::SoftwareControl : QSerialPort::NoFlowControl);
}

int SerialPortControl::open()
{
    // An already open port answers success without reopening, so a port number set since then
    // waits until the next close and open.
    if (m_port.isOpen())
        return 1;
    const QString device = devicePath();
    if (device.isEmpty())
        return -1;
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite))
        return -1;
    if (!apply()) {
        m_port.close();
        // -1 means there is no device or it failed to open; -2 means the device opened but refused
        // the stored settings, and it is closed again so the control stays closed.
        return -2;
    }
    return 1;
}

int SerialPortControl::close()
{
    // Closing a closed port answers -1; callers treat only 0 as closed.
    if (!m_port.isOpen())
        return -1;
    m_port.close();
    return 0;
}

int SerialPortControl::configure()
{
    ConfigureDialog d;
    {
        std::lock_guard<std::mutex> lock(g_dialogGuard);
        d = dialog();
    }
    // 0 means no dialog is installed or the user cancelled, and the settings stay as they are; 1
    // means the user confirmed.
    if (!d)
        return 0;
    return d(*this) ? 1 : 0;
}

int SerialPortControl::spaceusedinrxbuffer()
{
    if (!m_port.isOpen())
        return 0;
    // bytesAvailable() is 64-bit; the count is capped at INT_MAX because the method called by name
    // returns int.
    return int(qMin<qint64>(m_port.bytesAvailable(), std::numeric_limits<int>::max()));
}

int SerialPortControl::readbyte()
{
    if (!m_port.isOpen())
        reject(QStringLiteral("The port is not open"));
    char byte = 0;
    // read() returns 0 when nothing is waiting and -1 on error; both are rejected.
    if (m_port.read(&byte, 1) != 1)
        reject(QStringLiteral("No data waiting on the port"));
    // Going through unsigned char makes bytes 0x80..0xFF come out as 128..255, not negative
    // numbers.
    return static_cast<unsigned char>(byte);
}

} // namespace serial
