// The grid functions and the filter dialog over rows retrieved from a database (SQLite, and
// PostgreSQL while the throwaway cluster runs): reverting a row puts back what the database
// gave, so the next save writes nothing for it; a filter on dates and decimals read from either
// backend finds the same rows.
#include "sorvane/f_resetdw.h"
#include "sorvane/wr_filter.h"

#include "ancestor/u_cb.h"
#include "ancestor/u_dw.h"
#include "ancestor/u_filter.h"
#include "util/globals.h"
#include "util/tests/UtilTestFixture.h"

#include "platform/core/ShortDateFormat.h"
#include "platform/core/Value.h"
#include "platform/grid/Definition.h"
#include "platform/object/Events.h"
#include "platform/object/Message.h"
#include "platform/window/Window.h"
#include "platform/window/WindowOpen.h"

// Gives gtest a printer for QString, so a failed expectation shows the text in quotes rather than
// the object's raw bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The registry outlives each test, and SetUp runs once per test and per backend, so only the first
// call adds the definition; later calls find it and return. The retrieve orders by id, so grid row
// N holds id N.
void addDefinition()
{
    if (grid::DefinitionRegistry::find(QStringLiteral("t_fs_stock")))
        return;
    grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
      "name": "t_fs_stock",
      "table": { "retrieve": "SELECT id, name, cost, due FROM t_fs_stock ORDER BY id", "update": "t_fs_stock" },
      "objects": [
        { "type": "column", "name": "id", "coltype": "number", "key": true, "update": true, "properties": { "tag": "Key" } },
        { "type": "column", "name": "name", "coltype": "char(20)", "update": true, "properties": { "tag": "Name" } },
        { "type": "column", "name": "cost", "coltype": "decimal(2)", "update": true, "properties": { "tag": "Cost" } },
        { "type": "column", "name": "due", "coltype": "date", "update": true, "properties": { "tag": "Due" } }
      ] })json"));
}

// Each test gets a fresh t_fs_stock table with three rows and a window whose u_dw grid has
// retrieved them through sqlca.
class SorvaneDatabase : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        // If the base class skipped the backend or failed, the rest would run against sqlca
        // without a usable connection, so set-up stops here.
        if (IsSkipped() || HasFatalFailure())
            return;
        addDefinition();
        // Both the global format and the runtime's short date format are set, so typed
        // "01/15/2024" reads as month, day, year; TearDown resets the global so later tests do not
        // inherit it.
        g_date_format = QStringLiteral("mm/dd/yyyy");
        rt::setShortDateFormat(QStringLiteral("mm/dd/yyyy"));
        // The && chain stops at the first statement that fails, so SQLErrText in the message
        // belongs to that statement.
        ASSERT_TRUE(
            sqlca.execute(QStringLiteral("CREATE TABLE t_fs_stock (id INTEGER PRIMARY KEY, name VARCHAR(20), "
                                         "cost NUMERIC(10,2), due DATE)"))
            && sqlca.execute(QStringLiteral("INSERT INTO t_fs_stock VALUES (1, 'Gauze', 1.50, '2024-01-15')"))
            && sqlca.execute(
                QStringLiteral("INSERT INTO t_fs_stock VALUES (2, 'Saline', 2.25, '2024-02-01')"))
            && sqlca.execute(
                QStringLiteral("INSERT INTO t_fs_stock VALUES (3, 'Syringe', 0.40, '2023-12-24')"))
            && sqlca.commit())
            << sqlca.SQLErrText.toStdString();
        window = new rt::Window;
        grid = new u_dw(window, QStringLiteral("dw_stock"));
        grid->setDataObject(QStringLiteral("t_fs_stock"));
        grid->engine().SetTransObject(&sqlca);
        grid->uf_set_selection_mode(
            QStringLiteral("s"), QStringLiteral("Stock"), QStringLiteral("w_stock"), QString());
        // The filter dialog refuses a grid without its filter support, and "normal" mode makes it
        // show and run the script rather than replay a saved filter.
        grid->uf_set_filter_helper(true);
        grid->is_filter_mode = QStringLiteral("normal");
        rt::OpenModeless(window);
        ASSERT_EQ(grid->engine().Retrieve(), 3);
    }
    void TearDown() override
    {
        delete window;
        g_date_format = std::nullopt;
        UtilTest::TearDown();
    }
    // Reads the row from the database, not the grid. QString::number prints the shortest form, so
    // a stored 1.50 reads "1.5".
    QString stored(int id)
    {
        QVariant name;
        QVariant cost;
        sqlca.selectInto(
            QStringLiteral("SELECT name, cost FROM t_fs_stock WHERE id = ?"), { id }, { &name, &cost });
        return name.toString() + u' ' + QString::number(cost.toDouble());
    }
    rt::Window* window = nullptr;
    u_dw* grid = nullptr;
};

} // namespace

// Rows 1 and 2 are both edited, then only row 1 is reverted. ModifiedCount of 1 shows that row 2
// alone is still pending, so Update writes row 2 and leaves the stored "Gauze 1.5" as it was.
TEST_P(SorvaneDatabase, RevertedRowIsNotSaved)
{
    grid::DataGrid& g = grid->engine();
    g.SetItem(1, u"name", rt::Value::fromString(QStringLiteral("Changed")));
    g.SetItem(1, u"cost", rt::Value::fromDecimal(*rt::Decimal::parse(u"9.99")));
    g.SetItem(1, u"due", rt::Value::fromDate(QDate(2030, 1, 1)));
    g.SetItem(2, u"name", rt::Value::fromString(QStringLiteral("Saline 10 mL")));
    // f_resetdw works on the grid's current row, so row 1 must be made current first.
    grid->SetRow(1);
    EXPECT_EQ(f_resetdw(*grid), 1);
    EXPECT_EQ(g.GetItemString(1, u"name"), QStringLiteral("Gauze"));
    EXPECT_EQ(g.GetItemDate(1, u"due"), QDate(2024, 1, 15));
    EXPECT_EQ(g.ModifiedCount(), 1);
    ASSERT_EQ(g.Update(), 1) << sqlca.SQLErrText.toStdString();
    ASSERT_TRUE(sqlca.commit());
    EXPECT_EQ(stored(1), QStringLiteral("Gauze 1.5"));
    EXPECT_EQ(stored(2), QStringLiteral("Saline 10 mL 2.25"));
}

TEST_P(SorvaneDatabase, FilterOnRetrievedDatesAndDecimals)
{
    const std::pair<std::array<const char*, 3>, int> cases[] = {
        { { "due", ">=", "01/15/2024" }, 2 },
        { { "due", "=", "12/24/2023" }, 1 },
        { { "cost", "<", "1.5" }, 1 },
        { { "cost", ">=", "1.50" }, 2 },
        { { "name", "begins", "s" }, 2 },
    };
    for (const auto& [row, count] : cases) {
        // The scripted action runs when the dialog opens. It fills row 1 of the criteria grid and
        // presses OK, so no user is needed.
        rt::ScriptedResponseWindows script { [row = row](rt::Window* w) {
            auto* d = static_cast<wr_filter*>(w);
            grid::DataGrid& c = d->dw_anc->engine();
            c.SetItem(1, u"column", rt::Value::fromString(QString::fromLatin1(row[0])));
            c.SetItem(1, u"oper", rt::Value::fromString(QString::fromLatin1(row[1])));
            c.SetItem(1, u"value", rt::Value::fromString(QString::fromLatin1(row[2])));
            rt::trigger_event(d->cb_ok, "clicked");
        } };
        rt::OpenWithParm(new wr_filter, grid, window);
        // OpenWithParm hands the grid to the dialog as its parameter, and the dialog answers "1"
        // in Message().StringParm after it applies the filter.
        EXPECT_EQ(rt::Message().StringParm, QStringLiteral("1")) << row[0] << row[1] << row[2];
        // Each OK replaces the previous filter rather than narrowing it. After case three leaves
        // only Syringe, case four still finds two rows.
        EXPECT_EQ(grid->engine().RowCount(), count) << row[0] << row[1] << row[2];
    }
}

// Instantiates the parameterised fixture once for each backend the macro supplies.
SQLTEST_BACKENDS(SorvaneDatabase);
