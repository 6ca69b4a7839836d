#pragma once
// Workstation identity as the system reads it from the computer-name and network keys: the host
// name and the machine's network addresses.

#include <QString>
#include <QStringList>

namespace os {

// The host name (gethostname), without a domain part.
QString ComputerName();

// Non-loopback addresses of the interfaces that are up, in interface order, every IPv4 address
// before any IPv6 address; IPv6 text without a scope suffix.
QStringList IpAddresses();

} // namespace os
