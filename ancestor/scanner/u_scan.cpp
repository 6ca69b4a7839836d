/*
 * Reads barcodes from a serial port through SerialScannerBase, looks each one up in a barcode
 * cache to set il_supplykey, and passes scans on to windows registered by title. ue_init opens the
 * port and, on success, loads the cache once. ue_close closes the port and drops the cache, so the
 * next ue_init reloads it. ue_configure picks settings from the registry, an INI port override or
 * the control defaults, and ue_port_setup lets the port control change them, restarting an open
 * port. Registrations live in ids_registrations: response windows go in iw_receiver and sheets in
 * iw_sheet_receivers, found through i_sheet_anc_index.
 */
#include "ancestor/scanner/u_scan.h"

#include "ancestor/globals.h"
#include "ancestor/scanner/ScanPortSettings_p.h"
#include "ancestor/u_scanner.h"
#include "util/globals.h"
#include "util/log/f_log.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"

#include "platform/core/RuntimeError.h"
#include "platform/core/TextFunctions.h"
#include "platform/object/Events.h"
#include "platform/object/Yield.h"
#include "platform/profile/Profile.h"
#include "platform/window/Window.h"

namespace {

const QString kScannerPort = QStringLiteral("scannerport");
// Compared without regard to case: an option such as "soleReceiver;R" makes the window the sole
// receiver, and the rest ("R") picks its kind.
constexpr QStringView kSolePrefix = u"SOLERECEIVER;";

} // namespace

u_scan::u_scan(QObject* parent, serial::SerialPortControl* port)
    : SerialScannerBase(parent, port)
{
}

u_scan::~u_scan() = default;

// --- open and close --------------------------------------------------------------------------

qint32 u_scan::openPort(QString& portText)
{
    // The port number text feeds the log line and, after a successful open, keepIniPort.
    portText = QString::number(ole_port->portNumber());
    // A port that is open already stays as it is: opening it again would fail and hide that it
    // is still held.
    if (!ole_port->isOpen())
        il_open_result = ole_port->open();
    log(QStringLiteral("2"), QStringLiteral("ue_init"),
        QStringLiteral("Scanner com port = ") + portText + QStringLiteral(" --- ole_port.object.Open() = ")
            + QString::number(il_open_result));
    // Zero or below is a failure. ue_init then skips the cache and the INI write, but still reads
    // the scanner-used flags.
    if (il_open_result <= 0) {
        log(QStringLiteral("1"), QStringLiteral("ue_init"),
            QStringLiteral("Encountered a problem talking to the COM port."));
        return 0;
    }
    return 1;
}

void u_scan::keepIniPort(const QString& portText)
{
    // Only when ue_configure took the port from the INI: the stored registry string gets that port
    // written into it. An empty result from withPort leaves the registry untouched.
    if (!ibool_port_from_ini)
        return;
    const QString next
        = ScanPortSettings::withPort(registrySettingText(kSystemSection, kScannerPort), portText);
    if (!next.isEmpty())
        f_set_registry_setting(kSystemSection, kScannerPort, QStringLiteral("string"), next, 0);
}

qint32 u_scan::ue_init()
{
    QString portText;
    const qint32 result = openPort(portText);
    if (result == 1) {
        // The cache is loaded only when absent, so a repeated successful ue_init does not retrieve
        // again until ue_close has dropped it.
        if (!ids_barcodes) {
            ids_barcodes = std::make_unique<u_ds>();
            ids_barcodes->setDataObject(QStringLiteral("dtb_barcodes"));
            ids_barcodes->SetTransObject(&sqlca);
            ids_barcodes->Reset();
            const qint32 count = ids_barcodes->Retrieve();
            log(QStringLiteral("2"), QStringLiteral("ue_init"),
                QStringLiteral("Barcodes retrieved = ") + QString::number(count));
        }
        keepIniPort(portText);
    }
    readScannerUsedFlags();
    return result;
}

qint32 u_scan::closePort()
{
    qint32 code = 0;
    QString failure;
    try {
        // Only a port this object opened is closed. Otherwise code stays 0 and the answer is 1.
        if (il_open_result > 0) {
            code = ole_port->close();
            log(QStringLiteral("2"), QStringLiteral("ue_close"),
                QStringLiteral("Scanner - ole_port.object.Close() = ") + QString::number(code));
        }
        if (code != 0)
            failure = QStringLiteral("Encountered a problem ending the connection with COM port.");
    } catch (const rt::RuntimeError&) {
        failure = QStringLiteral("Encountered a problem calling ole_port.object.Close().");
    }
    if (failure.isEmpty())
        return 1;
    log(QStringLiteral("1"), QStringLiteral("ue_close"), failure);
    return 0;
}

void u_scan::releaseCache(std::unique_ptr<u_ds>& cache)
{
    if (!cache)
        return;
    cache->Reset();
    cache.reset();
}

qint32 u_scan::ue_close()
{
    // The cache is released even when closing the port failed.
    const qint32 result = closePort();
    releaseCache(ids_barcodes);
    return result;
}

// --- port settings ---------------------------------------------------------------------------

qint32 u_scan::ue_configure()
{
    readControlDefaults();
    const QString stored = registrySettingText(kSystemSection, kScannerPort);
    log(QStringLiteral("2"), QStringLiteral("ue_configure"),
        QStringLiteral("Scanner registry settings = ") + stored);

    // The INI value counts only when usable16 answers above 0. Otherwise overridePort stays "0"
    // and the registry alone decides.
    const QString ini = rt::Trim(profile::ProfileString(g_ini_file, kSystemSection, kScannerPort, QString()));
    QString overridePort = QStringLiteral("0");
    // Cleared on every configure, so a removed INI entry stops keepIniPort from writing again.
    ibool_port_from_ini = false;
    if (!ini.isEmpty() && ScanPortSettings::usable16(ini) > 0) {
        overridePort = ini;
        log(QStringLiteral("2"), QStringLiteral("ue_configure"),
            QStringLiteral("Scanner port override from ini = ") + overridePort);
    }
    // Defaults are taken only when both are "0". With stored "0" and INI "3", the stored string is
    // still parsed and only its Port field becomes "3".
    if (stored == u"0" && overridePort == u"0") {
        takeControlDefaults();
        log(QStringLiteral("2"), QStringLiteral("ue_configure"),
            QStringLiteral("Scanner settings set to defaults from object."));
        return 1;
    }
    ScanPortSettings settings = ScanPortSettings::parse(stored);
    if (overridePort != u"0") {
        settings.fields[ScanPortSettings::Port] = overridePort;
        ibool_port_from_ini = true;
    }
    applyStoredSettings(settings);
    return 1;
}

qint32 u_scan::ue_port_setup()
{
    // However the set-up ends, scans are handled again afterwards: a refused control call must
    // not leave every later scan dropped until the application restarts.
    struct Configuring {
        bool& flag;
        explicit Configuring(bool& f)
            : flag(f)
        {
            flag = true;
        }
        // Held by reference, so ibool_configuring itself is cleared both on return and when the
        // error below is rethrown.
        ~Configuring() { flag = false; }
    } configuring(ibool_configuring);

    try {
        ole_port->configure();
        const QString port = QString::number(ole_port->portNumber());
        const QString baud = QString::number(ole_port->baudRate());
        const QString dataBits = QString::number(ole_port->dataBits());
        const QString stopBits = QString::number(ole_port->stopBits());

        bool changed = false;
        // A value is written only when usable (above 0) and different from the text in effect:
        // port "3" against is_port "2" calls setPortNumber(3), sets is_port to "3" and marks a
        // change, while a value of 0 is skipped.
        auto take = [&](const QString& chosen, QString& inEffect, qint32 value, auto write) {
            if (value > 0 && chosen != inEffect) {
                write(value);
                inEffect = chosen;
                changed = true;
            }
        };
        take(port, is_port, ScanPortSettings::usable16(port),
            [&](qint32 v) { ole_port->setPortNumber(qint16(v)); });
        take(baud, is_baud, ScanPortSettings::usable32(baud), [&](qint32 v) { ole_port->setBaudRate(v); });
        take(dataBits, is_databits, ScanPortSettings::usable16(dataBits),
            [&](qint32 v) { ole_port->setDataBits(qint16(v)); });
        take(stopBits, is_stopbits, ScanPortSettings::usable16(stopBits),
            [&](qint32 v) { ole_port->setStopBits(qint16(v)); });
        if (changed) {
            // The registry gets all four texts chosen in the control, including any that take()
            // skipped.
            f_set_registry_setting(kSystemSection, kScannerPort, QStringLiteral("string"),
                ScanPortSettings::format(port, baud, dataBits, stopBits), 0);
            // The port is restarted only when it is open. Since ue_close also drops the cache,
            // ue_init retrieves it again, and Yield lets pending events run between the two.
            if (il_open_result > 0) {
                ue_close();
                rt::Yield();
                ue_init();
            }
        }
    } catch (const rt::RuntimeError& e) {
        log(QStringLiteral("1"), QStringLiteral("ue_port_setup"),
            QStringLiteral("Scanner port set-up failed: ") + e.text());
        // Rethrown after logging, so the caller still sees the failure.
        throw;
    }
    return 1;
}

// --- reception -------------------------------------------------------------------------------

void u_scan::incomingdata()
{
    receiveBarcodes([this](const QString& barcode) { handleBarcode(barcode); });
}

void u_scan::handleBarcode(const QString& barcode)
{
    // The reception log lines go under component "ole_port", script "incomingdata", one before and
    // one after the barcode is handled.
    auto receptionLog = [this](const QString& message) {
        f_log(QStringLiteral("2"), is_log_category, QStringLiteral("ole_port"),
            QStringLiteral("incomingdata"), QString(), message);
    };
    receptionLog(QStringLiteral("Scanned barcode = ") + barcode);
    handleCompletedBarcode(barcode);
    receptionLog(QStringLiteral("Script finished."));
}

qint32 u_scan::ue_parse_barcode()
{
    is_barcode = u_scanner::uf_cut_identifier(is_barcode);
    return 1;
}

void u_scan::ue_barcode_scanned()
{
    // Reset on every scan, so a barcode that is not found never keeps the previous scan's key.
    il_supplykey = 0;
    QString message = QStringLiteral("Supply key of barcode not found");
    // A barcode with an apostrophe is never looked up. Rows are 1-based, the first match wins, and
    // a null tablekey gives 0.
    if (ids_barcodes && ids_barcodes->RowCount() > 0 && !is_barcode.contains(u'\'')) {
        const int rows = ids_barcodes->RowCount();
        for (int row = 1; row <= rows; ++row) {
            if (ids_barcodes->GetItemString(row, u"barcode") == is_barcode) {
                il_supplykey = qint32(ids_barcodes->GetItemNumber(row, u"tablekey").value_or(0));
                message = QStringLiteral("Supply key of barcode found and set");
                break;
            }
        }
    }
    log(QStringLiteral("2"), QStringLiteral("ue_barcode_scanned"), message);
}

// --- receivers -------------------------------------------------------------------------------

qint32 u_scan::findRegistration(const QString& title) const
{
    // Answers the 1-based row of the title, or 0 when it is absent or there is no list.
    if (!ids_registrations)
        return 0;
    for (std::size_t i = 0; i < ids_registrations->size(); ++i)
        if ((*ids_registrations)[i].s_window_msg_title == title)
            return qint32(i + 1);
    return 0;
}

QObject* u_scan::liveWindow(const QPointer<QObject>& window)
{
    QObject* object = window.data();
    if (!object)
        return nullptr;
    // A closed rt::Window counts as gone. Any other QObject counts as live as long as the pointer
    // is.
    if (const auto* w = qobject_cast<const rt::Window*>(object); w && w->isClosed())
        return nullptr;
    return object;
}

qint32 u_scan::wf_register_window_for_scanning(
    QObject* window, const QString& title, const rt::Nullable<QString>& option)
{
    QString kind = option.value_or(QString());
    // The prefix also clears il_sole_receiver_row before the lookup, even when the title turns out
    // to be registered already.
    if (kind.size() >= kSolePrefix.size() && kind.left(kSolePrefix.size()).toUpper() == kSolePrefix) {
        il_sole_receiver_row = 0;
        ibool_sole_receiver = true;
        kind = kind.mid(kSolePrefix.size());
    }
    // A first letter of "R" or "r" makes a response receiver. Anything else, the empty option
    // included, makes a sheet.
    const bool response = kind.left(1).toUpper() == u"R";
    const QString className = window ? QString::fromLatin1(window->metaObject()->className()) : QString();
    // Taken before emplace_back, so a new sheet gets its 1-based slot: with two sheets held, it
    // becomes 3.
    const qint32 upperBound = qint32(iw_sheet_receivers.size());
    if (!ids_registrations)
        ids_registrations = std::make_unique<std::vector<Registration>>();

    QString message;
    qint32 result = 0;
    if (findRegistration(title) == 0) {
        Registration row;
        row.s_window_msg_title = title;
        row.s_window_class_name = className;
        row.s_window_type = response ? QStringLiteral("response") : QStringLiteral("sheet");
        if (response) {
            // There is one response slot, so a later response registration replaces the window
            // held.
            iw_receiver = window;
        } else {
            row.i_sheet_anc_index = upperBound + 1;
            iw_sheet_receivers.emplace_back(window);
        }
        ids_registrations->push_back(row);
        message = QStringLiteral("Window registered: ") + title;
        if (ibool_sole_receiver) {
            // While ibool_sole_receiver stays true, every new registration, with or without the
            // prefix, becomes the sole row.
            il_sole_receiver_row = qint32(ids_registrations->size());
            message += QStringLiteral(" as Sole Receiver");
        }
        result = 1;
    } else {
        message = QStringLiteral("Window already registered (") + title + u')';
    }
    log(QStringLiteral("2"), QStringLiteral("wf_register_window_for_scanning"), message);
    return result;
}

qint32 u_scan::wf_unregister_window_for_scanning(QObject*, const QString& title)
{
    const qint32 row = findRegistration(title);
    QString message;
    qint32 result = 0;
    if (row > 0) {
        // Copied before the row is erased below.
        const Registration r = (*ids_registrations)[std::size_t(row - 1)];
        if (r.s_window_type == u"response") {
            iw_receiver.clear();
        } else if (r.i_sheet_anc_index >= 1 && r.i_sheet_anc_index <= qint32(iw_sheet_receivers.size())) {
            // The sheet slot is cleared, not removed, so the i_sheet_anc_index of every other row
            // still points at its own window.
            iw_sheet_receivers[std::size_t(r.i_sheet_anc_index - 1)].clear();
        }
        ids_registrations->erase(ids_registrations->begin() + (row - 1));
        message = QStringLiteral("Window unregistered: ") + title;
        // Any successful unregister ends sole-receiver mode, whichever window it was.
        if (ibool_sole_receiver) {
            ibool_sole_receiver = false;
            il_sole_receiver_row = 0;
            message += QStringLiteral(" as Sole Receiver");
        }
        result = 1;
    } else {
        message = QStringLiteral("Window was not registered (") + title + u')';
    }
    log(QStringLiteral("2"), QStringLiteral("wf_unregister_window_for_scanning"), message);
    return result;
}

void u_scan::ue_inform_window()
{
    QString message;
    qint32 row = 0;
    if (ids_registrations && !ids_registrations->empty()) {
        // A sole receiver takes precedence over the current window title.
        if (ibool_sole_receiver && il_sole_receiver_row > 0)
            row = il_sole_receiver_row;
        else if (g_window_title)
            row = findRegistration(*g_window_title);
    }
    // Also catches a sole row beyond the list, and an absent list, which counts as size 0.
    if (row <= 0 || row > qint32(ids_registrations ? ids_registrations->size() : 0)) {
        message = QStringLiteral("Barcode not passed. ") + g_window_title.value_or(QString())
            + QStringLiteral(" NOT FOUND in list of scanner-registered windows.");
    } else {
        const Registration r = (*ids_registrations)[std::size_t(row - 1)];
        QObject* target = nullptr;
        if (r.s_window_type == u"response")
            target = liveWindow(iw_receiver);
        else if (r.i_sheet_anc_index >= 1 && r.i_sheet_anc_index <= qint32(iw_sheet_receivers.size()))
            target = liveWindow(iw_sheet_receivers[std::size_t(r.i_sheet_anc_index - 1)]);
        if (target) {
            rt::triggerEventArgs(target, "ue_barcode_scanned", {});
            // The title as it is after the handler: it may have opened or closed a window.
            message = QStringLiteral("Triggered ue_barcode_scanned for ") + g_window_title.value_or(QString())
                + QStringLiteral(" (") + r.s_window_class_name + u')';
        } else {
            message = QStringLiteral("Barcode not passed to ") + g_window_title.value_or(QString())
                + QStringLiteral(".  Reason unknown.");
        }
    }
    log(QStringLiteral("2"), QStringLiteral("ue_inform_window"), message);
}
