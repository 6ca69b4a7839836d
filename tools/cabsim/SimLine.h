#pragma once
// The simulated cabinet's node logic on the bus manager's transport, in this process: what a script
// line does is visible at once in the nodes' state. Answers arrive on the next turn of the event loop,
// as from a serial port. SilentFor lets a node stop answering. Header only: the diagnostic program's
// script tests and the window gallery run on it.

#include "platform/kivwin/KivManager.h"
#include "tools/cabsim/SimBus.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

namespace cabsim {

class SimLine : public kivwin::KivTransport {
public:
    explicit SimLine(cabsim::SimBus* bus)
        : m_bus(bus)
    {
    }
    bool Write(const std::uint8_t* data, std::size_t size) override
    {
        ++writes;
        auto out = std::make_shared<std::vector<cabsim::Emission>>(m_bus->Feed(data, size, 0));
        auto alive = m_alive;
        QTimer::singleShot(0, [this, out, alive] {
            if (!*alive)
                return;
            for (const auto& e : *out)
                Deliver(e.bytes.data(), e.bytes.size());
        });
        return true;
    }
    ~SimLine() override { *m_alive = false; }
    int writes = 0;

private:
    cabsim::SimBus* m_bus;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Installs the simulated bus for every port while it lives.
class SimCabinet {
public:
    explicit SimCabinet(std::vector<std::uint32_t> nodes)
        : bus(std::move(nodes), cabsim::Faults {}, 0, 1)
    {
        kivwin::KivManager::SetTransportFactory(
            [this](int, std::string&) -> std::unique_ptr<kivwin::KivTransport> {
                auto line = std::make_unique<SimLine>(&bus);
                current = line.get();
                return line;
            });
    }
    ~SimCabinet() { kivwin::KivManager::SetTransportFactory({}); }
    cabsim::SimNode& node(std::uint32_t address) { return *bus.Find(address); }

    cabsim::SimBus bus;
    SimLine* current = nullptr;
};

} // namespace cabsim
