#include "platform/kivwin/KivSerialTransport.h"

#include "platform/kivwin/KivWire.h"

#include <QCoreApplication>
#include <QSerialPort>

namespace kivwin {

KivSerialTransport::KivSerialTransport()
    : port_(std::make_unique<QSerialPort>())
{
}

KivSerialTransport::~KivSerialTransport()
{
    // The port is freed at once for whoever opens it next; the object may be the sender of the
    // readyRead we are nested in, so it goes when control is back in the event loop.
    QObject::disconnect(port_.get(), nullptr, nullptr, nullptr);
    if (port_->isOpen())
        port_->close();
    if (QCoreApplication::instance())
        port_.release()->deleteLater();
}

bool KivSerialTransport::Open(const std::string& device, std::string& error)
{
    port_->setPortName(QString::fromStdString(device));
    if (!port_->open(QIODevice::ReadWrite)) {
        error = port_->errorString().toStdString();
        return false;
    }
    port_->setBaudRate(wire::kBaud);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    QObject::connect(port_.get(), &QSerialPort::readyRead, port_.get(), [this] {
        const QByteArray bytes = port_->readAll();
        Deliver(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    });
    return true;
}

bool KivSerialTransport::Write(const std::uint8_t* data, std::size_t size)
{
    if (!port_->isOpen())
        return false;
    return port_->write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size);
}

} // namespace kivwin
