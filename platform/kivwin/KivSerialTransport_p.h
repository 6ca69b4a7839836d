#pragma once
// KivSerialTransport: a bus manager's serial line (4800 baud, 8 data bits, no parity, one stop bit)
// over Qt's serial port, living on the GUI thread.

#include "platform/kivwin/KivTransport.h"

#include <memory>
#include <string>

class QSerialPort;

namespace kivwin {

class KivSerialTransport : public KivTransport {
public:
    KivSerialTransport();
    ~KivSerialTransport() override;

    // Opens the device; on failure fills error and returns false.
    bool Open(const std::string& device, std::string& error);
    bool Write(const std::uint8_t* data, std::size_t size) override;

private:
    std::unique_ptr<QSerialPort> m_port;
};

} // namespace kivwin
