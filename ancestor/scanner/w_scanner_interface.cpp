/*
 * Runs the scanner window and its scanner object together. Start-up opens the port and loads three
 * in-memory caches (barcodes, NDCs, lots), then hands them to the supply-key resolver. Each scan
 * is parsed into NDC, lot and expiry, then resolved into supply and lot keys. It is put at the top
 * of the window's list of scans, and delivered to the receiving window only when the window's
 * timer ticks. Closing detaches the resolver before the caches are released, and makes a second
 * attempt from the timer. Refresh decides from server times which caches to reload;
 * wf_update_cache adds rows to the caches in memory only.
 */
#include "ancestor/scanner/w_scanner_interface.h"

#include "ancestor/scanner/BarcodeParse.h"
#include "ancestor/scanner/SupplyKeyResolver_p.h"
#include "ancestor/scanner/scanner_globals.h"
#include "util/database/f_check_database_connection.h"
#include "util/database/f_getsystemdate.h"
#include "util/dates/f_change_dw_date_formats.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/core/HiddenControls.h"
#include "platform/core/TextFunctions.h"
#include "platform/grid/Definition.h"
#include "platform/object/Events.h"
#include "platform/object/Yield.h"
#include "platform/profile/Profile.h"
#include "platform/sql/ValueText.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/WindowOpen.h"

namespace {

// Component name of the window's own log lines written through wf_log.
const QString kWindowClass = QStringLiteral("w_scanner_interface");

// Decides the barcode list, its retrieval argument, the supply key shown for a scan and the extra
// ravelbay columns written by wf_update_cache. A g_app_type that is unset compares unequal, so it
// counts as not inventory.
bool isInventoryApp()
{
    return g_app_type == kInventoryAppType;
}

// The list of scans: read-only columns, nothing to retrieve or save.
const char* const kScansDefinition = R"json({
  "name": "d_scanner_scans",
  "datawindow": { "header.height": "22" },
  "objects": [
    { "type": "column", "name": "scanned", "coltype": "char(100)", "properties": { "width": "230", "protect": "1" } },
    { "type": "column", "name": "outcome", "coltype": "char(60)", "properties": { "width": "230", "protect": "1" } },
    { "type": "column", "name": "ndc", "coltype": "char(14)", "properties": { "width": "85", "protect": "1" } },
    { "type": "column", "name": "lotnumber", "coltype": "char(20)", "properties": { "width": "60", "protect": "1" } },
    { "type": "column", "name": "expirationdate", "coltype": "date",
      "properties": { "width": "80", "format": "mm/dd/yyyy", "protect": "1" } },
    { "type": "column", "name": "supplykey", "coltype": "long",
      "properties": { "width": "50", "alignment": "1", "protect": "1" } },
    { "type": "column", "name": "lotkey", "coltype": "long",
      "properties": { "width": "55", "alignment": "1", "protect": "1" } },
    { "type": "text", "name": "scanned_t", "band": "header", "properties": { "text": "Scanned" } },
    { "type": "text", "name": "outcome_t", "band": "header", "properties": { "text": "Result" } },
    { "type": "text", "name": "ndc_t", "band": "header", "properties": { "text": "NDC" } },
    { "type": "text", "name": "lotnumber_t", "band": "header", "properties": { "text": "Lot" } },
    { "type": "text", "name": "expirationdate_t", "band": "header", "properties": { "text": "Expires" } },
    { "type": "text", "name": "supplykey_t", "band": "header", "properties": { "text": "Supply" } },
    { "type": "text", "name": "lotkey_t", "band": "header", "properties": { "text": "Lot key" } }
  ] })json";

// What a resolved scan came to, in the words of the list. A damaged expiry comes first, whatever
// the scan resolved to: the label's expiry is not known.
QString scanOutcome(
    qint32 supply, qint32 lot, const QString& ndc, const QString& lotNumber, const QString& unreadableExpiry)
{
    if (!unreadableExpiry.isEmpty())
        return QStringLiteral("Expiry unreadable (%1)").arg(unreadableExpiry);
    // Example: supply 12, lot 0 and lot number "A1" give "Supply found; lot not on file"; the same
    // scan with an empty lot number gives "Supply found".
    if (supply > 0) {
        if (lot > 0)
            return QStringLiteral("Supply and lot found");
        return lotNumber.isEmpty() ? QStringLiteral("Supply found")
                                   : QStringLiteral("Supply found; lot not on file");
    }
    // With no supply key, an empty NDC means the parse found no product code at all, so the scan
    // is not taken for an unknown product.
    return ndc.isEmpty() ? QStringLiteral("Not a supply barcode")
                         : QStringLiteral("Unknown product: NDC not on file");
}

// Keys of zero or below become null cells, so the list shows them blank instead of as 0.
rt::Value keyValue(qint32 key)
{
    return key > 0 ? rt::Value::fromLong(key) : rt::Value::null(rt::ValueType::Long);
}

// The parse's and the resolution's log lines as f_log entries. A line above the log level is
// dropped before its text is built: the parse and the resolution run on every scan.
class FLogScanSink : public ScanLog {
public:
    explicit FLogScanSink(const w_scanner_interface& window)
        : m_window(window)
    {
    }
    void write(const ScanLogEntry& entry) override
    {
        // The entry's level is a digit character: '2' - '0' gives 2, which a g_log_level of 1
        // drops. An unset g_log_level lets every entry through.
        if (g_log_level && entry.level - '0' > *g_log_level)
            return;
        // Entries from the window's functions log under the window's section; the others log under
        // the scanner's category. An entry without a component is credited to the scanner's class
        // name.
        const bool windowFunction = entry.source == ScanLogSource::WindowFunction;
        const QString category = windowFunction ? m_window.is_section : m_window.uo_scan->is_log_category;
        const QString component
            = entry.component() ? QString::fromLatin1(entry.component()) : m_window.uo_scan->className();
        f_log(entry.levelText(), category, component, QString::fromLatin1(entry.script), QString(),
            entry.text());
    }

private:
    // The sink lives on the stack for one parse or resolution only, so the window always outlives
    // this reference.
    const w_scanner_interface& m_window;
};

} // namespace

// --- the scanner object ------------------------------------------------------------------------

ScannerWindowScan::ScannerWindowScan(w_scanner_interface* window, serial::SerialPortControl* port)
    : u_scan(window, port)
    , m_window(window)
{
    setObjectName(QStringLiteral("uo_scan"));
}

// The result is the port's result alone: a simulated scanner loads its caches but still answers 0.
// The scanner-used registry flags are read whether or not anything opened.
qint32 ScannerWindowScan::ue_init()
{
    QString portText;
    const qint32 portOk = openPort(portText);
    // Lower-cased and trimmed, so " Y " also turns simulation on.
    const QString simulate = rt::Trim(rt::Lower(
        profile::ProfileString(g_ini_file, kSystemSection, QStringLiteral("scannersimulate"), QString())));
    if (portOk == 1 || simulate == u"y") {
        // The stamp is taken before the caches are read, so rows the database changes during the
        // load are later than it and are flagged by the next refresh check.
        m_window->idt_last_refresh = m_window->m_serverTime();
        // A list that cannot be read leaves the next ones unread: they would fail, and be reported,
        // in the same way.
        if (loadCache(ids_barcodes,
                isInventoryApp() ? QStringLiteral("dtb_barcodes_ravelbay") : QStringLiteral("dtb_barcodes"),
                isInventoryApp(), QStringLiteral("Barcodes"))
            && loadCache(m_window->ids_ndcs, QStringLiteral("dtb_ndcs"), true, QStringLiteral("NDCs")))
            loadCache(m_window->ids_lots, QStringLiteral("dtb_lots"), false, QStringLiteral("Lots"));
        // Runs even when a load failed: a released cache is attached as null, so the resolver
        // never keeps a pointer to a destroyed store.
        m_window->wf_attach_caches();
    }
    if (portOk == 1)
        keepIniPort(portText);
    readScannerUsedFlags();
    return portOk;
}

// An existing cache is returned as read without touching the database, so a repeated ue_init
// reloads only caches that are missing.
bool ScannerWindowScan::loadCache(
    std::unique_ptr<u_ds>& cache, const QString& dataObject, bool withArgument, const QString& what)
{
    if (cache)
        return true;
    cache = std::make_unique<u_ds>();
    cache->setDataObject(dataObject);
    // A report of its failure names the window and the list that could not be read.
    cache->uf_set_texts(m_window->is_section + QStringLiteral(" - ") + what, QString());
    cache->SetTransObject(&sqlca);
    cache->Reset();
    // The reconnect counter is taken before the read. A second read happens only when the counter
    // moved during the first, so a failure for any other reason is not retried.
    const quint64 reconnects = f_check_database_connection_reconnects();
    qint32 count = w_scanner_interface::wf_retrieve_cache(*cache, withArgument);
    // The report of the failure found the connection lost and re-established it: read again.
    if (count < 0 && f_check_database_connection_reconnects() != reconnects)
        count = w_scanner_interface::wf_retrieve_cache(*cache, withArgument);
    // The count is logged even when it is negative, so the log shows failed reads too.
    log(QStringLiteral("2"), QStringLiteral("ue_init"),
        what + QStringLiteral(" retrieved = ") + QString::number(count));
    // A cache that could not be read is not kept as if it were empty: the next ue_init reads it.
    if (count < 0)
        releaseCache(cache);
    return count >= 0;
}

// The port is closed first; the resolver is detached before the caches are destroyed, because its
// indexes point into them.
qint32 ScannerWindowScan::ue_close()
{
    const qint32 result = closePort();
    // The resolution lets go of the caches before they go.
    m_window->resolver().setBarcodeCache(nullptr);
    m_window->resolver().setNdcCache(nullptr);
    m_window->resolver().setLotCache(nullptr);
    releaseCache(ids_barcodes);
    releaseCache(m_window->ids_ndcs);
    releaseCache(m_window->ids_lots);
    return result;
}

// Always answers 1, so every scan goes on to the lookup; the test barcode is passed to parseScan
// on every call.
qint32 ScannerWindowScan::ue_parse_barcode()
{
    // Read on every scan, so a test barcode set in the INI file counts at once.
    const QString testBarcode
        = profile::ProfileString(g_ini_file, kSystemSection, QStringLiteral("testbc"), QString());
    FLogScanSink sink(*m_window);
    const ScanParseResult r = parseScan(is_barcode, testBarcode, &sink);
    // The result's texts are views into is_barcode or the test barcode: copied before either changes.
    m_window->is_scanned_barcode = r.scannedBarcode.toString();
    m_window->is_ndc = r.ndc.toString();
    m_window->is_lot_number = r.lotNumber.toString();
    m_window->id_expiration_date = r.expirationDate;
    m_window->is_expiration_text = r.expirationText.toString();
    m_window->ib_expiration_unreadable = r.expiryUnreadable();
    // Assigned last: the fields above read views that may point into is_barcode, so changing it
    // earlier would leave them reading replaced text.
    is_barcode = r.barcode.toString();
    return 1;
}

void ScannerWindowScan::ue_barcode_scanned()
{
    FLogScanSink sink(*m_window);
    const SupplyKeys keys = m_window->resolver().resolve(
        is_barcode, m_window->is_ndc, m_window->is_lot_number, g_app_type.value_or(0), &sink);
    il_supplykey = keys.supplyKey.value_or(0);
    m_window->il_ndc_supplykey = keys.ndcSupplyKey;
    m_window->il_lot_supplykey = keys.lotSupplyKey;
    m_window->il_ravelbay_supplykey = keys.ravelbaySupplyKey;
    m_window->il_lotkey = keys.lotKey;
    m_window->il_ndckey = keys.ndcKey;
    // Re-arming the timer on each scan delays delivery. Two scans 0.1 s apart give one delivery,
    // 0.25 s after the second, carrying the second scan's results.
    m_window->ib_scan_pending = true;
    m_window->Timer(w_scanner_interface::kDeliverySeconds);
    // The list is updated at once; only the delivery to the receiving window waits for the timer.
    m_window->wf_show_scan();
}

// --- the window --------------------------------------------------------------------------------

w_scanner_interface::w_scanner_interface(QWidget* parent, serial::SerialPortControl* port)
    : w_sheet_anc(parent)
    , uo_scan(new ScannerWindowScan(this, port))
    , m_serverTime(&f_getsystemdate)
    , m_resolver(std::make_unique<SupplyKeyResolver>())
{
    SetTitle(QStringLiteral("Scanner Interface"));
    rt::Window::Resize(816, 220);
    // The definition registry is shared by every instance, so only the first window built adds the
    // list's definition.
    if (!grid::DefinitionRegistry::find(QStringLiteral("d_scanner_scans")))
        grid::DefinitionRegistry::add(grid::Definition::parse(kScansDefinition));
    dw_anc->setDataObject(QStringLiteral("d_scanner_scans"));
    dw_anc->setGeometry(8, 8, 800, 204);
    rt::SetTag(dw_anc, QStringLiteral("dw_anc")); // the list fills the window
}

w_scanner_interface::~w_scanner_interface()
{
    // The resolver lets go of all three caches before any member or child object is destroyed, so
    // none of its indexes points at a store that is gone.
    m_resolver->setBarcodeCache(nullptr);
    m_resolver->setNdcCache(nullptr);
    m_resolver->setLotCache(nullptr);
}

void w_scanner_interface::wf_log(const QString& script, const QString& message) const
{
    // Every line is written at level "2", under the window's section.
    f_log(QStringLiteral("2"), is_section, kWindowClass, script, QString(), message);
}

void w_scanner_interface::wf_show_scan()
{
    // Inventory shows the ravelbay key. Otherwise the resolved supply key is shown, falling back
    // to the NDC's supply key. Example: il_supplykey 0 and il_ndc_supplykey 812 show 812.
    const qint32 supply = isInventoryApp() ? il_ravelbay_supplykey
        : uo_scan->il_supplykey > 0        ? uo_scan->il_supplykey
                                           : il_ndc_supplykey.value_or(0);
    const qint32 lot = il_lotkey.value_or(0);
    // What was scanned is the text looked up: the whole scan when it is no GS1-128 or McKesson barcode.
    // Scanned text shows its control characters by their abbreviations: a group separator as <GS>.
    m_shownScans.push_front({ rt::Value::fromString(rt::withHiddenControlsShown(uo_scan->is_barcode)),
        rt::Value::fromString(scanOutcome(supply, lot, is_ndc, is_lot_number,
            ib_expiration_unreadable ? rt::withHiddenControlsShown(is_expiration_text) : QString())),
        rt::Value::fromString(is_ndc), rt::Value::fromString(is_lot_number),
        id_expiration_date ? rt::Value::fromDate(*id_expiration_date) : rt::Value::null(rt::ValueType::Date),
        keyValue(supply), keyValue(lot) });
    // Keeps the list at kShownScans rows: the 51st scan pushes the oldest one out.
    if (m_shownScans.size() > std::size_t(kShownScans))
        m_shownScans.pop_back();
    // Loaded rather than inserted: rows that are not changed leave nothing for a close to save.
    grid::DataGrid& list = dw_anc->engine();
    // The whole list is reloaded on each scan, at most kShownScans rows, newest first.
    list.beginLoad(std::uint32_t(m_shownScans.size()));
    for (const std::vector<rt::Value>& row : m_shownScans)
        list.appendLoadedRow(row);
    list.endLoad();
}

bool w_scanner_interface::wf_caches_read() const
{
    return uo_scan->ids_barcodes && ids_ndcs && ids_lots;
}

void w_scanner_interface::wf_attach_caches()
{
    m_resolver->setBarcodeCache(uo_scan->ids_barcodes.get());
    m_resolver->setNdcCache(ids_ndcs.get());
    m_resolver->setLotCache(ids_lots.get());
    // Prepared after all three are set, so its indexes are built from the current stores.
    m_resolver->prepare();
}

qint32 w_scanner_interface::wf_retrieve_cache(u_ds& cache, bool withArgument)
{
    const grid::Definition* def = cache.definition();
    // The argument is passed only when the definition declares exactly one. An unset
    // g_cache_retrieve_arg is passed as a null long, not skipped.
    if (withArgument && def && def->arguments.size() == 1) {
        const rt::Value arg = g_cache_retrieve_arg ? rt::Value::fromLong(*g_cache_retrieve_arg)
                                                   : rt::Value::null(rt::ValueType::Long);
        return cache.Retrieve({ arg });
    }
    return cache.Retrieve();
}

void w_scanner_interface::open()
{
    w_sheet_anc::open();
    f_change_dw_date_formats(dw_anc->engine());
    // Set before ue_init runs, because ue_init copies the section into the scanner's log category.
    is_section = is_title;
    is_window_state = QStringLiteral("minimized");
    // Minimized it stays, whatever the application type.
    ib_allow_minimize = true;
    ue_init();
    rt::post_event(this, "ue_after_open");
}

void w_scanner_interface::ue_init()
{
    w_sheet_anc::ue_init();
    // Stays null unless the scanner's ue_init takes the loading path. A null time makes
    // ue_refresh_barcode_data skip its check.
    idt_last_refresh.reset();
    uo_scan->is_log_category = is_section;
    uo_scan->ue_configure();
    uo_scan->ue_init();
}

void w_scanner_interface::ue_close()
{
    wf_log(QStringLiteral("ue_close"), QStringLiteral("close scanner"));
    // When the port never opened, no timer is set and the window is not closed from here.
    if (uo_scan->il_open_result < 1)
        return;
    // The 1-second timer takes the place of any pending delivery timer. With ii_close_attempt at
    // 1, its tick takes the closing branch instead of delivering.
    ii_close_attempt = 1;
    Timer(kCloseSeconds);
    wf_log(QStringLiteral("close"), QStringLiteral("Calling uo_scan.trigger ue_close()"));
    uo_scan->ue_close();
    // Lets waiting events run between the first close attempt and the timer's second one.
    rt::Yield();
}

void w_scanner_interface::timer()
{
    w_sheet_anc::timer();
    // The close branch is checked first, so once a close is under way no scan is delivered.
    if (ii_close_attempt == 1) {
        wf_log(QStringLiteral("timer"),
            QStringLiteral("Attempt #2 (to be safe) --> uo_scan.trigger ue_close()"));
        ii_close_attempt = 2;
        Timer(0);
        uo_scan->ue_close();
        rt::Yield();
        rt::Close(this);
        return;
    }
    // Stops the timer: each delivery is a single shot, armed again by the next scan.
    Timer(0);
    // Only a scan that waits is delivered: any other tick would hand the last one on again.
    if (ib_scan_pending) {
        ib_scan_pending = false;
        rt::triggerEventArgs(uo_scan, "ue_inform_window", {});
    }
}

// --- cache refresh -----------------------------------------------------------------------------

namespace {

// The newest time a single-row SELECT gives; null when it fails or finds none.
rt::Nullable<QDateTime> newest(const QString& statement, QVariant& second, const QString& table)
{
    QVariant first;
    // Cleared first, so an SQL failure leaves the second value empty and it is never taken as
    // later.
    second = QVariant();
    // The second value is bound only when the statement holds a comma, which here means it selects
    // two columns.
    const QList<QVariant*> into
        = statement.count(u',') ? QList<QVariant*> { &first, &second } : QList<QVariant*> { &first };
    sqlca.selectInto(statement, {}, into);
    f_sqlerror(sqlca, QStringLiteral("Error Selecting from %1 table.").arg(table),
        QStringLiteral("Scanner Refresh"));
    if (sqlca.SQLCode != 0)
        return std::nullopt;
    auto toTime = [](const QVariant& v) -> rt::Nullable<QDateTime> {
        if (v.isNull())
            return std::nullopt;
        // The driver may return a date-time or text, so text is parsed; a value that does not
        // parse counts as null.
        const QDateTime t = v.metaType().id() == QMetaType::QDateTime
            ? v.toDateTime()
            : sql::ValueText::parseDateTime(v.toString());
        return t.isValid() ? rt::Nullable<QDateTime>(t) : std::nullopt;
    };
    const rt::Nullable<QDateTime> result = toTime(first);
    // A null second value becomes an invalid QDateTime, which the later comparison rejects.
    second = into.size() > 1 ? QVariant::fromValue(toTime(second).value_or(QDateTime())) : QVariant();
    return result;
}

} // namespace

void w_scanner_interface::ue_refresh_barcode_data(
    bool ab_barcodes, bool ab_ndcs, bool ab_lots, bool ab_skip_check)
{
    QStringList reasons;
    // The check runs only when it is not skipped and the caches were loaded, which stamped
    // idt_last_refresh.
    if (!ab_skip_check && idt_last_refresh) {
        const QDate lastDate = idt_last_refresh->date();
        const QTime lastTime = idt_last_refresh->time();
        const QDate today = m_serverTime().date();
        const QTime timeOfDay = m_serverTime().time();
        // Compares only the times of day. Last 09:10 and now 10:15 give 3900 s, an hourly reload.
        // Last 23:50 and now 00:05 give a negative count, but the newer date triggers the midnight
        // reload.
        const qint64 seconds = lastTime.secsTo(timeOfDay);
        if (seconds >= 3600 || today > lastDate) {
            ab_barcodes = ab_ndcs = ab_lots = true;
            reasons << (seconds >= 3600 ? QStringLiteral("over hour since refresh")
                                        : QStringLiteral("pass midnight refresh"));
            // Only a full reload moves the time on. A newer database time found below flags its
            // cache again at each later check until such a reload.
            idt_last_refresh = m_serverTime();
        } else {
            QVariant unused, lotUpdated;
            const auto barcode = newest(
                QStringLiteral("SELECT MAX(registereddate) FROM barcode"), unused, QStringLiteral("BARCODE"));
            const auto ndc = newest(QStringLiteral("SELECT MAX(createddate) FROM supplyndc"), unused,
                QStringLiteral("SUPPLYNDC"));
            const auto lotCreated
                = newest(QStringLiteral("SELECT MAX(createddate), MAX(updateddate) FROM supplylot"),
                    lotUpdated, QStringLiteral("SUPPLYLOT"));
            const QDateTime last = *idt_last_refresh;
            auto later = [&](const rt::Nullable<QDateTime>& t) { return t && t->isValid() && *t > last; };
            if (later(barcode)) {
                ab_barcodes = true;
                reasons << QStringLiteral("barcode registered");
            }
            if (later(ndc)) {
                ab_ndcs = true;
                reasons << QStringLiteral("NDC created");
            }
            if (later(lotCreated)) {
                ab_lots = true;
                reasons << QStringLiteral("lot created");
            }
            // The second column of the SUPPLYLOT query: the newest update time.
            if (later(lotUpdated.toDateTime())) {
                ab_lots = true;
                reasons << QStringLiteral("lot updated");
            }
        }
    }
    const QString script = QStringLiteral("ue_refresh_barcode_data");
    if (!reasons.isEmpty())
        wf_log(script, QStringLiteral("Barcode/NDC/Lot refresh check: ") + reasons.join(u','));
    // A cache that was never created is skipped. Reset empties it before the read, so a failed
    // read leaves it in place but empty, and the negative count is logged.
    auto reload = [&](bool flagged, u_ds* cache, bool withArgument, const QString& what) {
        if (!flagged || !cache)
            return;
        cache->Reset();
        const qint32 count = wf_retrieve_cache(*cache, withArgument);
        wf_log(script, what + QStringLiteral(" refreshed (retrieved) = ") + QString::number(count));
    };
    // The barcodes take the retrieval argument only in the inventory application, as at start-up.
    reload(ab_barcodes, uo_scan->ids_barcodes.get(), isInventoryApp(), QStringLiteral("Barcodes"));
    // The NDCs are read without the argument here, as the refresh always did; the data object
    // gives the same rows both ways.
    reload(ab_ndcs, ids_ndcs.get(), false, QStringLiteral("NDCs"));
    reload(ab_lots, ids_lots.get(), false, QStringLiteral("Supply Lots"));
}

qint16 w_scanner_interface::wf_update_cache(const rt::Nullable<QString>& as_action,
    const rt::Nullable<qint32>& al_barcodekey, const rt::Nullable<QString>& as_barcode,
    const rt::Nullable<qint16>& ai_barcodetype, const rt::Nullable<qint32>& al_supplykey,
    const rt::Nullable<qint32>& al_ndckey, const rt::Nullable<QString>& as_nationaldrugcode,
    const rt::Nullable<qint32>& al_lotkey, const rt::Nullable<QString>& as_lotnumber,
    const rt::Nullable<QDate>& ad_expirationdate)
{
    // Only an action whose first letter is "A" in either case adds rows. A null or other action
    // searches the caches and changes nothing.
    const bool add = as_action && as_action->left(1).toUpper() == u"A";
    const qint32 supplyKey = al_supplykey.value_or(0);
    const QString ndcText = as_nationaldrugcode.value_or(QString());
    // Appends a row to a cache that lacks the key; answers the new row, or 0.
    auto addRow = [&](u_ds* cache, const char16_t* keyColumn, qint32 key) -> int {
        if (!cache || key <= 0)
            return 0;
        for (int row = 1; row <= cache->RowCount(); ++row)
            if (cache->GetItemNumber(row, keyColumn) == double(key))
                return 0;
        if (!add)
            return 0;
        // Inserting at row 0 appends the row after the last one.
        const int row = cache->InsertRow(0);
        cache->SetItem(row, keyColumn, rt::Value::fromLong(key));
        return row;
    };
    u_ds* barcodes = uo_scan->ids_barcodes.get();
    // Each cache is handled on its own: a missing barcode key (0) skips the barcode row, but the
    // NDC and lot rows can still be added.
    if (const int row = addRow(barcodes, u"barcodekey", al_barcodekey.value_or(0))) {
        barcodes->SetItem(row, u"barcode", rt::Value::fromString(as_barcode.value_or(QString())));
        barcodes->SetItem(row, u"barcodetype", rt::Value::fromLong(ai_barcodetype.value_or(0)));
        barcodes->SetItem(row, u"tablekey", rt::Value::fromLong(supplyKey));
        // In the inventory application the same supply key is also written as the ravelbay key,
        // which wf_show_scan shows for inventory.
        if (isInventoryApp())
            barcodes->SetItem(row, u"ravelbay_supplykey", rt::Value::fromLong(supplyKey));
    }
    if (const int row = addRow(ids_ndcs.get(), u"ndckey", al_ndckey.value_or(0))) {
        ids_ndcs->SetItem(row, u"supplykey", rt::Value::fromLong(supplyKey));
        ids_ndcs->SetItem(row, u"nationaldrugcode", rt::Value::fromString(ndcText));
        if (isInventoryApp())
            ids_ndcs->SetItem(row, u"ravelbay_supplykey", rt::Value::fromLong(supplyKey));
    }
    if (const int row = addRow(ids_lots.get(), u"lotkey", al_lotkey.value_or(0))) {
        ids_lots->SetItem(row, u"supplykey", rt::Value::fromLong(supplyKey));
        ids_lots->SetItem(row, u"lotnumber", rt::Value::fromString(as_lotnumber.value_or(QString())));
        // A null expiry or an empty NDC leaves that column unset on the new lot row.
        if (ad_expirationdate)
            ids_lots->SetItem(row, u"expirationdate", rt::Value::fromDate(*ad_expirationdate));
        if (!ndcText.isEmpty())
            ids_lots->SetItem(row, u"nationaldrugcode", rt::Value::fromString(ndcText));
    }
    // Answers 1 whether or not any row was added.
    return 1;
}
