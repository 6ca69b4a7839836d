/*
 * Opens the master side of a pseudo-terminal and grants and unlocks it, so its slave side can be
 * opened as a serial device. plugInto points the scanner's port at that slave, and write feeds
 * bytes in through the master.
 */
#include "examples/inventory/ScannerLine.h"

#include "util/registry/f_set_registry_setting.h"

#include "platform/registry/Registry.h"
#include "platform/serial/PortMapping.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

ScannerLine::ScannerLine()
    : m_fd(::posix_openpt(O_RDWR | O_NOCTTY))
{
    // If granting or unlocking fails, the master is closed and the line stays unopened (-1).
    if (m_fd >= 0 && (::grantpt(m_fd) != 0 || ::unlockpt(m_fd) != 0)) {
        ::close(m_fd);
        m_fd = -1;
    }
}

ScannerLine::~ScannerLine()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString ScannerLine::devicePath() const
{
    return isOpen() ? QString::fromLocal8Bit(::ptsname(m_fd)) : QString();
}

bool ScannerLine::plugInto(const QString& device)
{
    // The mapping must return Ok before the scanner setting is written, and the setting's call
    // must return 1.
    return registry::Registry::Machine().writeString(serial::kSerialPortsKey, QStringLiteral("COM7"), device)
        == registry::Status::Ok
        && f_set_registry_setting(QStringLiteral("system"), QStringLiteral("scannerport"),
               QStringLiteral("string"), QStringLiteral("7;9600;8;1;;"), 0)
        == 1;
}

bool ScannerLine::write(const QByteArray& bytes) const
{
    // A short write counts as a failure.
    return isOpen() && ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
}
