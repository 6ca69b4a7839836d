/*
 * A serial scanner that opens its port on ue_init, closes it on ue_close only when that open
 * succeeded, and takes port settings from the registry or from the control defaults. Every scan it
 * receives goes through SerialScannerBase's reception and handleCompletedBarcode, and
 * skipConditionHolds decides whether a scan is dropped. Both failures are logged at level
 * "system".
 */
#include "ancestor/scanner/u_commx_scan.h"

#include "ancestor/scanner/ScanPortSettings_p.h"
#include "ancestor/scanner/scanner_globals.h"
#include "ancestor/u_scanner.h"
#include "util/log/f_log.h"
#include "util/registry/f_get_registry_setting.h"

u_commx_scan::u_commx_scan(QObject* parent, serial::SerialPortControl* port)
    : SerialScannerBase(parent, port)
{
}

void u_commx_scan::systemLog(const QString& message) const
{
    f_log(QStringLiteral("system"), is_log_category, QStringLiteral("u_commx_scan"),
        QStringLiteral("ue_init"), QString(), message);
}

qint32 u_commx_scan::ue_init()
{
    if (!ole_port->isOpen())
        il_open_result = ole_port->open();
    // When the port was already open, il_open_result keeps the value of the earlier open, so an
    // earlier failure is reported again here.
    if (il_open_result < 1)
        systemLog(QStringLiteral("Encountered a problem talking to the COM port."));
    readScannerUsedFlags();
    return 1;
}

qint32 u_commx_scan::ue_close()
{
    // A port this object never opened is left alone: the result stays 0, nothing is logged and the
    // answer is still 1.
    const qint32 result = il_open_result > 0 ? ole_port->close() : 0;
    if (result != 0)
        systemLog(QStringLiteral("Encountered a problem ending the connection with COM port."));
    return 1;
}

qint32 u_commx_scan::ue_configure()
{
    readControlDefaults();
    const QString stored = registrySettingText(QStringLiteral("system"), QStringLiteral("scannerport"));
    // A stored "0" means no saved settings, so the control defaults read just before are taken as
    // they are.
    if (stored == u"0")
        takeControlDefaults();
    else
        applyStoredSettings(ScanPortSettings::parse(stored));
    return 1;
}

void u_commx_scan::ue_barcode_scanned() { }

qint32 u_commx_scan::ue_parse_barcode()
{
    is_barcode = u_scanner::uf_cut_identifier(is_barcode);
    return 1;
}

bool u_commx_scan::skipConditionHolds() const
{
    // The context test needs both sides set: "A" against "B" drops the scan, but a null on either
    // side lets it through.
    return ibool_ignore_scans || ibool_configuring
        || (is_scan_context && g_scan_context && *is_scan_context != *g_scan_context)
        || g_scanner_hold.value_or(false);
}

void u_commx_scan::incomingdata()
{
    receiveBarcodes([this](const QString& barcode) { handleCompletedBarcode(barcode); });
}
