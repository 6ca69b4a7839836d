#pragma once
// What the scanner tests share: a serial-port control scripted by the test (open and close
// results, a refused close, the user's choice in the settings dialog, bytes as they arrive) that
// records what the scanner writes to it, and the log lines read back from the text log as
// "level|category - message  > component - script".

#include "platform/core/RuntimeError.h"
#include "platform/serial/SerialPortControl.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[';
    for (const QString& s : list)
        *os << "\n  \"" << s.toStdString() << '"';
    *os << ']';
}

class FakePort : public serial::SerialPortControl {
public:
    int openResult = 1;
    int closeResult = 0;
    bool closeThrows = false;
    bool configureThrows = false;
    std::function<void(FakePort&)> onConfigure; // the user's choice in the dialog
    int opens = 0;
    int closes = 0;
    int configures = 0;
    QStringList writes; // "property=value" in the order written
    QByteArray waiting;

    // Values as the control holds them before the scanner runs (nothing recorded).
    void holds(qint16 port, qint32 baud, qint16 dataBits, qint16 stopBits)
    {
        SerialPortControl::setPortNumber(port);
        SerialPortControl::setBaudRate(baud);
        SerialPortControl::setDataBits(dataBits);
        SerialPortControl::setStopBits(stopBits);
    }
    // Bytes arrive: the control raises its event as the real one does.
    void receive(const QByteArray& bytes)
    {
        waiting += bytes;
        emit incomingdata();
    }

    int open() override
    {
        ++opens;
        m_open = openResult > 0;
        return openResult;
    }
    int close() override
    {
        ++closes;
        if (closeThrows)
            throw rt::RuntimeError(rt::ErrorClass::Serial, QStringLiteral("close refused"));
        m_open = false;
        return closeResult;
    }
    bool isOpen() const override { return m_open; }
    int configure() override
    {
        ++configures;
        if (configureThrows)
            throw rt::RuntimeError(rt::ErrorClass::Serial, QStringLiteral("configure refused"));
        if (onConfigure)
            onConfigure(*this);
        return 1;
    }
    int spaceusedinrxbuffer() override { return int(waiting.size()); }
    int readbyte() override
    {
        if (waiting.isEmpty())
            throw rt::RuntimeError(rt::ErrorClass::Serial, QStringLiteral("nothing waiting"));
        const int byte = static_cast<unsigned char>(waiting.at(0));
        waiting.remove(0, 1);
        return byte;
    }
    void setPortNumber(qint16 v) override
    {
        writes << QStringLiteral("portnumber=%1").arg(v);
        SerialPortControl::setPortNumber(v);
    }
    void setBaudRate(qint32 v) override
    {
        writes << QStringLiteral("baud=%1").arg(v);
        SerialPortControl::setBaudRate(v);
    }
    void setDataBits(qint16 v) override
    {
        writes << QStringLiteral("databits=%1").arg(v);
        SerialPortControl::setDataBits(v);
    }
    void setStopBits(qint16 v) override
    {
        writes << QStringLiteral("stopbits=%1").arg(v);
        SerialPortControl::setStopBits(v);
    }

private:
    bool m_open = false;
};

// The entries of a text log as "level|text" (text: category - message  > component - script).
inline QStringList logEntries(const QString& logText)
{
    static const QRegularExpression line(QStringLiteral("^\\S+ \\S+ -(\\S+)-   (.*)    > $"));
    QStringList out;
    for (const QString& l : logText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const auto m = line.match(l);
        out << (m.hasMatch() ? m.captured(1) + u'|' + m.captured(2) : l);
    }
    return out;
}

inline QString fileText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
