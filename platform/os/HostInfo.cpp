/*
 * Reads the host name, and the addresses of the interfaces that are up and not loopback. IPv4 and
 * IPv6 text are gathered in two lists that are joined with IPv4 first.
 */
#include "platform/os/HostInfo.h"

#include <QNetworkInterface>

#include <unistd.h>

namespace os {

QString ComputerName()
{
    char buffer[256] = {};
    // One byte less than the buffer is passed, so the zeroed last byte still ends the string when
    // a long name is cut without a terminator.
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    QString name = QString::fromLocal8Bit(buffer);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return name;
}

QStringList IpAddresses()
{
    QStringList v4;
    QStringList v6;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& nic : interfaces) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            QHostAddress address = entry.ip();
            if (address.isNull() || address.isLoopback())
                continue;
            // Clearing the scope id drops the "%interface" suffix from IPv6 text.
            address.setScopeId(QString());
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                v4 << address.toString();
            else
                v6 << address.toString();
        }
    }
    return v4 + v6;
}

} // namespace os
