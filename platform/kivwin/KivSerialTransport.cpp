#include "platform/kivwin/KivSerialTransport_p.h"

#include "platform/kivwin/KivWire.h"

#include <QCoreApplication>
#include <QSerialPort>

namespace kivwin {

KivSerialTransport::KivSerialTransport()
    : m_port(std::make_unique<QSerialPort>())
{
}

KivSerialTransport::~KivSerialTransport()
{
    // The port is freed at once for whoever opens it next; the object may be the sender of the
    // readyRead we are nested in, so it goes when control is back in the event loop.
    QObject::disconnect(m_port.get(), nullptr, nullptr, nullptr);
    if (m_port->isOpen())
        m_port->close();
    if (QCoreApplication::instance())
        m_port.release()->deleteLater();
}

bool KivSerialTransport::Open(const std::string& device, std::string& error)
{
    m_port->setPortName(QString::fromStdString(device));
    if (!m_port->open(QIODevice::ReadWrite)) {
        error = m_port->errorString().toStdString();
        return false;
    }
    m_port->setBaudRate(wire::kBaud);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    QObject::connect(m_port.get(), &QSerialPort::readyRead, m_port.get(), [this] {
        const QByteArray bytes = m_port->readAll();
        Deliver(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    });
    // A device that went away (a cable pulled, a pseudo-terminal's far end gone) stays gone: the port is
    // closed, so the next frame fails at once rather than waiting out its time-out on a dead line.
    QObject::connect(
        m_port.get(), &QSerialPort::errorOccurred, m_port.get(), [this](QSerialPort::SerialPortError e) {
            if (e == QSerialPort::ResourceError && m_port->isOpen())
                m_port->close();
        });
    return true;
}

bool KivSerialTransport::Write(const std::uint8_t* data, std::size_t size)
{
    if (!m_port->isOpen())
        return false;
    return m_port->write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

} // namespace kivwin
