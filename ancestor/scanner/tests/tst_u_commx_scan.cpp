// The line-terminated serial scanner: its settings without the INI port and without log lines,
// its open and close with their two failure lines, and the scan context that drops scans.
#include "ancestor/scanner/tests/ScannerTestSupport.h"

#include "ancestor/scanner/scanner_globals.h"
#include "ancestor/scanner/u_commx_scan.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"
#include "util/tests/TempRegistryTest.h"

#include "platform/profile/Profile.h"

#include <memory>

namespace {

// Stands in for a descendant that handles scans. It records the barcode text and does nothing
// else, so the tests see exactly which completed lines got past the context check.
class Handled : public u_commx_scan {
public:
    using u_commx_scan::u_commx_scan;
    QStringList scans;
    // is_barcode holds the current scan while this runs. The scans list keeps the scans in the
    // order they arrived.
    void ue_barcode_scanned() override { scans << is_barcode; }
};

class LineScanner : public TempRegistryTest {
protected:
    void SetUp() override
    {
        TempRegistryTest::SetUp();
        // With SQL error logging off, failure lines go only to the text log that log() reads.
        g_sql_errors_off = true;
        g_ini_file = m_dir.filePath(QStringLiteral("app.ini"));
        // No scan context is set at the start, so by default no scan is dropped because of its
        // context.
        g_scan_context.reset();
        port = new FakePort;
        // The port answers port 1, 9600 baud, 8 data bits and 1 stop bit. These are the values the
        // stored settings are compared with.
        port->holds(1, 9600, 8, 1);
        scan = std::make_unique<Handled>(nullptr, port);
        // The category becomes the "Lines - " prefix of every expected log line.
        scan->is_log_category = QStringLiteral("Lines");
    }
    void TearDown() override
    {
        // The scanner is destroyed first, while the globals and the temporary registry still
        // exist.
        scan.reset();
        g_sql_errors_off = std::nullopt;
        g_scan_context.reset();
        TempRegistryTest::TearDown();
    }
    QStringList log() const { return logEntries(textLog()); }
    // Writes the stored port text as a string under system/scannerport, which is where
    // ue_configure reads it.
    static void store(const QString& text)
    {
        f_set_registry_setting(
            QStringLiteral("system"), QStringLiteral("scannerport"), QStringLiteral("string"), text, 0);
    }

    FakePort* port = nullptr;
    std::unique_ptr<Handled> scan;
};

} // namespace

TEST_F(LineScanner, StoredSettingsApplyWithoutTheIniPortAndWithoutLogLines)
{
    // The INI file names port 4, yet every case expects port 1 or 7. This scanner takes no port
    // override from the INI file.
    profile::SetProfileString(
        g_ini_file, QStringLiteral("system"), QStringLiteral("scannerport"), QStringLiteral("4"));
    const struct {
        const char* stored;
        QStringList writes;
        const char* port;
    } cases[] = {
        { "0", {}, "1" },
        { "", {}, "1" },
        { "7;19200", { "portnumber=7", "baud=19200" }, "7" },
    };
    // "0" and empty text write nothing and keep port 1. "7;19200" writes only the two fields it
    // holds, the port and then the baud.
    for (const auto& c : cases) {
        store(QString::fromLatin1(c.stored));
        auto* p = new FakePort;
        p->holds(1, 9600, 8, 1);
        Handled s(nullptr, p);
        EXPECT_EQ(s.ue_configure(), 1);
        EXPECT_EQ(p->writes, c.writes) << c.stored;
        EXPECT_EQ(s.is_port, c.port);
        // The baud follows the writes: it is "19200" only where the stored text held it, otherwise
        // the port's own 9600.
        EXPECT_EQ(s.is_baud, p->writes.isEmpty() ? "9600" : "19200");
    }
    // Unlike the base scanner, configuring here writes no "registry settings" line and no override
    // line.
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(LineScanner, OpenAndCloseLogOnlyTheirFailures)
{
    const QString open = QStringLiteral(
        "1|Lines - Encountered a problem talking to the COM port.  > u_commx_scan - ue_init");
    // Both expected failure lines name ue_init as their script, the close line included.
    const QString close = QStringLiteral(
        "1|Lines - Encountered a problem ending the connection with COM port.  > u_commx_scan - ue_init");
    port->openResult = 0;
    // A failed open still returns 1. Only the log line tells of the failure.
    EXPECT_EQ(scan->ue_init(), 1);
    EXPECT_EQ(scan->ue_close(), 1);
    // Nothing was opened, so ue_close asks the port for no close and logs nothing.
    EXPECT_EQ(port->closes, 0);
    EXPECT_EQ(log(), QStringList { open });

    port->openResult = 1;
    EXPECT_EQ(scan->ue_init(), 1);
    EXPECT_EQ(scan->ue_init(), 1); // an open port is kept
    // There are two opens in all: the failed one and the one that succeeded. The second ue_init
    // found the port open.
    EXPECT_EQ(port->opens, 2);
    // A close answer of 2 counts as a failure. The close line is logged, though ue_close still
    // returns 1.
    port->closeResult = 2;
    EXPECT_EQ(scan->ue_close(), 1);
    EXPECT_EQ(log(), (QStringList { open, close }));
}

TEST_F(LineScanner, ScansOutsideTheContextAreDropped)
{
    scan->is_scan_context = QStringLiteral("dispense");
    g_scan_context = QStringLiteral("login");
    // "ABC" arrives while the context is "login", and it has no line end yet.
    port->receive("ABC");
    g_scan_context = QStringLiteral("dispense");
    // The leading carriage return completes "ABC". That scan is dropped because its first part
    // arrived outside the context. The "]d2" prefix is removed from the next barcode, which gives
    // "DEF".
    port->receive("\r]d2DEF\rGHI\r");
    EXPECT_EQ(scan->scans, (QStringList { "DEF", "GHI" }));
    EXPECT_EQ(scan->is_last_barcode, "GHI");
    // A handled scan marks the serial scanner as used in the registry.
    EXPECT_EQ(registrySettingText("system", "comscannerused"), "Y");
    g_scan_context.reset(); // no context set: nothing is dropped
    port->receive("JKL\r");
    EXPECT_EQ(scan->scans.size(), 3);
    EXPECT_TRUE(log().isEmpty());
}
