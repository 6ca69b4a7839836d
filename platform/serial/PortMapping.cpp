/*
 * Maps a COM port number or a "COMn" name to a device path. It takes an absolute path stored under
 * the machine registry's SerialPorts key, or else /dev/ttyS numbered one below the port.
 */
#include "platform/serial/PortMapping.h"

#include "platform/registry/Registry.h"

namespace serial {

const char kSerialPortsKey[] = "HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\SerialPorts";

QString DevicePathForPort(int portNumber)
{
    // Out-of-range numbers give an empty path.
    if (portNumber < 1 || portNumber > kMaxPortNumber)
        return {};
    QString device;
    // An unreadable store or a value that is no absolute path falls back to the default device.
    const registry::Status status = registry::Registry::Machine().readString(
        QLatin1String(kSerialPortsKey), QStringLiteral("COM%1").arg(portNumber), device);
    if (status == registry::Status::Ok && device.startsWith(QLatin1Char('/')))
        return device;
    // COM1 maps to /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

QString DevicePathForName(const QString& portName)
{
    // At least one character must follow "COM".
    if (!portName.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) || portName.size() < 4)
        return {};
    const QStringView digits = QStringView(portName).mid(3);
    for (QChar c : digits) {
        // QChar::isDigit also accepts non-ASCII digits; the upper bound keeps only ASCII.
        if (!c.isDigit() || c.unicode() > '9')
            return {};
    }
    // Three digits at most; COM0 passes here and DevicePathForPort rejects it.
    if (digits.size() > 3)
        return {};
    return DevicePathForPort(digits.toInt());
}

} // namespace serial
