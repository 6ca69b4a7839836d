// The information popups offscreen: what's new, system information (with the administrator's
// options), the resources graph and the about box, on a temporary registry and with the
// workstation's figures set by the test.
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"
#include "util/tests/TempRegistryTest.h"
#include "util/workstation/ResourceFigures.h"
#include "util_windows/OpenOnce.h"
#include "util_windows/wp_about.h"
#include "util_windows/wp_getfreeresources.h"
#include "util_windows/wp_getfreeresourcesgraph.h"
#include "util_windows/wp_whats_new.h"

#include "ancestor/globals.h"

#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/HelpService.h"
#include "platform/object/MessageBox.h"
#include "platform/os/VersionInfo.h"
#include "platform/registry/RegistryFunctions.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/Graph.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"
#include "testsupport/ScopedHelpFile.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

// Googletest looks for a PrintTo overload for a value's type. With this one, a failed QString
// comparison prints the text in quotes, converted to UTF-8 by toStdString, rather than as raw
// bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Each test runs on the temporary registry of TempRegistryTest, with a fixed application name and
// fixed resource figures, so every title and number a window shows can be predicted.
class InfoWindows : public TempRegistryTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the temporary registry is in place before anything below
        // reads or writes settings.
        TempRegistryTest::SetUp();
        // Titles and headings are built from this name; a test that clears it checks the fallback
        // wording.
        g_app_name = QStringLiteral("Ravelbay");
        // These are the default figures for windows opened without setFigures; the figure tests
        // below trace how each field turns into shown text.
        setFigures({ 16'000'000'000, 6'000'000'000, 62, true, 1'000'000'000, 400'000'000 });
    }
    void TearDown() override
    {
        // Information windows are found again by class name through openInstance. One left open by
        // a failing test would be the instance the next test finds, so both are closed here.
        for (const char* name : { "wp_getfreeresources", "wp_getfreeresourcesgraph" }) {
            if (rt::Window* w = openInstance(QString::fromLatin1(name)))
                rt::Close(w);
        }
        // Lets pending closes finish before the figure source and the registry go away beneath the
        // windows.
        QApplication::processEvents();
        // An empty function drops the test's figure source, so no later test sees these figures.
        setResourceFiguresSource({});
        // The registry is released last, after the windows that might still store settings are
        // gone.
        TempRegistryTest::TearDown();
    }
    // The lambda holds its own copy of the figures, so the argument may be a temporary. Every
    // window opened afterwards reads this copy until the next call.
    static void setFigures(const ResourceFigures& figures)
    {
        setResourceFiguresSource([figures] { return figures; });
    }
    // Creates the window by class name, as the application does, and opens it with the parameter.
    // An empty parameter is the ordinary user's mode in the system-information tests.
    template <class T> static T* open(const QString& className, const QString& parm = QString())
    {
        auto* w = rt::Factory::createAs<T>(className);
        rt::OpenWithParm(w, parm);
        return w;
    }
    // The stored text, or "<missing>".
    static QString system(const char* name)
    {
        // A result of 1 is taken as a value found; any other result shows as "<missing>". This
        // keeps an absent key apart from a stored empty text. The number output is not used.
        QString text;
        qint16 number = 0;
        return f_get_registry_setting(
                   QStringLiteral("system"), QString::fromLatin1(name), QString(), text, number)
                == 1
            ? text
            : QStringLiteral("<missing>");
    }
    static void store(const char* name, const char* value)
    {
        // A null value writes nothing, so a case can leave the key absent after its section was
        // deleted.
        if (value)
            f_set_registry_setting(
                QStringLiteral("system"), QString::fromLatin1(name), QString(), QString::fromUtf8(value), 0);
    }
};

// Each case gives the stored value, whether the box opens checked, what the user leaves in it, and
// what "Don't show me" leaves stored. Only "Y" or "y" open the box checked. A missing value opens
// it unchecked and, with the box left unchecked, ends as "N". In every case the stored text after
// closing is upper case, so "y" left checked ends as "Y".
TEST_F(InfoWindows, WhatsNewStoresTheBoxOnlyWhenItChanged)
{
    struct Case {
        const char* stored;
        bool boxAtOpen;
        bool boxAtClose;
        const char* after;
    };
    const Case cases[] = {
        { nullptr, false, false, "N" },
        { "y", true, true, "Y" },
        { "Y", true, true, "Y" },
        { "Y", true, false, "N" },
        { "N", false, true, "Y" },
        { "N", false, false, "N" },
    };
    for (const Case& c : cases) {
        // Deleting the whole "system" section makes each case start from exactly what store
        // writes, not from the previous case's result.
        registry::RegistryDelete(g_registry_root + QStringLiteral("\\system"), QString());
        store("whatsnew", c.stored);
        auto* w = open<wp_whats_new>(QStringLiteral("wp_whats_new"));
        EXPECT_EQ(w->st_msg->text(), QStringLiteral("What's New In Ravelbay"));
        EXPECT_EQ(w->cbx_display->Checked(), c.boxAtOpen) << (c.stored ? c.stored : "missing");
        w->cbx_display->SetChecked(c.boxAtClose);
        // The button closes the notice and stores the box, so the registry can be read right after
        // the click.
        rt::trigger_event(w->pb_dontshowme, "clicked");
        EXPECT_EQ(system("whatsnew"), QString::fromUtf8(c.after)) << (c.stored ? c.stored : "missing");
    }
    // With no application name, the heading falls back to a generic wording.
    g_app_name.clear();
    auto* w = open<wp_whats_new>(QStringLiteral("wp_whats_new"));
    EXPECT_EQ(w->st_msg->text(), QStringLiteral("What's New In The Application"));
    w->ue_close(); // closing after a deactivation stores the box as well
    // Lets the deferred close, and the store that comes with it, finish before the registry is
    // read.
    QApplication::processEvents();
    // The last case left "N", so the box opened unchecked, and "N" is what this close leaves.
    EXPECT_EQ(system("whatsnew"), QStringLiteral("N"));
}

// "Show me" opens the help file at its contents, or says that help is turned off; the notice
// closes either way.
TEST_F(InfoWindows, WhatsNewShowMeOpensTheHelpOrSaysWhyNot)
{
    // The help file exists only for this scope and records each request to show it.
    const testsupport::ScopedHelpFile help;
    g_help_file = help.path();
    // Message boxes are recorded instead of shown, so the help-off pass does not wait for a user.
    rt::ScriptedMessageBoxes boxes;
    for (const bool on : { true, false }) {
        g_help_enabled = on;
        // A QPointer becomes null if the click deletes the window, and the check below counts a
        // null pointer as closed.
        QPointer<wp_whats_new> w = open<wp_whats_new>(QStringLiteral("wp_whats_new"));
        rt::trigger_event(w->pb_showme, "clicked");
        QApplication::processEvents();
        EXPECT_TRUE(!w || w->isClosed());
    }
    // The globals go back to their defaults, so other tests are not run with help turned off.
    g_help_enabled.reset();
    g_help_file.clear();
    // Only the pass with help on shows the file, and only the pass with help off asks a box, so
    // each list holds exactly one entry.
    ASSERT_EQ(help.shown().size(), 1);
    // The notice opens the help at its contents, which is the Index command with no topic.
    EXPECT_EQ(help.shown()[0], rt::helpUrl(help.path(), rt::HelpCommand::Index, std::nullopt));
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(
        boxes.asked()[0].text, QStringLiteral("Help is not available: help is turned off for Ravelbay."));
}

// Shown megabytes are bytes divided by 1,000,000 and truncated, with a comma between thousands.
// Shares are the free part of the total, truncated to a whole percent. For example, 1,999,999 free
// of 4,000,000 gives "1 Mb" and 49.99 %, shown as 49. The third figure never enters these texts
// (75 still gives 24 %). A false fourth figure leaves the disk line empty.
TEST_F(InfoWindows, SystemInformationFigures)
{
    struct Case {
        ResourceFigures figures;
        const char* total;
        const char* memory;
        const char* disk;
    };
    const Case cases[] = {
        { { 4'000'000, 1'999'999, 50, true, 1000, 999 }, "4 Mb", "1 Mb (49 %)", "0 Mb (99 %)" },
        { { 4'000'000, 999'999, 75, true, 500'000'000'000, 100'000'000'000 }, "4 Mb", "0 Mb (24 %)",
            "100,000 Mb (20 %)" },
        { { 2'000'000'000, 918'000'000, 54, false, 0, 0 }, "2,000 Mb", "918 Mb (45 %)", "" },
        // No figure from the system: no share, never a division by zero.
        { { 0, 0, 0, true, 0, 0 }, "0 Mb", "", "" },
    };
    for (const Case& c : cases) {
        // The figures are installed before opening because the window reads them when it opens.
        setFigures(c.figures);
        auto* w = open<wp_getfreeresources>(QStringLiteral("wp_getfreeresources"));
        // The title carries the application name set in SetUp.
        EXPECT_EQ(w->Title(), QStringLiteral("Ravelbay System Information"));
        EXPECT_EQ(w->st_totphymem->text(), QString::fromUtf8(c.total));
        EXPECT_EQ(w->st_memory->text(), QString::fromUtf8(c.memory));
        EXPECT_EQ(w->st_diskspace->text(), QString::fromUtf8(c.disk));
        // Cancel closes the window, and processing events lets that close finish before the next
        // case opens another window.
        rt::trigger_event(w->cb_cancel, "clicked");
        QApplication::processEvents();
    }
}

// Only a parameter equal to ADMINISTRATE, compared without case, enables the two boxes. Only then
// does OK write, and a missing value counts as a change. Trace one case: "Administrate" with
// nothing stored and both boxes cleared writes "0" and "N" and turns the switch off. In the last
// case the boxes match what was stored, so nothing is written, and the switch stays off although
// "1" is stored.
TEST_F(InfoWindows, OptionsAreStoredOnlyByAnAdministrator)
{
    struct Case {
        const char* parameter;
        const char* refresh;
        const char* whatsnew;
        bool refreshBox; // what the user leaves in the boxes (enabled or not)
        bool whatsnewBox;
        bool switchBefore;
        const char* refreshAfter;
        const char* whatsnewAfter;
        bool switchAfter;
    };
    const Case cases[] = {
        // A user's OK writes nothing, also for settings never stored, and leaves the switch.
        { "", nullptr, nullptr, false, false, true, "<missing>", "<missing>", true },
        { "", "0", "y", false, false, false, "0", "y", false },
        // An administrator's change sets the running switch from the new value.
        { "ADMINISTRATE", "0", "N", true, true, false, "1", "Y", true },
        { "administrate", "0", "N", true, false, true, "1", "N", true },
        { "Administrate", nullptr, nullptr, false, false, true, "0", "N", false },
        { "ADMINISTRATE", "1", "Y", false, true, true, "0", "Y", false },
        { "ADMINISTRATE", "1", "Y", true, true, false, "1", "Y", false }, // unchanged: nothing written
    };
    for (const Case& c : cases) {
        // Labels each failure with the mode and the stored refresh value, since the table rows
        // otherwise look alike.
        SCOPED_TRACE(std::string(c.parameter) + " " + (c.refresh ? c.refresh : "missing"));
        // Each case starts with no stored options at all.
        registry::RegistryDelete(g_registry_root + QStringLiteral("\\system"), QString());
        store("refresh", c.refresh);
        store("whatsnew", c.whatsnew);
        // The switch is set before opening, so the test can see whether OK changed it or left it
        // alone.
        g_auto_refresh = c.switchBefore;
        auto* w = open<wp_getfreeresources>(
            QStringLiteral("wp_getfreeresources"), QString::fromLatin1(c.parameter));
        // Mirrors the window's comparison without case, so "administrate" and "Administrate" both
        // count as the administrator's mode.
        const bool admin = QString::fromLatin1(c.parameter).toUpper() == QLatin1String("ADMINISTRATE");
        EXPECT_EQ(w->cbx_refresh->isEnabled(), admin);
        EXPECT_EQ(w->cbx_whatsnew->isEnabled(), admin);
        w->cbx_refresh->SetChecked(c.refreshBox);
        w->cbx_whatsnew->SetChecked(c.whatsnewBox);
        rt::trigger_event(w->cb_ok, "clicked");
        // Lets the close after OK finish before the stored values and the switch are checked.
        QApplication::processEvents();
        EXPECT_EQ(system("refresh"), QString::fromUtf8(c.refreshAfter));
        EXPECT_EQ(system("whatsnew"), QString::fromUtf8(c.whatsnewAfter));
        EXPECT_EQ(g_auto_refresh, c.switchAfter);
    }
}

// The system-information window checks the refresh box for "1" and the what's-new box only for
// exactly "Y", unlike the What's New notice, which also takes "y". Cancel discards the cleared
// refresh box, so the stored "1" and the running switch stay as they were.
TEST_F(InfoWindows, SystemInformationReadsTheOptionsExactlyAndCancelStoresNothing)
{
    store("refresh", "1");
    store("whatsnew", "y");
    g_auto_refresh = true;
    auto* w
        = open<wp_getfreeresources>(QStringLiteral("wp_getfreeresources"), QStringLiteral("ADMINISTRATE"));
    EXPECT_TRUE(w->cbx_refresh->Checked());
    EXPECT_FALSE(w->cbx_whatsnew->Checked()) << "only exactly Y";
    w->cbx_refresh->SetChecked(false);
    rt::trigger_event(w->cb_cancel, "clicked");
    QApplication::processEvents();
    EXPECT_EQ(system("refresh"), QStringLiteral("1"));
    EXPECT_TRUE(g_auto_refresh);
}

// Traced from the cases: the memory bar is 100 minus the third figure (30 gives 70), but 0 when
// the total is 0. The disk bar is the free share truncated (999 of 1000 gives 99). It is 0 when
// the fourth figure is false or the disk total is 0.
TEST_F(InfoWindows, GraphShowsFreeShares)
{
    struct Case {
        ResourceFigures figures;
        double memory;
        double disk;
        const char* total;
    };
    const Case cases[] = {
        { { 1'999'999, 0, 100, true, 1000, 999 }, 0, 99, "1 Mb" },
        { { 8'000'000'000, 8'000'000'000, 0, true, 6'000'000'000'000, 6'000'000'000'000 }, 100, 100,
            "8,000 Mb" },
        { { 8'000'000'000, 1, 30, false, 0, 0 }, 70, 0, "8,000 Mb" },
        { { 0, 0, 0, true, 0, 0 }, 0, 0, "0 Mb" },
    };
    for (const Case& c : cases) {
        setFigures(c.figures);
        auto* w = open<wp_getfreeresourcesgraph>(QStringLiteral("wp_getfreeresourcesgraph"));
        // value(1, 1) and value(1, 2) are read against these categories in this order: memory
        // first, then disk space.
        EXPECT_EQ(w->gr_1->categories(), QStringList({ "Memory", "Disk Space" }));
        EXPECT_EQ(w->gr_1->value(1, 1), c.memory);
        EXPECT_EQ(w->gr_1->value(1, 2), c.disk);
        EXPECT_EQ(w->st_totphymem->text(), QString::fromUtf8(c.total));
        // OK closes the graph, and processing events finishes that close before the next case.
        rt::trigger_event(w->cb_ok, "clicked");
        QApplication::processEvents();
    }
}

// versionFromRegistryRoot is checked without opening a window. It finds the segment matching the
// application name, compared without case, and puts everything after it behind "Version:  ",
// further segments included ("8.5\Site"). A root that ends at the name, a root without the name,
// or an empty name each give an empty string.
TEST_F(InfoWindows, AboutVersionFallbackAndCopyrightYear)
{
    struct Case {
        const char* root;
        const char* app;
        const char* version;
    };
    const Case cases[] = {
        { "HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\RAVELBAY\\8.5", "Ravelbay", "Version:  8.5" },
        { "Software\\Kestrom\\Ravelbay\\8.5\\Site", "ravelbay", "Version:  8.5\\Site" },
        { "Software\\Kestrom\\Ravelbay", "Ravelbay", "" },
        { "Software\\Kestrom\\Other\\8.5", "Ravelbay", "" },
        { "Software\\Kestrom\\Ravelbay\\8.5", "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(wp_about::versionFromRegistryRoot(QString::fromUtf8(c.root), QString::fromUtf8(c.app)),
            QString::fromUtf8(c.version))
            << c.root;

    auto* w = open<wp_about>(QStringLiteral("wp_about"));
    const QString year = QString::number(QDate::currentDate().year());
    EXPECT_TRUE(w->st_cr->text().contains(year)) << w->st_cr->text().toStdString();
    // It must also not carry the year written in the literal below, unless the test happens to run
    // in that year.
    EXPECT_FALSE(w->st_cr->text().contains(QStringLiteral("2019")) && year != QLatin1String("2019"));
    // The application line must show some name.
    EXPECT_FALSE(w->st_app->text().isEmpty());
    rt::trigger_event(w->cb_ok, "clicked");
}

// The box and its title bar name the program's product, or the application where the program
// gives none of its own.
TEST_F(InfoWindows, AboutNamesTheApplicationInItsTitleBar)
{
    // When the program's product name is "Application" or blank, the box falls back to the
    // application name from SetUp. Any other product name is shown as it stands, and in the title
    // after "About ".
    struct Case {
        const char* product;
        const char* title;
        const char* shown;
    };
    const Case cases[] = {
        { "Ravelbay Inventory", "About Ravelbay Inventory", "Ravelbay Inventory" },
        { "Application", "About Ravelbay", "Ravelbay" },
        { " ", "About Ravelbay", "Ravelbay" },
    };
    for (const Case& c : cases) {
        // Starts from the build's own version information, overrides the shown fields, and
        // registers the result globally; the about box reads the registered copy when it opens.
        os::VersionInfo info = os::BuildVersionInfo();
        info.productName = QString::fromUtf8(c.product);
        info.companyName = QStringLiteral("Kestrom");
        info.fileVersion = QStringLiteral("8.4.0");
        os::RegisterVersionInfo(info);
        auto* w = open<wp_about>(QStringLiteral("wp_about"));
        EXPECT_EQ(w->Title(), QString::fromUtf8(c.title));
        EXPECT_EQ(w->st_app->text(), QString::fromUtf8(c.shown));
        // Company and file version sit in two controls; joining them with a space checks both at
        // once.
        EXPECT_EQ(w->st_co->text() + u' ' + w->st_version->text(), QStringLiteral("Kestrom 8.4.0"));
        rt::trigger_event(w->cb_ok, "clicked");
    }
    // Registers the build's own information again, so later tests do not see these values.
    os::RegisterVersionInfo(os::BuildVersionInfo());
}

// The about box opens system information without the administrator parameter. That window, and the
// graph opened from it, each exist only once.
TEST_F(InfoWindows, AboutOpensSystemInformationOnceAndClosesEverything)
{
    // A QPointer, because the about box can close and be deleted during the test.
    QPointer<wp_about> about = open<wp_about>(QStringLiteral("wp_about"));
    rt::trigger_event(about->cb_sys, "clicked");
    // openInstance finds the open window of that class, or gives null; the QPointer follows the
    // window's deletion.
    QPointer<rt::Window> info = openInstance(QStringLiteral("wp_getfreeresources"));
    ASSERT_TRUE(info);
    EXPECT_FALSE(static_cast<wp_getfreeresources*>(info.data())->cbx_refresh->isEnabled())
        << "a user without the administrator right";
    rt::trigger_event(about->cb_sys, "clicked");
    EXPECT_EQ(openInstance(QStringLiteral("wp_getfreeresources")), info.data())
        << "brought forward, not opened again";

    // The graph is opened from the information window, and a second click finds the same graph
    // again.
    rt::trigger_event(static_cast<wp_getfreeresources*>(info.data())->cb_graph, "clicked");
    QPointer<rt::Window> graph = openInstance(QStringLiteral("wp_getfreeresourcesgraph"));
    ASSERT_TRUE(graph);
    rt::trigger_event(static_cast<wp_getfreeresources*>(info.data())->cb_graph, "clicked");
    EXPECT_EQ(openInstance(QStringLiteral("wp_getfreeresourcesgraph")), graph.data());

    // While an information window is open, losing the activation keeps the about box.
    rt::trigger_event(about.data(), "deactivate");
    QApplication::processEvents();
    ASSERT_TRUE(about && !about->isClosed());

    // OK on the about box closes both information windows as well as itself.
    rt::trigger_event(about->cb_ok, "clicked");
    QApplication::processEvents();
    EXPECT_FALSE(openInstance(QStringLiteral("wp_getfreeresources")));
    EXPECT_FALSE(openInstance(QStringLiteral("wp_getfreeresourcesgraph")));
    EXPECT_TRUE(!about || about->isClosed());

    // Without information windows a deactivation closes the box.
    QPointer<wp_about> second = open<wp_about>(QStringLiteral("wp_about"));
    rt::trigger_event(second.data(), "deactivate");
    QApplication::processEvents();
    EXPECT_TRUE(!second || second->isClosed());
}

} // namespace
