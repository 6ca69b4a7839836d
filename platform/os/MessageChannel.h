#pragma once
// The message channel of a running application: the stand-in for the window message that asks a
// running application to shut down ("WM_USER_50", posted by the family's message tool) and for the
// diagnostic program's "bring the running instance forward" request.
// The application listens on a local socket named after the application; only processes of the same
// user may connect. A client sends one short text line; the server raises messageReceived for it and,
// for the text "WM_USER_50", shutdownRequested. Longer texts are cut off at kMaxMessageLength.

#include <QObject>
#include <QString>

class QLocalServer;

namespace os {

class MessageChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxMessageLength = 256;
    static inline const QString kShutdownMessage = QStringLiteral("WM_USER_50");

    explicit MessageChannel(QObject* parent = nullptr);
    ~MessageChannel() override;

    // Listens under the application's name; removes a socket file left behind by a crashed instance.
    bool listen(const QString& applicationName);
    QString serverName() const;

    // Sends one message to the application's channel; false when nobody listens.
    static bool send(const QString& applicationName, const QString& message, int timeoutMs = 2000);

    // The socket name used for an application (letters and digits kept, others replaced by "_").
    static QString socketName(const QString& applicationName);

signals:
    void messageReceived(const QString& message);
    void shutdownRequested();

private:
    void acceptConnections();
    QLocalServer* m_server;
};

} // namespace os
