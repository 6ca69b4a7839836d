#pragma once
// u_commx_scan: the lean line-terminated serial scanner for the applications. It reads scans the
// way u_scan does (SerialScannerBase.h), parses each with the same base parse and raises its own
// ue_barcode_scanned, empty here, for the owner to fill in. No barcode cache, no receivers, no port
// set-up dialog, no INI port.
//
// Rules kept:
// - A scan is also dropped while is_scan_context differs from g_scan_context (a null on either
//   side counts as no difference).
// - ue_configure applies the stored settings like u_scan's, without the INI override and
//   without log lines. ue_init opens the port (an open port is kept), ue_close closes it when it
//   opened; both answer 1. The only log lines are the two failures, level "system", component
//   "u_commx_scan", script "ue_init" for both.
// Single GUI thread.

#include "ancestor/scanner/SerialScannerBase.h"
#include "platform/core/Nullable.h"

class u_commx_scan : public SerialScannerBase {
    Q_OBJECT
public:
    explicit u_commx_scan(QObject* parent = nullptr, serial::SerialPortControl* port = nullptr);

    rt::Nullable<QString> is_scan_context;

    Q_INVOKABLE virtual qint32 ue_init();
    Q_INVOKABLE virtual qint32 ue_close();
    Q_INVOKABLE virtual qint32 ue_configure();
    void ue_barcode_scanned() override;
    qint32 ue_parse_barcode() override;

    void incomingdata() override;

protected:
    bool skipConditionHolds() const override;

private:
    void systemLog(const QString& message) const;
};
