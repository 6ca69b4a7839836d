/*
 * Holds the serial scanner state that the scanner objects share. The constructor ties the
 * control's data signal to the incomingdata event. readControlDefaults must run before
 * takeControlDefaults or applyStoredSettings, because both copy or compare against its
 * is_default_* texts. receiveBarcodes drains the port, frames the text and passes each barcode to
 * a handler; handleCompletedBarcode clears the skip flag that receiveBarcodes raises.
 */
#include "ancestor/scanner/SerialScannerBase.h"

#include "ancestor/scanner/ScanPortSettings_p.h"
#include "ancestor/scanner/scanner_globals.h"
#include "util/log/f_log.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"

#include "platform/object/Events.h"

SerialScannerBase::SerialScannerBase(QObject* parent, serial::SerialPortControl* port)
    : QObject(parent)
    , ole_port(port ? port : new serial::SerialPortControl)
{
    // Parenting the control to this object makes Qt delete it with the scanner, whether it was
    // passed in or created here, so the destructor needs no code.
    ole_port->setParent(this);
    ole_port->setObjectName(QStringLiteral("ole_port"));
    connect(ole_port, &serial::SerialPortControl::incomingdata, this,
        [this] { rt::deliverEventArgs(this, "incomingdata", {}); });
}

SerialScannerBase::~SerialScannerBase() = default;

QString SerialScannerBase::className() const
{
    return objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName();
}

void SerialScannerBase::log(const QString& level, const QString& script, const QString& message) const
{
    f_log(level, is_log_category, className(), script, QString(), message);
}

void SerialScannerBase::readControlDefaults()
{
    is_default_port = QString::number(ole_port->portNumber());
    is_default_baud = QString::number(ole_port->baudRate());
    is_default_databits = QString::number(ole_port->dataBits());
    is_default_stopbits = QString::number(ole_port->stopBits());
    is_default_parity = ole_port->parityText();
    is_default_xonxoff = ole_port->xonXoffText();
}

void SerialScannerBase::takeControlDefaults()
{
    is_port = is_default_port;
    is_baud = is_default_baud;
    is_databits = is_default_databits;
    is_stopbits = is_default_stopbits;
    is_parity = is_default_parity;
    is_xonxoff = is_default_xonxoff;
}

void SerialScannerBase::applyStoredSettings(const ScanPortSettings& settings)
{
    using F = ScanPortSettings;
    // In this order: the control takes each value as it is written.
    auto apply = [&](F::Field field, const QString& current, QString& inEffect, auto write) {
        const qint32 value = settings.usable(field);
        // A stored "19200" against the control's "9600" calls setBaudRate(19200) and keeps "19200"
        // in effect; a stored "0", plain text, or the same text as the control leaves the control
        // untouched and keeps its text in effect.
        if (value > 0 && settings.fields[field] != current) {
            write(value);
            inEffect = settings.fields[field];
        } else {
            inEffect = current;
        }
    };
    apply(F::Port, is_default_port, is_port, [&](qint32 v) { ole_port->setPortNumber(qint16(v)); });
    apply(F::Baud, is_default_baud, is_baud, [&](qint32 v) { ole_port->setBaudRate(v); });
    apply(F::DataBits, is_default_databits, is_databits, [&](qint32 v) { ole_port->setDataBits(qint16(v)); });
    apply(F::StopBits, is_default_stopbits, is_stopbits, [&](qint32 v) { ole_port->setStopBits(qint16(v)); });
    is_parity = is_default_parity;
    is_xonxoff = is_default_xonxoff;
}

QString SerialScannerBase::drainPort()
{
    QString data;
    // The waiting count is read again after each batch, so bytes that arrive during the read are
    // taken in the same call.
    for (int waiting = ole_port->spaceusedinrxbuffer(); waiting > 0;
         waiting = ole_port->spaceusedinrxbuffer()) {
        for (int i = 0; i < waiting; ++i) {
            const int code = ole_port->readbyte();
            if (code != 2)
                data += QChar(char16_t(code & 0xFF));
        }
    }
    return data;
}

void SerialScannerBase::receiveBarcodes(const std::function<void(const QString&)>& handle)
{
    // The flag is only raised here; it stays set until handleCompletedBarcode clears it, even if
    // the condition ends first.
    if (skipConditionHolds())
        ibool_skip_scan = true;
    const ScanLineBuffer::Result read = is_receive_buffer.feed(drainPort());
    if (read.dropped > 0)
        f_log(QStringLiteral("1"), is_log_category, QStringLiteral("ole_port"),
            QStringLiteral("incomingdata"), QString(),
            QStringLiteral("Scanner data without an end dropped: ") + QString::number(read.dropped)
                + QStringLiteral(" characters"));
    for (qsizetype i = 0; i < read.barcodes.size(); ++i) {
        // A later barcode of the same read is dropped too while a condition holds.
        if (i > 0 && skipConditionHolds())
            ibool_skip_scan = true;
        handle(read.barcodes.at(i));
    }
}

void SerialScannerBase::handleCompletedBarcode(const QString& barcode)
{
    is_barcode = barcode;
    if (!ibool_skip_scan) {
        // Parsing comes first, then the registry note and the scanner type, then the scanned
        // event, which sees is_barcode and is_scanner_type already set.
        ue_parse_barcode();
        noteComScannerUsed();
        is_scanner_type = QStringLiteral("com");
        ue_barcode_scanned();
    } else {
        ibool_skip_scan = false;
    }
    // Kept even when the barcode was skipped.
    is_last_barcode = is_barcode;
    is_barcode.clear();
}

bool SerialScannerBase::skipConditionHolds() const
{
    // A null g_scanner_hold counts as not holding.
    return ibool_ignore_scans || ibool_configuring || g_scanner_hold.value_or(false);
}

void SerialScannerBase::readScannerUsedFlags()
{
    is_comscannerused
        = registrySettingText(QStringLiteral("system"), QStringLiteral("comscannerused")).toUpper();
    is_keyboardscannerused
        = registrySettingText(QStringLiteral("system"), QStringLiteral("keyboardscannerused")).toUpper();
}

void SerialScannerBase::noteComScannerUsed()
{
    // The upper-cased text from readScannerUsedFlags is compared, so the registry is written only
    // while the note is not yet "Y", and no more writes follow once the cached value is set.
    if (is_comscannerused != u"Y") {
        f_set_registry_setting(QStringLiteral("system"), QStringLiteral("comscannerused"),
            QStringLiteral("string"), QStringLiteral("Y"), 0);
        is_comscannerused = QStringLiteral("Y");
    }
}
