#pragma once
// Port mapping for tests: COMn goes to the device a test names.

#include "diag/portmap.h"

#include <map>

class TestPorts : public PortMapping {
public:
    explicit TestPorts(std::map<int, QString> devices)
        : m_devices(std::move(devices))
    {
    }
    QString DeviceFor(int port) const override
    {
        auto it = m_devices.find(port);
        return it == m_devices.end() ? QString() : it->second;
    }
    static void Install(std::map<int, QString> devices)
    {
        SetPortMapping(std::make_unique<TestPorts>(std::move(devices)));
    }

private:
    std::map<int, QString> m_devices;
};
