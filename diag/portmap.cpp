/*
 * Keeps one process-wide PortMapping behind DevicePathForPort and sends the bus library's port
 * lookups through it, so the program and the library turn a COM name into the same device.
 */
#include "diag/portmap.h"

#include "platform/kivwin/KivManager.h"
#include "platform/serial/PortMapping.h"

#include <QRegularExpression>

namespace {

// The machine's mapping: the registry store's SerialPorts values, else /dev/ttyS(n-1).
class MachinePortMapping : public PortMapping {
public:
    QString DeviceFor(int port) const override { return serial::DevicePathForPort(port); }
};

std::unique_ptr<PortMapping>& current()
{
    // The mapping is built on first use, so one is in place before any SetPortMapping call.
    static std::unique_ptr<PortMapping> mapping = std::make_unique<MachinePortMapping>();
    return mapping;
}

} // namespace

void SetPortMapping(std::unique_ptr<PortMapping> mapping)
{
    current() = mapping ? std::move(mapping) : std::make_unique<MachinePortMapping>();
}

QString DevicePathForPort(const QString& portName)
{
    // Matches COM1 to COM999 in any case, with no leading zero; the check below cuts it to 255, so
    // COM256 gives an empty path.
    static const QRegularExpression pattern(
        "^COM([1-9][0-9]{0,2})$", QRegularExpression::CaseInsensitiveOption);
    const auto m = pattern.match(portName);
    if (!m.hasMatch())
        return {};
    const int port = m.captured(1).toInt();
    if (port > 255)
        return {};
    return current()->DeviceFor(port);
}

void InstallBusPortMapping()
{
    // Numbers go back through the name form, so the library gets the same range check and the same
    // empty result.
    kivwin::KivManager::SetPortResolver(
        [](int port) { return DevicePathForPort(QString("COM%1").arg(port)).toStdString(); });
}
