#pragma once
// What the two serial scanner objects (u_scan and the line-terminated u_commx_scan) share: the
// serial-port control ole_port, the line settings read from it and applied to it, the reading of
// waiting bytes into barcodes, and the workstation's "scanner used" notes.
//
// Rules kept:
// - The control's values are read as text in the order port, baud rate, data bits, stop bits,
//   parity, XON/XOFF. A stored field is written to the control only when it is usable
//   (ScanPortSettings_p.h) and differs as text from the control's own value; otherwise the control's
//   value is the setting in effect. Parity and XON/XOFF always stay the control's.
// - Reading drains the control ("spaceusedinrxbuffer" / "readbyte") until nothing waits; the STX
//   byte (code 2) is dropped. Framing into barcodes is ScanLineBuffer's.
// - The skip flag is raised while a skip condition holds as data arrives and is cleared by the
//   barcode it drops: a barcode that completes after such data is dropped even when the
//   condition has ended. The conditions are tested again before each further barcode of one read.
// - The incoming-data event is raised from the control's signal as an event of its own, so a
//   failing control call ends that event and never unwinds through Qt.
// Single GUI thread.

#include "ancestor/scanner/ScanLineBuffer.h"

#include "platform/serial/SerialPortControl.h"

#include <QObject>
#include <QString>

#include <functional>

struct ScanPortSettings;

class SerialScannerBase : public QObject {
    Q_OBJECT
public:
    // `port`: the control to use (taken over); none creates the real one.
    explicit SerialScannerBase(QObject* parent = nullptr, serial::SerialPortControl* port = nullptr);
    ~SerialScannerBase() override;

    serial::SerialPortControl* ole_port;

    QString is_log_category;
    QString is_barcode; // the barcode being handled; "" between scans
    QString is_last_barcode;
    ScanLineBuffer is_receive_buffer;
    QString is_default_port, is_default_baud, is_default_databits, is_default_parity, is_default_stopbits,
        is_default_xonxoff;
    QString is_port, is_baud, is_databits, is_parity, is_stopbits, is_xonxoff;
    QString is_comscannerused;
    QString is_keyboardscannerused;
    QString is_scanner_type;
    qint32 il_open_result = 0; // > 0: the port is open
    bool ibool_ignore_scans = false;
    bool ibool_skip_scan = false;
    bool ibool_configuring = false;

    // The class name the log lines give: the object's name when it has one (the control name of
    // an object placed in a window), else its class.
    QString className() const;

    Q_INVOKABLE virtual void incomingdata() = 0;
    Q_INVOKABLE virtual qint32 ue_parse_barcode() = 0;
    Q_INVOKABLE virtual void ue_barcode_scanned() = 0;

protected:
    void log(const QString& level, const QString& script, const QString& message) const;
    // The control's six values into is_default_*.
    void readControlDefaults();
    // Every setting in effect from the control's values.
    void takeControlDefaults();
    // Port, baud rate, data bits and stop bits from the stored fields where usable and different.
    void applyStoredSettings(const ScanPortSettings& settings);
    // The waiting bytes as text, STX dropped.
    QString drainPort();
    // The reception: the skip flag raised, the waiting bytes framed, an overflow logged, and each
    // completed barcode handed to `handle` in order.
    void receiveBarcodes(const std::function<void(const QString&)>& handle);
    // One completed barcode: parsed and raised unless skipped (which clears the skip flag), the
    // first handled one noted in the registry, then kept in is_last_barcode.
    void handleCompletedBarcode(const QString& barcode);
    // Whether a skip condition holds now (the line-terminated scanner adds its context).
    virtual bool skipConditionHolds() const;
    // The two registry notes, upper-cased.
    void readScannerUsedFlags();
    // "comscannerused" := "Y" at the first handled scan.
    void noteComScannerUsed();
};
