/*
 * Carries one-line text messages between processes over a local socket. listen() claims the name
 * only when no live instance answers on it. acceptConnections() takes every queued connection and
 * turns each received line into signals. The static send() opens a fresh connection for each
 * message. Both ends build the name through socketName(), so they meet only for the same
 * application name.
 */
#include "platform/os/MessageChannel.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace os {

MessageChannel::MessageChannel(QObject* parent)
    : QObject(parent)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &MessageChannel::acceptConnections);
}

MessageChannel::~MessageChannel() = default;

QString MessageChannel::socketName(const QString& applicationName)
{
    QString name = QStringLiteral("quorvanta-");
    // ASCII letters and digits are lowercased and everything else becomes "_", so "Brim Lock" and
    // "brim.lock" both give "quorvanta-brim_lock".
    for (QChar c : applicationName)
        name += (c.isLetterOrNumber() && c.unicode() < 128) ? c.toLower() : QLatin1Char('_');
    return name;
}

bool MessageChannel::listen(const QString& applicationName)
{
    const QString name = socketName(applicationName);
    // Listening with access options replaces an existing socket file, so ask first whether an
    // instance answers under the name; a file with nobody behind it is what a crashed one leaves.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) {
        probe.abort();
        return false;
    }
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

QString MessageChannel::serverName() const
{
    return m_server->serverName();
}

void MessageChannel::acceptConnections()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Whole lines are read, and a piece is also broken off once more than
            // kMaxMessageLength bytes wait without a newline, so a sender that never ends its line
            // is delivered in pieces.
            while (socket->canReadLine() || socket->bytesAvailable() > kMaxMessageLength) {
                QByteArray line = socket->readLine(kMaxMessageLength + 1);
                const QString message = QString::fromUtf8(line.trimmed());
                emit messageReceived(message);
                if (message == kShutdownMessage)
                    emit shutdownRequested();
            }
        });
    }
}

bool MessageChannel::send(const QString& applicationName, const QString& message, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketName(applicationName));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray bytes = message.left(kMaxMessageLength).toUtf8();
    // Newlines become blanks so the text arrives as one line, since the receiver splits only on
    // newline.
    bytes.replace('\n', ' ');
    bytes += '\n';
    socket.write(bytes);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

} // namespace os
