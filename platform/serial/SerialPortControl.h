#pragma once
// The serial-port control of the barcode scanners: the stand-in for the OLE serial-port control whose
// members the scanner objects call late bound, by name, through the meta-object system:
//   properties "portnumber" (16-bit), "baudrate" (read) / "baud" (write, 32-bit), "databits",
//   "stopbits" (16-bit), "parity" and "xonxoff" (read as text);
//   methods "open" (> 0 open, <= 0 failed), "close" (0 closed), "configure" (the settings dialog;
//   afterwards the properties hold the choice), "spaceusedinrxbuffer" (bytes waiting), "readbyte"
//   (the next byte as a number);
//   event "incomingdata" when data waits, raised on the thread that owns the control (the GUI thread).
// A rejected call (a value the port cannot take, reading with nothing waiting) raises
// rt::RuntimeError of class Serial, as the control's errors did in the caller.
// The port number maps to a device through PortMapping.h. Defaults: 9600 baud, 8 data bits,
// no parity, 1 stop bit, no XON/XOFF.
// The members the scanner objects call are virtual so that a test can stand a scripted control
// in for a port (results, refusals and received bytes of its choosing).

#include <QObject>
#include <QSerialPort>

#include <functional>

namespace serial {

class SerialPortControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint16 portnumber READ portNumber WRITE setPortNumber)
    Q_PROPERTY(qint32 baudrate READ baudRate)
    Q_PROPERTY(qint32 baud READ baudRate WRITE setBaudRate)
    Q_PROPERTY(qint16 databits READ dataBits WRITE setDataBits)
    Q_PROPERTY(qint16 stopbits READ stopBits WRITE setStopBits)
    Q_PROPERTY(QString parity READ parityText)
    Q_PROPERTY(QString xonxoff READ xonXoffText)

public:
    // The settings dialog is a window; the window layer installs it. Without one, "configure" keeps
    // the settings. The dialog answers true when the user confirmed.
    using ConfigureDialog = std::function<bool(SerialPortControl&)>;
    static void SetConfigureDialog(ConfigureDialog dialog);

    explicit SerialPortControl(QObject* parent = nullptr);
    ~SerialPortControl() override;

    qint16 portNumber() const { return m_portNumber; }
    virtual void setPortNumber(qint16 port);
    qint32 baudRate() const { return m_baudRate; }
    virtual void setBaudRate(qint32 baud);
    qint16 dataBits() const { return m_dataBits; }
    virtual void setDataBits(qint16 bits);
    qint16 stopBits() const { return m_stopBits; }
    virtual void setStopBits(qint16 bits);
    QSerialPort::Parity parity() const { return m_parity; }
    void setParity(QSerialPort::Parity parity);
    QString parityText() const; // "None", "Even", "Odd", "Space", "Mark"
    bool xonXoff() const { return m_xonXoff; }
    void setXonXoff(bool on);
    QString xonXoffText() const { return m_xonXoff ? QStringLiteral("1") : QStringLiteral("0"); }

    virtual bool isOpen() const;
    QString devicePath() const; // the device of the port number

    Q_INVOKABLE virtual int open();
    Q_INVOKABLE virtual int close();
    Q_INVOKABLE virtual int configure();
    Q_INVOKABLE virtual int spaceusedinrxbuffer();
    Q_INVOKABLE virtual int readbyte();

signals:
    void incomingdata();

private:
    bool apply();
    [[noreturn]] void reject(const QString& text) const;

    QSerialPort m_port;
    qint16 m_portNumber = 1;
    qint32 m_baudRate = 9600;
    qint16 m_dataBits = 8;
    qint16 m_stopBits = 1;
    QSerialPort::Parity m_parity = QSerialPort::NoParity;
    bool m_xonXoff = false;
};

} // namespace serial
