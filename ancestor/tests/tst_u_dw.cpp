// The grid control ancestor offscreen, driven by real keys, clicks and button presses: settings,
// the key dispatch, keyboard-wedge capture and restore, the quick find, scrolling, status texts,
// trimming, refused entries, row selection, toggle buttons, the header sort and the helper objects.
#include "ancestor/tests/GridTestWindow.h"
#include "ancestor/u_dw.h"
#include "ancestor/u_filter.h"
#include "ancestor/u_sle.h"
#include "ancestor/u_sort.h"
#include "ancestor/u_toggle.h"

#include "platform/core/ErrorObject.h"
#include "platform/core/QuotedText.h"
#include "platform/core/ShortDateFormat.h"
#include "platform/core/StringFormat.h"
#include "platform/grid/Definition.h"
#include "platform/gridview/GridModel.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/registry/RegistryFunctions.h"
#include "testsupport/TypingUser.h"

#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// 50 rows; names chosen for the quick find (Smart in row 3, Smith in row 7, O'Brien in row 8).
// "code" and "at" are protected; "count" and "qty" share a place and a toggle button.
void addDefinition()
{
    if (grid::DefinitionRegistry::find(QStringLiteral("t_dw_supplies")))
        return;
    const QStringList names = { "Apple", "Banana", "Smart", "Cherry", "Date", "Elder", "Smith", "O'Brien" };
    QStringList rows;
    for (int i = 1; i <= 50; ++i) {
        const QString name
            = i <= names.size() ? names[i - 1] : QStringLiteral("Item %1").arg(i, 2, 10, QChar(u'0'));
        rows << QStringLiteral(
            R"([%1, "%2", "C%1", "%3.25", %4, "2024-03-%5", "2024-03-31 02:%6:00", "09:00"])")
                    .arg(i)
                    .arg(QString(name).replace(u'"', QStringLiteral("\\\"")))
                    .arg(i * 2)
                    .arg(100 - i)
                    .arg(1 + i % 28, 2, 10, QChar(u'0'))
                    .arg(i % 60, 2, 10, QChar(u'0'));
    }
    QString error;
    auto def = grid::Definition::parse(QStringLiteral(R"json({
      "name": "t_dw_supplies",
      "datawindow": { "header.height": "24", "detail.height": "20" },
      "objects": [
        { "type": "column", "name": "id", "coltype": "number", "properties": { "width": "40" } },
        { "type": "column", "name": "name", "coltype": "char(30)",
          "properties": { "tag": "Supply name", "width": "120", "edit.required": "yes" } },
        { "type": "column", "name": "code", "coltype": "char(10)", "properties": { "protect": "1", "tag": "!" } },
        { "type": "column", "name": "qty", "coltype": "decimal(2)", "properties": { "tag": "!Counted", "visible": "0" } },
        { "type": "column", "name": "count", "coltype": "number" },
        { "type": "column", "name": "due", "coltype": "date" },
        { "type": "column", "name": "stamp", "coltype": "datetime" },
        { "type": "column", "name": "at", "coltype": "time" },
        { "type": "text", "name": "code_t", "band": "header", "properties": { "text": "Code" } },
        { "type": "button", "name": "cb_name", "band": "header",
          "properties": { "text": "Name", "tag": "name", "x": "40", "width": "120" } },
        { "type": "button", "name": "cb_amount", "band": "header",
          "properties": { "text": "Count", "tag": "count", "x": "200", "width": "80" } },
        { "type": "button", "name": "print_btn", "band": "header",
          "properties": { "text": "Print", "tag": "name", "x": "300", "width": "60" } },
        { "type": "text", "name": "cb_note", "band": "header", "properties": { "text": "Note", "tag": "name" } }
      ],
      "rows": [)json")
                                           .toUtf8()
            + rows.join(u',').toUtf8() + "]}",
        &error);
    ASSERT_TRUE(def) << error.toStdString();
    grid::DefinitionRegistry::add(def);
}

class TestGrid : public u_dw {
    Q_OBJECT
public:
    using u_dw::u_dw;
    QStringList hooks;
    void ue_help_key() override { hooks << QStringLiteral("help"); }
    void ue_enter_key() override { hooks << QStringLiteral("enter"); }
};

class GridControl : public GridWindowTest {
protected:
    void SetUp() override
    {
        GridWindowTest::SetUp();
        addDefinition();
        grid = new TestGrid(window, QStringLiteral("dw_supplies"));
        ASSERT_EQ(grid->setDataObject(QStringLiteral("t_dw_supplies")), 1);
        grid->setGeometry(0, 0, 500, 300);
        window->state = [this] {
            return QStringLiteral("row=%1 column=%2").arg(grid->GetRow()).arg(grid->GetColumnName());
        };
        open();
        grid->setFocus();
        grid->SetRow(3);
        grid->SetColumn(QStringLiteral("name"));
        QApplication::processEvents();
    }
    QString text(int row, const char* column) const
    {
        return grid->engine()
            .GetItemString(row, QString::fromLatin1(column))
            .value_or(QStringLiteral("<null>"));
    }
    std::vector<int> selected() const
    {
        std::vector<int> rows;
        for (int r = grid->engine().GetSelectedRow(0); r > 0; r = grid->engine().GetSelectedRow(r))
            rows.push_back(r);
        return rows;
    }
    QPushButton* button(const char* name) const
    {
        return grid->horizontalHeader()->findChild<QPushButton*>(QString::fromLatin1(name));
    }

    TestGrid* grid = nullptr;
};

} // namespace

// --- settings ------------------------------------------------------------------------------------

TEST_F(GridControl, SelectionModeAndTexts)
{
    struct Case {
        rt::Nullable<QString> mode;
        bool rowSelect, multiSelect;
    };
    const Case cases[] = {
        { QStringLiteral("Single"), true, false },
        { QStringLiteral("  s "), true, false },
        { QStringLiteral("multi"), true, true },
        { QStringLiteral("M"), true, true },
        { QStringLiteral("none"), false, false },
        { QStringLiteral(""), false, false },
        { std::nullopt, false, false },
        { QStringLiteral("x"), false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid->uf_set_selection_mode(
                      c.mode, QStringLiteral(" Supplies "), std::nullopt, QStringLiteral("items ")),
            1);
        EXPECT_EQ(grid->ibool_row_select, c.rowSelect)
            << c.mode.value_or(QStringLiteral("<null>")).toStdString();
        EXPECT_EQ(grid->ibool_multi_select, c.multiSelect)
            << c.mode.value_or(QStringLiteral("<null>")).toStdString();
    }
    EXPECT_EQ(grid->is_title, "Supplies");
    EXPECT_EQ(grid->is_registry_section, "");
    EXPECT_EQ(grid->is_description, "items");
}

TEST_F(GridControl, FindSpecTakesTheSavedSettingOverTheDefault)
{
    struct Case {
        const char* findText;
        const char* valueName; // where the saved setting is stored
        rt::Nullable<QString> saved;
        const char *column1, *column2, *column3, *expectedValueName;
        bool autoOpen;
    };
    const Case cases[] = {
        { "errortext", "find", std::nullopt, "errortext", "", "", "find", false },
        { "column", "find", QStringLiteral("lastname/firstname;auto"), "lastname", "firstname", "", "find",
            true },
        { "column", "find", QStringLiteral(";auto"), "column", "", "", "find", true },
        { "name;custfind", "find", QStringLiteral("other"), "name", "", "", "custfind", false },
        { "name;custfind", "custfind", QStringLiteral("code / name"), "code", " name", "", "custfind",
            false },
        { "column", "find", QStringLiteral("a/b/c/d;"), "a", "b", "c/d", "find", false },
        { "", "find", std::nullopt, "", "", "", "find", false },
    };
    grid->uf_set_selection_mode(
        QStringLiteral("none"), QStringLiteral("Supplies"), QStringLiteral("w_supplies"), QString());
    const QString key = g_registry_root + QStringLiteral("\\w_supplies");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.findText);
        registry::RegistryDelete(key, QString());
        if (c.saved) {
            ASSERT_EQ(registry::RegistrySet(key, QString::fromLatin1(c.valueName), *c.saved), 1);
        }
        grid->ibool_find_auto_open = false;
        EXPECT_EQ(grid->uf_find_spec(true, QString::fromLatin1(c.findText)), 1);
        EXPECT_EQ(grid->is_find_column_1, c.column1);
        EXPECT_EQ(grid->is_find_column_2, c.column2);
        EXPECT_EQ(grid->is_find_column_3, c.column3);
        EXPECT_EQ(grid->is_find_value_name, c.expectedValueName);
        EXPECT_EQ(grid->ibool_find_auto_open, c.autoOpen);
        EXPECT_TRUE(grid->ibool_quick_find);
    }
    // A setting without the flag leaves an auto-open already on as it is.
    registry::RegistrySet(key, QStringLiteral("find"), QStringLiteral("lastname"));
    grid->ibool_find_auto_open = true;
    grid->uf_find_spec(std::nullopt, QStringLiteral("column"));
    EXPECT_TRUE(grid->ibool_find_auto_open);
    EXPECT_FALSE(grid->ibool_quick_find);
}

// --- keys ----------------------------------------------------------------------------------------

TEST_F(GridControl, KeyDispatchWithAndWithoutTheScanner)
{
    struct Case {
        rt::Nullable<bool> switch1, switch2;
        bool quickFind, enterEvent;
        Qt::Key key;
        const char* hooks; // hooks fired
        const char* findText; // the quick find's text afterwards
    };
    const Case cases[] = {
        { std::nullopt, true, true, true, Qt::Key_F1, "help", "" },
        { false, true, true, true, Qt::Key_Return, "enter", "" },
        { true, true, true, false, Qt::Key_Return, "", "" },
        { true, true, true, true, Qt::Key_A, "", "a" },
        { true, std::nullopt, false, true, Qt::Key_A, "", "" },
        { true, true, false, false, Qt::Key_F1, "help", "" },
    };
    grid->SetColumn(QStringLiteral("code")); // protected: typing opens no entry
    grid->is_find_column_1 = QStringLiteral("name");
    for (const Case& c : cases) {
        const std::unique_ptr<char[]> keyName(QTest::toString(c.key)); // QTest hands over new[] text
        SCOPED_TRACE(keyName.get());
        g_scanner_switch_1 = c.switch1;
        g_scanner_switch_2 = c.switch2;
        grid->ibool_quick_find = c.quickFind;
        grid->ibool_enter_event = c.enterEvent;
        grid->hooks.clear();
        grid->is_quick_find_text.clear();
        keys(grid, { c.key });
        EXPECT_EQ(grid->hooks.join(u','), c.hooks);
        EXPECT_EQ(grid->is_quick_find_text, c.findText);
    }
    // Keys the decoder takes as part of a code reach no hook: F1 and Enter inside a code's body.
    scanningOn();
    grid->ibool_quick_find = true;
    grid->ibool_enter_event = true;
    grid->hooks.clear();
    grid->is_quick_find_text.clear();
    keys(grid, { Qt::Key_F11, Qt::Key_F12, Qt::Key_F1, Qt::Key_Return, Qt::Key_A });
    EXPECT_TRUE(grid->hooks.isEmpty());
    EXPECT_EQ(grid->is_quick_find_text, "");
    EXPECT_TRUE(grid->ibool_key_scanned);
}

TEST_F(GridControl, MissingDecoderSkipsTheStepAndIsLoggedOnce)
{
    scanningOn();
    g_scanner_decoder.reset();
    grid->ibool_enter_event = true;
    keys(grid, { Qt::Key_F11, Qt::Key_Return, Qt::Key_F12, Qt::Key_Return });
    EXPECT_EQ(grid->hooks.join(u','), "enter,enter");
    EXPECT_EQ(logLines(QStringLiteral("The keyboard decoder g_scanner_decoder is missing")), 1);
}

// A code read while an item is current puts the item back, value and status, before the window
// hears of the code; nulls stay nulls and "", -998 or 12.70 come back as themselves.
TEST_F(GridControl, ScannedCodeRestoresTheCapturedItem)
{
    struct Case {
        const char* column;
        rt::Value before; // the item when the code starts
        rt::Value during; // what the code's keys left in it
    };
    const auto dec
        = [](const char* t) { return rt::Value::fromDecimal(*rt::Decimal::parse(QString::fromLatin1(t))); };
    const Case cases[] = {
        { "name", rt::Value::fromString(QStringLiteral("AB")), rt::Value::fromString(QStringLiteral("XYZ")) },
        { "name", rt::Value::null(rt::ValueType::String), rt::Value::fromString(QStringLiteral("X")) },
        { "name", rt::Value::fromString(QString()), rt::Value::fromString(QStringLiteral("X")) },
        { "count", rt::Value::fromLong(42), rt::Value::fromLong(7) },
        { "count", rt::Value::fromLong(-998), rt::Value::fromLong(7) },
        { "count", rt::Value::null(rt::ValueType::Long), rt::Value::fromLong(7) },
        { "qty", dec("12.70"), dec("12") },
        { "qty", dec("-998"), rt::Value::null(rt::ValueType::Decimal) },
        { "qty", rt::Value::null(rt::ValueType::Decimal), dec("3") },
        { "due", rt::Value::fromDate(QDate(2024, 2, 29)), rt::Value::fromDate(QDate(2024, 3, 1)) },
        { "due", rt::Value::null(rt::ValueType::Date), rt::Value::fromDate(QDate(2024, 3, 1)) },
        { "stamp", rt::Value::fromDateTime(QDate(2024, 3, 31), QTime(2, 30, 0, 125)),
            rt::Value::fromDateTime(QDate(2024, 3, 31), QTime(2, 30, 0, 126)) },
        { "stamp", rt::Value::null(rt::ValueType::DateTime),
            rt::Value::fromDateTime(QDate(2024, 1, 1), QTime(0, 0)) },
    };
    grid->engine().Modify(QStringLiteral("qty.visible=1"));
    grid->refresh();
    scanningOn();
    int row = 10;
    for (const Case& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        SCOPED_TRACE(column.toStdString() + " " + rt::String(c.before).toStdString());
        ++row;
        grid->engine().SetItem(row, column, c.before);
        grid->engine().SetItemStatus(row, 0, grid::Buffer::Primary, grid::Status::NotModified);
        grid->SetRow(row);
        ASSERT_EQ(grid->SetColumn(column), 1);
        window->events.clear();
        window->state = [&, column] { return rt::String(grid->engine().getItem(row, column)); };
        keys(grid, { Qt::Key_F11 });
        grid->engine().SetItem(row, column, c.during);
        grid->SetColumn(QStringLiteral("code"));
        keys(grid, { Qt::Key_F12, Qt::Key_1, Qt::Key_F12, Qt::Key_F11, Qt::Key_F12 });
        const rt::Value after = grid->engine().getItem(row, column);
        EXPECT_TRUE(c.before.isNull() ? after.isNull() : rt::equals(after, c.before))
            << rt::String(after).toStdString();
        EXPECT_EQ(grid->engine().GetItemStatus(row, grid->engine().columnNumber(column)),
            grid::Status::NotModified);
        EXPECT_EQ(grid->GetColumnName(), column);
        // The window heard of the code once, with the item already put back.
        EXPECT_EQ(window->events, QStringList { QStringLiteral("scanned 1 ") + rt::String(c.before) });
        EXPECT_EQ(grid->is_scan_column, ""); // used once
    }
}

TEST_F(GridControl, CodesWithoutACaptureOfTheirOwnPutNothingBack)
{
    // No capture: a protected column, and a time column (no value kept).
    scanningOn();
    grid->SetRow(5);
    for (const char* column : { "code", "at" }) {
        grid->SetColumn(QString::fromLatin1(column));
        window->events.clear();
        keys(grid, { Qt::Key_F11 });
        grid->engine().SetItem(
            5, QString::fromLatin1(column), rt::Value::fromString(QStringLiteral("11:11")));
        keys(grid, { Qt::Key_F12, Qt::Key_2, Qt::Key_F12, Qt::Key_F11, Qt::Key_F12 });
        EXPECT_EQ(window->events.size(), 1) << column;
    }
    EXPECT_EQ(text(5, "code"), "11:11");
    EXPECT_EQ(grid->engine().GetItemTime(5, u"at"), QTime(11, 11));

    // An item captured for a code that was then abandoned (a wrong key after the first prefix)
    // is not put back by a later code that started on a protected column.
    grid->SetColumn(QStringLiteral("name"));
    keys(grid, { Qt::Key_F11, Qt::Key_Q }); // the Q is typed into the item: it stays
    ASSERT_EQ(grid->is_scan_column, "name");
    ASSERT_EQ(grid->AcceptText(), 1);
    EXPECT_EQ(text(5, "name"), "q");
    grid->engine().SetItem(5, u"name", rt::Value::fromString(QStringLiteral("Changed")));
    grid->SetColumn(QStringLiteral("code"));
    scanCode(grid, { Qt::Key_3 });
    EXPECT_EQ(text(5, "name"), "Changed");

    // Nor by a code that started in another control and completed in the grid.
    auto* sle = new u_sle(window, QStringLiteral("sle_lot"));
    sle->setGeometry(0, 310, 200, 24);
    sle->show();
    grid->SetColumn(QStringLiteral("name"));
    keys(grid, { Qt::Key_F11, Qt::Key_Q }); // captured again, abandoned again
    ASSERT_EQ(grid->AcceptText(), 1);
    grid->engine().SetItem(5, u"name", rt::Value::fromString(QStringLiteral("Typed later")));
    sle->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), sle);
    keys(sle, { Qt::Key_F11, Qt::Key_F12, Qt::Key_4 });
    grid->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), grid);
    window->events.clear();
    keys(grid, { Qt::Key_F12, Qt::Key_F11, Qt::Key_F12 });
    EXPECT_EQ(text(5, "name"), "Typed later");
    EXPECT_EQ(window->events.size(), 1);
}

TEST_F(GridControl, AnEntryTheCodeTypedIsDroppedNotStoredLater)
{
    scanningOn();
    grid->SetRow(4);
    grid->SetColumn(QStringLiteral("name"));
    scanCode(grid, { Qt::Key_X, Qt::Key_Y });
    EXPECT_EQ(grid->AcceptText(), 1);
    grid->SetRow(6); // leaving the cell applies nothing either
    EXPECT_EQ(text(4, "name"), "Cherry");
    EXPECT_EQ(grid->engine().GetItemStatus(4, 0), grid::Status::NotModified);
}

// --- typing into cells -----------------------------------------------------------------------------

TEST_F(GridControl, AnOpenEntryTakesEveryKeyAndTheTypeAheadOnlyUneditedCells)
{
    grid->uf_find_spec(true, QStringLiteral("name")); // type-ahead on the column being typed into
    QStringList before;
    for (int r = 1; r <= grid->engine().RowCount(); ++r)
        before << text(r, "name");
    // Row 3 ("Smart"), column "name": text and keys to whatever holds the focus, as typed.
    struct Step {
        const char* text; // typed a character at a time, or nullptr for the key
        Qt::Key key = Qt::Key_unknown;
        Qt::KeyboardModifiers modifiers = {};
    };
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = {}) { return Step { nullptr, k, m }; };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* stored;
    };
    const Case cases[] = {
        { "letters", { { "Test" } }, "Test" },
        { "backspace corrects", { { "Hepx" }, key(Qt::Key_Backspace), { "ar" } }, "Hepar" },
        { "shift+home selects", { { "ab" }, key(Qt::Key_Home, Qt::ShiftModifier), { "Z" } }, "Z" },
        { "ctrl+a selects", { { "ab" }, key(Qt::Key_A, Qt::ControlModifier), { "Y" } }, "Y" },
        { "arrows inside the text", { { "ac" }, key(Qt::Key_Left), { "b" } }, "abc" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetRow(3);
        grid->SetColumn(QStringLiteral("name"));
        grid->setFocus();
        for (const Step& step : c.steps) {
            if (!step.text)
                QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
            for (const char* t = step.text; t && *t; ++t)
                QTest::keyClick(QApplication::focusWidget(), *t);
        }
        ASSERT_NE(grid->currentEditor(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), grid->currentEditor()); // still open
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents(); // the editor commits on Return once the key is handled
        EXPECT_EQ(text(3, "name"), QString::fromLatin1(c.stored));
        EXPECT_EQ(grid->GetRow(), 3);
        before[2] = text(3, "name");
        for (int r = 1; r <= grid->engine().RowCount(); ++r)
            EXPECT_EQ(text(r, "name"), before[r - 1]) << "row " << r;
    }
    // After an entry refused for its type and a click outside the grid, Escape in the next entry
    // drops that entry alone: the value stays, the window stays open.
    auto* outside = new u_sle(window, QStringLiteral("sle_outside"));
    outside->setGeometry(0, 310, 200, 24);
    outside->show();
    grid->SetColumn(QStringLiteral("count"));
    keys(grid, { Qt::Key_X });
    QTest::mouseClick(outside, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), outside);
    const QRect cell = grid->visualRect(grid->gridModel()->index(2, grid->gridModel()->sectionOf(u"name")));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(grid->GetColumnName(), QStringLiteral("name"));
    keys(grid, { Qt::Key_Q, Qt::Key_Escape });
    EXPECT_EQ(text(3, "name"), QStringLiteral("abc"));
    EXPECT_TRUE(grid->currentEditor() == nullptr || grid->currentEditor()->isHidden());
    EXPECT_EQ(grid->engine().ModifiedCount(), 1);
    EXPECT_TRUE(window->isVisible());
    // Where typing edits nothing (a protected column), letters still find rows.
    grid->SetColumn(QStringLiteral("code"));
    keys(grid, { Qt::Key_D });
    EXPECT_EQ(grid->GetRow(), 5);
    EXPECT_EQ(grid->is_quick_find_text, "d");
}

// --- quick find and scrolling --------------------------------------------------------------------

TEST_F(GridControl, TypedQuickFindNarrowsFromTheTop)
{
    grid->uf_find_spec(true, QStringLiteral("name"));
    grid->SetColumn(QStringLiteral("code"));
    grid->SetRow(20);
    keys(grid, { Qt::Key_S });
    EXPECT_EQ(grid->GetRow(), 3);
    keys(grid, { Qt::Key_M });
    EXPECT_EQ(grid->GetRow(), 3);
    keys(grid, { Qt::Key_I });
    EXPECT_EQ(grid->GetRow(), 7);
    EXPECT_EQ(grid->is_quick_find_text, "smi");
    EXPECT_EQ(grid->GetColumnName(), "code"); // the column stays
    keys(grid, { Qt::Key_Z }); // matches nothing: not kept, the row stays
    EXPECT_EQ(grid->is_quick_find_text, "smi");
    EXPECT_EQ(grid->GetRow(), 7);
    keys(grid, { Qt::Key_Escape });
    EXPECT_EQ(grid->is_quick_find_text, "");
    EXPECT_EQ(grid->GetRow(), 7);
}

TEST_F(GridControl, QuickFindCalls)
{
    grid->uf_find_spec(false, QStringLiteral("name/code"));
    struct Case {
        qint32 key;
        const char* text;
        bool findNext;
        int startRow;
        const char* typedBefore;
        qint16 result;
        int row;
        const char* typedAfter;
    };
    const Case cases[] = {
        { 65, "", false, 1, "", 1, 1, "a" }, // Apple
        { 65, "BAN", false, 1, "x", 1, 2, "BAN" }, // a text replaces, capitals still match
        { 65, "", true, 3, "s", 1, 7, "s" }, // find next: below the current row
        { 65, "", true, 7, "s", 1, 7, "s" }, // nothing below: the row stays
        { 65, "c2", false, 1, "", 1, 2, "c2" }, // the second find column
        { 65, "o'b", false, 1, "", 1, 8, "o'b" }, // a quote is only a character
        { 65, "a[", false, 4, "", 1, 4, "a[" }, // no valid pattern: not found, the text stays
        { 8, "", false, 4, "", 1, 4, "" }, // Backspace on nothing: the first null find column
        { 222, "", false, 4, "ab", 0, 4, "ab" }, // no quick-find key
        { 27, "xyz", false, 4, "ab", 1, 4, "xyz" }, // a text with Escape: stored, not searched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " " + c.text);
        grid->SetRow(c.startRow);
        grid->is_quick_find_text = QString::fromUtf8(c.typedBefore);
        EXPECT_EQ(grid->uf_quick_find(c.key, QString::fromUtf8(c.text), c.findNext), c.result);
        EXPECT_EQ(grid->GetRow(), c.row);
        EXPECT_EQ(grid->is_quick_find_text, c.typedAfter);
    }
    // Backspace on nothing finds the first row whose find column is null.
    grid->engine().SetItem(30, u"name", rt::Value::null(rt::ValueType::String));
    grid->is_quick_find_text.clear();
    grid->uf_quick_find(8, QString(), false);
    EXPECT_EQ(grid->GetRow(), 30);
    // Shift with a digit-row key is no quick-find key.
    QTest::keyPress(grid, Qt::Key_Shift);
    EXPECT_EQ(grid->uf_quick_find(50, QString(), false), 0);
    QTest::keyRelease(grid, Qt::Key_Shift);
    // Without rows every call clears the text and answers 0.
    grid->engine().Reset();
    grid->refresh();
    grid->is_quick_find_text = QStringLiteral("ab");
    EXPECT_EQ(grid->uf_quick_find(65, QStringLiteral("x"), true), 0);
    EXPECT_EQ(grid->is_quick_find_text, "");
}

TEST_F(GridControl, ScrollToRowScrollsOnlyForRowsOffThePage)
{
    grid->ScrollToRow(11);
    const int first = grid->FirstRowOnPage();
    const int last = grid->LastRowOnPage();
    ASSERT_EQ(first, 11);
    ASSERT_GT(last, first + 3);
    ASSERT_LT(last, 45);

    grid->uf_scroll_to_row(last - 1, 0, QString(), false); // on the page: made current, no scroll
    EXPECT_EQ(grid->GetRow(), last - 1);
    EXPECT_EQ(grid->FirstRowOnPage(), first);
    grid->uf_scroll_to_row(last + 5, 0, QString(), false);
    EXPECT_EQ(grid->GetRow(), last + 5);
    EXPECT_LE(grid->FirstRowOnPage(), last + 5);
    EXPECT_GT(grid->FirstRowOnPage(), first);
    grid->uf_scroll_to_row(99, 0, std::nullopt, std::nullopt);
    EXPECT_EQ(grid->GetRow(), 50);

    // A column number wins over a name; 0 and "" keep the column.
    grid->uf_scroll_to_row(5, 2, QStringLiteral("code"), false);
    EXPECT_EQ(grid->GetColumnName(), "name");
    grid->uf_scroll_to_row(5, 0, QStringLiteral("code"), false);
    EXPECT_EQ(grid->GetColumnName(), "code");
    grid->uf_scroll_to_row(0, std::nullopt, QString(), false);
    EXPECT_EQ(grid->GetRow(), 5);
    EXPECT_EQ(grid->GetColumnName(), "code");
    grid->SetRedraw(false);
    grid->uf_scroll_to_row(std::nullopt, 0, QString(), false); // redraw comes back on whatever the arguments
    EXPECT_TRUE(grid->updatesEnabled());
}

// --- focus, status, trim and refused entries -----------------------------------------------------

TEST_F(GridControl, StatusLineTexts)
{
    grid->SetColumn(QStringLiteral("id"));
    microhelp.clear();
    for (const char* column : { "name", "code", "count", "qty" })
        grid->itemfocuschanged(1, QString::fromLatin1(column));
    EXPECT_EQ(microhelp, (QStringList { "Supply name", "Code", "count", "!Counted" }));

    microhelp.clear();
    grid->uf_set_selection_mode(QStringLiteral("none"), QString(), QString(), QStringLiteral("Supplies"));
    grid->retrievestart();
    grid->retrieveend(3);
    grid->is_description.clear();
    grid->updatestart();
    grid->updateend(0, 1, 0);
    EXPECT_EQ(microhelp, (QStringList { "Retrieving Supplies...", "Ready", "Saving ...", "Ready" }));

    // Without a frame nothing is shown and nothing fails.
    g_frame = nullptr;
    EXPECT_EQ(grid->retrievestart(), 0);
    grid->updateend(0, 0, 0);
    grid->itemfocuschanged(1, QStringLiteral("name"));
}

TEST_F(GridControl, TypedBlanksAreTrimmedOnceTheEntryIsStored)
{
    struct Case {
        bool charChecks, checkRequired;
        const char* column;
        const char* typed;
        const char* stored; // after the posted trim
    };
    const Case cases[] = {
        { true, false, "name", " Gauze ", "Gauze" },
        { true, false, "name", "   ", "<null>" },
        { true, false, "name", "Gauze", "Gauze" },
        { false, false, "name", " Gauze", " Gauze" },
        { true, true, "name", " Gauze", "Gauze" }, // name is required
        { true, true, "code", " C9 ", " C9 " }, // code is not
        // Pasted tabs and line breaks are blanks when the value is taken, and trimmed as blanks.
        { true, false, "name", "Gauze\r\n", "Gauze" },
        { false, false, "name", "Gauze\t5 cm\n", "Gauze 5 cm" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        grid->ibool_char_checks = c.charChecks;
        grid->ibool_check_required = c.checkRequired;
        const QString column = QString::fromLatin1(c.column);
        // Each entry changes the item: one the item holds already changes nothing.
        grid->engine().SetItem(9, column, rt::Value::fromString(QStringLiteral("before")));
        grid->engine().SetItemStatus(9, 0, grid::Buffer::Primary, grid::Status::NotModified);
        ASSERT_EQ(grid->acceptEdit(9, grid->gridModel()->sectionOf(column), QString::fromLatin1(c.typed)), 1);
        rt::processPostedEvents();
        EXPECT_EQ(text(9, c.column), c.stored);
        EXPECT_EQ(grid->istr_changed_item.row, 0);
    }
    // A text without blanks around it is not written again: its status stays as it was.
    grid->ibool_char_checks = true;
    grid->ibool_check_required = false;
    grid->engine().SetItemStatus(10, 0, grid::Buffer::Primary, grid::Status::NotModified);
    grid->istr_changed_item = { 10, QStringLiteral("name") };
    grid->uf_trim_changed_item();
    EXPECT_EQ(grid->engine().GetItemStatus(10, 0), grid::Status::NotModified);
}

TEST_F(GridControl, RefusedEntriesAreQuietAndEmptyOnesNull)
{
    struct Case {
        const char* column;
        const char* typed;
        const char* stored; // the item afterwards, as text
        bool itemError;
    };
    const Case cases[] = {
        { "count", "12x", "99", true }, // row 1's count keeps its value
        { "due", "02/30/2024", "<null>", true }, { "due", "", "<null>", false },
        { "stamp", "soon", "<null>", true }, { "at", "25:99", "09:00:00", true }, // another type: nothing set
    };
    rt::setShortDateFormat(QStringLiteral("mm/dd/yyyy"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        grid->ibool_item_error = false;
        EXPECT_EQ(grid->itemerror(1, QString::fromLatin1(c.column), QString::fromLatin1(c.typed)), 3);
        const rt::Value v = grid->engine().getItem(1, QString::fromLatin1(c.column));
        EXPECT_EQ(v.isNull() ? QStringLiteral("<null>") : rt::String(v), c.stored);
        EXPECT_EQ(grid->ibool_item_error, c.itemError);
    }
    // Through the grid's own entry: no message box, the entry refused, the focus free to move.
    grid->ibool_item_error = false;
    rt::ScriptedMessageBoxes boxes;
    EXPECT_EQ(grid->acceptEdit(2, grid->gridModel()->sectionOf(u"count"), QStringLiteral("7 boxes")), -1);
    EXPECT_TRUE(boxes.asked().isEmpty());
    EXPECT_TRUE(grid->ibool_item_error);
    EXPECT_EQ(grid->engine().GetItemNumber(2, u"count"), 98);
    // Typed and left with Tab: still no box, and once the focus has moved on, the status line
    // names what was refused and why; a number the column's rule refuses, in the rule's words.
    ASSERT_EQ(grid->engine().Modify(QStringLiteral(
                  "count.validation='count < 1000' count.validationmsg='Fewer than 1000 are counted.'")),
        QString());
    const struct {
        const char* column;
        const char* typed;
        const char* said;
    } typed[] = {
        { "count", "7x", "count: \"\u20687x\u2069\" is not a number; the entry was not taken." },
        { "count", "5000", "count: \"\u20685000\u2069\" was not taken. Fewer than 1000 are counted." },
        { "due", "soon",
            "due: \"\u2068soon\u2069\" is not a date; the entry was not taken and the cell is empty." },
        { "name", "Sterile gauze swab 10 x 10 cm", nullptr }, // 29 characters: taken
    };
    for (const auto& t : typed) {
        SCOPED_TRACE(t.column);
        grid->SetRow(4);
        grid->SetColumn(QString::fromLatin1(t.column));
        grid->setFocus();
        for (const char* c = t.typed; *c; ++c)
            QTest::keyClick(QApplication::focusWidget(), *c);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_NE(grid->GetColumnName(), QString::fromLatin1(t.column)); // the focus moved on
        ASSERT_FALSE(microhelp.isEmpty());
        if (t.said) {
            EXPECT_EQ(microhelp.last(), QString::fromUtf8(t.said));
        } else {
            EXPECT_EQ(text(4, t.column), QString::fromLatin1(t.typed));
        }
    }
    EXPECT_EQ(grid->engine().GetItemNumber(4, u"count"), 96);
    EXPECT_EQ(text(4, "name"), QStringLiteral("Sterile gauze swab 10 x 10 cm"));

    // Pasted with the line break a copied cell ends with: the line shows no break, and a number
    // is read without the blanks around it.
    const struct {
        const char* pasted;
        const char* said; // nullptr: taken
    } pasted[] = {
        { "7x\r\n", "count: \"\u20687x\u2069\" is not a number; the entry was not taken." },
        { " 75 \n", nullptr },
    };
    for (const auto& p : pasted) {
        SCOPED_TRACE(p.pasted);
        grid->SetRow(5);
        grid->SetColumn(QStringLiteral("count"));
        grid->setFocus();
        QApplication::clipboard()->setText(QString::fromLatin1(p.pasted));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        if (p.said) {
            EXPECT_EQ(microhelp.last(), QString::fromUtf8(p.said));
        }
    }
    EXPECT_EQ(grid->engine().GetItemNumber(5, u"count"), 75);
    EXPECT_TRUE(boxes.asked().isEmpty());
}

// A text longer than its character column is refused and kept in its cell, however the user
// tried to leave it: the status line says how long it is and what the column holds, and the user
// shortens it, or gives it up with Escape (the cell shows its old text). Once an entry is taken,
// the status line shows the column's help again in place of a refusal, whether the refused entry
// stayed in its cell or was dropped (a number that is no number).
TEST_F(GridControl, ATextTooLongForItsColumnStaysInItsCellToBeShortened)
{
    rt::ScriptedMessageBoxes boxes;
    const QString typed = QStringLiteral("Sterile gauze swabs 10 x 10 cm.");
    const auto entry = [this] {
        const auto* field = qobject_cast<const QLineEdit*>(grid->currentEditor());
        return field && field->isVisible() ? field->text() : QStringLiteral("<no entry>");
    };
    const auto enter = [this](const char* column, const QString& text, Qt::Key leave) {
        grid->SetColumn(QString::fromLatin1(column));
        grid->setFocus();
        for (const QChar c : text) // an entry the first key opens takes the keys after it
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), leave);
        // Return applies the entry from the event loop, and the reason is told after that.
        QApplication::processEvents();
        QApplication::processEvents();
    };
    grid->SetRow(4);
    for (const Qt::Key leave : { Qt::Key_Return, Qt::Key_Tab }) {
        SCOPED_TRACE(leave);
        grid->ibool_item_error = false;
        enter("name", typed, leave);
        EXPECT_EQ(entry(), typed);
        EXPECT_EQ(grid->GetColumnName(), QStringLiteral("name"));
        EXPECT_TRUE(grid->ibool_item_error);
        EXPECT_EQ(microhelp.last(),
            QStringLiteral(
                "Supply name: the entry of 31 characters was not taken. The column holds at most 30: "
                "shorten it, or press Escape to keep the old text."));
        EXPECT_EQ(text(4, "name"), QStringLiteral("Cherry"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(entry(), QStringLiteral("<no entry>"));
        EXPECT_EQ(text(4, "name"), QStringLiteral("Cherry"));
        EXPECT_EQ(microhelp.last(), QStringLiteral("Supply name")) << "given up, the refusal no longer holds";
    }
    // Put back as it was opened, the entry changes nothing, and its refusal no longer holds.
    enter("name", typed, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Cherry"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(entry(), QStringLiteral("<no entry>"));
    EXPECT_EQ(grid->engine().GetItemStatus(4, grid->engine().columnNumber(u"name"), grid::Buffer::Primary),
        grid::Status::NotModified);
    EXPECT_EQ(microhelp.last(), QStringLiteral("Supply name"));
    enter("name", typed, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(text(4, "name"), typed.left(30));
    EXPECT_EQ(microhelp.last(), QStringLiteral("Supply name"));

    enter("count", QStringLiteral("7x"), Qt::Key_Return);
    EXPECT_EQ(microhelp.last(),
        QStringLiteral("count: \"\u20687x\u2069\" is not a number; the entry was not taken."));
    EXPECT_EQ(entry(), QStringLiteral("<no entry>"));
    enter("count", QStringLiteral("7"), Qt::Key_Return);
    EXPECT_EQ(grid->engine().GetItemNumber(4, u"count"), 7);
    EXPECT_EQ(microhelp.last(), QStringLiteral("count"));
    EXPECT_TRUE(boxes.asked().isEmpty());
}

// An entry typed with a control character or a bidirectional control (an input method commits
// what no key types) is refused whatever its column, and stays in its cell as the text too long
// does: the status line names every one where it sits, the item keeps its value (a date is not
// emptied), Escape gives the entry up. Once they are taken out, the entry is taken.
TEST_F(GridControl, AnEntryHoldingAControlCharacterStaysInItsCellNamingIt)
{
    rt::ScriptedMessageBoxes boxes;
    rt::setShortDateFormat(QStringLiteral("mm/dd/yyyy"));
    const auto entry = [this] {
        const auto* field = qobject_cast<const QLineEdit*>(grid->currentEditor());
        return field && field->isVisible() ? field->text() : QStringLiteral("<no entry>");
    };
    const auto after
        = [](const char16_t* text) { return QStringLiteral(" after \"") + rt::isolated(text) + u'"'; };
    const struct {
        const char* column; // its label is "Supply name", the others' their names
        QString typed;
        QString named;
    } cases[] = {
        { "name", QStringLiteral("Heparin 10 \u202ELm/stinu 0005"),
            QStringLiteral("U+202E (right-to-left override)") + after(u"Heparin 10 ")
                + QStringLiteral(", which a cell does not take: take it out") },
        // Every one, where it sits.
        { "name", QStringLiteral("Ctl\u0001A\u001B[31mred\u007Fdel\u0001"),
            QStringLiteral("U+0001 (control character SOH)") + after(u"Ctl")
                + QStringLiteral(", U+001B (control character ESC)") + after(u"CtlA")
                + QStringLiteral(", U+007F (control character DEL)") + after(u"CtlA[31mred")
                + QStringLiteral(" and U+0001 (control character SOH) after \"\u2026")
                + rt::isolated(u"lA[31mreddel")
                + QStringLiteral("\", which a cell does not take: take them out") },
        { "count", QStringLiteral("1\u20662"),
            QStringLiteral("U+2066 (left-to-right isolate)") + after(u"1")
                + QStringLiteral(", which a cell does not take: take it out") },
        { "due", QStringLiteral("03/01/2024\u009B"),
            QStringLiteral("U+009B (control character CSI)") + after(u"03/01/2024")
                + QStringLiteral(", which a cell does not take: take it out") },
        { "name", QStringLiteral("\u202DHeparin"),
            QStringLiteral(
                "U+202D (left-to-right override) at its start, which a cell does not take: take it out") },
    };
    grid->SetRow(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const QString column = QString::fromLatin1(c.column);
        const QString before = text(4, c.column);
        grid->ibool_item_error = false;
        grid->SetColumn(column);
        grid->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        typeWithInputMethod(c.typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(entry(), c.typed);
        EXPECT_EQ(grid->GetColumnName(), column);
        EXPECT_TRUE(grid->ibool_item_error);
        EXPECT_EQ(microhelp.last(),
            (column == u"name" ? QStringLiteral("Supply name") : column)
                + QStringLiteral(": the entry holds ") + c.named
                + QStringLiteral(", or press Escape to keep the old text."));
        EXPECT_EQ(text(4, c.column), before);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(entry(), QStringLiteral("<no entry>"));
        EXPECT_EQ(text(4, c.column), before);
    }
    // Taken out with the keys, the entry is taken. The first is selected where it sits, so that a
    // key takes it out; the status line follows, and gives the column's help once none is left.
    grid->SetColumn(QStringLiteral("name"));
    grid->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    typeWithInputMethod(QStringLiteral("Ctl\u0001A\u001B[31m"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(entry(), QStringLiteral("CtlA\u001B[31m"));
    EXPECT_EQ(microhelp.last(),
        QStringLiteral("Supply name: the entry holds U+001B (control character ESC)") + after(u"CtlA")
            + QStringLiteral(
                ", which a cell does not take: take it out, or press Escape to keep the old text."));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(microhelp.last(), QStringLiteral("Supply name"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(entry(), QStringLiteral("<no entry>"));
    EXPECT_EQ(text(4, "name"), QStringLiteral("CtlA[31m"));
    EXPECT_TRUE(boxes.asked().isEmpty());

    // A text another program stored with an override, or with the line breaks a screen draws as
    // boxes (VT, NEL): its entry opens on the letters in the order they are stored, as the one line
    // the cell takes, without the override. Left as it was opened it changes nothing; an entry taken
    // stores the letters as the entry showed them.
    grid::DataGrid& engine = grid->engine();
    const int name = engine.columnNumber(u"name");
    const auto open = [this] {
        grid->SetColumn(QStringLiteral("name"));
        grid->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    };
    const auto leave = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    };
    const struct {
        QString stored;
        QString opened;
    } storedTexts[] = {
        { QStringLiteral("Heparin 10 \u202ELm"), QStringLiteral("Heparin 10 Lm") },
        { QStringLiteral("Gauze\u000B5 cm\u0085sterile"), QStringLiteral("Gauze 5 cm sterile") },
    };
    for (const auto& c : storedTexts) {
        SCOPED_TRACE(c.opened.toStdString());
        engine.SetItem(4, name, rt::Value::fromString(c.stored));
        engine.SetItemStatus(4, name, grid::Buffer::Primary, grid::Status::NotModified);
        open();
        EXPECT_EQ(entry(), c.opened);
        leave();
        EXPECT_EQ(engine.GetItemStatus(4, name, grid::Buffer::Primary), grid::Status::NotModified);
        EXPECT_EQ(text(4, "name"), c.stored);
        open();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" x"));
        leave();
        EXPECT_EQ(text(4, "name"), c.opened + QStringLiteral(" x"));
    }
    EXPECT_TRUE(boxes.asked().isEmpty());
}

// --- selection and clicks ------------------------------------------------------------------------

TEST_F(GridControl, MultipleSelectionWithCtrlAndShift)
{
    grid->uf_set_selection_mode(QStringLiteral("multi"), QString(), QString(), QString());
    grid->SelectRow(0, false);
    auto moveTo = [&](int row, Qt::Key held) {
        if (held != Qt::Key_unknown)
            QTest::keyPress(grid, held);
        grid->SetRow(row);
        if (held != Qt::Key_unknown)
            QTest::keyRelease(grid, held);
    };
    moveTo(5, Qt::Key_unknown);
    EXPECT_EQ(selected(), (std::vector<int> { 5 }));
    moveTo(8, Qt::Key_Control);
    EXPECT_EQ(selected(), (std::vector<int> { 5, 8 }));
    moveTo(5, Qt::Key_Control);
    EXPECT_EQ(selected(), (std::vector<int> { 8 }));
    EXPECT_EQ(grid->ii_anchor_row, 5);
    moveTo(2, Qt::Key_Shift);
    EXPECT_EQ(selected(), (std::vector<int> { 2, 3, 4, 5 }));
    EXPECT_EQ(grid->ii_anchor_row, 2);
    // Shift with nothing selected selects nothing and keeps the anchor.
    grid->SelectRow(0, false);
    moveTo(9, Qt::Key_Shift);
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(grid->ii_anchor_row, 2);
    // The anchor is a 32-bit row: a range beyond row 32767 is still a range.
    grid->ii_anchor_row = 40000;
    grid->SelectRow(1, true);
    grid->rowfocuschanged(39998);
    EXPECT_EQ(grid->ii_anchor_row, 39998);
}

TEST_F(GridControl, SingleSelectionAndClicks)
{
    grid->uf_set_selection_mode(QStringLiteral("single"), QString(), QString(), QString());
    QTest::keyPress(grid, Qt::Key_Control);
    grid->SetRow(6);
    QTest::keyRelease(grid, Qt::Key_Control);
    EXPECT_EQ(selected(), (std::vector<int> { 6 }));
    // A click on another row makes it current and selected.
    const QRect cell = grid->visualRect(grid->gridModel()->index(1, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(grid->GetRow(), 2);
    EXPECT_EQ(selected(), (std::vector<int> { 2 }));
    // A click on the current row selects it again when it lost its selection, keeping the others.
    grid->engine().SelectRow(0, false);
    grid->engine().SelectRow(9, true);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(selected(), (std::vector<int> { 2, 9 }));
    // A row argument raised by name without a row comes from the message object.
    rt::Message().LongParm = 3;
    rt::trigger_event(grid, "rowfocuschanged");
    EXPECT_EQ(selected(), (std::vector<int> { 3 }));
    // Selection off: rows move, nothing is selected.
    grid->uf_set_selection_mode(QStringLiteral("none"), QString(), QString(), QString());
    grid->engine().SelectRow(0, false);
    grid->SetRow(12);
    EXPECT_TRUE(selected().empty());
}

// --- toggle buttons and the header sort ----------------------------------------------------------

TEST_F(GridControl, ToggleButtonSwitchesCaptionTagAndColumnThenSorts)
{
    grid->uf_set_toggle_helper(true);
    grid->iuo_toggle->uf_add_toggle(QStringLiteral("cb_amount"), QStringLiteral("count"),
        QStringLiteral("qty"), QStringLiteral("Count"), QStringLiteral("Qty's"), QStringLiteral("D"));
    grid->iuo_toggle->uf_add_toggle(QStringLiteral("cb_amount"), QStringLiteral("x"), QStringLiteral("y"),
        QString(), QString(), std::nullopt);
    EXPECT_EQ(grid->iuo_toggle->is_direction, (QStringList { "d", "a" }));
    grid->uf_set_sort_helper(true, QStringLiteral("id"));
    grid->uf_set_selection_mode(QStringLiteral("s"), QString(), QString(), QString());
    grid->SetRow(10);

    // A real press on the header button: one toggle, one sort by the column now shown.
    QTest::mouseClick(button("cb_amount"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(grid->Describe(QStringLiteral("cb_amount.tag")), "qty");
    EXPECT_EQ(button("cb_amount")->text(), "Qty's");
    EXPECT_EQ(grid->gridModel()->sectionOf(u"count"), -1);
    EXPECT_GE(grid->gridModel()->sectionOf(u"qty"), 0);
    EXPECT_EQ(grid->iuo_sort->is_column, QStringList { "qty" });
    EXPECT_EQ(grid->iuo_sort->is_direction, QStringList { "a" });
    EXPECT_EQ(grid->is_find_column_1, "qty");
    // The row that was current (id 10) is found again and selected alone.
    EXPECT_EQ(grid->engine().getItem(grid->GetRow(), u"id").intValue(), 10);
    EXPECT_EQ(selected(), (std::vector<int> { grid->GetRow() }));

    // clicked with the button (a platform that reports button clicks there): the toggle back and
    // one buttonclicked, although the name begins with cb_.
    grid->clicked(0, 0, 0, QStringLiteral("cb_amount"));
    QApplication::processEvents();
    EXPECT_EQ(grid->Describe(QStringLiteral("cb_amount.tag")), "count");
    EXPECT_EQ(grid->Describe(QStringLiteral("cb_amount.text")), "Count");
    EXPECT_EQ(grid->iuo_sort->is_column, (QStringList { "count", "qty" }));
    EXPECT_EQ(grid->iuo_sort->is_direction, (QStringList { "a", "a" }));
}

TEST_F(GridControl, ClickPassesOnOnlyCbButtonsWhileTheSortIsOn)
{
    grid->uf_set_sort_helper(true, QStringLiteral("id"));
    struct Case {
        const char* object;
        bool sorted;
    };
    const Case cases[]
        = { { "cb_name", true }, { "CB_Name", true }, { "print_btn", false }, { "cb_note", false } };
    for (const Case& c : cases) {
        grid->iuo_sort->is_column.clear();
        grid->iuo_sort->is_direction.clear();
        grid->clicked(0, 0, 0, QString::fromLatin1(c.object));
        EXPECT_EQ(!grid->iuo_sort->is_column.isEmpty(), c.sorted) << c.object;
    }
    // A press on print_btn itself sorts by its tag.
    grid->buttonclicked(0, 0, QStringLiteral("print_btn"));
    EXPECT_EQ(grid->iuo_sort->is_column, QStringList { "name" });
    grid->uf_set_sort_helper(false, QStringLiteral("name"));
    grid->buttonclicked(0, 0, QStringLiteral("cb_name"));
    EXPECT_EQ(grid->iuo_sort->is_column, QStringList { "name" }); // the helper stays, unused
    EXPECT_EQ(grid->is_sort_column, "name");
}

TEST_F(GridControl, SortHelperReadsTheSortAndBuildsOnIt)
{
    grid->engine().SetSort(QStringLiteral("qty A, id D"));
    grid->uf_set_selection_mode(QStringLiteral("none"), QString(), QStringLiteral("w_supplies"), QString());
    grid->uf_set_sort_helper(true, QStringLiteral("id"));
    EXPECT_EQ(grid->iuo_sort->is_initial_sort, "qty A, id D");
    EXPECT_EQ(grid->iuo_sort->is_column, (QStringList { "qty", "id" }));
    EXPECT_EQ(grid->iuo_sort->is_direction, (QStringList { "a", "d" }));
    EXPECT_EQ(grid->iuo_sort->is_section, "w_supplies");
    EXPECT_EQ(grid->iuo_sort->is_class_name, "dw_supplies");
    struct Press {
        const char* column;
        const char* sort; // the grid's sort afterwards
    };
    const Press presses[] = {
        { "id", "id A, qty A" },
        { "id", "id D, qty A" },
        { "name", "name A, id D, qty A" },
        { "qty", "qty A, name A, id D" },
        { "qty", "qty D, name A, id D" },
        { "qty", "qty A, name A, id D" },
    };
    for (const Press& p : presses) {
        grid->iuo_sort->uf_build_sort(QString::fromLatin1(p.column), *grid);
        EXPECT_EQ(grid->engine().sortText(), p.sort) << p.column;
    }
    EXPECT_EQ(grid->iuo_sort->is_initial_column, (QStringList { "qty", "id" }));
    // A second switch-on starts again from the grid's sort at that moment; the old helper goes.
    grid->uf_set_sort_helper(true, QStringLiteral("id"));
    EXPECT_EQ(grid->iuo_sort->is_column, (QStringList { "qty", "name", "id" }));
    // An empty sort gives empty lists: the first press sorts by that column alone.
    grid->engine().SetSort(QString());
    grid->uf_set_sort_helper(true, QStringLiteral("id"));
    EXPECT_TRUE(grid->iuo_sort->is_column.isEmpty());
    grid->iuo_sort->uf_build_sort(QStringLiteral("count"), *grid);
    EXPECT_EQ(grid->engine().sortText(), "count A");
}

TEST_F(GridControl, HeaderSortFindsTheCurrentRowAgainByItsKey)
{
    grid->uf_set_selection_mode(QStringLiteral("s"), QString(), QString(), QString());
    grid->engine().SetItem(8, u"code", rt::Value::fromString(QStringLiteral("O'B~\"1")));
    grid->engine().SetItem(9, u"qty", rt::Value::fromDecimal(*rt::Decimal::parse(u"0.125")));
    struct Case {
        const char* keyColumn;
        int currentRow;
        const char* dateFormat;
    };
    const Case cases[] = {
        { "code", 8, "mm/dd/yyyy" }, // quotes and a tilde in the key
        { "id", 12, "mm/dd/yyyy" },
        { "qty", 9, "mm/dd/yyyy" },
        { "due", 30, "d-mmm-yy" }, // a date format that does not read back
        { "stamp", 17, "dd.mm.yy" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyColumn);
        rt::setShortDateFormat(QString::fromLatin1(c.dateFormat));
        grid->engine().SetSort(QStringLiteral("id A"));
        grid->engine().Sort();
        grid->uf_set_sort_helper(true, QString::fromLatin1(c.keyColumn));
        grid->SetRow(c.currentRow);
        const rt::Value key = grid->engine().getItem(c.currentRow, QString::fromLatin1(c.keyColumn));
        grid->buttonclicked(0, 0, QStringLiteral("cb_name"));
        EXPECT_EQ(grid->engine().sortText(), "name A, id A");
        const int row = grid->GetRow();
        EXPECT_NE(row, c.currentRow);
        EXPECT_TRUE(rt::equals(grid->engine().getItem(row, QString::fromLatin1(c.keyColumn)), key));
        EXPECT_EQ(selected(), (std::vector<int> { row }));
        EXPECT_EQ(grid->is_find_column_1, "name");
        EXPECT_EQ(grid->is_quick_find_text, "");
    }
    rt::setShortDateFormat(QStringLiteral("mm/dd/yyyy"));
    // A key column without a key value of its type (time) takes the first row.
    grid->uf_set_sort_helper(true, QStringLiteral("at"));
    grid->SetRow(20);
    grid->buttonclicked(0, 0, QStringLiteral("cb_amount"));
    EXPECT_EQ(grid->GetRow(), 1);
    // A button without a tag does nothing, not even a sort.
    grid->engine().Modify(QStringLiteral("cb_name.tag=''"));
    grid->buttonclicked(0, 0, QStringLiteral("cb_name"));
    EXPECT_EQ(grid->engine().sortText(), "count A, name A, id A");
    // Without rows the quick find is set anew all the same.
    grid->engine().Reset();
    grid->refresh();
    grid->is_quick_find_text = QStringLiteral("x");
    grid->buttonclicked(0, 0, QStringLiteral("cb_amount"));
    EXPECT_EQ(grid->is_quick_find_text, "");
    EXPECT_EQ(grid->engine().sortText(), "count D, name A, id A");
}

// --- helper objects ------------------------------------------------------------------------------

TEST_F(GridControl, HelperObjectsLiveBetweenSwitchOnAndDestroy)
{
    grid->uf_set_selection_mode(QStringLiteral("none"), QString(), QStringLiteral("w_supplies"), QString());
    EXPECT_EQ(grid->uf_set_filter_helper(std::nullopt), 1);
    EXPECT_FALSE(grid->iuo_filter);
    grid->uf_set_filter_helper(true);
    ASSERT_TRUE(grid->iuo_filter);
    EXPECT_EQ(grid->iuo_filter->uf_init(*grid), 1);
    EXPECT_EQ(grid->iuo_filter->is_section, "w_supplies");
    EXPECT_EQ(grid->iuo_filter->is_class_name, "dw_supplies");
    grid->uf_set_filter_helper(false); // only switches off
    EXPECT_FALSE(grid->ibool_filter_helper);
    EXPECT_TRUE(grid->iuo_filter);
    grid->uf_set_toggle_helper(true);
    grid->uf_destroy_helpers();
    EXPECT_FALSE(grid->iuo_filter);
    EXPECT_FALSE(grid->iuo_sort);
    EXPECT_FALSE(grid->iuo_toggle);
    grid->uf_destroy_helpers(); // nothing left: nothing happens

    // Switches left on without their helpers: the steps are skipped and logged once each.
    grid->ibool_toggle_helper = true;
    grid->ibool_sort_helper = true;
    for (int i = 0; i < 2; ++i) {
        grid->clicked(0, 0, 0, QStringLiteral("cb_name"));
        grid->buttonclicked(0, 0, QStringLiteral("cb_name"));
    }
    EXPECT_EQ(logLines(QStringLiteral("The toggle helper iuo_toggle is missing")), 1);
    EXPECT_EQ(logLines(QStringLiteral("The sort helper iuo_sort is missing")), 1);
    EXPECT_EQ(grid->is_find_column_1, "name"); // the steps after the sort went on
}

// --- database errors (the transaction's part is in tst_grid_ancestors_database) ---------------------

TEST_F(GridControl, DatabaseErrorReportVerbAndSignal)
{
    QList<rt::ErrorObject> signalled;
    rt::setSystemErrorHandler([&](const rt::ErrorObject& e) { signalled << e; });
    grid::DataGrid& g = grid->engine();
    g.SetItem(4, u"name", rt::Value::fromString(QStringLiteral("changed")));
    const int inserted = g.InsertRow(0);
    const int insertedSet = g.InsertRow(0);
    g.SetItem(insertedSet, u"name", rt::Value::fromString(QStringLiteral("new")));
    grid->uf_set_selection_mode(QStringLiteral("none"), QStringLiteral("Supplies"), QString(), QString());
    struct Case {
        qint32 code;
        grid::Buffer buffer;
        int row;
        const char* firstLine;
        bool signalledError;
    };
    const Case cases[] = {
        { 2291, grid::Buffer::Primary, 4, "Error while updating row 4.", true },
        { 1, grid::Buffer::Primary, 5, "Error while updating row 5.", false },
        { 2291, grid::Buffer::Primary, inserted, "Error while inserting row 51.", true },
        { 100, grid::Buffer::Primary, insertedSet, "Error while inserting row 52.", false },
        { 70000, grid::Buffer::Delete, 2, "Error while deleting row 2.", true },
        { 0, grid::Buffer::Filter, 45, "Error while  row 45.", false },
    };
    for (const Case& c : cases) {
        signalled.clear();
        rt::error() = {};
        window->setFocus();
        EXPECT_EQ(grid->dberror(c.code, QStringLiteral("ORA-02291: parent key not found"),
                      QStringLiteral("UPDATE"), c.buffer, c.row),
            1);
        ASSERT_EQ(signalled.size(), c.signalledError ? 1 : 0) << c.firstLine;
        if (c.signalledError) {
            const rt::ErrorObject& e = signalled.first();
            EXPECT_EQ(e.Number, c.code);
            EXPECT_EQ(e.Text,
                QString::fromLatin1(c.firstLine)
                    + QStringLiteral("\r\nDatabase error message is:\r\nORA-02291: parent key not found"));
            EXPECT_EQ(e.WindowMenu, "Supplies");
            EXPECT_EQ(e.Object, "u_dw");
            EXPECT_EQ(e.ObjectEvent, "DBError");
            EXPECT_EQ(e.Line, 0);
        }
        // The grid takes the focus and scrolls to the reported row (also for a Delete or Filter row).
        EXPECT_EQ(grid->GetRow(), std::min(c.row, g.RowCount()));
        EXPECT_TRUE(grid->hasFocus());
    }
    rt::setSystemErrorHandler({});
}

#include "tst_u_dw.moc"
