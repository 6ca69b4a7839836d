#pragma once
// u_scan: the serial barcode scanner object. It holds the serial-port control ole_port, opens and
// closes the port with its barcode cache, applies the stored line settings, reads scans and hands
// each one to the window registered for scans under the active window's title.
//
// Events a descendant replaces (virtual, reachable by name): ue_init, ue_close, ue_parse_barcode,
// ue_barcode_scanned, ue_inform_window. Calling order: set is_log_category, ue_configure, ue_init;
// scans arrive through incomingdata; ue_close at the end. ue_port_setup restarts an open port with
// ue_close and ue_init itself.
//
// Rules kept (the log lines carry is_log_category, className() and the event's name):
// - ue_init opens the port ("Scanner com port = P --- ole_port.object.Open() = R"; R <= 0 is a
//   failure: level "1" "Encountered a problem talking to the COM port.", result 0). A port that is
//   open already is not opened again: a second ue_init keeps it and its result. Only when the
//   port opened: the barcode cache "dtb_barcodes" is built and retrieved once ("Barcodes
//   retrieved = n"), and a port taken from the INI override is written into the stored settings
//   (first field only). The registry notes "comscannerused" and "keyboardscannerused" are read
//   in every case, upper-cased.
// - ue_close closes the control only when il_open_result > 0 ("Scanner - ole_port.object.Close() =
//   E"); E != 0 or a refused call is logged at level "1" and answers 0. The cache is released in
//   every case; il_open_result and the receive buffer stay.
// - ue_configure and ue_port_setup: ScanPortSettings_p.h and the .cpp. ibool_configuring is TRUE
//   while ue_port_setup runs and FALSE however it ends; a refused control call is logged.
// - Reception: every complete barcode of a read is logged ("Scanned barcode = "), parsed and
//   looked up unless skipped, kept in is_last_barcode, and followed by "Script finished.".
// - The base lookup compares the barcode with the cache's `barcode` column as a value: scanned
//   text never becomes part of a search expression.
// - Receivers: one registration per title (titles compared as values); "SOLERECEIVER;" in front of
//   the kind makes every new registration the sole receiver until any removal ends that mode; the
//   delivery goes to the sole receiver, else to the title of g_window_title, and triggers
//   "ue_barcode_scanned" on that window. Each call logs one line (see the .cpp).
// Single GUI thread; a refused control call raises rt::RuntimeError as the control does.

#include "ancestor/scanner/SerialScannerBase.h"
#include "ancestor/u_ds.h"
#include "platform/core/Nullable.h"

#include <QPointer>

#include <memory>
#include <vector>

class u_scan : public SerialScannerBase {
    Q_OBJECT
public:
    explicit u_scan(QObject* parent = nullptr, serial::SerialPortControl* port = nullptr);
    ~u_scan() override;

    // One row of the registration table.
    struct Registration {
        QString s_window_msg_title;
        qint32 i_sheet_anc_index = -1; // -1: response window; else its place in iw_sheet_receivers
        QString s_window_class_name;
        QString s_window_type; // "response" or "sheet"
    };

    qint32 il_supplykey = 0;
    qint32 il_sole_receiver_row = 0; // 1-based row; 0 = none
    bool ibool_port_from_ini = false;
    bool ibool_sole_receiver = false;
    std::unique_ptr<u_ds> ids_barcodes;
    // Null until the first registration; then one row per registered window, in order.
    std::unique_ptr<std::vector<Registration>> ids_registrations;
    std::vector<QPointer<QObject>> iw_sheet_receivers; // positions are never reused
    QPointer<QObject> iw_receiver;

    Q_INVOKABLE virtual qint32 ue_init();
    Q_INVOKABLE virtual qint32 ue_configure();
    Q_INVOKABLE virtual qint32 ue_close();
    void ue_barcode_scanned() override;
    qint32 ue_parse_barcode() override;
    Q_INVOKABLE virtual qint32 ue_port_setup();
    Q_INVOKABLE virtual void ue_inform_window();
    qint32 wf_register_window_for_scanning(
        QObject* window, const QString& title, const rt::Nullable<QString>& option);
    qint32 wf_unregister_window_for_scanning(QObject* window, const QString& title);

    void incomingdata() override;

protected:
    // ue_init's port steps: the port text, the open (skipped while open) and its log lines.
    // Answers 1 when the port is open, else 0.
    qint32 openPort(QString& portText);
    // Writes the opened port into the stored settings when it came from the INI override.
    void keepIniPort(const QString& portText);
    // Releases a cache: rows reset and the store destroyed.
    static void releaseCache(std::unique_ptr<u_ds>& cache);
    // The close call of ue_close with its log lines; answers 1 done, 0 failed.
    qint32 closePort();

private:
    // 1-based row of the title, 0 when none.
    qint32 findRegistration(const QString& title) const;
    // The registered window's object when it is still open, else null.
    static QObject* liveWindow(const QPointer<QObject>& window);
    // Handles one completed barcode of a read.
    void handleBarcode(const QString& barcode);
};
