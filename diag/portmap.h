#pragma once
// The device a port name ("COM1") stands for on this machine. The machine's port settings hold the one
// mapping; the program and the bus library both go through PortMapping so that they agree, and tests
// put their own pseudo-terminals in its place.

#include <QString>

#include <memory>

class PortMapping {
public:
    virtual ~PortMapping() = default;
    // The device for port n (1-255); empty when there is none.
    virtual QString DeviceFor(int port) const = 0;
};

// Replaces the mapping (tests); null restores the machine's.
void SetPortMapping(std::unique_ptr<PortMapping> mapping);

// Empty when the name is not "COMn" with n from 1 to 255, or the port has no device.
QString DevicePathForPort(const QString& portName);
// Lets the bus library's managers open ports through the same mapping.
void InstallBusPortMapping();
