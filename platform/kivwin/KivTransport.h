#pragma once
// KivTransport: the byte pipe under a bus manager. The serial port is the one the program uses; tests
// put a scripted fake in its place through KivManager::SetTransportFactory. Received bytes go to the
// receiver on the GUI thread.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kivwin {

class KivTransport {
public:
    using Receiver = std::function<void(const std::uint8_t* data, std::size_t size)>;

    virtual ~KivTransport() = default;
    // False when the bytes could not be handed to the line.
    virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
    void SetReceiver(Receiver r) { m_receiver = std::move(r); }

protected:
    void Deliver(const std::uint8_t* data, std::size_t size)
    {
        if (m_receiver)
            m_receiver(data, size);
    }

private:
    Receiver m_receiver;
};

} // namespace kivwin
