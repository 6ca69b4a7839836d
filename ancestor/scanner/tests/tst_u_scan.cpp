// The serial scanner object without a database: the port settings and their precedence, the
// port set-up, the framing of received bytes into barcodes, the skip rules, the base parse and
// lookup, and the registration of the windows that receive scans.
#include "ancestor/scanner/tests/ScannerTestSupport.h"

#include "ancestor/globals.h"
#include "ancestor/scanner/scanner_globals.h"
#include "ancestor/scanner/u_scan.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"
#include "util/tests/TempRegistryTest.h"
#include "util/tests/UtilTestFixture.h"

#include "platform/profile/Profile.h"

#include <QCoreApplication>

#include <memory>
#include <optional>

namespace {

// A receiving window: counts the scans it was handed.
class Receiver : public QObject {
    Q_OBJECT
public:
    // Counts how often the scanner handed this window a scan. Q_INVOKABLE makes the method
    // callable by name through Qt's meta-object system.
    int scans = 0;
    Q_INVOKABLE void ue_barcode_scanned() { ++scans; }
};

// The scanner with its lookup replaced by a record of what reached it.
class RecordingScan : public u_scan {
public:
    using u_scan::u_scan;
    // Every barcode that reached ue_barcode_scanned, in arrival order. Skipped and dropped scans
    // never appear here.
    QStringList looked;
    // While true, the base lookup is not run. Tests that check the lookup's log lines or supply
    // key set this to false.
    bool recordOnly = true;
    void ue_barcode_scanned() override
    {
        looked << is_barcode;
        if (!recordOnly)
            u_scan::ue_barcode_scanned();
    }
};

class ScanObject : public TempRegistryTest {
protected:
    void SetUp() override
    {
        TempRegistryTest::SetUp();
        g_log_level = 3;
        g_sql_errors_off = true; // no database: level "1" lines reach the text log only
        g_ini_file = m_dir.filePath(QStringLiteral("app.ini"));
        // The window title and the scanner hold start unset, so no test sees a title or a hold
        // left over from another test.
        g_window_title.reset();
        g_scanner_hold.reset();
        port = new FakePort;
        port->holds(1, 9600, 8, 1);
        // A scanner built from the fake port. Its settings come from the port values above until
        // ue_configure applies the stored ones.
        scan = std::make_unique<RecordingScan>(nullptr, port);
        // Gives the "Scanner - " prefix that line() builds into every expected entry.
        scan->is_log_category = QStringLiteral("Scanner");
    }
    void TearDown() override
    {
        scan.reset();
        g_sql_errors_off = std::nullopt;
        g_window_title.reset();
        g_scanner_hold.reset();
        TempRegistryTest::TearDown();
    }

    QStringList log() const { return logEntries(textLog()); }
    // Returns only the entries after the first n, so each check sees the lines of one step and
    // nothing written earlier.
    QStringList logSince(qsizetype n) const { return log().mid(n); }
    // A missing value leaves the registry as it is. A present value, empty included, is written as
    // a string setting.
    static void store(const std::optional<QString>& text)
    {
        if (text)
            f_set_registry_setting(
                QStringLiteral("system"), QStringLiteral("scannerport"), QStringLiteral("string"), *text, 0);
    }
    static QString stored()
    {
        return registrySettingText(QStringLiteral("system"), QStringLiteral("scannerport"));
    }
    // Writes the INI override under [system] scannerport in the test's own INI file, only when a
    // value is given.
    void ini(const std::optional<QString>& port) const
    {
        if (port)
            profile::SetProfileString(
                g_ini_file, QStringLiteral("system"), QStringLiteral("scannerport"), *port);
    }

    FakePort* port = nullptr;
    std::unique_ptr<RecordingScan> scan;
};

// Builds an expected log entry in the logged layout. For example, line("2", "X", "u_scan",
// "ue_configure") gives "2|Scanner - X  > u_scan - ue_configure", with two spaces before the ">".
QString line(const QString& level, const QString& message, const QString& component, const QString& script)
{
    return level + QStringLiteral("|Scanner - ") + message + QStringLiteral("  > ") + component
        + QStringLiteral(" - ") + script;
}

} // namespace

TEST_F(ScanObject, ConfigureAppliesTheIniPortTheStoredTextAndTheControlValuesInThatOrder)
{
    // Each case gives the stored text and the INI port, then the port writes, the values in
    // effect, the override flag and the log lines expected. Together they show the order: the INI
    // port replaces the stored port, and a value is written only where it differs from the port's
    // own value.
    const struct Case {
        std::optional<QString> stored;
        std::optional<QString> ini;
        QStringList writes;
        QStringList inEffect; // port, baud, data bits, stop bits
        // Expected afterwards, and true only where a usable INI port took over. "abc", "-2" and
        // "0" from the INI file do not count, even where the stored port was also rejected.
        bool portFromIni;
        // Messages expected at level 2 from u_scan's ue_configure, in this order. The defaults
        // line appears only for the stored text "0". The override line appears only when the INI
        // port was taken.
        QStringList log;
    } cases[] = {
        { QStringLiteral("0"), std::nullopt, {}, { "1", "9600", "8", "1" }, false,
            { "Scanner registry settings = 0", "Scanner settings set to defaults from object." } },
        { std::nullopt, std::nullopt, {}, { "1", "9600", "8", "1" }, false,
            { "Scanner registry settings = " } },
        { QStringLiteral("0"), QStringLiteral("3"), { "portnumber=3" }, { "3", "9600", "8", "1" }, true,
            { "Scanner registry settings = 0", "Scanner port override from ini = 3" } },
        { QStringLiteral("7;19200;7;2;1;1"), std::nullopt,
            { "portnumber=7", "baud=19200", "databits=7", "stopbits=2" }, { "7", "19200", "7", "2" }, false,
            { "Scanner registry settings = 7;19200;7;2;1;1" } },
        { QStringLiteral("7;19200"), QStringLiteral(" 4 "), { "portnumber=4", "baud=19200" },
            { "4", "19200", "8", "1" }, true,
            { "Scanner registry settings = 7;19200", "Scanner port override from ini = 4" } },
        { QStringLiteral("1;9600;8;1;;"), QStringLiteral("1"), {}, { "1", "9600", "8", "1" }, true,
            { "Scanner registry settings = 1;9600;8;1;;", "Scanner port override from ini = 1" } },
        { QStringLiteral(";9600;8;1;;"), QStringLiteral("abc"), {}, { "1", "9600", "8", "1" }, false,
            { "Scanner registry settings = ;9600;8;1;;" } },
        { QStringLiteral("-2;0;x;99999"), QStringLiteral("-2"), {}, { "1", "9600", "8", "1" }, false,
            { "Scanner registry settings = -2;0;x;99999" } },
        { QStringLiteral("2;09600"), QStringLiteral("0"), { "portnumber=2", "baud=9600" },
            { "2", "09600", "8", "1" }, false, { "Scanner registry settings = 2;09600" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            c.stored.value_or("<none>").toStdString() + " / " + c.ini.value_or("<none>").toStdString());
        // Removes the INI file so that a port from the previous case cannot act as an override
        // here.
        QFile::remove(g_ini_file);
        // Clears the stored text first. An absent case then reads an empty value, as the "Scanner
        // registry settings = " line expects.
        f_set_registry_setting(
            QStringLiteral("system"), QStringLiteral("scannerport"), QStringLiteral("string"), QString(), 0);
        store(c.stored.value_or(QString()));
        ini(c.ini);
        auto* p = new FakePort;
        p->holds(1, 9600, 8, 1);
        RecordingScan s(nullptr, p);
        s.is_log_category = QStringLiteral("Scanner");
        // Starts the flag at the opposite of the expected value. The later check then proves that
        // ue_configure sets it on every run rather than leaving it.
        s.ibool_port_from_ini = !c.portFromIni; // every run sets it afresh
        // Counts the log lines already present, so logSince sees only this case's lines.
        const qsizetype before = log().size();

        EXPECT_EQ(s.ue_configure(), 1);
        // "7;19200;7;2;1;1" writes four values, and the extra fields write nothing. "1;9600;8;1;;"
        // writes nothing because every value equals the port's. "2;09600" writes baud=9600 while
        // is_baud keeps the text "09600".
        EXPECT_EQ(p->writes, c.writes);
        EXPECT_EQ((QStringList { s.is_port, s.is_baud, s.is_databits, s.is_stopbits }), c.inEffect);
        // Parity and flow control stay at their defaults in every case, whatever the fifth and
        // sixth fields hold.
        EXPECT_EQ(s.is_parity, "None");
        EXPECT_EQ(s.is_xonxoff, "0");
        EXPECT_EQ(s.ibool_port_from_ini, c.portFromIni);
        QStringList expected;
        for (const QString& m : c.log)
            expected << line("2", m, "u_scan", "ue_configure");
        EXPECT_EQ(logSince(before), expected);
    }
}

TEST_F(ScanObject, PortSetupStoresTheChoiceAndRestartsAnOpenPort)
{
    const struct Case {
        const char* what;
        std::function<void(FakePort&)> choice;
        int openResult;
        QStringList writes;
        QString stored;
        // Counts include the open made by the ue_init below. When that open failed, there is
        // nothing to close and no reopen.
        int closes, opens;
    } cases[] = {
        { "nothing changed", [](FakePort&) {}, 1, {}, "", 0, 1 },
        { "baud while open", [](FakePort& p) { p.holds(1, 19200, 8, 1); }, 1, { "baud=19200" },
            "1;19200;8;1;;", 1, 2 },
        { "port while closed", [](FakePort& p) { p.holds(5, 9600, 8, 1); }, 0, { "portnumber=5" },
            "5;9600;8;1;;", 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f_set_registry_setting(
            QStringLiteral("system"), QStringLiteral("scannerport"), QStringLiteral("string"), QString(), 0);
        auto* p = new FakePort;
        p->holds(1, 9600, 8, 1);
        p->openResult = c.openResult;
        // The restart opens the port again without building a cache: a descendant's ue_init.
        struct NoCache : RecordingScan {
            using RecordingScan::RecordingScan;
            // Opens the port only, so the restart after a change needs no database to build the
            // barcode cache.
            qint32 ue_init() override
            {
                QString portText;
                return openPort(portText);
            }
        } s(nullptr, p);
        // Applies the stored settings and then opens the port, so the set-up compares its choice
        // with the settings in effect.
        s.ue_configure();
        s.ue_init();
        p->onConfigure = c.choice;
        bool configuringSeen = false;
        // Runs while the port's own set-up applies the choice. It records whether the scanner was
        // marked as configuring at that moment, then makes the case's change.
        p->onConfigure = [&](FakePort& fp) {
            configuringSeen = s.ibool_configuring;
            c.choice(fp);
        };
        EXPECT_EQ(s.ue_port_setup(), 1);
        EXPECT_TRUE(configuringSeen);
        // The configuring mark is on during the port's set-up and off again once ue_port_setup
        // returns.
        EXPECT_FALSE(s.ibool_configuring);
        EXPECT_EQ(p->writes, c.writes);
        // After a change, the stored text holds the port, baud, data bits and stop bits, followed
        // by two empty fields. When nothing changed, nothing is stored.
        EXPECT_EQ(stored(), c.stored);
        // Only a change made while the port is open restarts it: one close and a second open. A
        // closed port is only set and stored.
        EXPECT_EQ(p->closes, c.closes);
        EXPECT_EQ(p->opens, c.opens);
    }
}

TEST_F(ScanObject, AFailedPortSetupStillHandlesLaterScans)
{
    // The port's set-up throws. ue_port_setup logs the failure at level 1 and lets
    // rt::RuntimeError out to the caller.
    port->configureThrows = true;
    const qsizetype before = log().size();
    EXPECT_THROW(scan->ue_port_setup(), rt::RuntimeError);
    // The configuring mark is cleared even on the throwing path. Otherwise later scans would be
    // skipped as if set-up were still running.
    EXPECT_FALSE(scan->ibool_configuring);
    EXPECT_EQ(logSince(before),
        QStringList {
            line("1", "Scanner port set-up failed: configure refused", "u_scan", "ue_port_setup") });
    port->receive("ABC\r");
    EXPECT_EQ(scan->looked, QStringList { "ABC" });
}

TEST_F(ScanObject, ReceivedBytesBecomeBarcodesAtEachLineEnd)
{
    const struct Case {
        const char* what;
        std::vector<QByteArray> reads;
        QStringList barcodes;
        // The text kept for the next read: characters after the last completed line, which wait
        // for their line end.
        QString pending;
    } cases[] = {
        { "joined across reads", { "12345", "678\r" }, { "12345678" }, "" },
        { "two scans in one read", { "ABC\r\nDEF\r" }, { "ABC", "DEF" }, "" },
        { "a line feed inside runs to the carriage return", { "AB\nCD\r" }, { "ABCD" }, "" },
        { "a carriage return alone", { "\r" }, {}, "" },
        { "a late line feed", { "\n", "ABC\r" }, { "ABC" }, "" },
        { "STX dropped",
            { QByteArray("\x02"
                         "AB\x02"
                         "C\r") },
            { "ABC" }, "" },
        { "line feeds end lines without a carriage return", { "12\n34\n5" }, { "12", "34" }, "5" },
        { "rest waits", { "ABC\rDE" }, { "ABC" }, "DE" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* p = new FakePort;
        // A fresh scanner for each case, so no pending text or last barcode carries over from the
        // previous case.
        RecordingScan s(nullptr, p);
        for (const QByteArray& r : c.reads)
            p->receive(r);
        EXPECT_EQ(s.looked, c.barcodes);
        EXPECT_EQ(s.is_receive_buffer.pending(), c.pending);
        // is_last_barcode keeps the latest complete scan. A carriage return on its own completes
        // nothing, so it stays empty.
        EXPECT_EQ(s.is_last_barcode, c.barcodes.isEmpty() ? QString() : c.barcodes.last());
        // The working text is emptied once the scan has been handled, and only is_last_barcode
        // keeps it.
        EXPECT_TRUE(s.is_barcode.isEmpty());
    }
}

TEST_F(ScanObject, OneScanLogsItsLinesAndNotesTheSerialScannerOnce)
{
    // Lets the base lookup run, so its "not found" line appears. No barcode cache has been built
    // here.
    scan->recordOnly = false;
    port->receive("12345");
    EXPECT_TRUE(log().isEmpty()); // nothing completed yet
    port->receive("678\r");
    // A completed scan logs three lines in order: the barcode and the end of the script from
    // ole_port's incomingdata, and between them the lookup's result.
    EXPECT_EQ(log(),
        (QStringList { line("2", "Scanned barcode = 12345678", "ole_port", "incomingdata"),
            line("2", "Supply key of barcode not found", "u_scan", "ue_barcode_scanned"),
            line("2", "Script finished.", "ole_port", "incomingdata") }));
    EXPECT_EQ(registrySettingText("system", "comscannerused"), "Y");
    // The first handled scan also records the scanner type "com".
    EXPECT_EQ(scan->is_scanner_type, "com");
    f_set_registry_setting(QStringLiteral("system"), QStringLiteral("comscannerused"),
        QStringLiteral("string"), QStringLiteral("n"), 0);
    port->receive("9\r");
    // The registry is written once per scanner object. After it is set back to "n", a later scan
    // does not write "Y" again.
    EXPECT_EQ(registrySettingText("system", "comscannerused"), "n"); // written once only
}

TEST_F(ScanObject, NoiseWithoutALineEndIsDroppedAtTheBufferLimit)
{
    // Two characters under the limit, with no line end. The text is held silently.
    port->receive(QByteArray(ScanLineBuffer::kMaxPending - 2, 'x'));
    EXPECT_TRUE(log().isEmpty());
    // Three more characters make kMaxPending + 1 pending, the 4097 reported. The whole pending
    // text is dropped, with one level 1 line.
    port->receive("yyy");
    EXPECT_EQ(log(),
        QStringList {
            line("1", "Scanner data without an end dropped: 4097 characters", "ole_port", "incomingdata") });
    // The buffer is empty after the drop, so the next complete line stands alone and reaches the
    // lookup as "XY".
    EXPECT_TRUE(scan->is_receive_buffer.pending().isEmpty());
    port->receive("XY\r");
    EXPECT_EQ(scan->looked, QStringList { "XY" });
}

TEST_F(ScanObject, SkippedScansAreLoggedAndKeptButNotHandled)
{
    // Configuring while the barcode completes.
    scan->ibool_configuring = true;
    // A scan that completes while ports are being configured is logged and kept as the last
    // barcode. It is never handed to the lookup.
    port->receive("ABC\r");
    scan->ibool_configuring = false;
    EXPECT_TRUE(scan->looked.isEmpty());
    EXPECT_EQ(scan->is_last_barcode, "ABC");
    // The skip leaves no skip flag set behind, and the serial scanner is not marked as used
    // because nothing was handled.
    EXPECT_FALSE(scan->ibool_skip_scan);
    EXPECT_EQ(log(),
        (QStringList { line("2", "Scanned barcode = ABC", "ole_port", "incomingdata"),
            line("2", "Script finished.", "ole_port", "incomingdata") }));
    EXPECT_EQ(registrySettingText("system", "comscannerused"), "");

    // Held while the first part arrives: the barcode is dropped though the hold has ended; the
    // next one is handled.
    g_scanner_hold = true;
    port->receive("DE");
    g_scanner_hold = false;
    // "F\r" completes "DEF", which is dropped because its first part arrived under the hold. "GHI"
    // in the same read is handled.
    port->receive("F\rGHI\r");
    EXPECT_EQ(scan->looked, QStringList { "GHI" });

    // Ignoring: every barcode of the read is dropped.
    scan->ibool_ignore_scans = true;
    // Both scans of this read are dropped while scans are ignored. The last one still becomes
    // is_last_barcode.
    port->receive("J\rK\r");
    scan->ibool_ignore_scans = false;
    EXPECT_EQ(scan->looked, QStringList { "GHI" });
    EXPECT_EQ(scan->is_last_barcode, "K");
}

TEST_F(ScanObject, BaseParseDropsTheIdentifierAndCutsTheNdcLayout)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        { "]C03004504491012345", "0045044910" }, // 19 characters
        { "]c0300450449101234567", "0045044910" }, // 21, identifier in lower case
        { "]C030045044910123456", "30045044910123456" }, // 20: only the identifier goes
        { "]d2ABC", "ABC" },
        { "ABC", "ABC" },
    };
    for (const auto& c : cases) {
        scan->is_barcode = QString::fromLatin1(c.in);
        // The parse works on is_barcode in place and returns 1 for each input shown.
        EXPECT_EQ(scan->ue_parse_barcode(), 1);
        EXPECT_EQ(scan->is_barcode, QString::fromLatin1(c.out)) << c.in;
    }
}

TEST_F(ScanObject, BaseLookupComparesTheScannedTextAsAValue)
{
    // With no barcode cache, the lookup sets the supply key to 0 and does not fail.
    scan->ue_barcode_scanned(); // no cache yet
    EXPECT_EQ(scan->il_supplykey, 0);
    scan->ids_barcodes = std::make_unique<u_ds>();
    ASSERT_EQ(scan->ids_barcodes->setDataObject(QStringLiteral("dtb_barcodes")), 1);
    // "X2" appears twice with keys 7 and 9, and the first one inserted, key 7, is the one
    // expected.
    const std::vector<std::pair<QString, int>> rows { { "X1", 5 }, { "X2", 7 }, { "X2", 9 }, { "A'B", 11 } };
    for (const auto& [text, key] : rows) {
        const int r = scan->ids_barcodes->InsertRow(0);
        scan->ids_barcodes->SetItem(r, u"barcode", rt::Value::fromString(text));
        scan->ids_barcodes->SetItem(r, u"tablekey", rt::Value::fromLong(key));
    }
    const struct {
        const char* barcode;
        int key;
    } cases[] = { { "X2", 7 }, { "X1", 5 }, { "X3", 0 }, { "x' or barcode<>'", 0 }, { "A'B", 0 }, { "", 0 } };
    scan->recordOnly = false;
    for (const auto& c : cases) {
        // Set to -1 first, so each case proves that the lookup wrote the key, 0 included.
        scan->il_supplykey = -1;
        scan->is_barcode = QString::fromLatin1(c.barcode);
        const qsizetype before = log().size();
        scan->ue_barcode_scanned();
        EXPECT_EQ(scan->il_supplykey, c.key) << c.barcode;
        EXPECT_EQ(logSince(before),
            QStringList {
                line("2", c.key ? "Supply key of barcode found and set" : "Supply key of barcode not found",
                    "u_scan", "ue_barcode_scanned") });
    }
}

TEST_F(ScanObject, OptionsChooseTheKindAndTheSoleReceiver)
{
    const struct {
        std::optional<QString> option;
        const char* type;
        bool sole;
    } cases[] = {
        { QStringLiteral("response"), "response", false },
        { QStringLiteral("rubbish"), "response", false },
        { QStringLiteral(""), "sheet", false },
        { std::nullopt, "sheet", false },
        { QStringLiteral("sheet"), "sheet", false },
        { QStringLiteral(" response"), "sheet", false },
        { QStringLiteral("SOLERECEIVER;"), "sheet", true },
        { QStringLiteral("solereceiver;response"), "response", true },
        { QStringLiteral("SOLERECEIVER"), "sheet", false },
    };
    for (const auto& c : cases) {
        RecordingScan s;
        Receiver w;
        EXPECT_EQ(s.wf_register_window_for_scanning(&w, QStringLiteral("T"), c.option), 1);
        ASSERT_TRUE(s.ids_registrations);
        EXPECT_EQ(s.ids_registrations->at(0).s_window_type, c.type)
            << c.option.value_or("<null>").toStdString();
        EXPECT_EQ(s.ibool_sole_receiver, c.sole);
        // The registration row of the sole receiver counts from 1. Here the first registration is
        // row 1, and 0 means no sole receiver.
        EXPECT_EQ(s.il_sole_receiver_row, c.sole ? 1 : 0);
        // The class name comes from the registered object, here "Receiver".
        EXPECT_EQ(s.ids_registrations->at(0).s_window_class_name, "Receiver");
    }
}

TEST_F(ScanObject, ScansGoToTheActiveWindowOrTheSoleReceiver)
{
    Receiver a, b, sole;
    auto receiverLine
        = [](const char* message, const char* script) { return line("2", message, "u_scan", script); };
    g_window_title = QStringLiteral("A");
    // No window is registered yet, so the scan is not passed on and the active title is named in
    // the log.
    scan->ue_inform_window();
    EXPECT_EQ(log().last(),
        receiverLine(
            "Barcode not passed. A NOT FOUND in list of scanner-registered windows.", "ue_inform_window"));

    EXPECT_EQ(scan->wf_register_window_for_scanning(&a, "A", QStringLiteral("response")), 1);
    EXPECT_EQ(scan->wf_register_window_for_scanning(&b, "B", QStringLiteral("sheet")), 1);
    // A second registration under a title already in the list is refused with 0, even for another
    // window.
    EXPECT_EQ(scan->wf_register_window_for_scanning(&b, "A", QStringLiteral("sheet")), 0);
    EXPECT_EQ(log().last(), receiverLine("Window already registered (A)", "wf_register_window_for_scanning"));
    scan->ue_inform_window();
    // ue_inform_window hands on whatever scan is current, so the same scan reaches A a second
    // time.
    scan->ue_inform_window(); // the same scan again
    EXPECT_EQ(a.scans, 2);
    EXPECT_EQ(
        log().last(), receiverLine("Triggered ue_barcode_scanned for A (Receiver)", "ue_inform_window"));
    g_window_title = QStringLiteral("B");
    // Delivery follows the active title, so the sheet registered as "B" now gets the scan.
    scan->ue_inform_window();
    EXPECT_EQ(b.scans, 1);

    // A sole receiver gets every scan; a later registration takes its place.
    EXPECT_EQ(scan->wf_register_window_for_scanning(&sole, "S", QStringLiteral("SOLERECEIVER;sheet")), 1);
    EXPECT_EQ(log().last(),
        receiverLine("Window registered: S as Sole Receiver", "wf_register_window_for_scanning"));
    scan->ue_inform_window();
    EXPECT_EQ(sole.scans, 1);
    // The sole receiver got the scan, yet the log line names the active title "B" and its class.
    EXPECT_EQ(
        log().last(), receiverLine("Triggered ue_barcode_scanned for B (Receiver)", "ue_inform_window"));
    Receiver later;
    EXPECT_EQ(scan->wf_register_window_for_scanning(&later, "L", QString()), 1);
    // The registration without the prefix, row 4 after A, B and S, becomes the sole receiver.
    EXPECT_EQ(scan->il_sole_receiver_row, 4);
    scan->ue_inform_window();
    EXPECT_EQ(later.scans, 1);

    // Any removal ends the mode; delivery goes by title again.
    EXPECT_EQ(scan->wf_unregister_window_for_scanning(&b, "B"), 1);
    // Removing "B", which is not the sole receiver, still ends sole-receiver mode, and the line
    // says so.
    EXPECT_EQ(log().last(),
        receiverLine("Window unregistered: B as Sole Receiver", "wf_unregister_window_for_scanning"));
    EXPECT_FALSE(scan->ibool_sole_receiver);
    g_window_title = QStringLiteral("S");
    scan->ue_inform_window();
    EXPECT_EQ(sole.scans, 2);
    EXPECT_EQ(later.scans, 1);
    // A title that is no longer registered gives 0 and a "not registered" line.
    EXPECT_EQ(scan->wf_unregister_window_for_scanning(&b, "B"), 0);
    EXPECT_EQ(
        log().last(), receiverLine("Window was not registered (B)", "wf_unregister_window_for_scanning"));
}

TEST_F(ScanObject, RemovalsLeaveGapsAndGoneWindowsGetNothing)
{
    Receiver s1, s3, s4, r1, r2;
    auto s2 = std::make_unique<Receiver>();
    scan->wf_register_window_for_scanning(&s1, "S1", QString());
    scan->wf_register_window_for_scanning(s2.get(), "S2", QString());
    scan->wf_register_window_for_scanning(&s3, "S3", QString());
    // The window given is s3, but the title "S2" is what goes: the second slot is emptied, and
    // "S3" stays registered.
    scan->wf_unregister_window_for_scanning(&s3, "S2");
    scan->wf_register_window_for_scanning(&s4, "S4", QString());
    // Slots are not reused: "S4" is appended as a fourth slot, and its registration records the
    // index 4, counted from 1.
    EXPECT_EQ(scan->iw_sheet_receivers.size(), 4u);
    EXPECT_TRUE(scan->iw_sheet_receivers[1].isNull());
    EXPECT_EQ(scan->ids_registrations->back().i_sheet_anc_index, 4);

    // A sheet closed without unregistering.
    scan->wf_register_window_for_scanning(s2.get(), "S2", QString());
    // The window is destroyed without unregistering, so its slot no longer leads to a window.
    s2.reset();
    g_window_title = QStringLiteral("S2");
    scan->ue_inform_window();
    // Delivery to a title whose window is gone logs "Reason unknown" and hands nothing on.
    EXPECT_EQ(
        log().last(), line("2", "Barcode not passed to S2.  Reason unknown.", "u_scan", "ue_inform_window"));

    // Two response windows share one reference: the later one gets the scans of both titles, and
    // removing either empties it.
    scan->wf_register_window_for_scanning(&r1, "R1", QStringLiteral("response"));
    scan->wf_register_window_for_scanning(&r2, "R2", QStringLiteral("response"));
    g_window_title = QStringLiteral("R1");
    scan->ue_inform_window();
    // The second response registration replaced the shared reference, so the scan for title "R1"
    // reaches r2.
    EXPECT_EQ(r2.scans, 1);
    EXPECT_EQ(r1.scans, 0);
    scan->wf_unregister_window_for_scanning(&r2, "R2");
    scan->ue_inform_window();
    // Unregistering "R2" emptied the shared reference, so "R1" gets nothing, though it is still in
    // the list.
    EXPECT_EQ(
        log().last(), line("2", "Barcode not passed to R1.  Reason unknown.", "u_scan", "ue_inform_window"));
    // "R1" is still registered, so registering it again is refused.
    EXPECT_EQ(scan->wf_register_window_for_scanning(&r1, "R1", QStringLiteral("response")), 0);
}

namespace {

// Opening and closing with the barcode cache on the database.
class ScanObjectDatabase : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        // With no usable database backend the fixture stops here and builds no scanner. TearDown's
        // reset then has nothing to destroy.
        if (IsSkipped() || HasFatalFailure())
            return;
        g_ini_file = m_dir.filePath(QStringLiteral("app.ini"));
        port = new FakePort;
        // The fake port answers port 3, which the ue_init cases expect to see in the port line and
        // in the stored text.
        port->holds(3, 9600, 8, 1);
        scan = std::make_unique<u_scan>(nullptr, port);
        scan->is_log_category = QStringLiteral("Scanner");
    }
    void TearDown() override
    {
        scan.reset();
        UtilTest::TearDown();
    }
    // This fixture reads the file log, app.log, in the test's directory.
    QStringList logSince(qsizetype n) const { return logEntries(fileText(m_dir.filePath("app.log"))).mid(n); }
    qsizetype logSize() const { return logEntries(fileText(m_dir.filePath("app.log"))).size(); }
    static void set(const char* name, const QString& text)
    {
        f_set_registry_setting(
            QStringLiteral("system"), QString::fromLatin1(name), QStringLiteral("string"), text, 0);
    }

    FakePort* port = nullptr;
    std::unique_ptr<u_scan> scan;
};

} // namespace

TEST_P(ScanObjectDatabase, InitOpensThePortLoadsTheCacheOnceAndKeepsTheIniPort)
{
    const struct Case {
        const char* what;
        bool fromIni;
        std::optional<QString> stored;
        // The stored text expected after a successful open.
        QString after;
    } cases[] = {
        { "first field replaced", true, QStringLiteral("5;9600;8;1;;"), "3;9600;8;1;;" },
        { "nothing stored", true, std::nullopt, "3" },
        { "same port, blanks around", true, QStringLiteral(" 3;9600;8;1;; "), " 3;9600;8;1;; " },
        { "port not from the INI file", false, QStringLiteral("5;9600;8;1;;"), "5;9600;8;1;;" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set("scannerport", c.stored.value_or(QString()));
        set("comscannerused", QStringLiteral("y"));
        auto* p = new FakePort;
        p->holds(3, 9600, 8, 1);
        u_scan s(nullptr, p);
        s.is_log_category = QStringLiteral("Scanner");
        // Set by hand, standing in for a ue_configure that took the INI port.
        s.ibool_port_from_ini = c.fromIni;
        const qsizetype before = logSize();
        EXPECT_EQ(s.ue_init(), 1);
        EXPECT_EQ(logSince(before),
            (QStringList {
                line("2", "Scanner com port = 3 --- ole_port.object.Open() = 1", "u_scan", "ue_init"),
                line("2", "Barcodes retrieved = 2", "u_scan", "ue_init") }));
        ASSERT_TRUE(s.ids_barcodes);
        EXPECT_EQ(s.ids_barcodes->RowCount(), 2);
        EXPECT_EQ(registrySettingText("system", "scannerport"), c.after);
        // The "comscannerused" setting written as "y" is read back in upper case.
        EXPECT_EQ(s.is_comscannerused, "Y");

        // Again without a close: the open port and its cache stay as they are.
        u_ds* cache = s.ids_barcodes.get();
        EXPECT_EQ(s.ue_init(), 1);
        EXPECT_EQ(p->opens, 1);
        EXPECT_EQ(s.ids_barcodes.get(), cache);
        // The second ue_init added one line to the two of the first call. It did not open the port
        // again or retrieve the cache again.
        EXPECT_EQ(logSince(before).size(), 3);
    }
}

TEST_P(ScanObjectDatabase, AFailedOpenBuildsNothingAndWritesNoPort)
{
    port->openResult = 0;
    scan->ibool_port_from_ini = true;
    set("keyboardscannerused", QStringLiteral("y"));
    const qsizetype before = logSize();
    // A failed open returns 0 and logs the port line, then a level 1 line.
    EXPECT_EQ(scan->ue_init(), 0);
    EXPECT_EQ(logSince(before),
        (QStringList { line("2", "Scanner com port = 3 --- ole_port.object.Open() = 0", "u_scan", "ue_init"),
            line("1", "Encountered a problem talking to the COM port.", "u_scan", "ue_init") }));
    EXPECT_FALSE(scan->ids_barcodes);
    // Nothing is written to the stored port text when the open fails, even with the INI flag set.
    EXPECT_EQ(registrySettingText("system", "scannerport"), "");
    // The keyboard scanner setting is still read and upper-cased on the failed path.
    EXPECT_EQ(scan->is_keyboardscannerused, "Y");
    // Nothing was opened, so nothing is closed.
    EXPECT_EQ(scan->ue_close(), 1);
    EXPECT_EQ(port->closes, 0);
    EXPECT_EQ(logSince(before).size(), 2);
}

TEST_P(ScanObjectDatabase, CloseReportsFailuresAndAlwaysReleasesTheCache)
{
    const struct Case {
        const char* what;
        int closeResult;
        bool throws;
        qint32 result;
        QStringList log;
    } cases[] = {
        { "closed", 0, false, 1,
            { line("2", "Scanner - ole_port.object.Close() = 0", "u_scan", "ue_close") } },
        { "close answers 5", 5, false, 0,
            { line("2", "Scanner - ole_port.object.Close() = 5", "u_scan", "ue_close"),
                line("1", "Encountered a problem ending the connection with COM port.", "u_scan",
                    "ue_close") } },
        { "close refused", 0, true, 0,
            { line("1", "Encountered a problem calling ole_port.object.Close().", "u_scan", "ue_close") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* p = new FakePort;
        u_scan s(nullptr, p);
        s.is_log_category = QStringLiteral("Scanner");
        ASSERT_EQ(s.ue_init(), 1);
        p->closeResult = c.closeResult;
        p->closeThrows = c.throws;
        const qsizetype before = logSize();
        EXPECT_EQ(s.ue_close(), c.result);
        EXPECT_EQ(logSince(before), c.log);
        // Every case releases the barcode cache, whatever the close returned.
        EXPECT_FALSE(s.ids_barcodes);
        // il_open_result keeps the answer of the last open and is not changed by the close.
        EXPECT_EQ(s.il_open_result, 1);
        // A new start builds and retrieves a new cache.
        p->closeThrows = false;
        s.ue_init();
        EXPECT_TRUE(s.ids_barcodes);
        // After the close, a new ue_init builds a new cache and retrieves it from the database.
        EXPECT_EQ(logSince(before).last(), line("2", "Barcodes retrieved = 2", "u_scan", "ue_init"));
    }
}

SQLTEST_BACKENDS(ScanObjectDatabase);

#include "tst_u_scan.moc"
