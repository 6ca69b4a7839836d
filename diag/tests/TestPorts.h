// Port mapping for tests: COMn goes to the device a test names.
#pragma once

#include "diag/portmap.h"

#include <map>

class TestPorts : public PortMapping {
public:
    explicit TestPorts(std::map<int, QString> devices)
        : devices_(std::move(devices))
    {
    }
    QString DeviceFor(int port) const override
    {
        auto it = devices_.find(port);
        return it == devices_.end() ? QString() : it->second;
    }
    static void Install(std::map<int, QString> devices)
    {
        SetPortMapping(std::make_unique<TestPorts>(std::move(devices)));
    }

private:
    std::map<int, QString> devices_;
};
