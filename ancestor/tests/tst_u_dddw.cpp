// The drop-down grid ancestor over a child list retrieved from the database (SQLite, and
// PostgreSQL while the throwaway cluster runs), offscreen: set-up with and without an extra first
// entry, picking values, refreshing the list, the type-ahead and keyboard-wedge codes.
#include "ancestor/globals.h"
#include "ancestor/u_dddw.h"
#include "ancestor/u_filter.h"
#include "ancestor/u_scanner.h"
#include "ancestor/u_sle.h"
#include "util/globals.h"
#include "util/tests/UtilTestFixture.h"

#include "platform/core/StringFormat.h"
#include "platform/grid/Definition.h"
#include "platform/window/Window.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QTest>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

void addDefinitions()
{
    if (grid::DefinitionRegistry::find(QStringLiteral("t_dddw_kind")))
        return;
    grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
      "name": "t_dddw_kinds",
      "table": { "retrieve": "SELECT kindkey, kindname FROM t_kind ORDER BY kindname" },
      "objects": [
        { "type": "column", "name": "kindkey", "coltype": "number" },
        { "type": "column", "name": "kindname", "coltype": "char(30)" }
      ] })json"));
    grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
      "name": "t_dddw_kind",
      "datawindow": { "header.height": "0" },
      "objects": [
        { "type": "column", "name": "kind", "coltype": "number",
          "edit": { "style": "dddw", "child": "t_dddw_kinds", "datacolumn": "kindkey", "displaycolumn": "kindname" } }
      ] })json"));
}

class KindWindow : public rt::Window {
    Q_OBJECT
public:
    QStringList events;
    Q_INVOKABLE void ue_keyboard_barcode_scanned() { events << QStringLiteral("scanned"); }
};

class KindGrid : public u_dddw {
    Q_OBJECT
public:
    using u_dddw::u_dddw;
    QStringList* events = nullptr;
    void ue_value_changed() override { *events << QStringLiteral("changed %1").arg(il_current_value); }
    void ue_help_key() override { *events << QStringLiteral("help"); }
};

class DropDownGrid : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addDefinitions();
        for (const char* s : { "CREATE TABLE t_kind (kindkey INTEGER PRIMARY KEY, kindname VARCHAR(30))",
                 "INSERT INTO t_kind VALUES (1, 'Abc')", "INSERT INTO t_kind VALUES (2, 'Abd')",
                 "INSERT INTO t_kind VALUES (3, 'O''Neil')", "INSERT INTO t_kind VALUES (4, 'Beta')",
                 "INSERT INTO t_kind VALUES (5, 'Zed')" })
            ASSERT_TRUE(sqlca.execute(QString::fromLatin1(s))) << s << sqlca.SQLErrText.toStdString();
        ASSERT_TRUE(sqlca.commit());
        g_scanner_decoder = std::make_unique<u_scanner>([] { return QTime(10, 0, 0); });
        window = new KindWindow;
        window->setGeometry(40, 40, 300, 120);
        grid = new KindGrid(window, QStringLiteral("dw_kind"));
        grid->events = &window->events;
        grid->setGeometry(10, 10, 200, 28);
        rt::OpenModeless(window);
        QApplication::setActiveWindow(window);
        grid->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (window) {
            rt::Close(window);
            delete window;
        }
        g_scanner_decoder.reset();
        g_scanner_switch_1.reset();
        g_scanner_switch_2.reset();
        UtilTest::TearDown();
    }
    void setup(const rt::Nullable<QString>& topRow)
    {
        ASSERT_EQ(grid->uf_setup(QStringLiteral(" w_kinds "), QStringLiteral(" Kinds "),
                      QStringLiteral("t_dddw_kind"), QStringLiteral("kind"), QStringLiteral("kindkey"),
                      QStringLiteral("kindname"), QStringLiteral(" kinds "), topRow),
            1);
    }
    QString shown() const
    {
        return grid->engine().getItem(1, u"kind").isNull() ? QStringLiteral("<null>")
                                                           : rt::String(grid->engine().getItem(1, u"kind"));
    }
    void keys(std::initializer_list<Qt::Key> list)
    {
        for (Qt::Key k : list)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, k);
    }

    KindWindow* window = nullptr;
    KindGrid* grid = nullptr;
};

} // namespace

TEST_P(DropDownGrid, SetupPicksTheFirstEntry)
{
    setup(QStringLiteral(""));
    EXPECT_EQ(grid->is_registry_section, "w_kinds");
    EXPECT_EQ(grid->is_title, "Kinds");
    EXPECT_EQ(grid->is_description, "kinds");
    EXPECT_EQ(grid->engine().RowCount(), 1);
    ASSERT_NE(grid->idwc_child, nullptr);
    EXPECT_EQ(grid->idwc_child->RowCount(), 5);
    EXPECT_EQ(grid->il_current_value, 1);
    EXPECT_EQ(shown(), "1");
    EXPECT_EQ(window->events, QStringList { "changed 1" });

    // With an extra first entry: value 0 and its text.
    window->events.clear();
    setup(QStringLiteral(" (All kinds)"));
    EXPECT_EQ(grid->idwc_child->RowCount(), 6);
    EXPECT_EQ(grid->il_current_value, 0);
    EXPECT_EQ(shown(), "0");
    EXPECT_EQ(grid->uf_get_display_text(0), " (All kinds)");
    EXPECT_EQ(grid->uf_get_display_text(3), "O'Neil");
    EXPECT_EQ(grid->uf_get_display_text(std::nullopt), ""); // looks up -1
    EXPECT_EQ(grid->uf_get_display_text(42), "");
    EXPECT_EQ(window->events, QStringList { "changed 0" });
}

TEST_P(DropDownGrid, SetValue)
{
    setup(QString());
    struct Case {
        rt::Nullable<qint32> value;
        const char* shown;
        qint32 current;
        const char* event; // "" for none
    };
    const Case cases[] = {
        { 4, "4", 4, "changed 4" }, { 4, "4", 4, "" }, // the same value again
        { 0, "4", 0, "changed 0" }, // not written without an extra entry
        { std::nullopt, "4", 0, "" }, { -1, "4", 0, "" }, { -5, "4", 4, "changed 4" }, // re-reads the grid
        { 99, "99", 99, "changed 99" }, // any value above 0 is written
    };
    for (const Case& c : cases) {
        window->events.clear();
        grid->ue_set_value(c.value);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(grid->il_current_value, c.current);
        EXPECT_EQ(window->events.join(u','), c.event);
    }
    // An empty list: the same value fires every time.
    grid->idwc_child->Reset();
    window->events.clear();
    grid->ue_set_value(99);
    grid->ue_set_value(99);
    EXPECT_EQ(window->events, (QStringList { "changed 99", "changed 99" }));
}

TEST_P(DropDownGrid, RefreshKeepsOrMovesTheValue)
{
    setup(QString());
    grid->ue_set_value(2); // Abd
    window->events.clear();
    ASSERT_TRUE(sqlca.execute(QStringLiteral("INSERT INTO t_kind VALUES (6, 'Aaa')")) && sqlca.commit());
    EXPECT_EQ(grid->uf_refresh_child(), 1);
    EXPECT_EQ(shown(), "2");
    EXPECT_TRUE(window->events.isEmpty());
    // A value picked with the mouse (the grid's own entry) is noticed by the refresh.
    grid->engine().SetItem(1, u"kind", rt::Value::fromLong(4));
    EXPECT_EQ(grid->uf_refresh_child(), 1);
    EXPECT_EQ(window->events, QStringList { "changed 4" });

    // The picked entry went: the next one by display text, compared in upper case and quoted.
    grid->ue_set_value(3); // O'Neil
    window->events.clear();
    ASSERT_TRUE(sqlca.execute(QStringLiteral("DELETE FROM t_kind WHERE kindkey = 3")) && sqlca.commit());
    EXPECT_EQ(grid->uf_refresh_child(), 1);
    EXPECT_EQ(shown(), "5"); // Zed
    EXPECT_EQ(window->events, QStringList { "changed 5" });
    // Nothing sorts after it: the first entry.
    ASSERT_TRUE(sqlca.execute(QStringLiteral("DELETE FROM t_kind WHERE kindkey = 5")) && sqlca.commit());
    EXPECT_EQ(grid->uf_refresh_child(), 1);
    EXPECT_EQ(shown(), "6"); // Aaa
    // An empty list: no value, il_current_value 0, and the event.
    ASSERT_TRUE(sqlca.execute(QStringLiteral("DELETE FROM t_kind")) && sqlca.commit());
    window->events.clear();
    EXPECT_EQ(grid->uf_refresh_child(), 1);
    EXPECT_EQ(shown(), "<null>");
    EXPECT_EQ(grid->il_current_value, 0);
    EXPECT_EQ(window->events, QStringList { "changed 0" });
    // A failed retrieve answers -1 and keeps only the extra entry.
    grid->is_top_row_text = QStringLiteral("(none)");
    ASSERT_TRUE(sqlca.execute(QStringLiteral("DROP TABLE t_kind")) && sqlca.commit());
    EXPECT_EQ(grid->uf_refresh_child(), -1);
    EXPECT_EQ(grid->idwc_child->RowCount(), 1);
}

TEST_P(DropDownGrid, TypeAhead)
{
    setup(QString()); // Abc 1, Abd 2, Beta 4, O'Neil 3, Zed 5
    grid->uf_set_type_ahead(true, QStringLiteral("kindname"));
    grid->ue_set_value(5);
    keys({ Qt::Key_A });
    EXPECT_EQ(grid->il_current_value, 1);
    keys({ Qt::Key_B, Qt::Key_D });
    EXPECT_EQ(grid->il_current_value, 2);
    keys({ Qt::Key_X }); // continues no entry: taken off again
    EXPECT_EQ(grid->is_quick_find_text, "abd");
    EXPECT_EQ(grid->il_current_value, 2);
    keys({ Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace });
    EXPECT_EQ(grid->is_quick_find_text, "");
    EXPECT_EQ(grid->il_current_value, 1); // an empty text matches the first entry
    struct Case {
        qint32 key;
        bool findNext;
        const char* before;
        qint16 result;
        qint32 value;
        const char* after;
    };
    const Case cases[] = {
        { 65, true, "a", 1, 2, "a" }, // find next after Abc
        { 65, true, "a", 1, 2, "" }, // nothing after Abd: the last character goes
        { 27, false, "b", 0, 2, "b" }, // Escape is no type-ahead key here
        { 222, false, "b", 0, 2, "b" }, { 190, false, "o", 1, 3, "o." }, // "." is any character: O'Neil
    };
    grid->ue_set_value(1);
    for (const Case& c : cases) {
        grid->is_quick_find_text = QString::fromLatin1(c.before);
        EXPECT_EQ(grid->uf_type_ahead(c.key, c.findNext), c.result) << c.key;
        EXPECT_EQ(grid->il_current_value, c.value) << c.key;
        EXPECT_EQ(grid->is_quick_find_text, c.after) << c.key;
    }
    // F1 is help, never type-ahead.
    window->events.clear();
    keys({ Qt::Key_F1 });
    EXPECT_EQ(window->events, QStringList { "help" });
}

TEST_P(DropDownGrid, ScannedCodeTellsTheWindowThenPutsTheValueBack)
{
    setup(QString());
    g_scanner_switch_1 = true;
    g_scanner_switch_2 = true;
    grid->uf_set_type_ahead(true, QStringLiteral("kindname"));
    grid->ue_set_value(4);
    window->events.clear();
    keys({ Qt::Key_F11, Qt::Key_F12, Qt::Key_Z });
    grid->ue_set_value(5); // what the code's keys did to the selection
    window->events.clear();
    keys({ Qt::Key_F12, Qt::Key_F11, Qt::Key_F12 });
    EXPECT_EQ(window->events, (QStringList { "scanned", "changed 4" }));
    EXPECT_EQ(shown(), "4");
    EXPECT_EQ(grid->is_quick_find_text, ""); // the code's keys never reached the type-ahead

    // A code that started in another control puts nothing back here.
    auto* sle = new u_sle(window, QStringLiteral("sle_lot"));
    sle->setGeometry(10, 50, 100, 24);
    sle->show();
    sle->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), sle);
    keys({ Qt::Key_F11, Qt::Key_F12, Qt::Key_7 });
    grid->setFocus();
    grid->ue_set_value(2);
    window->events.clear();
    keys({ Qt::Key_F12, Qt::Key_F11, Qt::Key_F12 });
    EXPECT_EQ(window->events, QStringList { "scanned" });
    EXPECT_EQ(shown(), "2");
}

TEST_P(DropDownGrid, WithoutSetupTheListStepsAreSkippedAndLoggedOnce)
{
    EXPECT_EQ(grid->ue_retrieve_child(), -1);
    EXPECT_EQ(grid->uf_refresh_child(), -1);
    EXPECT_EQ(grid->uf_type_ahead(65, false), 0);
    EXPECT_EQ(grid->uf_type_ahead(66, false), 0);
    EXPECT_EQ(grid->uf_get_display_text(1), "");
    EXPECT_EQ(count(QStringLiteral("errorcodeparm LIKE 'The child list idwc_child%'")), 4);
    // The filter helper: a new object each time, the value name trimmed, "filter" when empty.
    grid->uf_set_filter_helper(QStringLiteral("  kindfilter "));
    EXPECT_EQ(grid->is_filter_registry_value, "kindfilter");
    grid->uf_set_filter_helper(std::nullopt);
    EXPECT_EQ(grid->is_filter_registry_value, "filter");
    ASSERT_TRUE(grid->iuo_filter);
    grid->uf_destroy_filter_helper();
    EXPECT_FALSE(grid->iuo_filter);
}

SQLTEST_BACKENDS(DropDownGrid);

#include "tst_u_dddw.moc"
