// The scanner interface window as the inventory example's user reaches it: logged in, Data >
// Scanner Interface clicked in the frame's menu opens it on the port of the workstation's scanner
// settings, which the registry's port mapping sends to a pseudo-terminal playing the scanner. Each
// scan written to the line comes back resolved in the window's list and is handed to the window
// registered for scans.
#include "examples/inventory/InventorySetup.h"
#include "examples/inventory/ScannerLine.h"
#include "examples/inventory/m_inventory.h"
#include "examples/inventory/w_inventory_frame.h"
#include "examples/inventory/w_supplies.h"

#include "ancestor/scanner/scanner_globals.h"
#include "ancestor/scanner/w_scanner_interface.h"
#include "util/globals.h"
#include "util_windows/LoginPanel.h"

#include "platform/object/Events.h"
#include "platform/object/MessageBox.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A window of the application that takes every scan, as a receiving window registers itself, and
// reads the scan's expiry from the scanner window as it is handed the scan.
class ScanReceiver : public QObject {
    Q_OBJECT
public:
    int scans = 0;
    rt::Nullable<QDate> expires;
    bool expiryUnreadable = false;
    Q_INVOKABLE void ue_barcode_scanned()
    {
        ++scans;
        const auto* scanner = qobject_cast<w_scanner_interface*>(g_scanner_window.data());
        expires = scanner ? scanner->id_expiration_date : std::nullopt;
        expiryUnreadable = scanner && scanner->ib_expiration_unreadable;
    }
};

class InventoryScanner : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QString error;
        ASSERT_TRUE(prepareInventory(m_dir.path(), InventoryDatabase::sqliteIn(m_dir.path()), error))
            << error.toStdString();
        m_frame = std::make_unique<w_inventory_frame>();
        rt::Open(m_frame.get());
        ASSERT_EQ(m_frame->ii_status, 1);
        rt::ScriptedResponseWindows login { [](rt::Window* w) {
            auto* panel = dynamic_cast<LoginPanel*>(w);
            ASSERT_NE(panel, nullptr);
            panel->sle_userid->setText(QStringLiteral("pharmacist"));
            panel->sle_password->setText(QStringLiteral("Shelf-2026"));
            rt::trigger_event(panel->cb_ok, "clicked");
        } };
        rt::processPostedEvents();
        ASSERT_TRUE(m_frame->sessionStarted());
    }

    void TearDown() override
    {
        if (g_scanner_window)
            rt::Close(g_scanner_window.data());
        g_scanner_window.clear();
        if (m_frame)
            rt::discardPostedEvents(m_frame.get());
        m_frame.reset();
        rt::discardPostedEvents();
        sqlca.disconnect();
        qunsetenv("QUORVANTA_REGISTRY");
    }

    // The workstation's scanner on COM7, which the port mapping sends to `device`.
    static void scannerOn(const QString& device) { ASSERT_TRUE(ScannerLine::plugInto(device)); }

    // A pseudo-terminal that plays the scanner; answers the device its other side is.
    QString scannerLine()
    {
        EXPECT_TRUE(m_scanner.isOpen());
        return m_scanner.devicePath();
    }

    // Clicks an item of a menu in the frame's menu bar, as the user does.
    void choose(const QString& menuName, const QString& itemName)
    {
        QMenu* menu = nullptr;
        for (QAction* top : m_frame->menuBar()->actions())
            if (top->objectName() == menuName && top->isVisible() && top->isEnabled())
                menu = top->menu();
        ASSERT_NE(menu, nullptr) << "no menu " << menuName.toStdString() << " while logged in";
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() == itemName)
                item = a;
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled() && item->isVisible());
        menu->popup(m_frame->mapToGlobal(QPoint(0, 0)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        rt::processPostedEvents();
    }

    void chooseScannerInterface() { choose(QStringLiteral("m_data"), QStringLiteral("m_scanner")); }

    // The frame's open sheets of the scanner window's class.
    int scannerSheets() const
    {
        int n = 0;
        for (QMdiSubWindow* sub : m_frame->findChild<QMdiArea*>()->subWindowList())
            n += qobject_cast<w_scanner_interface*>(sub->widget()) != nullptr;
        return n;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<w_inventory_frame> m_frame;
    ScannerLine m_scanner;
};

TEST_F(InventoryScanner, TheDataMenuOpensTheScannerWindowWhoseScansAreResolvedAndDelivered)
{
    scannerOn(scannerLine());
    chooseScannerInterface();
    auto* window = qobject_cast<w_scanner_interface*>(g_scanner_window.data());
    ASSERT_NE(window, nullptr);
    EXPECT_GT(window->uo_scan->il_open_result, 0);
    EXPECT_EQ(window->windowStateProperty(), rt::WindowState::Normal) << "shown, not left minimized";
    EXPECT_TRUE(rt::isTrue(g_scanner_in_use));
    chooseScannerInterface(); // again: the same window comes to the front
    EXPECT_EQ(g_scanner_window.data(), window);
    EXPECT_EQ(scannerSheets(), 1);

    ScanReceiver receiver;
    window->uo_scan->wf_register_window_for_scanning(
        &receiver, QStringLiteral("Receiver"), QStringLiteral("SOLERECEIVER;response"));
    struct Case {
        const char* name;
        QByteArray bytes; // as the scanner sends them
        QString listed; // as the list shows what was scanned
        QString ndc;
        qint32 supply, lot;
        QString result;
        bool expiryUnreadable = false; // what the receiver is told of the expiry
        QDate expires = {}; // as listed
    };
    const Case cases[] = {
        // GTIN of NDC 0409189001 (supply 2), lot 2511C (lot 6) ended by a group separator, expiry.
        { "good",
            QByteArray("\x02]C10100304091890015102511C\x1d"
                       "17280131\r\n"),
            "0100304091890015102511C<GS>17280131", "0409189001", 2, 6, "Supply and lot found", false,
            QDate(2028, 1, 31) },
        // The same supply and lot from a damaged label: its expiry reads month 13, day 99.
        { "unreadable expiry",
            QByteArray("\x02]C10100304091890015102511C\x1d"
                       "17281399\r\n"),
            "0100304091890015102511C<GS>17281399", "0409189001", 2, 6, "Expiry unreadable (281399)", true },
        { "unknown product", QByteArray("\x02]C1010031234567890610ZZ9\r\n"), "010031234567890610ZZ9",
            "1234567890", 0, 0, "Unknown product: NDC not on file" },
        { "not a supply barcode", QByteArray("HELLO-42\r"), "HELLO-42", "", 0, 0, "Not a supply barcode" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = receiver.scans;
        ASSERT_TRUE(m_scanner.write(c.bytes));
        ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.scans > before; }, 10000)) << "not delivered";
        EXPECT_EQ(receiver.scans, before + 1);
        EXPECT_EQ(window->is_ndc, c.ndc);
        EXPECT_EQ(window->il_ravelbay_supplykey, c.supply);
        EXPECT_EQ(window->il_lotkey.value_or(0), c.lot);
        EXPECT_EQ(receiver.expiryUnreadable, c.expiryUnreadable);
        EXPECT_EQ(receiver.expires.value_or(QDate()), c.expires);
        // The newest scan heads the window's list with what it came to.
        const grid::DataGrid& list = window->dw_anc->engine();
        EXPECT_EQ(list.GetItemString(1, u"scanned").value_or(QString()), c.listed);
        EXPECT_EQ(list.GetItemString(1, u"outcome").value_or(QString()), c.result);
        EXPECT_EQ(list.GetItemString(1, u"ndc").value_or(QString()), c.ndc);
        EXPECT_EQ(list.GetItemNumber(1, u"supplykey").value_or(0), c.supply);
        EXPECT_EQ(list.GetItemDate(1, u"expirationdate").value_or(QDate()), c.expires);
    }
    EXPECT_EQ(window->dw_anc->engine().RowCount(), 4);
    EXPECT_EQ(window->dw_anc->engine().ModifiedCount(), 0) << "the list leaves nothing to save";
}

TEST_F(InventoryScanner, APortThatDoesNotOpenIsReportedAndLeavesNoWindow)
{
    scannerOn(m_dir.filePath(QStringLiteral("no-such-scanner")));
    rt::ScriptedMessageBoxes boxes { 1 };
    chooseScannerInterface();
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked().at(0).text,
        QStringLiteral("The scanner on COM7 (%1) could not be opened, so no scan can be read. The scanner's "
                       "port is set in the workstation's scanner settings.")
            .arg(m_dir.filePath(QStringLiteral("no-such-scanner"))));
    EXPECT_TRUE(g_scanner_window.isNull());
    EXPECT_EQ(scannerSheets(), 0);
}

// Over the supplies sheet, maximized as every sheet of this application, the scanner window shows
// within the client area, its list of scans in sight with each scan as it arrives; its minimize box
// puts it back, the supplies sheet is the one the user works in again, and Log Out and Exit ends
// the session with the scanner window open.
TEST_F(InventoryScanner, TheScannerWindowShownOverTheSuppliesSheetIsWatchedPutBackAndLeftOpen)
{
    scannerOn(scannerLine());
    QMdiArea* area = m_frame->clientArea();
    w_supplies* supplies = m_frame->supplies();
    ASSERT_NE(supplies, nullptr);
    auto* suppliesSub = qobject_cast<QMdiSubWindow*>(supplies->placementWidget());
    ASSERT_EQ(area->activeSubWindow(), suppliesSub);
    ASSERT_EQ(supplies->windowStateProperty(), rt::WindowState::Maximized);

    chooseScannerInterface();
    auto* window = qobject_cast<w_scanner_interface*>(g_scanner_window.data());
    ASSERT_NE(window, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(window->placementWidget());
    ASSERT_NE(sub, nullptr);
    const QByteArray scan("\x02]C10100304091890015102511C\x1d"
                          "17280131\r\n");
    ASSERT_TRUE(m_scanner.write(scan));
    u_dw* list = window->dw_anc;
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->engine().RowCount() == 1; }, 10000)) << "not listed";
    QApplication::processEvents();

    // In front, whole within the client area (nothing to scroll to), the supplies sheet still
    // maximized under it.
    EXPECT_EQ(area->activeSubWindow(), sub);
    EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry()));
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(supplies->windowStateProperty(), rt::WindowState::Maximized);
    // The list fills the window but for its margins and shows the scan in its first row.
    ASSERT_TRUE(list->isVisible());
    const QRect listed(list->mapTo(sub, QPoint(0, 0)), list->size());
    EXPECT_TRUE(sub->rect().contains(listed));
    EXPECT_EQ(list->geometry(), window->rect().adjusted(8, 8, -8, -8));
    EXPECT_GE(list->rowViewportPosition(0), 0);
    EXPECT_LE(list->rowViewportPosition(0) + list->rowHeight(0), list->viewport()->height());
    EXPECT_EQ(list->engine().GetItemString(1, u"outcome").value_or(QString()),
        QStringLiteral("Supply and lot found"));

    // Its minimize box, clicked, puts it back; the supplies sheet is active again. The title bar
    // lies where the sub-window draws it: inside its border, when the style gives it one.
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = sub->windowFlags();
    bar.titleBarState = sub->windowState();
    const int border = sub->style()->styleHint(QStyle::SH_TitleBar_NoBorder, &bar, sub) ? 0 : 4;
    bar.rect = QRect(border, border, sub->width() - 2 * border,
        sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
    const QRect minimize
        = sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarMinButton, sub);
    ASSERT_FALSE(minimize.isEmpty()) << "no minimize box";
    QTest::mouseMove(sub, minimize.center()); // the pointer over the box first, as a hand moves it
    QTest::mouseClick(sub, Qt::LeftButton, {}, minimize.center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->activeSubWindow() == suppliesSub; }));
    EXPECT_EQ(window->windowStateProperty(), rt::WindowState::Minimized);
    EXPECT_EQ(supplies->windowStateProperty(), rt::WindowState::Maximized);
    EXPECT_GT(window->uo_scan->il_open_result, 0) << "the scanner stays open";

    // Chosen again, it comes back in front as it was.
    chooseScannerInterface();
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->activeSubWindow() == sub && !sub->isMinimized(); }));
    EXPECT_EQ(list->geometry(), window->rect().adjusted(8, 8, -8, -8));

    // Log Out and Exit with the scanner window in front: the frame closes, and the window with it.
    QPointer<w_scanner_interface> scanner(window);
    rt::ScriptedMessageBoxes boxes;
    choose(QStringLiteral("m_file"), QStringLiteral("m_logout_exit"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m_frame->isVisible(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return scanner.isNull(); }));
    EXPECT_TRUE(boxes.asked().isEmpty());
}

// The scanner's lists cannot be read (a table of them renamed under the program): Data > Scanner
// Interface shows the error window, which names the list, then says that the lists could not be
// read and leaves no window. The failed read is in the error log once, and the frame's title still
// names the supplies sheet the user works in.
TEST_F(InventoryScanner, UnreadableListsAreLoggedOnceAndTheFrameKeepsTheSheetsName)
{
    scannerOn(scannerLine());
    ASSERT_TRUE(sqlca.execute(QStringLiteral("ALTER TABLE barcode RENAME TO barcode_away")));
    ASSERT_TRUE(sqlca.commit());
    const QString title = m_frame->windowTitle();
    ASSERT_TRUE(title.contains(m_frame->supplies()->windowTitle())) << title.toStdString();
    const auto failedReads = [] {
        QVariant n;
        EXPECT_TRUE(sqlca.selectInto(
            QStringLiteral(
                "SELECT count(*) FROM errorlog WHERE errorcodeparm LIKE '%Error while retrieving rows.%'"),
            {}, { &n }));
        return n.toLongLong();
    };
    ASSERT_EQ(failedReads(), 0);

    rt::ScriptedResponseWindows errorWindow { [](rt::Window* w) { rt::trigger_event(w, "ue_cancel"); } };
    rt::ScriptedMessageBoxes boxes { 1 };
    chooseScannerInterface();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed window goes
    QApplication::processEvents();
    EXPECT_EQ(errorWindow.opened(), QStringList { QStringLiteral("wr_error_handler") });
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_TRUE(
        boxes.asked()[0].text.startsWith(QStringLiteral("The scanner's lists of barcodes, NDCs and lots "
                                                        "could not be read")))
        << boxes.asked()[0].text.toStdString();
    EXPECT_TRUE(g_scanner_window.isNull());
    EXPECT_EQ(failedReads(), 1);
    EXPECT_EQ(m_frame->windowTitle(), title);
}

} // namespace

#include "tst_inventory_scanner.moc"
