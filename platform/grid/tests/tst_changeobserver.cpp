// What a grid tells the watcher of its Primary rows: each change once, with row numbers that let
// a copy of the rows kept only from what was told stay equal to the rows (the grid control's
// model keeps its view's rows so).
#include "platform/grid/ChangeObserver.h"
#include "platform/grid/tests/GridFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using grid::Buffer;
using grid::DataGrid;

// Keeps the ids of the Primary rows from the calls alone, and logs the calls.
class Mirror : public grid::ChangeObserver {
public:
    // The ids are copied before the observer is registered, so the mirror starts equal to the
    // grid.
    explicit Mirror(DataGrid& grid)
        : ids(grid::test::primaryIds(grid))
        , m_grid(grid)
    {
        grid.setChangeObserver(this);
    }
    // The mirror unregisters itself on destruction.
    ~Mirror() override { m_grid.setChangeObserver(nullptr); }

    std::vector<qint64> ids;
    QStringList log;

    void rowsChanged(int first, int last) override
    {
        log << QStringLiteral("changed %1-%2").arg(first).arg(last);
        // An ASSERT in a void handler returns only from this handler, and the failure is still
        // recorded.
        ASSERT_TRUE(first >= 1 && first <= last && last <= int(ids.size()));
    }
    void rowsInserted(int first, int count) override
    {
        log << QStringLiteral("inserted %1+%2").arg(first).arg(count);
        // first may be one past the last row, which is an append: on five rows, "inserted 6+1".
        ASSERT_TRUE(first >= 1 && first <= int(ids.size()) + 1 && count > 0);
        // A row inserted is the last of its change: the grid shows it where it is told.
        for (int k = 0; k < count; ++k)
            ids.insert(ids.begin() + first - 1 + k, m_grid.getItem(first + k, u"id").intValue());
    }
    void rowsRemoved(int first, int count) override
    {
        log << QStringLiteral("removed %1+%2").arg(first).arg(count);
        ASSERT_TRUE(first >= 1 && count > 0 && first + count - 1 <= int(ids.size()));
        // first counts from 1, so the span erased runs from first - 1 for count entries.
        ids.erase(ids.begin() + first - 1, ids.begin() + first - 1 + count);
    }
    void rowsRearranging() override
    {
        log << QStringLiteral("rearranging");
        // This must be told before the change, while the mirror still equals the grid.
        EXPECT_EQ(ids, grid::test::primaryIds(m_grid)) << "told before the change";
    }
    void rowsRearranged() override
    {
        log << QStringLiteral("rearranged");
        // After a rearrangement the mirror copies the grid whole, since no row numbers are given.
        ids = grid::test::primaryIds(m_grid);
    }
    void rowsReset() override
    {
        log << QStringLiteral("reset");
        ids = grid::test::primaryIds(m_grid);
    }

private:
    DataGrid& m_grid;
};

class ChangeObserverTest : public ::testing::Test {
protected:
    // The grid is given the fixture's five rows; the loop calls this again so every case starts
    // from them.
    void SetUp() override { ASSERT_EQ(g.setDefinition(grid::test::fixtureDefinition()), 1); }
    DataGrid g;
};

TEST_F(ChangeObserverTest, EachChangeOfThePrimaryRowsIsToldOnce)
{
    const rt::Value text = rt::Value::fromString(QStringLiteral("x"));
    struct Case {
        const char* name;
        std::function<void(DataGrid&)> change;
        QStringList told;
    } const cases[] = {
        { "SetItem", [&](DataGrid& d) { d.SetItem(2, u"alias", text); }, { "changed 2-2" } },
        { "SetItem refused", [&](DataGrid& d) { d.SetItem(2, u"c_double", text); }, {} },
        { "SelectRow", [](DataGrid& d) { d.SelectRow(3, true); }, { "changed 3-3" } },
        { "SelectRow of every row", [](DataGrid& d) { d.SelectRow(0, true); }, { "changed 1-5" } },
        { "SetValue", [](DataGrid& d) { d.SetValue(12, 1, QStringLiteral("Active\tA")); },
            { "changed 1-5" } },
        { "InsertRow before", [](DataGrid& d) { d.InsertRow(2); }, { "inserted 2+1" } },
        { "InsertRow at the end", [](DataGrid& d) { d.InsertRow(0); }, { "inserted 6+1" } },
        { "DeleteRow", [](DataGrid& d) { d.DeleteRow(4); }, { "removed 4+1" } },
        { "RowsDiscard", [](DataGrid& d) { d.RowsDiscard(1, 2, Buffer::Primary); }, { "removed 1+2" } },
        { "RowsDiscard of deleted rows",
            [](DataGrid& d) { d.DeleteRow(1), d.RowsDiscard(1, 1, Buffer::Delete); }, { "removed 1+1" } },
        { "RowsMove down", [](DataGrid& d) { d.RowsMove(1, 2, Buffer::Primary, d, 5, Buffer::Primary); },
            { "removed 1+2", "inserted 3+2" } },
        { "RowsMove up", [](DataGrid& d) { d.RowsMove(4, 5, Buffer::Primary, d, 1, Buffer::Primary); },
            { "removed 4+2", "inserted 1+2" } },
        { "RowsMove to Filter and back",
            [](DataGrid& d) {
                // Only the Primary side of each move is told: two rows leave, and one of them
                // comes back at row 1.
                d.RowsMove(2, 3, Buffer::Primary, d, 0, Buffer::Filter);
                d.RowsMove(1, 1, Buffer::Filter, d, 1, Buffer::Primary);
            },
            { "removed 2+2", "inserted 1+1" } },
        { "RowsCopy", [](DataGrid& d) { d.RowsCopy(4, 5, Buffer::Primary, d, 2, Buffer::Primary); },
            { "inserted 2+2" } },
        { "SetItemStatus",
            [](DataGrid& d) { d.SetItemStatus(1, 0, Buffer::Primary, grid::Status::DataModified); }, {} },
        { "Sort", [](DataGrid& d) { d.SetSort(QStringLiteral("id D")), d.Sort(); },
            { "rearranging", "rearranged" } },
        { "Filter", [](DataGrid& d) { d.SetFilter(QStringLiteral("id > 2")), d.Filter(); },
            { "rearranging", "rearranged" } },
        { "Reset", [](DataGrid& d) { d.Reset(); }, { "reset" } },
        { "a load",
            [](DataGrid& d) {
                // With a sort set, a load is told as two resets, and the mirror ends with the
                // loaded ids 9 and 7 in sorted order. Each loaded row gives sixteen values, one
                // per column.
                d.SetSort(QStringLiteral("id D"));
                d.beginLoad();
                d.appendLoadedRow({ rt::Value::fromLongLong(7), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                    {}, {}, {}, {} });
                d.appendLoadedRow({ rt::Value::fromLongLong(9), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                    {}, {}, {}, {} });
                d.endLoad();
            },
            { "reset", "reset" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the fixture's rows with a fresh mirror, which is destroyed at the
        // end of the iteration.
        SetUp();
        Mirror mirror(g);
        c.change(g);
        EXPECT_EQ(mirror.log, c.told);
        // Besides the log, the mirror kept only from the told calls must equal the grid's rows.
        EXPECT_EQ(mirror.ids, grid::test::primaryIds(g));
    }
}

TEST_F(ChangeObserverTest, RowsCopiedOrMovedToAnotherGridAreToldByEach)
{
    DataGrid target;
    ASSERT_EQ(target.setDefinition(grid::test::fixtureDefinition()), 1);
    Mirror here(g);
    Mirror there(target);
    // Moving rows 2 and 3 into the other grid at row 1 is told to each grid's own observer.
    ASSERT_EQ(g.RowsMove(2, 3, Buffer::Primary, target, 1, Buffer::Primary), 1);
    EXPECT_EQ(here.log, QStringList { QStringLiteral("removed 2+2") });
    EXPECT_EQ(there.log, QStringList { QStringLiteral("inserted 1+2") });
    EXPECT_EQ(here.ids, grid::test::primaryIds(g));
    EXPECT_EQ(there.ids, grid::test::primaryIds(target));
    // The target's five rows plus the two moved in make seven.
    EXPECT_EQ(there.ids.size(), 7u);
}

} // namespace
