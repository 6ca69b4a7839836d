#pragma once
// The one mapping from the original's serial port numbers ("COMn", port number n) to a Linux device:
// the string value "COMn" under HKEY_LOCAL_MACHINE\Software\Kestrom\Quorvanta\SerialPorts in the
// registry store names the device (an absolute path such as /dev/ttyUSB0); without it COMn is
// /dev/ttyS(n-1). Every part of the system that opens a port by number goes through here.

#include <QString>

namespace serial {

constexpr int kMaxPortNumber = 255;
extern const char kSerialPortsKey[]; // the registry key above

// "" for numbers outside 1..kMaxPortNumber.
QString DevicePathForPort(int portNumber);

// "COMn" in any case, n in 1..kMaxPortNumber; "" for any other name.
QString DevicePathForName(const QString& portName);

} // namespace serial
