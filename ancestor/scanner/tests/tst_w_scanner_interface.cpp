// The scanner interface window on the demonstration database: its start-up with the three caches,
// simulate mode, the delivery of a scan from its timer, the two-step close, the cache refresh and
// the rows added to the caches; and a pseudo-terminal playing a scanner from the serial line to
// the receiving window.
#include "ancestor/scanner/tests/ScannerTestSupport.h"

#include "ancestor/globals.h"
#include "ancestor/scanner/SupplyKeyResolver_p.h"
#include "ancestor/scanner/scanner_globals.h"
#include "ancestor/scanner/w_scanner_interface.h"
#include "util/database/f_check_database_connection.h"
#include "util/globals.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"
#include "util/tests/UtilTestFixture.h"

#include "platform/core/ErrorObject.h"
#include "platform/grid/tests/DefinitionChecks.h"
#include "platform/object/DutyTimer.h"
#include "platform/profile/Profile.h"
#include "platform/registry/Registry.h"
#include "platform/serial/PortMapping.h"
#include "platform/window/WindowOpen.h"

#include <QPointer>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// A window that takes scans: it reads the scanner window's results when it is handed one.
class Receiver : public QObject {
    Q_OBJECT
public:
    // One entry for each scan handed to this window, in the form "last barcode|NDC|supply key".
    // The values are read from the scanner window when the scan arrives.
    QStringList seen;
    Q_INVOKABLE void ue_barcode_scanned()
    {
        // g_scanner_window is set by the fixture's open(). A Receiver that is handed a scan
        // outside this fixture would read through it.
        auto* w = static_cast<w_scanner_interface*>(g_scanner_window.data());
        seen << w->uo_scan->is_last_barcode + u'|' + w->is_ndc + u'|'
                + QString::number(w->uo_scan->il_supplykey);
    }
};

// The fixed server time the window sees until a test moves now.
const QDateTime kNow(QDate(2026, 7, 1), QTime(10, 0, 0));

class ScannerWindow : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_ini_file = m_dir.filePath(QStringLiteral("app.ini"));
        // The application type picks the barcode data object. Type 21 and an unset type use
        // dtb_barcodes.
        g_app_type = 21;
        g_window_title.reset();
        // Timers run only when the test calls advance, which counts in milliseconds. Timer(0.7) is
        // due after advance(700).
        clock = std::make_unique<rt::ManualTimerClock>();
    }
    void TearDown() override
    {
        // window is a QPointer: it is null once the window has been deleted, as after the two-step
        // close, and then neither call runs on it.
        if (window)
            rt::Close(window);
        delete window.data();
        clock.reset();
        g_app_type.reset();
        g_scanner_window.clear();
        UtilTest::TearDown();
    }
    w_scanner_interface* open(serial::SerialPortControl* port)
    {
        auto* w = new w_scanner_interface(nullptr, port);
        // The window asks this lambda for the server time. The lambda reads now through this, so
        // changing now moves the window's clock.
        w->m_serverTime = [this] { return now; };
        window = w;
        // Lets the Receiver reach the window's results while it is handed a scan.
        g_scanner_window = w;
        EXPECT_EQ(rt::Open(w), 1);
        return w;
    }
    FakePort* fakePort(int openResult = 1)
    {
        auto* p = new FakePort;
        p->holds(4, 9600, 8, 1);
        // 0 makes the open fail, which the simulate-mode test uses.
        p->openResult = openResult;
        return p;
    }
    QStringList log() const { return logEntries(fileText(m_dir.filePath("app.log"))); }
    QStringList logSince(qsizetype n) const { return log().mid(n); }
    // The same layout as the scanner's log lines, with the category "Scanner Interface".
    static QString line(const char* level, const QString& message, const char* component, const char* script)
    {
        return QString::fromLatin1(level) + QStringLiteral("|Scanner Interface - ") + message
            + QStringLiteral("  > ") + QString::fromLatin1(component) + QStringLiteral(" - ")
            + QString::fromLatin1(script);
    }

    QDateTime now = kNow;
    std::unique_ptr<rt::ManualTimerClock> clock;
    QPointer<w_scanner_interface> window;
};

} // namespace

TEST_P(ScannerWindow, OpensMinimizedAndLoadsTheCachesForItsApplicationType)
{
    const struct Case {
        rt::Nullable<qint32> appType;
        const char* barcodeObject;
    } cases[] = { { 21, "dtb_barcodes" }, { 19, "dtb_barcodes_ravelbay" }, { std::nullopt, "dtb_barcodes" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barcodeObject);
        g_app_type = c.appType;
        const qsizetype before = log().size();
        w_scanner_interface* w = open(fakePort());
        EXPECT_EQ(w->windowStateProperty(), rt::WindowState::Minimized);
        EXPECT_TRUE(w->ib_allow_minimize);
        EXPECT_EQ(w->is_section, "Scanner Interface");
        EXPECT_EQ(w->uo_scan->is_log_category, "Scanner Interface");
        // Opening logs the settings line, the port line and one retrieve count for each of the
        // three caches. The setting here is empty because no port text is stored.
        EXPECT_EQ(logSince(before),
            (QStringList { line("2", "Scanner registry settings = ", "uo_scan", "ue_configure"),
                line("2", "Scanner com port = 4 --- ole_port.object.Open() = 1", "uo_scan", "ue_init"),
                line("2", "Barcodes retrieved = 2", "uo_scan", "ue_init"),
                line("2", "NDCs retrieved = 2", "uo_scan", "ue_init"),
                line("2", "Lots retrieved = 1", "uo_scan", "ue_init") }));
        ASSERT_TRUE(w->uo_scan->ids_barcodes && w->ids_ndcs && w->ids_lots);
        EXPECT_EQ(w->uo_scan->ids_barcodes->dataObject(), c.barcodeObject);
        // The refresh time is the server time at which the caches were loaded.
        EXPECT_EQ(w->idt_last_refresh, kNow);

        // Again: the caches stay, only the time moves.
        now = kNow.addSecs(60);
        u_ds* cache = w->ids_ndcs.get();
        const qsizetype again = log().size();
        // A second ue_init keeps the existing caches and only moves the refresh time. It logs just
        // the settings line and the port line.
        w->ue_init();
        EXPECT_EQ(w->ids_ndcs.get(), cache);
        EXPECT_EQ(w->idt_last_refresh, now);
        EXPECT_EQ(logSince(again).size(), 2); // the settings and the port line
        rt::Close(w);
        // Each case deletes its window, so the next open starts without caches.
        delete window.data();
        now = kNow;
    }
}

// A cache that cannot be read is not kept as an empty one. Its retrieve met a lost connection that
// the report of the failure re-established (as the applications' error road does): it is read
// again at once. It still cannot be read: it is released, the caches after it are not read, and
// the next ue_init reads them all.
TEST_P(ScannerWindow, ACacheThatCannotBeReadIsReadAgainAfterTheReconnectOrAtTheNextInit)
{
    bool reconnectOnReport = true;
    int reports = 0;
    // Counts each reported error. While reconnectOnReport is true it also re-establishes the
    // database connection from inside the report, before the retrieve goes on.
    rt::setSystemErrorHandler([&](const rt::ErrorObject&) {
        ++reports;
        bool reconnected = false;
        if (reconnectOnReport)
            f_check_database_connection(QStringLiteral("report"), reconnected);
    });
    // With the session gone, the first cache retrieve fails and is reported once. The report
    // reconnects, and the cache is then read again.
    sqlca.disconnect(); // the server ended the session
    w_scanner_interface* w = open(fakePort());
    EXPECT_EQ(reports, 1);
    ASSERT_TRUE(w->wf_caches_read());
    // All three caches hold their rows after the one failure.
    EXPECT_EQ(w->uo_scan->ids_barcodes->RowCount(), 2);
    EXPECT_EQ(w->ids_ndcs->RowCount(), 2);
    EXPECT_EQ(w->ids_lots->RowCount(), 1);
    rt::Close(w);
    delete window.data();

    reconnectOnReport = false;
    reports = 0;
    // Renaming the table makes the barcode retrieve fail whatever the connection. The report no
    // longer reconnects.
    ASSERT_TRUE(sqlca.execute(QStringLiteral("ALTER TABLE barcode RENAME TO barcode_away")));
    ASSERT_TRUE(sqlca.commit());
    const qsizetype before = log().size();
    w = open(fakePort());
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(w->wf_caches_read());
    // The unreadable barcode cache is released rather than kept empty, and the NDC cache after it
    // is not built.
    EXPECT_FALSE(w->uo_scan->ids_barcodes);
    EXPECT_FALSE(w->ids_ndcs);
    // Only the failed barcode retrieve is logged, as -1. No later cache reaches its retrieve.
    EXPECT_EQ(logSince(before).filter(QStringLiteral("retrieved")),
        QStringList { line("2", "Barcodes retrieved = -1", "uo_scan", "ue_init") });

    ASSERT_TRUE(sqlca.execute(QStringLiteral("ALTER TABLE barcode_away RENAME TO barcode")));
    ASSERT_TRUE(sqlca.commit());
    // With the table back, one more ue_init reads all three caches.
    w->ue_init();
    ASSERT_TRUE(w->wf_caches_read());
    EXPECT_EQ(w->uo_scan->ids_barcodes->RowCount(), 2);
    EXPECT_EQ(w->ids_lots->RowCount(), 1);
    // Clears the handler, so later tests are not reported through this test's counter.
    rt::setSystemErrorHandler({});
}

TEST_P(ScannerWindow, WithoutAPortTheCachesLoadOnlyInSimulateMode)
{
    f_set_registry_setting(QStringLiteral("system"), QStringLiteral("scannerport"), QStringLiteral("string"),
        QStringLiteral("3;9600;8;1;;"), 0);
    profile::SetProfileString(
        g_ini_file, QStringLiteral("system"), QStringLiteral("scannerport"), QStringLiteral("4"));
    // The open fails, so no caches are built and no refresh time is set.
    w_scanner_interface* w = open(fakePort(0));
    EXPECT_FALSE(w->ids_ndcs);
    EXPECT_FALSE(w->idt_last_refresh);
    // Calling the scanner's ue_init again returns 0 and builds no cache, because the port still
    // cannot open.
    EXPECT_EQ(w->uo_scan->ue_init(), 0);
    EXPECT_FALSE(w->uo_scan->ids_barcodes);

    profile::SetProfileString(
        g_ini_file, QStringLiteral("system"), QStringLiteral("scannersimulate"), QStringLiteral(" Y "));
    // In simulate mode, ue_init still returns 0 for the unopened port, but all three caches are
    // loaded and timed.
    EXPECT_EQ(w->uo_scan->ue_init(), 0);
    EXPECT_TRUE(w->uo_scan->ids_barcodes && w->ids_ndcs && w->ids_lots);
    EXPECT_EQ(w->idt_last_refresh, kNow);
    // No port opened, so the stored text is not rewritten with the INI port 4.
    EXPECT_EQ(registrySettingText("system", "scannerport"), "3;9600;8;1;;"); // no port opened, none kept

    // A close request for a port that never opened does nothing but say so.
    const qsizetype before = log().size();
    w->ue_close();
    EXPECT_EQ(
        logSince(before), QStringList { line("2", "close scanner", "w_scanner_interface", "ue_close") });
    // No retry timer is started and no attempt is counted when there was no port to close.
    EXPECT_FALSE(w->windowTimer().isActive());
    EXPECT_EQ(w->ii_close_attempt, 0);
}

TEST_P(ScannerWindow, AScanIsResolvedAndDeliveredOnceAfterTheLastOfQuickScans)
{
    FakePort* port = fakePort();
    w_scanner_interface* w = open(port);
    Receiver receiver;
    g_window_title = QStringLiteral("Receiver");
    w->uo_scan->wf_register_window_for_scanning(
        &receiver, QStringLiteral("Receiver"), QStringLiteral("response"));

    qsizetype before = log().size();
    // Receiving a complete scan resolves it at once and marks a scan as pending. The window's
    // timer hands it on later.
    port->receive("]C1010030045044910817270331102403A\r");
    EXPECT_TRUE(w->ib_scan_pending);
    // The barcode's supply key differs from its NDC's: said, and the scan goes on.
    EXPECT_EQ(logSince(before).filter(QStringLiteral("ue_barcode_scanned")),
        (QStringList {
            line("2", "Supply key of barcode found and set for barcode: 010030045044910817270331102403A",
                "uo_scan", "ue_barcode_scanned"),
            line("2", "NDC key and supply key found and set for NDC: 0045044910", "uo_scan",
                "ue_barcode_scanned"),
            line("2", "Lotkey found and set for lot: 2403A", "uo_scan", "ue_barcode_scanned"),
            line("1", "SupplyKey MISMATCH: 2,1,2", "uo_scan", "ue_barcode_scanned") }));
    EXPECT_EQ(w->il_lotkey, 1);
    // The lot key and the expiry date are set from the first scan.
    EXPECT_EQ(w->id_expiration_date, QDate(2027, 3, 31));
    clock->advance(100);
    before = log().size();
    port->receive("]C10100300450449108\r"); // a second scan re-arms the timer
    // The second scan finds no barcode row, so its supply key is 0. It still finds the NDC, but
    // not the lot.
    EXPECT_EQ(logSince(before).filter(QStringLiteral("ue_barcode_scanned")),
        (QStringList { line("2", "Barcode not found", "uo_scan", "ue_barcode_scanned"),
            line("2", "NDC key and supply key found and set for NDC: 0045044910", "uo_scan",
                "ue_barcode_scanned"),
            line("2", "Lot not found", "uo_scan", "ue_barcode_scanned") }));
    // The timer was restarted by the second scan. At 249 ms after that scan nothing has been
    // delivered.
    clock->advance(249);
    EXPECT_TRUE(receiver.seen.isEmpty());
    clock->advance(1);
    // At 250 ms after the last scan, the receiver is handed one scan, with the second scan's
    // results. The first scan is never delivered on its own.
    EXPECT_EQ(receiver.seen, QStringList { "0100300450449108|0045044910|0" });
    EXPECT_EQ(w->il_ndckey, 1);
    EXPECT_EQ(w->il_ndc_supplykey, 1);
    EXPECT_FALSE(w->ib_scan_pending);

    // A tick without a pending scan hands nothing on again.
    w->Timer(0.7);
    clock->advance(700);
    // With nothing pending, the later tick hands nothing on.
    EXPECT_EQ(receiver.seen.size(), 1);
}

TEST_P(ScannerWindow, CloseTakesTwoAttemptsAndDropsAPendingScan)
{
    FakePort* port = fakePort();
    w_scanner_interface* w = open(port);
    Receiver receiver;
    g_window_title = QStringLiteral("Receiver");
    w->uo_scan->wf_register_window_for_scanning(
        &receiver, QStringLiteral("Receiver"), QStringLiteral("response"));
    // This scan is still pending when the close starts, and it is never delivered.
    port->receive("ABC\r");
    port->closeResult = 3;

    const qsizetype before = log().size();
    w->ue_close();
    // The first attempt logs the close request, the call into the scanner, the port's answer 3,
    // and a level 1 failure line.
    EXPECT_EQ(logSince(before),
        (QStringList { line("2", "close scanner", "w_scanner_interface", "ue_close"),
            line("2", "Calling uo_scan.trigger ue_close()", "w_scanner_interface", "close"),
            line("2", "Scanner - ole_port.object.Close() = 3", "uo_scan", "ue_close"),
            line(
                "1", "Encountered a problem ending the connection with COM port.", "uo_scan", "ue_close") }));
    EXPECT_EQ(port->closes, 1);
    // All three caches are released by the first attempt.
    EXPECT_FALSE(w->uo_scan->ids_barcodes || w->ids_ndcs || w->ids_lots);
    // The second attempt is set for 1000 ms later.
    EXPECT_EQ(w->windowTimer().interval(), 1000);

    port->closeThrows = true;
    const qsizetype second = log().size();
    // The second attempt calls close again. This time the port throws, which gives the "calling"
    // failure line.
    clock->advance(1000);
    EXPECT_EQ(logSince(second),
        (QStringList { line("2", "Attempt #2 (to be safe) --> uo_scan.trigger ue_close()",
                           "w_scanner_interface", "timer"),
            line("1", "Encountered a problem calling ole_port.object.Close().", "uo_scan", "ue_close") }));
    // The throwing call still counts as a second close.
    EXPECT_EQ(port->closes, 2);
    // After the second attempt the window is closed or already deleted.
    EXPECT_TRUE(window.isNull() || window->isClosed());
    EXPECT_TRUE(receiver.seen.isEmpty());
}

TEST_P(ScannerWindow, ARefreshReloadsStaleCachesAndTellsWhy)
{
    w_scanner_interface* w = open(fakePort());
    const QDate day(2026, 7, 1);
    const struct Case {
        const char* what;
        QTime last, current;
        QDate currentDay;
        const char* sql; // news written before the check
        QStringList reloaded; // "Barcodes", "NDCs", "Supply Lots"
        QString reason;
        // Whether the refresh time moves to now. Only the time-based reloads move it, and a reload
        // for news does not.
        bool moves;
    } cases[] = {
        { "an hour", QTime(10, 0), QTime(11, 0), day, nullptr, { "Barcodes", "NDCs", "Supply Lots" },
            "over hour since refresh", true },
        { "ten hours", QTime(1, 0), QTime(11, 0), day, nullptr, { "Barcodes", "NDCs", "Supply Lots" },
            "over hour since refresh", true },
        { "past midnight", QTime(23, 30), QTime(0, 10), day.addDays(1), nullptr,
            { "Barcodes", "NDCs", "Supply Lots" }, "pass midnight refresh", true },
        { "nothing new", QTime(10, 0), QTime(10, 59, 59), day, nullptr, {}, "", false },
        { "new barcode and lot", QTime(10, 0), QTime(10, 30), day,
            "INSERT INTO barcode (barcodekey, barcode, barcodetype, tablekey, registereddate) VALUES (9, "
            "'NEW', 1, 1, '2026-07-01 10:05:00');"
            "UPDATE supplylot SET createddate = '2026-07-01 10:06:00', updateddate = '2026-07-01 10:07:00' "
            "WHERE lotkey = 1",
            { "Barcodes", "Supply Lots" }, "barcode registered,lot created,lot updated", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sql) {
            // The text holds several statements, and each one is run on its own.
            for (const QString& statement : QString::fromLatin1(c.sql).split(u';')) {
                ASSERT_TRUE(sqlca.execute(statement)) << sqlca.SQLErrText.toStdString();
            }
        }
        w->idt_last_refresh = QDateTime(day, c.last);
        now = QDateTime(c.currentDay, c.current);
        const qsizetype before = log().size();
        w->ue_refresh_barcode_data(false, false, false, false);
        QStringList expected;
        if (!c.reason.isEmpty())
            expected << line("2", "Barcode/NDC/Lot refresh check: " + c.reason, "w_scanner_interface",
                "ue_refresh_barcode_data");
        // Expected retrieve counts. The barcode count is 3 once the new barcode row exists,
        // otherwise 2.
        const QStringList counts { c.sql ? "3" : "2", "2", "1" };
        const QStringList names { "Barcodes", "NDCs", "Supply Lots" };
        for (int i = 0; i < 3; ++i)
            if (c.reloaded.contains(names[i]))
                expected << line("2", names[i] + " refreshed (retrieved) = " + counts[i],
                    "w_scanner_interface", "ue_refresh_barcode_data");
        EXPECT_EQ(logSince(before), expected);
        EXPECT_EQ(w->idt_last_refresh, c.moves ? now : QDateTime(day, c.last));
    }

    // Skipping the checks reloads exactly what the caller names; no time, no news asked.
    w->idt_last_refresh.reset();
    const qsizetype before = log().size();
    // With the second flag set, only the NDC cache reloads. No reason line is logged even though
    // no refresh time is set.
    w->ue_refresh_barcode_data(false, true, false, false);
    EXPECT_EQ(logSince(before),
        QStringList {
            line("2", "NDCs refreshed (retrieved) = 2", "w_scanner_interface", "ue_refresh_barcode_data") });
}

TEST_P(ScannerWindow, UpdateCacheAddsRowsOnlyForNewKeys)
{
    w_scanner_interface* w = open(fakePort());
    const struct Case {
        const char* action;
        qint32 barcodeKey, ndcKey, lotKey;
        int barcodes, ndcs, lots; // rows afterwards
    } cases[] = {
        { "update", 10, 10, 10, 2, 2, 1 }, // only "add" is an action
        { "Add", 10, 0, 0, 3, 2, 1 },
        { "a", 10, 10, 10, 3, 3, 2 }, // the barcode is cached already
        { "ADD", 1, 2, 1, 3, 3, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(
            w->wf_update_cache(QString::fromLatin1(c.action), c.barcodeKey, QStringLiteral("BC"), 1, 5,
                c.ndcKey, QStringLiteral("1234567890"), c.lotKey, QStringLiteral("L1"), QDate(2027, 1, 31)),
            1);
        EXPECT_EQ(w->uo_scan->ids_barcodes->RowCount(), c.barcodes);
        EXPECT_EQ(w->ids_ndcs->RowCount(), c.ndcs);
        EXPECT_EQ(w->ids_lots->RowCount(), c.lots);
    }
    // The added rows are found by the next scan.
    SupplyKeys keys = w->resolver().resolve(u"BC", u"1234567890", u"L1", 21, nullptr);
    EXPECT_EQ(keys.supplyKey, 5);
    EXPECT_EQ(keys.ndcKey, 10);
    EXPECT_EQ(keys.lotKey, 10);
}

// A pseudo-terminal plays the scanner: bytes written to its master side reach the window through
// the real serial-port control, and the receiver is handed the scan by the window's timer.
TEST_P(ScannerWindow, ScansTravelFromTheSerialLineToTheReceivingWindow)
{
    // Opens a pseudo-terminal master. grantpt and unlockpt make its slave side openable, and
    // ptsname gives the slave's path.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    // Maps "COM7" to the slave's path in the machine's serial port list, so port 7 opens the
    // pseudo-terminal.
    ASSERT_EQ(registry::Registry::Machine().writeString(
                  serial::kSerialPortsKey, QStringLiteral("COM7"), QString::fromLocal8Bit(::ptsname(master))),
        registry::Status::Ok);
    // The stored settings name port 7, so the window's scanner opens the mapped device.
    f_set_registry_setting(QStringLiteral("system"), QStringLiteral("scannerport"), QStringLiteral("string"),
        QStringLiteral("7;9600;8;1;;"), 0);

    // No port is given, so the window builds its own serial-port control.
    w_scanner_interface* w = open(nullptr);
    ASSERT_GT(w->uo_scan->il_open_result, 0);
    Receiver receiver;
    g_window_title = QStringLiteral("Receiver");
    w->uo_scan->wf_register_window_for_scanning(
        &receiver, QStringLiteral("Receiver"), QStringLiteral("SOLERECEIVER;response"));

    // Two scans in one write, the second one split by the line.
    const QByteArray scans
        = QByteArray("\x02]C1010030045044910817270331102403A\r\n") + QByteArray("\x02]C101003004504491");
    ASSERT_EQ(::write(master, scans.constData(), size_t(scans.size())), scans.size());
    // Waits, while processing events, up to 10 seconds for the bytes to be read and the first scan
    // completed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return w->uo_scan->is_last_barcode == u"010030045044910817270331102403A"; }, 10000));
    // The rest of the second scan and its carriage return.
    ASSERT_EQ(::write(master, "08\r", 3), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->uo_scan->is_last_barcode == u"0100300450449108"; }, 10000));
    // The timer hands the sole receiver only the last scan, 250 ms after it completed.
    clock->advance(250);
    EXPECT_EQ(receiver.seen, QStringList { "0100300450449108|0045044910|0" });
    EXPECT_EQ(registrySettingText("system", "comscannerused"), "Y");
    ::close(master);
}

SQLTEST_BACKENDS(ScannerWindow);

// The caches' definitions hold the columns the barcode resolution reads.
TEST(ScannerCacheDefinitions, HoldWhatTheResolutionReads)
{
    // Each entry checks the column types a data object describes: a character column and a date
    // for lots, a character column and a number for barcodes.
    grid::test::expectDescribed({
        { "dtb_lots", "lotnumber.coltype expirationdate.coltype", QStringLiteral("char(40)\ndate"), 0 },
        { "dtb_barcodes", "barcode.coltype tablekey.coltype", QStringLiteral("char(100)\nnumber"), 0 },
    });
}

#include "tst_w_scanner_interface.moc"
