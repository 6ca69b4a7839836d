// The sheet ancestor as a real window in a frame's client area (offscreen), its grid retrieved
// from the test database (SQLite, and PostgreSQL while the throwaway cluster runs): the open
// sequence and placement, the auto refresh, the close protocol, required columns, the filter,
// sort and find dialogs (stand-ins registered by class name) with the row kept by its key, the
// saved criteria, the popup menu, F1 in the grid and the resize engine over real controls.
#include "ancestor/globals.h"
#include "ancestor/w_sheet_anc.h"
#include "util/globals.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"
#include "util/tests/UtilTestFixture.h"

#include "platform/grid/Definition.h"
#include "platform/gridview/GridModel.h"
#include "platform/object/DutyTimer.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/HelpService.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/registry/RegistryFunctions.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/Frame.h"
#include "platform/window/Menu.h"
#include "platform/window/OtherControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComplex>
#include <QTest>

// Runs the sheet ancestor w_sheet_anc through gtest cases, once for each backend given to
// SQLTEST_BACKENDS, with each sheet opened by openSheet into the client area of a TestFrame. SetUp
// fills the table t_sheet_users with five users, registers the classes wr_filter, wr_sort, wr_find
// and m_popup with rt::Factory, and resets the globals the sheet reads, such as g_app_type,
// g_auto_refresh and g_refresh_busy. Those dialogs and the menu report through the file-wide
// records g_play and g_popup, which a case sets before it acts and reads afterwards. Events the
// sheet posts run only when a case calls rt::processPostedEvents, so most checks come after that
// call. PrintTo lets gtest show QString values as quoted text in its failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The applications' frame as far as the sheet needs one: it hears "ue_sheet_closed".
class TestFrame : public rt::Frame {
    Q_OBJECT
public:
    // Counts the sheets that reported their close to the frame; the sheet posts that report, so
    // cases read this only after processing posted events.
    int closedSheets = 0;
    // Q_INVOKABLE so the sheet can call it by name without knowing TestFrame's type.
    Q_INVOKABLE void ue_sheet_closed() { ++closedSheets; }
};

// A descendant as the applications write them: settings, ue_init, ue_after_open, restore.
class w_test_sheet : public w_sheet_anc {
    Q_OBJECT
public:
    // Names the open steps in the order they ran, so the open sequence can be compared as one
    // list.
    QStringList steps;
    int refreshes = 0;
    // Holds g_refresh_busy as it stood inside the last ue_refresh; a true value shows the flag is
    // raised for the length of the refresh.
    bool busyInRefresh = false;
    // When false, open skips wf_restore_position, so the sheet keeps the place it was opened at
    // and writes no placement on close.
    bool restore = true;
    // Returned by ue_save in place of a successful 1, so a case can act out a save that fails (-1)
    // after the user chose to save.
    qint32 saveAnswer = 1;
    // One entry per ue_resize_user_object call, formatted as "kind name 'tag' dh dw", so the last
    // entry can be compared with the sheet's deltas.
    QStringList userObjects;
    QSize firstSize; // the sheet's size at its first resize
    QSize firstArea; // and its own area, which the resize engine measures

    // Follows the order the applications' descendants use: the base open, then section, grid
    // object and retrieve, then ue_init at once and ue_after_open later, then the stored
    // placement.
    void open() override
    {
        w_sheet_anc::open();
        steps << QStringLiteral("open");
        // The section names the registry key for the placement and the saved criteria, and it is
        // the name that is logged as a function accessed.
        is_section = QStringLiteral("t_users");
        ib_log_function_access = true;
        dw_anc->setDataObject(QStringLiteral("t_sheet_users"));
        dw_anc->engine().SetTransObject(&sqlca);
        // Retrieve returns the row count or a negative value on error, so this catches a table or
        // connection that is not set up.
        EXPECT_GE(dw_anc->engine().Retrieve(), 0);
        // The grid's section name is passed with blanks around it; the popup test shows it
        // arriving as "t_users_grid", with the blanks gone.
        dw_anc->uf_set_selection_mode(
            QStringLiteral("single"), is_title, QStringLiteral(" t_users_grid "), QString());
        dw_anc->is_sort_column = QStringLiteral("username");
        // Triggered, so ue_init runs before the next line; ue_after_open is only queued and runs
        // when the caller processes posted events.
        rt::trigger_event(this, "ue_init");
        rt::post_event(this, "ue_after_open");
        if (restore)
            wf_restore_position();
        steps << QStringLiteral("restored");
    }
    void ue_init() override
    {
        w_sheet_anc::ue_init();
        steps << QStringLiteral("ue_init");
    }
    void ue_after_open() override
    {
        w_sheet_anc::ue_after_open();
        steps << QStringLiteral("ue_after_open");
    }
    // Logs each resize and takes the sizes from the first one only, while the sheet is still at
    // the size the open gave it.
    void resize(qint32 sizetype, qint32 w, qint32 h) override
    {
        steps << QStringLiteral("resize");
        if (!firstSize.isValid())
            firstSize = QSize(Width(), Height()), firstArea = size();
        w_sheet_anc::resize(sizetype, w, h);
    }
    // Does not call the base, so no data is read again; it only counts the call and looks at the
    // busy flag the caller raised.
    void ue_refresh() override
    {
        ++refreshes;
        busyInRefresh = g_refresh_busy;
    }
    // Keeps the base's required-column check and its 0 answer, and replaces only a successful 1
    // with the scripted saveAnswer.
    qint32 ue_save() override
    {
        const qint32 rc = w_sheet_anc::ue_save();
        return rc == 1 ? saveAnswer : rc;
    }
    // Records the call instead of moving anything, so the test sees which user objects the engine
    // handed over and with which deltas.
    void ue_resize_user_object(
        const QString& kind, const QString& name, const QString& tag, qint32 dh, qint32 dw) override
    {
        userObjects << QStringLiteral("%1 %2 '%3' %4 %5").arg(kind, name, tag).arg(dh).arg(dw);
    }
};

// The filter, sort and find dialogs as the sheet sees them: opened by class name on the grid,
// answering in the message object. Each records what it saw and plays its scripted answer.
struct DialogPlay {
    // "1" means OK: the filter or sort is applied before the dialog closes; any other text closes
    // without touching the grid.
    QString answer = QStringLiteral("1");
    QString filter; // applied on "1"
    QString sort;
    // Each entry has the form "class:mode", and the mode is the grid's filter or sort mode at the
    // moment the dialog opened; it is empty for wr_find.
    QStringList opened; // "class:mode"
};
DialogPlay g_play;

// Acts as any of the three dialogs, picked by the class name given at construction; the sheet
// opens it with its grid in the message object.
class wr_standin : public rt::Window {
    Q_OBJECT
public:
    explicit wr_standin(const QString& kind)
        : m_kind(kind)
    {
        // Opened as a response window, which the sheet waits on until CloseWithReturn hands back
        // the answer.
        SetType(rt::WindowType::Response);
    }
    void open() override
    {
        // The grid arrives as the message's object parameter; a missing or wrong object is logged
        // as "no grid" and nothing is applied.
        m_grid = qobject_cast<u_dw*>(rt::Message().PowerObjectParm.data());
        const QString mode = !m_grid ? QStringLiteral("no grid")
            : m_kind == u"wr_filter" ? m_grid->is_filter_mode
            : m_kind == u"wr_sort"   ? m_grid->is_sort_mode
                                     : QString();
        g_play.opened << m_kind + u':' + mode;
        // Hidden so that no dialog appears while the scripted answer is played.
        SetVisible(false);
        // Posted, not called, so the answer comes after open has returned, as it would from a real
        // dialog.
        rt::post_event(this, "ue_play");
    }
    Q_INVOKABLE void ue_play()
    {
        if (m_grid && g_play.answer == u"1") {
            if (m_kind == u"wr_filter") {
                // SetFilter alone only stores the expression; Filter applies it to all rows, so a
                // second filter replaces the first and does not narrow it.
                m_grid->engine().SetFilter(g_play.filter);
                m_grid->engine().Filter();
            } else if (m_kind == u"wr_sort") {
                m_grid->SetSort(g_play.sort);
                m_grid->Sort();
            }
        }
        // The answer text becomes the dialog's return value, which wf_open_filter_dialog and
        // wf_open_sort_dialog turn into their own 1 or 0.
        rt::CloseWithReturn(this, g_play.answer);
    }

private:
    QString m_kind;
    u_dw* m_grid = nullptr;
};

// The application's popup menu: records each preparation, answers as told.
struct PopupPlay {
    // Returned by mf_prepare_popup to the sheet; 0 is the value the popup cases use.
    qint32 answer = 0;
    QStringList prepared;
};
PopupPlay g_popup;

// Registered with rt::Factory as "m_popup", so the sheet creates this item by class name.
class m_popup : public rt::MenuItem {
    Q_OBJECT
public:
    explicit m_popup(QObject* parent)
        : rt::MenuItem(parent, QStringLiteral("m_popup"))
    {
    }
    // Called by name, so each call is logged as "section|kind|extra" and the scripted answer is
    // returned.
    Q_INVOKABLE qint32 mf_prepare_popup(const QString& section, const QString& kind, const QString& extra)
    {
        g_popup.prepared << section + u'|' + kind + u'|' + extra;
        return g_popup.answer;
    }
};

class SheetWindow : public UtilTest {
protected:
    void SetUp() override
    {
        // The base may skip a backend or fail; either way the rest of SetUp must not run.
        UtilTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The definition registry is shared by all cases, so the definition is added only the
        // first time; the table is created again for each case.
        if (!grid::DefinitionRegistry::find(QStringLiteral("t_sheet_users")))
            grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
              "name": "t_sheet_users",
              "table": { "retrieve": "SELECT userkey, username, dept FROM t_sheet_users ORDER BY userkey",
                         "update": "t_sheet_users" },
              "objects": [
                { "type": "column", "name": "userkey", "coltype": "long", "key": true, "update": true },
                { "type": "column", "name": "username", "coltype": "char(20)", "update": true,
                  "properties": { "edit.required": "yes", "tag": "?" } },
                { "type": "column", "name": "dept", "coltype": "char(10)", "update": true,
                  "properties": { "edit.required": "yes", "tag": " " } },
                { "type": "text", "name": "username_t", "band": "header", "properties": { "text": "User name" } }
              ] })json"));
        // Columns that are not null are what the required-column check looks for; username and
        // dept are created nullable so that empty values can be stored.
        ASSERT_TRUE(sqlca.execute(QStringLiteral("CREATE TABLE t_sheet_users (userkey INTEGER PRIMARY KEY, "
                                                 "username VARCHAR(20), dept VARCHAR(10))")));
        // The doubled quote stores O'Brien with one apostrophe, giving the sort case a key that
        // holds a quote.
        for (const char* row : { "1, 'Adams', 'A'", "2, 'O''Brien', 'A'", "3, 'Baker', 'B'",
                 "4, 'Smith', 'B'", "5, 'Jones', 'C'" })
            ASSERT_TRUE(sqlca.execute(
                QStringLiteral("INSERT INTO t_sheet_users VALUES (%1)").arg(QLatin1String(row))));
        ASSERT_TRUE(sqlca.commit());
        // Each dialog class is registered under its own name, and the lambda captures that name,
        // so one class can play all three dialogs.
        for (const char* name : { "wr_filter", "wr_sort", "wr_find" }) {
            const QString kind = QString::fromLatin1(name);
            rt::Factory::add(kind, [kind](QObject*) -> QObject* { return new wr_standin(kind); });
        }
        rt::Factory::add(
            QStringLiteral("m_popup"), [](QObject* parent) -> QObject* { return new m_popup(parent); });
        // The scripted records are reset to their defaults, so answers and logs from an earlier
        // case are not carried over.
        g_play = {};
        g_popup = {};
        g_app_type = std::nullopt;
        g_auto_refresh = false;
        g_refresh_busy = false;
        g_functions_accessed.clear();
        g_window_title = std::nullopt;
        // A frame of 1200 x 900 leaves room for a 600 x 400 sheet at its stored place; the
        // maximized cases fill whatever client area this gives.
        frame.resize(1200, 900);
        frame.show();
        // Sheets find their frame through g_frame, so it must be set before any openSheet.
        g_frame = &frame;
    }
    void TearDown() override
    {
        // Deletes every sub-window the case left behind. Each sheet's busy and modified flags are
        // cleared first; CloseQueryOutcomes shows that either one can keep a sheet open.
        for (QMdiSubWindow* sub : frame.clientArea()->subWindowList()) {
            if (auto* sheet = qobject_cast<w_sheet_anc*>(sub->widget()))
                g_refresh_busy = false, sheet->ib_modified = false;
            delete sub;
        }
        g_frame = nullptr;
        g_app_type = std::nullopt;
        // Drops events that a sheet posted but the case never processed, so none of them runs
        // against a sheet that is already deleted.
        rt::discardPostedEvents();
        UtilTest::TearDown();
    }

    // Opens a w_test_sheet in the frame and then runs the posted ue_after_open and any pending Qt
    // events; `before` runs ahead of OpenSheet, so design sizes and extra controls are in place
    // for the first resize.
    w_test_sheet* openSheet(bool restore = true, std::function<void(w_test_sheet*)> before = {})
    {
        auto* sheet = new w_test_sheet;
        sheet->SetTitle(QStringLiteral("Users"));
        sheet->restore = restore;
        sheet->Resize(600, 400);
        // Grid at 10,10 with size 500 x 300, so its right and bottom edges are at 510 and 310; the
        // margin checks below use these numbers.
        sheet->dw_anc->setGeometry(10, 10, 500, 300);
        rt::SetTag(sheet->dw_anc, QStringLiteral("dw_anc"));
        if (before)
            before(sheet);
        // OpenSheet returns 1 on success; the sheet is returned even on failure, and the checks
        // that follow report what went wrong.
        EXPECT_EQ(rt::OpenSheet(sheet, &frame), 1);
        rt::processPostedEvents();
        QApplication::processEvents();
        return sheet;
    }

    // Reads a string from the t_users section; an empty string means nothing was written, which is
    // how the close cases test that no placement was saved.
    QString stored(const char* name)
    {
        QString text;
        qint16 number = 0;
        f_get_registry_setting(
            QStringLiteral("t_users"), QString::fromLatin1(name), QStringLiteral("string"), text, number);
        return text;
    }

    TestFrame frame;
};

// --- open sequence and placement -------------------------------------------------------------------

TEST_P(SheetWindow, OpenSequenceHandlesTheFirstResizeBeforeTheRestoredPlacement)
{
    // Position and size are stored as "x;y" and "w;h" under the section that the sheet's open
    // sets.
    f_set_registry_setting(QStringLiteral("t_users"), QStringLiteral("windowposition"),
        QStringLiteral("string"), QStringLiteral("120;45"), 0);
    f_set_registry_setting(QStringLiteral("t_users"), QStringLiteral("windowsize"), QStringLiteral("string"),
        QStringLiteral("640;420"), 0);
    g_app_type = 11;
    // The sheet appends its own section to the names already logged: "Stock" becomes "Stock,
    // t_users".
    g_functions_accessed = QStringLiteral("Stock");
    w_test_sheet* sheet = openSheet();
    // The first resize (which moves the sheet to 1,1) runs after ue_init and before the stored
    // placement goes on; the one resize after it lays the controls out for the stored size.
    EXPECT_EQ(sheet->steps.mid(0, 5), (QStringList { "open", "ue_init", "resize", "resize", "restored" }));
    // Only the first five steps are compared; ue_after_open is counted on its own because it runs
    // from the posted queue, after restored.
    EXPECT_EQ(sheet->steps.count(QStringLiteral("ue_after_open")), 1);
    EXPECT_EQ(sheet->X(), 120);
    EXPECT_EQ(sheet->Y(), 45);
    EXPECT_EQ(sheet->Width(), 640);
    EXPECT_EQ(sheet->Height(), 420);
    EXPECT_EQ(sheet->is_title, "Users");
    EXPECT_EQ(g_window_title, "Users");
    EXPECT_TRUE(sheet->ib_opened);
    EXPECT_EQ(g_functions_accessed, "Stock, t_users");
    // The main grid keeps the margins taken at the first resize (the grid reached 510 x 310).
    EXPECT_EQ(sheet->il_grid_right_margin, sheet->firstArea.width() - 510);
    EXPECT_EQ(sheet->il_grid_bottom_margin, sheet->firstArea.height() - 310);
    EXPECT_EQ(rt::Width(sheet->dw_anc), sheet->width() - 10 - sheet->il_grid_right_margin);
    EXPECT_EQ(rt::Height(sheet->dw_anc), sheet->height() - 10 - sheet->il_grid_bottom_margin);

    // Closed where it was restored: nothing written. Moved: only the position.
    QPointer<w_test_sheet> guard(sheet);
    sheet->Move(130, 45);
    EXPECT_EQ(rt::Close(sheet), 1);
    // Only the position changed, from 120;45 to 130;45; the size stays 640;420 as stored.
    EXPECT_EQ(stored("windowposition"), "130;45");
    EXPECT_EQ(stored("windowsize"), "640;420");
    rt::processPostedEvents();
    EXPECT_EQ(frame.closedSheets, 1);
}

TEST_P(SheetWindow, CloseSavesNothingUnlessRestoredAndNormal)
{
    // With restore off, no placement is written on close, even after a move.
    w_test_sheet* unrestored = openSheet(false);
    unrestored->Move(300, 200);
    rt::Close(unrestored);
    EXPECT_EQ(stored("windowposition"), "");

    // Restored but maximized: neither the position nor the size is written.
    w_test_sheet* maximized = openSheet(true);
    maximized->SetWindowState(rt::WindowState::Maximized);
    rt::Close(maximized);
    EXPECT_EQ(stored("windowposition"), "");
    EXPECT_EQ(stored("windowsize"), "");
}

TEST_P(SheetWindow, StateAndToolbarByApplicationType)
{
    struct Case {
        std::optional<qint32> appType;
        const char* menutoolbar;
        // The text is written into is_window_state after OpenSheet and before ue_init, as a
        // descendant would do.
        const char* state; // set by a descendant before ue_init, "" = as the open chose
        rt::WindowState expected;
        bool toolbar;
    };
    const Case cases[] = {
        { 11, nullptr, "", rt::WindowState::Normal, true },
        { 11, nullptr, "Normal", rt::WindowState::Maximized, true }, // only the exact words count
        { 11, nullptr, "minimized", rt::WindowState::Minimized, true },
        { 19, "y", "", rt::WindowState::Maximized, true },
        { 19, nullptr, "", rt::WindowState::Maximized, false }, // no value: no toolbar
        { 28, "Y", "", rt::WindowState::Normal, false },
    };
    QStringList menuSetups;
    // f_setup_sheet_menu returns a reference to a hook, so assigning it here replaces the menu
    // setup for every sheet until it is reset below.
    w_sheet_anc::f_setup_sheet_menu()
        = [&menuSetups](rt::MenuItem*, const QString& section, const QString& cls) {
              menuSetups << section + u'/' + cls;
              return 1;
          };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        g_app_type = c.appType;
        if (c.menutoolbar)
            f_set_registry_setting(QStringLiteral("system"), QStringLiteral("menutoolbar"),
                QStringLiteral("string"), QString::fromLatin1(c.menutoolbar), 0);
        auto* sheet = new w_sheet_anc;
        sheet->SetTitle(QStringLiteral("Plain"));
        rt::OpenSheet(sheet, &frame);
        if (*c.state)
            sheet->is_window_state = QString::fromLatin1(c.state);
        sheet->is_section = QStringLiteral("sec");
        sheet->is_class_name = QStringLiteral("cls");
        // ue_init is triggered by hand after the fields are set, because OpenSheet is called on a
        // plain w_sheet_anc that sets nothing itself.
        rt::trigger_event(sheet, "ue_init");
        EXPECT_EQ(sheet->windowStateProperty(), c.expected);
        EXPECT_EQ(sheet->ToolbarVisible(), c.toolbar);
        // Only type 19 forbids minimizing; the nullopt type of no case here would count as allowed
        // too.
        EXPECT_EQ(sheet->ib_allow_minimize, c.appType != 19);
        EXPECT_EQ(sheet->is_window_style, c.appType == 19 ? "layered" : "original");
        if (c.appType == 19) {
            EXPECT_FALSE(sheet->MinBox() || sheet->MaxBox() || sheet->ControlMenu());
        }
        // The setting is removed each round, so a case without a value really reads none.
        registry::RegistryDelete(g_registry_root + QStringLiteral("\\system"), QStringLiteral("menutoolbar"));
        // Deleting the placement widget removes the sub-window together with the sheet it holds.
        delete sheet->placementWidget();
    }
    w_sheet_anc::f_setup_sheet_menu() = {};
    // ue_init called the hook once for each case, always with section "sec" and class "cls",
    // giving six equal entries.
    EXPECT_EQ(menuSetups, QStringList(std::size(cases), QStringLiteral("sec/cls")));
}

// Application type 19 keeps its sheets maximized: a maximized sheet there shows no button that
// restores, minimizes or closes it, and a click where the restore button of another type's sheet
// stands (the frame's menu bar, while the sheet is maximized) leaves it maximized.
TEST_P(SheetWindow, OnlyType19TakesTheButtonsOfAMaximizedSheetAway)
{
    QApplication::setActiveWindow(&frame);
    QPoint restoreAt; // in the frame, found on the sheet of type 11
    // Type 11 has to run first: its maximized sheet is where the restore button's point is
    // measured, and type 19 clicks on that same point.
    for (const qint32 type : { 11, 19 }) {
        SCOPED_TRACE(type);
        g_app_type = type;
        w_test_sheet* sheet = openSheet(false);
        auto* sub = qobject_cast<QMdiSubWindow*>(sheet->placementWidget());
        ASSERT_NE(sub, nullptr);
        frame.clientArea()->setActiveSubWindow(sub);
        sheet->SetWindowState(rt::WindowState::Maximized);
        const auto buttons = [&] {
            QWidget* corner = frame.menuBar()->cornerWidget(Qt::TopRightCorner);
            return corner && corner->isVisible() ? corner : nullptr;
        };
        if (type == 11) {
            // The MDI buttons appear in the menu bar's corner widget only once the maximized
            // sub-window is active, which may take a few event loops.
            ASSERT_TRUE(QTest::qWaitFor([&] { return buttons() != nullptr; }));
            QStyleOptionComplex option;
            option.initFrom(buttons());
            // The option lists all three buttons so that the style places the restore button where
            // it would be drawn next to the other two.
            option.subControls
                = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
            const QRect restore = buttons()->style()->subControlRect(
                QStyle::CC_MdiControls, &option, QStyle::SC_MdiNormalButton, buttons());
            // Mapped into frame coordinates, so the point still means the same place after this
            // sheet's sub-window is deleted.
            restoreAt = buttons()->mapTo(&frame, restore.center());
        } else {
            QApplication::processEvents();
            EXPECT_EQ(buttons(), nullptr);
            // Neither the system menu nor the min/max buttons are left on the sub-window, so a
            // maximized type 19 sheet has no button to leave that state.
            EXPECT_FALSE(sub->windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint));
        }
        // Whatever widget lies at the point gets the click; if none does, the frame itself is
        // clicked at that point.
        QWidget* under = frame.childAt(restoreAt);
        QTest::mouseClick(under ? under : &frame, Qt::LeftButton, {},
            under ? under->mapFrom(&frame, restoreAt) : restoreAt);
        QApplication::processEvents();
        EXPECT_EQ(
            sheet->windowStateProperty(), type == 19 ? rt::WindowState::Maximized : rt::WindowState::Normal);
        delete sub;
    }
}

TEST_P(SheetWindow, FixedPlaceOfType28ComesBackAfterAMove)
{
    g_app_type = 28;
    w_test_sheet* sheet = openSheet(false);
    // Type 28 records its home at 1,1 with the size it had at the first resize.
    EXPECT_EQ(sheet->il_home_x, 1);
    EXPECT_EQ(sheet->il_home_y, 1);
    EXPECT_EQ(sheet->il_home_width, sheet->firstSize.width());
    EXPECT_EQ(sheet->il_home_height, sheet->firstSize.height());
    sheet->Move(300, 200);
    // Move alone is not enough here: the resize posts the reset, which the posted-event pass then
    // applies, putting back both place and size.
    sheet->Resize(700, 500); // a later resize posts the reset
    QApplication::processEvents();
    rt::processPostedEvents();
    QApplication::processEvents();
    EXPECT_EQ(sheet->X(), 1);
    EXPECT_EQ(sheet->Y(), 1);
    EXPECT_EQ(sheet->Width(), sheet->firstSize.width());
    EXPECT_EQ(sheet->Height(), sheet->firstSize.height());

    // A move alone is sent back by the window-properties check.
    sheet->Move(50, 60);
    // This check puts the home position back without any resize.
    rt::trigger_event(sheet, "ue_check_window_properties");
    rt::processPostedEvents();
    EXPECT_EQ(sheet->X(), 1);
    EXPECT_EQ(sheet->Y(), 1);
}

// --- auto refresh ----------------------------------------------------------------------------------

TEST_P(SheetWindow, ActivationRefreshesOnceAndWaitsOnItsOwnTimerWhileBusy)
{
    // A hand-driven clock, so each tick of the refresh timer happens only when clock.advance is
    // called.
    rt::ManualTimerClock clock;
    g_auto_refresh = true;
    w_test_sheet* sheet = openSheet();
    sheet->Timer(2.0); // the descendant's own window timer is never touched by the refresh
    const int before = sheet->refreshes;

    // The title still names this sheet, so activating it means no other window came in between.
    rt::trigger_event(sheet, "activate"); // nothing in between: no refresh
    EXPECT_EQ(sheet->refreshes, before);
    // Another title in g_window_title stands for a different window having been active, which
    // makes the next activation refresh.
    g_window_title = QStringLiteral("Another window");
    rt::trigger_event(sheet, "activate");
    EXPECT_EQ(sheet->refreshes, before + 1);
    EXPECT_TRUE(sheet->busyInRefresh);
    EXPECT_FALSE(g_refresh_busy); // cleared when the refresh returned

    // Busy elsewhere: the wait; the first free tick refreshes.
    g_window_title = QStringLiteral("Another window");
    g_refresh_busy = true;
    rt::trigger_event(sheet, "activate");
    EXPECT_EQ(sheet->refreshes, before + 1);
    EXPECT_TRUE(sheet->refreshTimer().isActive());
    // Three ticks of 700 while busy: each one counts in ii_refresh_count and none refreshes.
    clock.advance(700 * 3);
    EXPECT_EQ(sheet->ii_refresh_count, 3);
    g_refresh_busy = false;
    // The first free tick refreshes, stops the refresh timer and leaves the descendant's own timer
    // running.
    clock.advance(700);
    EXPECT_EQ(sheet->refreshes, before + 2);
    EXPECT_FALSE(sheet->refreshTimer().isActive());
    EXPECT_TRUE(sheet->windowTimer().isActive());

    // Busy for good: the seventh busy tick gives up.
    g_window_title = QStringLiteral("Another window");
    g_refresh_busy = true;
    rt::trigger_event(sheet, "activate");
    // Seven busy ticks: the timer stops and the count goes back to 0; the free ticks after that do
    // nothing.
    clock.advance(700 * 7);
    EXPECT_FALSE(sheet->refreshTimer().isActive());
    EXPECT_EQ(sheet->ii_refresh_count, 0);
    g_refresh_busy = false;
    clock.advance(700 * 3);
    EXPECT_EQ(sheet->refreshes, before + 2);

    // -1 switches the sheet off.
    sheet->ii_refresh_count = -1;
    g_window_title = QStringLiteral("Another window");
    rt::trigger_event(sheet, "activate");
    EXPECT_EQ(sheet->refreshes, before + 2);
}

// The connection check found the grid's connection lost and could not re-establish it: coming
// back to the sheet, or the wait's free tick, reads nothing until a connection is there again.
TEST_P(SheetWindow, NoAutoRefreshWhileTheConnectionIsLost)
{
    rt::ManualTimerClock clock;
    g_auto_refresh = true;
    w_test_sheet* sheet = openSheet();
    const int before = sheet->refreshes;
    // The connection is dropped before any activation, so the connection check finds it lost.
    sqlca.disconnect();
    // "Application Error" as the title shows a different window was active at this activation as
    // well.
    g_window_title = QStringLiteral("Application Error");
    rt::trigger_event(sheet, "activate");
    g_window_title = QStringLiteral("Another window");
    g_refresh_busy = true;
    rt::trigger_event(sheet, "activate");
    g_refresh_busy = false;
    // A free tick: the timer is stopped without a refresh.
    clock.advance(700);
    EXPECT_FALSE(sheet->refreshTimer().isActive());
    EXPECT_EQ(sheet->refreshes, before);

    // Once the connection is back, the next activation after another window refreshes as usual.
    ASSERT_TRUE(sqlca.connect()) << sqlca.SQLErrText.toStdString();
    g_window_title = QStringLiteral("Another window");
    rt::trigger_event(sheet, "activate");
    EXPECT_EQ(sheet->refreshes, before + 1);
}

// --- close protocol and required columns -----------------------------------------------------------

TEST_P(SheetWindow, CloseQueryOutcomes)
{
    enum Change { None, Modified, DeletedOnly, BadEdit };
    struct Case {
        const char* name;
        bool busy;
        Change change;
        // The answers the scripted message boxes give in turn: 1 yes, 2 no, 3 cancel.
        std::initializer_list<int> answers;
        qint32 saveAnswer;
        bool asked;
        bool closes;
    };
    const Case cases[] = {
        { "refresh busy", true, Modified, {}, 1, false, false },
        { "rejected edit", false, BadEdit, {}, 1, false, false },
        { "nothing changed", false, None, {}, 1, false, true },
        { "yes, saved", false, Modified, { 1 }, 1, true, true },
        { "yes, save failed", false, Modified, { 1 }, -1, true, false },
        { "no", false, Modified, { 2 }, 1, true, true },
        { "cancel", false, Modified, { 3 }, 1, true, false },
        { "deleted only", false, DeletedOnly, { 2 }, 1, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w_test_sheet* sheet = openSheet(false);
        QPointer<w_test_sheet> guard(sheet);
        sheet->saveAnswer = c.saveAnswer;
        if (c.change == Modified)
            sheet->dw_anc->SetItem(1, QStringLiteral("dept"), rt::Value::fromString(QStringLiteral("Z")));
        if (c.change == DeletedOnly)
            sheet->dw_anc->engine().DeleteRow(2);
        if (c.change == BadEdit) {
            sheet->dw_anc->SetItem(1, QStringLiteral("dept"), rt::Value::fromString(QStringLiteral("Z")));
            const QModelIndex cell
                = sheet->dw_anc->gridModel()->index(0, sheet->dw_anc->gridModel()->sectionOf(u"userkey"));
            sheet->dw_anc->setCurrentIndex(cell);
            sheet->dw_anc->edit(cell);
            QApplication::processEvents();
            auto* editor = qobject_cast<QLineEdit*>(sheet->dw_anc->currentEditor());
            ASSERT_NE(editor, nullptr);
            // Text that a long column cannot hold stays in the editor, where the close must notice
            // it.
            editor->setText(QStringLiteral("not a number"));
        }
        g_refresh_busy = c.busy;
        rt::ScriptedMessageBoxes boxes(c.answers);
        const int closed = rt::Close(sheet);
        // rt::Close returns 1 when the sheet closed.
        EXPECT_EQ(closed == 1, c.closes);
        const bool asked
            = !boxes.asked().isEmpty() && boxes.asked()[0].text == u"Do you want to save changes?";
        EXPECT_EQ(asked, c.asked);
        if (c.busy) {
            ASSERT_EQ(boxes.asked().size(), 1); // the user is told why the window stays
            EXPECT_EQ(boxes.asked()[0].title, "Users");
            EXPECT_TRUE(boxes.asked()[0].text.contains(QStringLiteral("refreshed")));
        }
        g_refresh_busy = false;
        // A sheet that stayed open is marked unchanged and deleted, so the next case starts with
        // none left behind.
        if (guard) {
            guard->ib_modified = false;
            delete guard->placementWidget();
        }
    }
}

TEST_P(SheetWindow, EscapeClosesNoSheetAndAClosedSheetLeavesNoEmptyFrame)
{
    w_test_sheet* sheet = openSheet(false);
    QPointer<QWidget> sub = sheet->placementWidget();
    sheet->dw_anc->setFocus();
    // Row 2 is O'Brien, whose dept is "A".
    sheet->dw_anc->SetRow(2);
    sheet->dw_anc->SetColumn(QStringLiteral("dept"));
    // Escape in an entry drops the entry; Escape again reaches the sheet, which stays.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    rt::processPostedEvents();
    QApplication::processEvents();
    EXPECT_FALSE(sheet->isClosed());
    // The dropped "Z" never reached the data, so row 2 still holds "A".
    EXPECT_EQ(sheet->dw_anc->engine().GetItemString(2, u"dept"), QStringLiteral("A"));
    EXPECT_EQ(frame.sheets(), QList<rt::Window*> { sheet });
    // A sheet that closes by its own route takes its frame along, as a close through it does.
    sheet->reject();
    // Deletion is deferred, so the pending deletes are flushed before the QPointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());
    EXPECT_TRUE(frame.clientArea()->subWindowList().isEmpty());
    rt::processPostedEvents();
    EXPECT_EQ(frame.closedSheets, 1);
}

TEST_P(SheetWindow, ARefreshKeepsTheCurrentRowHighlighted)
{
    w_test_sheet* sheet = openSheet(false);
    u_dw& grid = *sheet->dw_anc;
    grid.SetRow(4);
    grid.SetColumn(QStringLiteral("dept"));
    // Retrieve returns the row count, 5 here.
    ASSERT_EQ(grid.engine().Retrieve(), 5);
    EXPECT_EQ(grid.GetRow(), 4);
    EXPECT_EQ(grid.GetColumnName(), QStringLiteral("dept"));
    // Only row 4 is selected: the first selected row from 0 is 4, and none follows it.
    EXPECT_EQ(grid.engine().GetSelectedRow(0), 4);
    EXPECT_EQ(grid.engine().GetSelectedRow(4), 0);
    // Fewer rows than the current row's number: the last row is current.
    ASSERT_TRUE(sqlca.execute(QStringLiteral("DELETE FROM t_sheet_users WHERE userkey > 2")));
    // Now 2 rows remain, fewer than the current row's number 4, so row 2, the last, becomes
    // current and selected.
    ASSERT_EQ(grid.engine().Retrieve(), 2);
    EXPECT_EQ(grid.GetRow(), 2);
    EXPECT_EQ(grid.engine().GetSelectedRow(0), 2);
}

TEST_P(SheetWindow, SaveReportsTheFirstEmptyRequiredColumnByItsLabel)
{
    w_test_sheet* sheet = openSheet(false);
    u_dw* grid = sheet->dw_anc;
    // A retrieved row whose required column is empty but unchanged is not reported.
    grid->SetItem(5, QStringLiteral("username"), rt::Value::fromString(QStringLiteral("Jones")));
    // The row is added with userkey 9 and nothing else filled in, so username and dept are empty
    // and required.
    const int row = grid->engine().InsertRow(0);
    grid->SetItem(row, QStringLiteral("userkey"), rt::Value::fromLong(9));
    {
        rt::ScriptedMessageBoxes boxes;
        EXPECT_EQ(sheet->ue_save(), 0);
        ASSERT_EQ(boxes.asked().size(), 1);
        // Tag "?": the heading text.
        EXPECT_EQ(boxes.asked()[0].text, "Please enter a value for 'User name'.");
        EXPECT_EQ(boxes.asked()[0].title, "Users");
        // The grid is moved to the row and column that need a value.
        EXPECT_EQ(grid->GetRow(), row);
        EXPECT_EQ(grid->GetColumnName(), "username");
    }
    grid->SetItem(row, QStringLiteral("username"), rt::Value::fromString(QStringLiteral("New")));
    {
        rt::ScriptedMessageBoxes boxes;
        EXPECT_EQ(sheet->ue_save(), 0);
        ASSERT_EQ(boxes.asked().size(), 1);
        // With username filled in, dept is reported next; its tag is a single blank, which yields
        // an empty label.
        EXPECT_EQ(boxes.asked()[0].text, "Please enter a value for ''."); // a tag of one blank
    }
    grid->SetItem(row, QStringLiteral("dept"), rt::Value::fromString(QStringLiteral("D")));
    rt::ScriptedMessageBoxes boxes;
    // Once every required column has a value the save goes through and nothing is shown.
    EXPECT_EQ(sheet->ue_save(), 1);
    EXPECT_TRUE(boxes.asked().isEmpty());
    // Cleared so that TearDown's close has no change to ask about.
    sheet->ib_modified = false;
}

// --- filter, sort, find and saved criteria ---------------------------------------------------------

TEST_P(SheetWindow, FilterKeepsTheCurrentRowByItsKeyAndShowsTheCount)
{
    w_test_sheet* sheet = openSheet(false);
    u_dw* grid = sheet->dw_anc;
    grid->SetRow(4); // Smith
    g_play.filter = QStringLiteral("userkey >= 3");
    // Filter "userkey >= 3" keeps keys 3, 4 and 5, so Smith, key 4, moves from row 4 to row 2 and
    // stays current and selected.
    EXPECT_EQ(sheet->wf_open_filter_dialog(), 1);
    // The mode is empty because nothing set the grid's filter mode before the dialog opened.
    EXPECT_EQ(g_play.opened, QStringList { "wr_filter:" });
    EXPECT_EQ(sheet->il_found_row, 2);
    EXPECT_EQ(grid->GetRow(), 2);
    EXPECT_EQ(grid->engine().GetSelectedRow(0), 2);
    EXPECT_EQ(grid->engine().GetSelectedRow(2), 0);
    // The title becomes the plain title followed by the number of rows left and "(filtered)".
    EXPECT_EQ(sheet->Title(), "Users - 3 rows (filtered)");

    // Filtered out: row 1.
    g_play.filter = QStringLiteral("userkey <> 4");
    // The new expression is applied to all rows: keys 1, 2, 3 and 5 remain, and Smith, now
    // filtered out, leaves row 1 current.
    EXPECT_EQ(sheet->wf_open_filter_dialog(), 1);
    EXPECT_EQ(grid->GetRow(), 1);
    EXPECT_EQ(sheet->Title(), "Users - 4 rows (filtered)");

    // Cancelled: nothing touched.
    grid->SetRow(3);
    sheet->SetTitle(QStringLiteral("as it was"));
    g_play.answer = QStringLiteral("0");
    // Answer "0": the dialog returns without filtering, and the current row and title are not
    // touched.
    EXPECT_EQ(sheet->wf_open_filter_dialog(), 0);
    EXPECT_EQ(grid->GetRow(), 3);
    EXPECT_EQ(sheet->Title(), "as it was");
}

TEST_P(SheetWindow, AQuoteInTheKeyIsComparedAsData)
{
    w_test_sheet* sheet = openSheet(false);
    u_dw* grid = sheet->dw_anc;
    grid->SetRow(2); // O'Brien
    g_play.sort = QStringLiteral("userkey D");
    const QString title = sheet->Title();
    EXPECT_EQ(sheet->wf_open_sort_dialog(), 1);
    // O'Brien's key 2 is found again after the descending sort: keys run 5, 4, 3, 2, 1, so that is
    // row 4.
    EXPECT_EQ(grid->GetRow(), 4); // 5, 4, 3, 2, 1
    EXPECT_EQ(sheet->Title(), title); // a sort leaves the count alone

    // A numeric key keeps the row too.
    grid->is_sort_column = QStringLiteral("userkey");
    grid->SetRow(1); // key 5
    g_play.sort = QStringLiteral("userkey A");
    EXPECT_EQ(sheet->wf_open_sort_dialog(), 1);
    // Key 5 was row 1 in the descending order; in ascending order it is row 5.
    EXPECT_EQ(grid->GetRow(), 5);
}

TEST_P(SheetWindow, UnsavedChangesStopTheFilterButNotTheSort)
{
    w_test_sheet* sheet = openSheet(false);
    sheet->dw_anc->SetItem(1, QStringLiteral("dept"), rt::Value::fromString(QStringLiteral("Z")));
    rt::ScriptedMessageBoxes boxes;
    // Unsaved changes stop the filter before the dialog opens, and ii_rc holds the same 0.
    EXPECT_EQ(sheet->wf_open_filter_dialog(), 0);
    EXPECT_EQ(sheet->ii_rc, 0);
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].text, "Please save changes first.");
    EXPECT_EQ(boxes.asked()[0].title, "Users");
    EXPECT_TRUE(g_play.opened.isEmpty());
    EXPECT_EQ(sheet->wf_open_sort_dialog(), 1);
    EXPECT_EQ(sheet->wf_open_find_dialog(), 1);
    // Sort and find open despite the unsaved change; their modes are empty here too.
    EXPECT_EQ(g_play.opened, (QStringList { "wr_sort:", "wr_find:" }));
    sheet->ib_modified = false;
}

TEST_P(SheetWindow, SavedCriteriaReplayFilterThenSortUnseen)
{
    w_test_sheet* sheet = openSheet(false);
    // Saved criteria are tab-separated, one for the filter and one for the sort, under the sheet's
    // section.
    f_set_registry_setting(QStringLiteral("t_users"), QStringLiteral("filter"), QStringLiteral("string"),
        QStringLiteral("userkey\t>\t2"), 0);
    f_set_registry_setting(QStringLiteral("t_users"), QStringLiteral("sort"), QStringLiteral("string"),
        QStringLiteral("userkey\tD"), 0);
    EXPECT_EQ(sheet->wf_load_saved_criteria(), 1);
    // Filter is replayed before sort, each with its mode set to "presaved", and afterwards both
    // modes are back to "normal".
    EXPECT_EQ(g_play.opened, (QStringList { "wr_filter:presaved", "wr_sort:presaved" }));
    EXPECT_EQ(sheet->dw_anc->is_filter_mode, "normal");
    EXPECT_EQ(sheet->dw_anc->is_sort_mode, "normal");

    g_play.opened.clear();
    // A filter of blanks counts as none, so only the sort is replayed.
    f_set_registry_setting(QStringLiteral("t_users"), QStringLiteral("filter"), QStringLiteral("string"),
        QStringLiteral("   "), 0);
    sheet->wf_load_saved_criteria();
    EXPECT_EQ(g_play.opened, QStringList { "wr_sort:presaved" });
}

TEST_P(SheetWindow, AMissingDialogClassAnswersNothingAndIsLogged)
{
    w_test_sheet* sheet = openSheet(false);
    // A factory that returns nullptr means the class cannot be created.
    rt::Factory::add(QStringLiteral("wr_filter"), [](QObject*) -> QObject* { return nullptr; });
    EXPECT_EQ(sheet->wf_open_filter_dialog(), 0);
    EXPECT_EQ(sheet->wf_open_filter_dialog(), 0);
    // Two failed opens leave one logged row; count is supplied by the fixture's base.
    EXPECT_EQ(count(QStringLiteral("componentparm = 'wf_open_filter_dialog'")), 1);
}

// --- popup and F1 ----------------------------------------------------------------------------------

TEST_P(SheetWindow, RightClicksPrepareTheApplicationsPopupByPlaceAndSwitch)
{
    w_test_sheet* sheet = openSheet(false);
    // false turns the popup off for both the sheet and its grid.
    sheet->ib_right_click_menu = false;
    rt::trigger_event(sheet, "rbuttondown", quint32(0), qint32(5), qint32(5));
    rt::trigger_event(
        sheet->dw_anc, "rbuttondown", qint32(5), qint32(5), qint32(1), QStringLiteral("username"));
    EXPECT_TRUE(g_popup.prepared.isEmpty());

    // ib_right_click_menu is optional; nullopt is treated as on.
    sheet->ib_right_click_menu = std::nullopt; // null counts as on
    g_popup.answer = 0;
    rt::trigger_event(sheet, "rbuttondown", quint32(0), qint32(5), qint32(5));
    rt::trigger_event(
        sheet->dw_anc, "rbuttondown", qint32(5), qint32(5), qint32(1), QStringLiteral("username"));
    // The sheet prepares with its section and kind "window"; the grid prepares with its own
    // section, without the blanks it was given, and kind "dw_anc".
    EXPECT_EQ(g_popup.prepared, (QStringList { "t_users|window|", "t_users_grid|dw_anc|" }));
}

TEST_P(SheetWindow, F1InTheGridAsksTheSheetForHelpOnce)
{
    QList<QUrl> shown;
    // The viewer records each URL instead of showing it and reports success.
    rt::setHelpViewer([&shown](const QUrl& url) { return shown << url, true; });
    g_help_enabled = true;
    g_help_file = folder() + QStringLiteral("/help.html");
    // A help file is written, so the help request has a real file to point to.
    QFile file(g_help_file);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html></html>");
    file.close();
    w_test_sheet* sheet = openSheet(false);
    // With context 0 the request goes to the index command.
    sheet->il_help_context = 0;
    sheet->dw_anc->setFocus();
    // The key event is triggered on the grid; the sheet must answer it once and not also through
    // its own handler.
    rt::trigger_event(sheet->dw_anc, "ue_key", qint32(112), quint32(0));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], rt::helpUrl(g_help_file, rt::HelpCommand::Index, std::nullopt));
    g_help_enabled = std::nullopt;
    rt::setHelpViewer({});
}

TEST_P(SheetWindow, PrintingIsOffOnlyForTheSwitchN)
{
    w_test_sheet* sheet = openSheet(false);
    const QString pdf = folder() + QStringLiteral("/sheet.pdf");
    // The variable sends printed pages into this PDF file, which is how a case checks whether
    // anything was printed.
    qputenv("QUORVANTA_PRINT_PDF", QFile::encodeName(pdf));
    struct Case {
        const char* printer; // nullptr: no value
        bool prints;
    };
    for (const Case c :
        { Case { "n", false }, Case { "N", false }, Case { "No", true }, Case { nullptr, true } }) {
        SCOPED_TRACE(c.printer ? c.printer : "<none>");
        // Removed first, so the case without a value really reads none.
        registry::RegistryDelete(g_registry_root + QStringLiteral("\\system"), QStringLiteral("printer"));
        if (c.printer)
            registry::RegistrySet(g_registry_root + QStringLiteral("\\system"), QStringLiteral("printer"),
                QString::fromLatin1(c.printer));
        QFile::remove(pdf);
        rt::ScriptedMessageBoxes boxes;
        sheet->wf_print();
        EXPECT_EQ(QFile::exists(pdf), c.prints);
        // Either way the Print says what it did.
        ASSERT_EQ(boxes.asked().size(), 1);
        // When printing, the message tells where the pages went; when off, it says nothing was
        // printed.
        EXPECT_EQ(boxes.asked()[0].text.startsWith(
                      QStringLiteral("No printer is installed. The pages were saved as")),
            c.prints);
        EXPECT_EQ(boxes.asked()[0].text
                == QStringLiteral("Nothing was printed: printing is turned off at this workstation."),
            !c.prints);
    }
    qunsetenv("QUORVANTA_PRINT_PDF");
}

// --- resize engine over real controls --------------------------------------------------------------

TEST_P(SheetWindow, LayeredSheetMovesControlsByTheWholeDifferenceToItsDesignSize)
{
    g_app_type = 19;
    rt::CommandButton* button = nullptr;
    rt::StaticText* hidden = nullptr;
    w_test_sheet* sheet = openSheet(false, [&](w_test_sheet* s) {
        // Design size 500 x 300, the size the resize engine measures control moves from.
        s->il_design_height = 300;
        s->il_design_width = 500;
        button = new rt::CommandButton(s, QStringLiteral("cb_close"));
        button->setGeometry(400, 250, 80, 24);
        // Tag "v": the button moves vertically only; 400 stays its X.
        rt::SetTag(button, QStringLiteral("v"));
        hidden = new rt::StaticText(s, QStringLiteral("st_hidden"));
        hidden->setGeometry(10, 20, 50, 20);
        hidden->hide();
        // Tag "hv" on a hidden control: the engine leaves hidden controls where they are.
        rt::SetTag(hidden, QStringLiteral("hv"));
        auto* user = new rt::UserObject(s, QStringLiteral("uo_panel"));
        user->setGeometry(10, 350, 100, 40);
        // The user object's tag has blanks around it; it is handed to ue_resize_user_object as
        // 'hv'.
        rt::SetTag(user, QStringLiteral(" hv "));
    });
    // Maximized in type 19, and still maximized after its first resize, which laid the controls
    // out by the whole difference between its area and the design size.
    EXPECT_EQ(sheet->windowStateProperty(), rt::WindowState::Maximized);
    // Worked example: a maximized sheet 700 high moves the button from Y 250 to 250 + (700 - 300)
    // = 650.
    EXPECT_EQ(rt::Y(button), 250 + (sheet->height() - 300));
    EXPECT_EQ(sheet->il_last_height, sheet->height());
    // Each later resize measures from there.
    sheet->SetWindowState(rt::WindowState::Normal);
    sheet->Resize(600, 400);
    QApplication::processEvents();
    // The same formula still holds after the normal resize, because each resize measures from the
    // last height it recorded.
    EXPECT_EQ(rt::Y(button), 250 + (sheet->height() - 300));
    EXPECT_EQ(rt::X(button), 400);
    EXPECT_EQ(rt::X(hidden), 10); // invisible controls stay
    ASSERT_FALSE(sheet->userObjects.isEmpty());
    // The user object is handed over with the deltas the engine used for this resize.
    EXPECT_EQ(sheet->userObjects.last(),
        QStringLiteral("userobject uo_panel 'hv' %1 %2")
            .arg(sheet->il_delta_height)
            .arg(sheet->il_delta_width));
    EXPECT_EQ(sheet->il_last_height, sheet->height());
    EXPECT_EQ(sheet->il_last_width, sheet->width());

    // Minimized while it may not be: it is maximized again.
    sheet->SetWindowState(rt::WindowState::Minimized);
    // The minimized state is corrected after events and posted events run.
    QApplication::processEvents();
    rt::processPostedEvents();
    EXPECT_EQ(sheet->windowStateProperty(), rt::WindowState::Maximized);
}

// A sheet first shown minimized (while a message box runs in its open) gets no area of its own,
// and its sub-window tells of that once more, in the normal state, as it is restored: its controls
// keep their places, and it stands whole once it has its size again.
TEST_P(SheetWindow, ASheetWithoutAnAreaKeepsItsControlsForWhenItIsBack)
{
    g_app_type = 11;
    w_test_sheet* sheet = openSheet(false);
    ASSERT_EQ(sheet->windowStateProperty(), rt::WindowState::Normal);
    const QRect grid = sheet->dw_anc->geometry();
    const QSize normal = sheet->size();
    const int width = sheet->Width(), height = sheet->Height();
    // Shrinks the widget to zero height and 412 pixels narrower, as the minimized sub-window
    // leaves it.
    sheet->QWidget::resize(normal.width() - 412, 0); // as a minimized sub-window leaves it
    // The resize arrives with the small minimized size; the grid keeps its geometry because the
    // sheet has no area to lay out.
    rt::trigger_event(sheet, "resize", 0, 196, 24);
    EXPECT_EQ(sheet->dw_anc->geometry(), grid);
    sheet->QWidget::resize(normal);
    // Restored: the grid is still where it was, and the last size recorded is the normal one.
    rt::trigger_event(sheet, "resize", 0, width, height);
    EXPECT_EQ(sheet->dw_anc->geometry(), grid);
    EXPECT_EQ(sheet->il_last_width, normal.width());
    EXPECT_EQ(sheet->il_last_height, normal.height());
}

// A grid tagged as the main grid fills its maximized sheet but for its margins, and follows it as
// the frame is resized; the sheet stays maximized; what no longer fits is reached by scrolling.
TEST_P(SheetWindow, TheMainGridFollowsAMaximizedSheetAsTheFrameIsResized)
{
    g_app_type = 19;
    w_test_sheet* sheet = openSheet(false, [](w_test_sheet* s) {
        s->il_design_width = 600;
        s->il_design_height = 400;
        // Grid inset by 10 on each side of the 600 x 400 design, so its margins are 10 right and
        // 10 bottom.
        s->dw_anc->setGeometry(10, 10, 580, 380);
    });
    QMdiArea* area = frame.clientArea();
    // True when the sheet is maximized, its sub-window fills the viewport, and the grid stands 10
    // in from each edge: for a 980 x 680 sheet the grid is 960 x 660.
    const auto fills = [&] {
        return sheet->windowStateProperty() == rt::WindowState::Maximized
            && sheet->placementWidget()->geometry() == area->viewport()->rect()
            && sheet->dw_anc->geometry() == QRect(10, 10, sheet->width() - 20, sheet->height() - 20);
    };
    // Layout settles over several event loops, so the condition is waited for rather than checked
    // once.
    EXPECT_TRUE(QTest::qWaitFor(fills))
        << sheet->dw_anc->geometry().width() << " x " << sheet->dw_anc->geometry().height() << " in "
        << sheet->width() << " x " << sheet->height();

    // The frame is grown, grown again and shrunk below the design size; the grid must follow each
    // time.
    for (const QSize size : { QSize(1000, 700), QSize(1300, 950), QSize(320, 280) }) {
        SCOPED_TRACE(testing::Message() << "frame " << size.width() << " x " << size.height());
        frame.resize(size);
        EXPECT_TRUE(QTest::qWaitFor(fills))
            << sheet->dw_anc->geometry().width() << " x " << sheet->dw_anc->geometry().height() << " in "
            << sheet->width() << " x " << sheet->height();
    }
    // The small frame leaves the grid narrower than its columns: its own scroll bar reaches them.
    const int columns = sheet->dw_anc->horizontalHeader()->length();
    // At 320 x 280 the grid's viewport is narrower than its total column width.
    ASSERT_LT(sheet->dw_anc->viewport()->width(), columns);
    QScrollBar* bar = sheet->dw_anc->horizontalScrollBar();
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }));
    bar->setValue(bar->maximum());
    const int last
        = sheet->dw_anc->horizontalHeader()->logicalIndex(sheet->dw_anc->model()->columnCount() - 1);
    EXPECT_TRUE(sheet->dw_anc->viewport()->rect().contains(
        sheet->dw_anc->visualRect(sheet->dw_anc->model()->index(0, last)).topRight() - QPoint(1, 0)));

    // A sheet in its normal state that reaches past the client area is scrolled to.
    sheet->SetWindowState(rt::WindowState::Normal);
    // A normal sheet of 900 x 700 in the small frame reaches past the client area, so the area
    // shows both scroll bars.
    sheet->Resize(900, 700);
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->horizontalScrollBar()->isVisible(); }));
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
}

} // namespace

// Instantiates every TEST_P case once for each backend.
SQLTEST_BACKENDS(SheetWindow);

#include "tst_w_sheet_anc.moc"
