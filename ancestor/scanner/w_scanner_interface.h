#pragma once
// w_scanner_interface: the hidden sheet that owns the workstation's serial barcode scanner for as
// long as the application runs. It places one scanner object, uo_scan, whose start-up, shut-down,
// parse and supply-key resolution it replaces, holds the NDC and lot caches and the results of the
// last scan for the receiving windows, and delivers each scan from its timer.
//
// Rules kept:
// - Open: the sheet ancestor's open, then the title becomes the registry section (and the log
//   category of every line of the window and its scanner), the window stays minimized whatever
//   the application type, ue_init runs and ue_after_open is posted.
// - ue_init: the ancestor's (the window is minimized), idt_last_refresh := null, the scanner's log
//   category, uo_scan.ue_configure, uo_scan.ue_init. It may run again at any time; an open port
//   stays open and existing caches stay.
// - uo_scan.ue_init: the port steps of u_scan; the caches are created and loaded where missing
//   when the port opened or the INI switch [system] scannersimulate is "y" (lower-cased,
//   trimmed), which also stamps idt_last_refresh with the server time. Barcodes: "dtb_barcodes",
//   or "dtb_barcodes_ravelbay" for application type 19; NDCs "dtb_ndcs"; lots "dtb_lots". A cache's
//   data object takes g_cache_retrieve_arg where it declares a retrieval argument (the barcodes of
//   type 19 and the NDCs); ours declare none, so start-up and refresh read the same rows.
//   A retrieve that fails because the connection was lost is read again once the report of the
//   failure has re-established it; a cache that still cannot be read is released, not kept empty,
//   so the next ue_init reads it (wf_caches_read tells whether all three are loaded); the caches
//   after it are then not read either. Each cache carries the title "<section> - <list>"
//   ("Scanner Interface - Barcodes"), which the report of its failure names.
// - Each scan ends by arming the window's timer (0.25 s); a later scan re-arms it, so one delivery
//   follows with the latest results. The timer delivers (uo_scan.ue_inform_window) only while a
//   scan is pending: another tick delivers nothing twice.
// - ue_close: "close scanner"; with the port never opened nothing more. Otherwise the 1-second
//   timer replaces a pending delivery, the first close attempt runs (port closed, the three
//   caches released), and the timer's tick makes the second attempt and closes the window.
// - ue_refresh_barcode_data(barcodes, ndcs, lots, skip check): unless the check is skipped or the
//   caches were never loaded, an hour of the day or a new date since idt_last_refresh reloads all
//   three and moves the time on; otherwise the newest BARCODE registration, SUPPLYNDC creation and
//   SUPPLYLOT creation and update times later than idt_last_refresh flag their cache (the time
//   stays). Flagged caches that exist are reloaded; the reasons and counts are logged.
// - wf_update_cache("A..." for add, keys and values): adds a row to each existing cache whose key
//   is above 0 and not cached yet; cached rows are never changed; nothing reaches the database.
// - Closing the window directly closes no port and releases nothing of its own accord; the
//   destroyed scanner object releases the device.
// - The window's grid lists the latest scans (kShownScans, newest first): what was scanned, the
//   NDC, lot and expiry read from it, the supply and lot keys it resolved to and what that means
//   ("Supply and lot found", "Unknown product: NDC not on file", ...); a scan whose expiry is no
//   date says so first ("Expiry unreadable (281399)"), whatever it resolved to. The window keeps itself
//   minimized; an application that brings it up lets a user watch scans arrive and resolve. The
//   list is the window's own: nothing of it is ever saved.
// Single GUI thread.

#include "ancestor/scanner/u_scan.h"
#include "ancestor/w_sheet_anc.h"
#include "platform/core/Nullable.h"

#include <QDate>
#include <QDateTime>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class SupplyKeyResolver;
class w_scanner_interface;

// The scanner object of the scanner window.
class ScannerWindowScan : public u_scan {
    Q_OBJECT
public:
    ScannerWindowScan(w_scanner_interface* window, serial::SerialPortControl* port);

    qint32 ue_init() override;
    qint32 ue_close() override;
    qint32 ue_parse_barcode() override;
    void ue_barcode_scanned() override;

private:
    // Creates and loads a cache that does not exist yet; logs "<what> retrieved = n". False when
    // it could not be read (the cache is then released).
    bool loadCache(
        std::unique_ptr<u_ds>& cache, const QString& dataObject, bool withArgument, const QString& what);

    w_scanner_interface* m_window;
};

class w_scanner_interface : public w_sheet_anc {
    Q_OBJECT
public:
    static constexpr double kDeliverySeconds = 0.25;
    static constexpr double kCloseSeconds = 1.0;
    static constexpr int kShownScans = 50; // rows of the list of scans

    // `port`: the serial-port control of uo_scan (taken over); none creates the real one.
    explicit w_scanner_interface(QWidget* parent = nullptr, serial::SerialPortControl* port = nullptr);
    ~w_scanner_interface() override;

    // The caches come before the resolver, whose indexes must let go of them first.
    std::unique_ptr<u_ds> ids_ndcs;
    std::unique_ptr<u_ds> ids_lots;
    ScannerWindowScan* uo_scan;
    qint16 ii_close_attempt = 0; // 1: first attempt made, 2: second attempt made
    QString is_scanned_barcode;
    QString is_ndc;
    QString is_lot_number;
    rt::Nullable<QDate> id_expiration_date;
    // The scan's expiry (17) as scanned, and whether it was no date: id_expiration_date is then
    // null although the label has an expiry, which a receiver must not take for "none".
    QString is_expiration_text;
    bool ib_expiration_unreadable = false;
    rt::Nullable<qint32> il_lotkey = 0;
    rt::Nullable<qint32> il_ndckey = 0;
    rt::Nullable<qint32> il_ndc_supplykey = 0;
    qint32 il_ravelbay_supplykey = 0;
    rt::Nullable<qint32> il_lot_supplykey = 0;
    rt::Nullable<QDateTime> idt_last_refresh;
    bool ib_scan_pending = false; // a resolved scan waits for the timer

    // The server's date and time (f_getsystemdate); tests put a clock of their own here.
    std::function<QDateTime()> m_serverTime;

    void open() override;
    void ue_init() override;
    void timer() override;
    Q_INVOKABLE virtual void ue_close();
    Q_INVOKABLE virtual void ue_refresh_barcode_data(
        bool ab_barcodes, bool ab_ndcs, bool ab_lots, bool ab_skip_check);
    qint16 wf_update_cache(const rt::Nullable<QString>& as_action, const rt::Nullable<qint32>& al_barcodekey,
        const rt::Nullable<QString>& as_barcode, const rt::Nullable<qint16>& ai_barcodetype,
        const rt::Nullable<qint32>& al_supplykey, const rt::Nullable<qint32>& al_ndckey,
        const rt::Nullable<QString>& as_nationaldrugcode, const rt::Nullable<qint32>& al_lotkey,
        const rt::Nullable<QString>& as_lotnumber, const rt::Nullable<QDate>& ad_expirationdate);

    // True when the three caches are loaded: scans can be resolved.
    bool wf_caches_read() const;
    // The caches as the resolution searches them; called whenever one is created or released.
    void wf_attach_caches();
    SupplyKeyResolver& resolver() { return *m_resolver; } // SupplyKeyResolver_p.h
    // The retrieval of a cache: g_cache_retrieve_arg where the data object declares an argument
    // and `withArgument` is set, else no argument. Answers the retrieve's result.
    [[nodiscard]] static qint32 wf_retrieve_cache(u_ds& cache, bool withArgument);
    // The log line of the window's own scripts (category: the registry section).
    void wf_log(const QString& script, const QString& message) const;
    // Puts the scan the fields now hold at the top of the list of scans.
    void wf_show_scan();

private:
    std::unique_ptr<SupplyKeyResolver> m_resolver;
    std::deque<std::vector<rt::Value>> m_shownScans; // newest first
};
