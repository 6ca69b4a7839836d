// Retrieve, Update and child lists of the grid through a transaction, on a fresh SQLite file and,
// when the throwaway cluster is up, on a fresh PostgreSQL database.
#include "platform/sql/tests/SqlTestDatabase.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/DataGridEvents.h"
#include "platform/grid/RetrieveObserver.h"
#include "platform/grid/UpdateSql_p.h"
#include "platform/sql/Transaction.h"
#include "testsupport/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <optional>

using grid::Buffer;
using grid::DataGrid;
using grid::Status;
using sqltest::Kind;

namespace {

// The probe table has a column named like a keyword, to show the name is written safely.
const char* kProbeJson = R"json({
  "name": "t_probe",
  "table": { "retrieve": "SELECT id, name, qty, \"database\", due, kind FROM probe WHERE id >= ? AND name <> ? ORDER BY id",
             "arguments": [ {"name": "a_min", "type": "number"}, {"name": "a_not", "type": "char(40)"} ],
             "update": "probe" },
  "objects": [
    { "type": "column", "name": "id", "coltype": "number", "key": true, "update": true },
    { "type": "column", "name": "name", "coltype": "char(40)", "update": true },
    { "type": "column", "name": "qty", "coltype": "decimal(2)", "update": true },
    { "type": "column", "name": "database", "coltype": "char(20)", "update": true },
    { "type": "column", "name": "due", "coltype": "date", "update": true },
    { "type": "column", "name": "kind", "coltype": "char(1)", "update": false,
      "edit": { "style": "dddw", "child": "t_probe_kinds", "datacolumn": "code", "displaycolumn": "label" } }
  ]
})json";

const char* kKindsJson = R"json({
  "name": "t_probe_kinds",
  "table": { "retrieve": "SELECT code, label FROM probe_kind ORDER BY code" },
  "objects": [
    { "type": "column", "name": "code", "coltype": "char(1)" },
    { "type": "column", "name": "label", "coltype": "char(20)" }
  ]
})json";

const char* kBrokenJson = R"json({
  "name": "t_probe_missing",
  "table": { "retrieve": "SELECT id FROM no_such_table", "update": "no_such_table" },
  "objects": [ { "type": "column", "name": "id", "coltype": "number", "key": true, "update": true } ]
})json";

const char* kStampJson = R"json({
  "name": "t_stamp",
  "table": { "retrieve": "SELECT id, ts FROM stamp ORDER BY id", "update": "stamp" },
  "objects": [
    { "type": "column", "name": "id", "coltype": "number", "key": true, "update": true },
    { "type": "column", "name": "ts", "coltype": "datetime", "update": true }
  ]
})json";

void addDefinition(const char* json)
{
    QString error;
    auto def = grid::Definition::parse(QByteArray(json), &error);
    ASSERT_TRUE(def) << error.toStdString();
    grid::DefinitionRegistry::add(def);
}

struct Recorder : grid::DataGridEvents {
    std::vector<std::string> calls;
    qint32 refuseStart = 0;
    struct Error {
        qint32 code;
        rt::DbErrorKind kind;
        QString text, statement;
        Buffer buffer;
        int row;
        sql::DbError whole;
    };
    std::vector<Error> errors;

    qint32 retrieveStart() override
    {
        calls.push_back("retrievestart");
        return refuseStart;
    }
    qint32 retrieveEnd(qint32 rows) override
    {
        calls.push_back("retrieveend " + std::to_string(rows));
        return 0;
    }
    qint32 updateStart() override
    {
        calls.push_back("updatestart");
        return refuseStart;
    }
    qint32 updateEnd(qint32 i, qint32 u, qint32 d) override
    {
        calls.push_back("updateend " + std::to_string(i) + "/" + std::to_string(u) + "/" + std::to_string(d));
        return 0;
    }
    qint32 dbError(const sql::DbError& error, const QString& statement, Buffer b, int row) override
    {
        calls.push_back("dberror");
        errors.push_back({ qint32(error.code), error.kind, error.text, statement, b, row, error });
        return 1;
    }
};

qint64 countOf(sql::Transaction& t, const char* statement)
{
    QVariant n;
    EXPECT_TRUE(t.selectInto(QString::fromLatin1(statement), {}, { &n })) << t.SQLErrText.toStdString();
    return n.toLongLong();
}

struct StepWatcher;

class GridDatabaseTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        if (GetParam() == Kind::Postgres && !sqltest::pgServer().available)
            GTEST_SKIP() << "PostgreSQL cluster not available";
        addDefinition(kProbeJson);
        addDefinition(kKindsJson);
        addDefinition(kBrokenJson);
        db = std::make_unique<sqltest::TestDatabase>(GetParam());
        ASSERT_TRUE(db->ok()) << db->error().toStdString();
        db->configure(t);
        ASSERT_TRUE(t.connect()) << t.SQLErrText.toStdString();
        for (const char* s :
            { "CREATE TABLE probe (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL, qty NUMERIC(10,2), "
              "\"database\" VARCHAR(20), due DATE, kind CHAR(1))",
                "INSERT INTO probe VALUES (1, 'Smith', 12.5, 'main', '2024-01-20', 'A')",
                "INSERT INTO probe VALUES (2, 'O''Brien', NULL, NULL, NULL, 'B')",
                "INSERT INTO probe VALUES (3, 'Jones', 0.25, 'aux', '2024-02-29', 'A')",
                "CREATE TABLE probe_kind (code CHAR(1), label VARCHAR(20))",
                "INSERT INTO probe_kind VALUES ('A', 'Active')",
                "INSERT INTO probe_kind VALUES ('B', 'Blocked')" })
            ASSERT_TRUE(t.execute(QString::fromUtf8(s))) << s << ": " << t.SQLErrText.toStdString();
        ASSERT_TRUE(t.commit());
        ASSERT_EQ(g.setDataObject(QStringLiteral("t_probe")), 1);
        g.SetTransObject(&t);
        g.setEvents(&events);
    }

    std::vector<qint64> ids(const DataGrid& grid_) const
    {
        std::vector<qint64> out;
        for (int r = 1; r <= grid_.RowCount(); ++r)
            out.push_back(grid_.getItem(r, 1).intValue());
        return out;
    }
    // The table as a fresh grid reads it (all rows).
    std::vector<qint64> stored()
    {
        DataGrid fresh;
        fresh.setDataObject(QStringLiteral("t_probe"));
        fresh.SetTransObject(&t);
        EXPECT_GE(
            fresh.Retrieve({ rt::Value::fromLongLong(0), rt::Value::fromString(QStringLiteral("-")) }), 0);
        return ids(fresh);
    }

    void prepareLongRetrieve(StepWatcher& watcher);

    // The rows read, then the Update whose COMMIT has no known outcome yet: id 1 renamed "Smyth"
    // (row 1), id 2 deleted, id 4 "Four" inserted (row 3). `snapshot`: the rows as it left them.
    void updateAwaitingItsCommit(std::shared_ptr<const DataGrid::UpdateSnapshot>& snapshot)
    {
        const auto args = std::vector<rt::Value> { rt::Value::fromLongLong(0),
            rt::Value::fromString(QStringLiteral("-")) };
        ASSERT_EQ(g.Retrieve(args), 3);
        ASSERT_EQ(g.SetItem(1, u"name", rt::Value::fromString(QStringLiteral("Smyth"))), 1);
        ASSERT_EQ(g.DeleteRow(2), 1);
        const int added = g.InsertRow(0);
        ASSERT_EQ(g.SetItem(added, u"id", rt::Value::fromLongLong(4)), 1);
        ASSERT_EQ(g.SetItem(added, u"name", rt::Value::fromString(QStringLiteral("Four"))), 1);
        ASSERT_EQ(g.Update(false), 1) << (events.errors.empty() ? "" : events.errors[0].text.toStdString());
        snapshot = g.snapshotUpdate();
    }
    // The table as SetUp made it, for the next case.
    static void restoreProbe(sql::Transaction& on)
    {
        for (const char* st :
            { "DELETE FROM probe", "INSERT INTO probe VALUES (1, 'Smith', 12.5, 'main', '2024-01-20', 'A')",
                "INSERT INTO probe VALUES (2, 'O''Brien', NULL, NULL, NULL, 'B')",
                "INSERT INTO probe VALUES (3, 'Jones', 0.25, 'aux', '2024-02-29', 'A')" })
            ASSERT_TRUE(on.execute(QString::fromUtf8(st))) << st << ": " << on.SQLErrText.toStdString();
        ASSERT_TRUE(on.commit());
    }

    std::unique_ptr<sqltest::TestDatabase> db;
    sql::Transaction t;
    DataGrid g;
    Recorder events;
};

TEST_P(GridDatabaseTest, RetrieveBindsTypedArguments)
{
    struct Case {
        const char* name;
        rt::Value min, notName;
        long rows;
        std::vector<qint64> ids;
    };
    const Case cases[] = {
        { "number and text", rt::Value::fromLongLong(1), rt::Value::fromString(QStringLiteral("Smith")), 2,
            { 2, 3 } },
        { "apostrophe bound as data", rt::Value::fromLongLong(0),
            rt::Value::fromString(QStringLiteral("O'Brien")), 2, { 1, 3 } },
        { "text read as a number", rt::Value::fromString(QStringLiteral("3")),
            rt::Value::fromString(QStringLiteral("x")), 1, { 3 } },
        { "injection attempt is only data", rt::Value::fromLongLong(0),
            rt::Value::fromString(QStringLiteral("x' OR '1'='1")), 3, { 1, 2, 3 } },
        { "no rows is 0, not -1", rt::Value::fromLongLong(99), rt::Value::fromString(QStringLiteral("x")), 0,
            {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.calls.clear();
        EXPECT_EQ(g.Retrieve({ c.min, c.notName }), c.rows)
            << (events.errors.empty() ? std::string() : events.errors.back().text.toStdString());
        EXPECT_EQ(ids(g), c.ids);
        EXPECT_EQ(events.calls,
            (std::vector<std::string> { "retrievestart", "retrieveend " + std::to_string(c.rows) }));
    }
    // Values arrive typed, nulls as nulls.
    ASSERT_EQ(g.Retrieve({ rt::Value::fromLongLong(0), rt::Value::fromString(QStringLiteral("-")) }), 3);
    EXPECT_EQ(g.GetItemString(1, u"name"), QStringLiteral("Smith"));
    EXPECT_EQ(g.GetItemNumber(1, u"qty"), 12.5);
    EXPECT_EQ(g.GetItemDate(3, u"due"), QDate(2024, 2, 29));
    EXPECT_EQ(g.GetItemString(1, u"database"), QStringLiteral("main"));
    EXPECT_FALSE(g.GetItemDecimal(2, u"qty").has_value());
    EXPECT_EQ(g.GetItemStatus(1, 0), Status::NotModified);
    // The filter stays in force across a retrieval.
    ASSERT_EQ(g.SetFilter(QStringLiteral("id <> 2")), 1);
    EXPECT_EQ(g.Retrieve({ rt::Value::fromLongLong(0), rt::Value::fromString(QStringLiteral("-")) }), 2);
    EXPECT_EQ(g.FilteredCount(), 1);
    // Wrong argument count or an argument that is no number: refused before any statement.
    EXPECT_EQ(g.Retrieve({ rt::Value::fromLongLong(0) }), -1);
    EXPECT_EQ(g.Retrieve({ rt::Value::fromString(QStringLiteral("abc")),
                  rt::Value::fromString(QStringLiteral("x")) }),
        -1);
}

TEST_P(GridDatabaseTest, RetrieveFailureRaisesDbErrorAndKeepsRows)
{
    ASSERT_EQ(g.Retrieve({ rt::Value::fromLongLong(0), rt::Value::fromString(QStringLiteral("-")) }), 3);
    DataGrid broken;
    broken.setDataObject(QStringLiteral("t_probe_missing"));
    broken.SetTransObject(&t);
    broken.setEvents(&events);
    events.calls.clear();
    EXPECT_EQ(broken.Retrieve(), -1);
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_NE(events.errors[0].code, 0);
    EXPECT_FALSE(events.errors[0].text.isEmpty());
    EXPECT_EQ(events.errors[0].statement, QStringLiteral("SELECT id FROM no_such_table"));
    EXPECT_EQ(events.errors[0].buffer, Buffer::Primary);
    EXPECT_EQ(events.errors[0].row, 0);
    EXPECT_EQ(events.calls, (std::vector<std::string> { "retrievestart", "dberror" }));
    // retrievestart answering 1 stops the retrieval; the rows stay.
    events.refuseStart = 1;
    EXPECT_EQ(g.Retrieve({ rt::Value::fromLongLong(2), rt::Value::fromString(QStringLiteral("-")) }), -1);
    EXPECT_EQ(g.RowCount(), 3);
    // No transaction at all.
    events.refuseStart = 0;
    g.SetTransObject(nullptr);
    EXPECT_EQ(g.Retrieve({ rt::Value::fromLongLong(0), rt::Value::fromString(QStringLiteral("-")) }), -1);
    EXPECT_EQ(events.errors.size(), 2u);
}

TEST_P(GridDatabaseTest, UpdateWritesDeletesInsertsAndUpdatesThenResets)
{
    ASSERT_EQ(g.Retrieve({ rt::Value::fromLongLong(0), rt::Value::fromString(QStringLiteral("-")) }), 3);
    // Key change: the row is found by its original key.
    ASSERT_EQ(g.SetItem(1, u"id", rt::Value::fromLongLong(10)), 1);
    ASSERT_EQ(g.SetItem(1, u"database", rt::Value::fromString(QStringLiteral("moved"))), 1);
    ASSERT_EQ(g.DeleteRow(2), 1);
    const int added = g.InsertRow(0);
    ASSERT_EQ(g.SetItem(added, u"id", rt::Value::fromLongLong(4)), 1);
    ASSERT_EQ(g.SetItem(added, u"name", rt::Value::fromString(QStringLiteral("New'one"))), 1);
    const int untouched = g.InsertRow(0); // nothing entered: not written, stays New
    events.calls.clear();
    ASSERT_EQ(g.Update(), 1) << (events.errors.empty() ? "" : events.errors[0].text.toStdString());
    EXPECT_EQ(events.calls, (std::vector<std::string> { "updatestart", "updateend 1/1/1" }));
    EXPECT_EQ(g.DeletedCount(), 0);
    EXPECT_EQ(g.GetItemStatus(1, 0), Status::NotModified);
    EXPECT_EQ(g.GetItemStatus(added, 0), Status::NotModified);
    EXPECT_EQ(g.GetItemStatus(untouched, 0), Status::New);
    EXPECT_EQ(g.ModifiedCount(), 0);
    EXPECT_EQ(stored(), (std::vector<qint64> { 3, 4, 10 }));
    // Update never commits: a rollback takes everything back.
    ASSERT_TRUE(t.rollback());
    EXPECT_EQ(stored(), (std::vector<qint64> { 1, 2, 3 }));
}

TEST_P(GridDatabaseTest, UpdateWithoutResetKeepsTheChangesUntilTheCallerCommitted)
{
    ASSERT_EQ(g.Retrieve({ rt::Value::fromLongLong(0), rt::Value::fromString(QStringLiteral("-")) }), 3);
    ASSERT_EQ(g.SetItem(1, u"name", rt::Value::fromString(QStringLiteral("Smyth"))), 1);
    ASSERT_EQ(g.Update(false), 1);
    // The commit did not go through (rolled back here): the change is still there to save again.
    ASSERT_TRUE(t.rollback());
    EXPECT_EQ(g.GetItemStatus(1, 0), Status::DataModified);
    EXPECT_EQ(g.ModifiedCount(), 1);
    ASSERT_EQ(g.Update(false), 1);
    ASSERT_TRUE(t.commit());
    g.resetUpdate();
    EXPECT_EQ(g.ModifiedCount(), 0);
    QVariant name;
    ASSERT_TRUE(t.selectInto(QStringLiteral("SELECT name FROM probe WHERE id = 1"), {}, { &name }));
    EXPECT_EQ(name.toString(), QStringLiteral("Smyth"));
}

TEST_P(GridDatabaseTest, UpdateStopsAtFirstFailureKeepingStatuses)
{
    ASSERT_EQ(g.Retrieve({ rt::Value::fromLongLong(0), rt::Value::fromString(QStringLiteral("-")) }), 3);
    ASSERT_EQ(g.SetItem(1, u"name", rt::Value::fromString(QStringLiteral("Smyth"))), 1);
    ASSERT_EQ(g.SetItem(3, u"name", rt::Value::null(rt::ValueType::String)), 1); // NOT NULL refuses it
    ASSERT_EQ(g.DeleteRow(2), 1);
    events.calls.clear();
    EXPECT_EQ(g.Update(), -1);
    ASSERT_EQ(events.errors.size(), 1u);
    const auto& e = events.errors[0];
    EXPECT_NE(e.code, 0);
    EXPECT_EQ(e.buffer, Buffer::Primary);
    EXPECT_EQ(e.row, 2); // row 3 moved up when row 2 was deleted
    EXPECT_EQ(e.statement,
        QStringLiteral("UPDATE probe SET name = ? WHERE id = ? AND name = ? AND qty = ? AND \"database\" = ? "
                       "AND due = ?"));
    EXPECT_EQ(events.calls, (std::vector<std::string> { "updatestart", "dberror" }));
    // Nothing was reset: the caller may roll back and save again.
    EXPECT_EQ(g.DeletedCount(), 1);
    EXPECT_EQ(g.GetItemStatus(1, 0), Status::DataModified);
    EXPECT_EQ(g.GetItemStatus(2, 0), Status::DataModified);
    // The earlier statements ran and wait for the caller's commit or rollback.
    EXPECT_EQ(stored(), (std::vector<qint64> { 1, 3 }));
    ASSERT_TRUE(t.rollback());
    EXPECT_EQ(stored(), (std::vector<qint64> { 1, 2, 3 }));

    // A row that went since it was retrieved is a failure, not a silent success.
    ASSERT_EQ(g.SetItem(2, u"name", rt::Value::fromString(QStringLiteral("Jonas"))), 1);
    ASSERT_TRUE(t.execute(QStringLiteral("DELETE FROM probe WHERE id = 3")));
    events.errors.clear();
    EXPECT_EQ(g.RowsDiscard(1, 1, Buffer::Delete), 1);
    EXPECT_EQ(g.Update(), -1);
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].row, 2);
}

// A text holding a NUL is written whole where the database can hold it (SQLite); where it cannot
// (PostgreSQL) Update fails with dberror instead of storing the text cut short.
TEST_P(GridDatabaseTest, UpdateWritesTextWithNulWholeOrFails)
{
    const QString text = QStringLiteral("before") + QChar(u'\0') + QStringLiteral("after");
    const bool canHoldNul = GetParam() == Kind::Sqlite;
    ASSERT_EQ(g.Retrieve({ rt::Value::fromLongLong(0), rt::Value::fromString(QStringLiteral("-")) }), 3);
    ASSERT_EQ(g.SetItem(1, u"name", rt::Value::fromString(text)), 1);
    events.calls.clear();
    EXPECT_EQ(g.Update(), canHoldNul ? 1 : -1);
    EXPECT_EQ(events.calls.back(), canHoldNul ? "updateend 0/1/0" : "dberror");
    if (!canHoldNul) {
        ASSERT_EQ(events.errors.size(), 1u);
        EXPECT_NE(events.errors[0].code, 0);
        EXPECT_FALSE(events.errors[0].text.isEmpty());
        EXPECT_EQ(t.SQLCode, -1);
    }
    DataGrid fresh;
    fresh.setDataObject(QStringLiteral("t_probe"));
    fresh.SetTransObject(&t);
    ASSERT_EQ(fresh.Retrieve({ rt::Value::fromLongLong(0), rt::Value::fromString(QStringLiteral("-")) }), 3);
    EXPECT_EQ(fresh.GetItemString(1, u"name"), canHoldNul ? text : QStringLiteral("Smith"));
}

// Two workstations read the same rows; the first changes one and commits, then the second saves
// a change of that row: the save is refused as a whole (the row "changed between retrieve and
// update"), nothing of it is stored once it is rolled back, the first change stays, and the
// second user's edits stay in the grid with their statuses.
TEST_P(GridDatabaseTest, ASaveOfARowAnotherWorkstationChangedIsRefused)
{
    sql::Transaction other;
    db->configure(other);
    ASSERT_TRUE(other.connect()) << other.SQLErrText.toStdString();
    struct Case {
        const char* name;
        std::vector<const char*> firstDid; // committed by the first workstation after both read
        const char* kept; // a count of 1 shows the first change stayed
        int row; // the second workstation's row
        bool deletes; // it deletes the row instead of changing its name
    };
    const Case cases[] = {
        { "the same column", { "UPDATE probe SET name = 'Jones A' WHERE id = 3" }, "name = 'Jones A'", 3,
            false },
        { "another column", { "UPDATE probe SET qty = 7 WHERE id = 3" }, "qty = 7", 3, false },
        { "a column read null", { "UPDATE probe SET \"database\" = 'A' WHERE id = 2" }, "\"database\" = 'A'",
            2, false },
        { "removed the row", { "DELETE FROM probe WHERE id = 3" },
            "id = 1 AND NOT EXISTS (SELECT 1 FROM probe p WHERE p.id = 3)", 3, false },
        { "replaced the row",
            { "DELETE FROM probe WHERE id = 3",
                "INSERT INTO probe VALUES (3, 'Jones', 0.5, 'aux', '2024-02-29', 'A')" },
            "qty = 0.5", 3, false },
        { "a row the second deletes", { "UPDATE probe SET due = '2025-01-01' WHERE id = 2" },
            "due = '2025-01-01'", 2, true },
    };
    const auto args
        = std::vector<rt::Value> { rt::Value::fromLongLong(0), rt::Value::fromString(QStringLiteral("-")) };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(g.Retrieve(args), 3);
        for (const char* statement : c.firstDid)
            ASSERT_TRUE(other.execute(QString::fromUtf8(statement))) << other.SQLErrText.toStdString();
        ASSERT_TRUE(other.commit());
        // The second workstation changes a row nobody else touched, then the changed one.
        ASSERT_EQ(g.SetItem(1, u"name", rt::Value::fromString(QStringLiteral("Smith B"))), 1);
        if (c.deletes)
            ASSERT_EQ(g.DeleteRow(c.row), 1);
        else
            ASSERT_EQ(g.SetItem(c.row, u"name", rt::Value::fromString(QStringLiteral("B's edit"))), 1);
        events.errors.clear();
        EXPECT_EQ(g.Update(false), -1);
        ASSERT_EQ(events.errors.size(), 1u);
        EXPECT_EQ(events.errors[0].code, -3);
        EXPECT_EQ(events.errors[0].text, QStringLiteral("Row changed between retrieve and update"));
        EXPECT_EQ(events.errors[0].buffer, c.deletes ? Buffer::Delete : Buffer::Primary);
        EXPECT_EQ(events.errors[0].row, c.deletes ? 1 : c.row);
        ASSERT_TRUE(t.rollback()); // what the grid's database-error event does
        // Nothing of the save is stored; the first workstation's change is.
        EXPECT_EQ(countOf(t, "SELECT COUNT(*) FROM probe WHERE name IN ('Smith B', 'B''s edit')"), 0);
        EXPECT_EQ(countOf(t,
                      (QStringLiteral("SELECT COUNT(*) FROM probe WHERE ") + QLatin1String(c.kept))
                          .toUtf8()
                          .constData()),
            1);
        // The second user's edits are still in the grid, to be saved again or dropped.
        EXPECT_EQ(g.GetItemString(1, u"name"), QStringLiteral("Smith B"));
        EXPECT_EQ(g.GetItemStatus(1, 0), Status::DataModified);
        if (c.deletes) {
            EXPECT_EQ(g.DeletedCount(), 1);
        } else {
            EXPECT_EQ(g.GetItemString(c.row, u"name"), QStringLiteral("B's edit"));
            EXPECT_EQ(g.GetItemStatus(c.row, g.columnNumber(u"name")), Status::DataModified);
        }
        // The table as it was for the next case.
        for (const char* s :
            { "DELETE FROM probe", "INSERT INTO probe VALUES (1, 'Smith', 12.5, 'main', '2024-01-20', 'A')",
                "INSERT INTO probe VALUES (2, 'O''Brien', NULL, NULL, NULL, 'B')",
                "INSERT INTO probe VALUES (3, 'Jones', 0.25, 'aux', '2024-02-29', 'A')" })
            ASSERT_TRUE(other.execute(QString::fromUtf8(s))) << s << ": " << other.SQLErrText.toStdString();
        ASSERT_TRUE(other.commit());
    }
}

// A definition that finds rows by the key alone still lets the later save win; a row that is gone
// is still refused.
TEST_P(GridDatabaseTest, ADefinitionThatFindsRowsByTheKeyAloneOverwrites)
{
    QByteArray json(kProbeJson);
    json.replace("\"name\": \"t_probe\"", "\"name\": \"t_probe_by_key\"");
    json.replace("\"update\": \"probe\" }", "\"update\": \"probe\", \"updatewhere\": \"key\" }");
    auto def = grid::Definition::parse(json);
    ASSERT_TRUE(def);
    grid::DefinitionRegistry::add(def);
    ASSERT_EQ(g.setDataObject(QStringLiteral("t_probe_by_key")), 1);
    EXPECT_EQ(g.Describe(QStringLiteral("datawindow.table.updatewhere")), QStringLiteral("0"));
    sql::Transaction other;
    db->configure(other);
    ASSERT_TRUE(other.connect()) << other.SQLErrText.toStdString();
    ASSERT_EQ(g.Retrieve({ rt::Value::fromLongLong(0), rt::Value::fromString(QStringLiteral("-")) }), 3);
    ASSERT_TRUE(other.execute(QStringLiteral("UPDATE probe SET name = 'Smith A', qty = 1 WHERE id = 1")));
    ASSERT_TRUE(other.execute(QStringLiteral("DELETE FROM probe WHERE id = 3")));
    ASSERT_TRUE(other.commit());
    ASSERT_EQ(g.SetItem(1, u"name", rt::Value::fromString(QStringLiteral("Smith B"))), 1);
    ASSERT_EQ(g.Update(false), 1) << (events.errors.empty() ? "" : events.errors[0].text.toStdString());
    EXPECT_EQ(countOf(t, "SELECT COUNT(*) FROM probe WHERE id = 1 AND name = 'Smith B' AND qty = 1"), 1);
    ASSERT_TRUE(t.commit());
    g.resetUpdate();
    ASSERT_EQ(g.SetItem(3, u"name", rt::Value::fromString(QStringLiteral("Jonas"))), 1);
    EXPECT_EQ(g.Update(false), -1);
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].code, -3);
    EXPECT_EQ(events.errors[0].statement, QStringLiteral("UPDATE probe SET name = ? WHERE id = ?"));
}

// A row nobody else touched is never taken as changed, whatever form the database keeps its
// values in beside the grid's: time stamps finer than milliseconds, decimals with more places
// than the column, floating numbers of either width, padded and empty texts, dates kept with a
// time. Each column also shows that a real change of it is still seen.
TEST_P(GridDatabaseTest, ARowNobodyTouchedIsNeverTakenAsChanged)
{
    const bool pg = GetParam() == Kind::Postgres;
    addDefinition(R"json({
      "name": "t_forms",
      "table": { "retrieve": "SELECT id, stamp, amount, measure, ratio, share, code, label, day, note FROM forms ORDER BY id",
                 "update": "forms" },
      "objects": [
        { "type": "column", "name": "id", "coltype": "number", "key": true, "update": true },
        { "type": "column", "name": "stamp", "coltype": "datetime", "update": true },
        { "type": "column", "name": "amount", "coltype": "decimal(2)", "update": true },
        { "type": "column", "name": "measure", "coltype": "number", "update": true },
        { "type": "column", "name": "ratio", "coltype": "real", "update": true },
        { "type": "column", "name": "share", "coltype": "real", "update": true },
        { "type": "column", "name": "code", "coltype": "char(8)", "update": true },
        { "type": "column", "name": "label", "coltype": "char(20)", "update": true },
        { "type": "column", "name": "day", "coltype": "date", "update": true },
        { "type": "column", "name": "note", "coltype": "char(20)", "update": true } ] })json");
    ASSERT_TRUE(
        t.execute(pg ? QStringLiteral("CREATE TABLE forms (id INTEGER PRIMARY KEY, stamp TIMESTAMP, "
                                      "amount NUMERIC(12,4), measure NUMERIC(14,4), ratio REAL, "
                                      "share DOUBLE PRECISION, code CHAR(8), label VARCHAR(20), "
                                      "day TIMESTAMP, note VARCHAR(20))")
                     : QStringLiteral("CREATE TABLE forms (id INTEGER PRIMARY KEY, stamp DATETIME_TEXT, "
                                      "amount DECIMAL_TEXT, measure DECIMAL_TEXT, ratio REAL, share REAL, "
                                      "code TEXT, label TEXT, day DATE_TEXT, note TEXT)")))
        << t.SQLErrText.toStdString();
    struct Case {
        const char* column;
        const char* stored; // SQL expression
        const char* changed; // what another workstation stores later
    };
    const Case cases[] = {
        { "stamp", pg ? "'2024-03-31 02:30:00.123456'" : "'2024-03-31T02:30:00.123456'",
            "'2024-03-31 02:30:01'" },
        { "stamp", "'2024-10-27 02:30:00.000'", "'2024-10-27 02:30:00.001'" },
        { "amount", "'1.2345'", "'1.2'" },
        { "measure", "'2.5000'", "'2.5001'" },
        { "ratio", "0.1", "0.2" },
        { "share", pg ? "CAST(0.1 AS DOUBLE PRECISION) + CAST(0.2 AS DOUBLE PRECISION)" : "0.1 + 0.2",
            "0.3" },
        { "code", "'ab'", "'abc'" },
        { "code", "'ab      '", "'ac'" },
        { "label", "''", "'x'" },
        { "label", "NULL", "'x'" },
        { "day", "'2024-02-29 13:45:00'", "'2024-03-01 13:45:00'" },
    };
    DataGrid f;
    ASSERT_EQ(f.setDataObject(QStringLiteral("t_forms")), 1);
    f.SetTransObject(&t);
    f.setEvents(&events);
    sql::Transaction other;
    db->configure(other);
    ASSERT_TRUE(other.connect()) << other.SQLErrText.toStdString();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        const QString column = QString::fromLatin1(c.column);
        ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO forms (id, %1) VALUES (%2, %3)")
                                  .arg(column)
                                  .arg(i)
                                  .arg(QString::fromUtf8(c.stored))))
            << t.SQLErrText.toStdString();
        ASSERT_TRUE(t.commit());
        ASSERT_EQ(f.Retrieve(), int(i) + 1);
        const int row = int(i) + 1;
        events.errors.clear();
        ASSERT_EQ(f.SetItem(row, u"note", rt::Value::fromString(QStringLiteral("seen"))), 1);
        EXPECT_EQ(f.Update(false), 1) << (events.errors.empty() ? "" : events.errors[0].text.toStdString());
        ASSERT_TRUE(t.commit());
        f.resetUpdate();
        events.errors.clear();
        // Another workstation changes the column: the next save of the row is refused.
        ASSERT_TRUE(other.execute(QStringLiteral("UPDATE forms SET %1 = %2 WHERE id = %3")
                                      .arg(column, QString::fromUtf8(c.changed))
                                      .arg(i)))
            << other.SQLErrText.toStdString();
        ASSERT_TRUE(other.commit());
        ASSERT_EQ(f.SetItem(row, u"note", rt::Value::fromString(QStringLiteral("again"))), 1);
        EXPECT_EQ(f.Update(false), -1);
        ASSERT_EQ(events.errors.size(), 1u);
        EXPECT_EQ(events.errors[0].code, -3);
        ASSERT_TRUE(t.rollback());
    }
    EXPECT_EQ(countOf(t, "SELECT COUNT(*) FROM forms WHERE note = 'seen'"), qint64(std::size(cases)));
}

// A save whose COMMIT had no known outcome (its answer was lost) that turns out to have gone
// through: resetUpdate(snapshot) marks saved what that Update stored and keeps as a change what was
// changed since, so the next save writes just that and finds every row as it was stored. The first
// save renames supply 1, deletes row 2 and inserts row 4; each case then changes something, or
// nothing, before the outcome is known.
TEST_P(GridDatabaseTest, AnUpdateFoundCommittedLaterKeepsWhatWasChangedSince)
{
    const auto args
        = std::vector<rt::Value> { rt::Value::fromLongLong(0), rt::Value::fromString(QStringLiteral("-")) };
    const auto text = [](const char* t) { return rt::Value::fromString(QString::fromUtf8(t)); };
    // Rows after the first save: id 1 at row 1, id 3 at row 2, id 4 at row 3.
    struct Case {
        const char* name;
        std::function<void(DataGrid&)> since;
        int modified;
        const char* written; // updateend of the next save: inserted/updated/deleted
        const char* stored; // the table at the end: id:name:database, by id
    };
    const Case cases[] = {
        { "nothing", [](DataGrid&) {}, 0, "0/0/0", "1:Smyth:main;3:Jones:aux;4:Four:" },
        { "the item it stored, again", [&](DataGrid& d) { d.SetItem(1, u"name", text("Smythe")); }, 1,
            "0/1/0", "1:Smythe:main;3:Jones:aux;4:Four:" },
        { "another item of a row it stored", [&](DataGrid& d) { d.SetItem(1, u"database", text("moved")); },
            1, "0/1/0", "1:Smyth:moved;3:Jones:aux;4:Four:" },
        { "the row it inserted", [&](DataGrid& d) { d.SetItem(3, u"name", text("Four B")); }, 1, "0/1/0",
            "1:Smyth:main;3:Jones:aux;4:Four B:" },
        { "a row inserted since",
            [&](DataGrid& d) {
                const int row = d.InsertRow(0);
                d.SetItem(row, u"id", rt::Value::fromLongLong(5));
                d.SetItem(row, u"name", text("Five"));
            },
            1, "1/0/0", "1:Smyth:main;3:Jones:aux;4:Four:;5:Five:" },
        { "a row it stored, deleted since", [](DataGrid& d) { d.DeleteRow(1); }, 0, "0/0/1",
            "3:Jones:aux;4:Four:" },
        { "the value it stored, typed again",
            [&](DataGrid& d) {
                d.SetItem(1, u"name", text("Smithers"));
                d.SetItem(1, u"name", text("Smyth"));
            },
            0, "0/0/0", "1:Smyth:main;3:Jones:aux;4:Four:" },
        { "a copy the program marked unchanged",
            [&](DataGrid& d) {
                d.SetItem(2, u"name", text("Copy"));
                d.SetItemStatus(2, 0, Buffer::Primary, Status::NotModified);
            },
            0, "0/0/0", "1:Smyth:main;3:Jones:aux;4:Four:" },
    };
    const auto table = [this] {
        auto rows = t.retrieve(QStringLiteral("SELECT id, name, \"database\" FROM probe ORDER BY id"));
        QStringList out;
        while (rows && rows->next())
            out << QStringLiteral("%1:%2:%3")
                       .arg(rows->toInt64(0))
                       .arg(rows->value(1).toString(), rows->value(2).toString());
        return out.join(u';');
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<const DataGrid::UpdateSnapshot> snapshot;
        ASSERT_NO_FATAL_FAILURE(updateAwaitingItsCommit(snapshot));
        ASSERT_TRUE(t.commit()); // as the database, asked later, says it did
        c.since(g);
        ASSERT_TRUE(g.resetUpdate(*snapshot));
        EXPECT_EQ(g.ModifiedCount(), c.modified);
        EXPECT_EQ(g.GetItemString(
                      g.Find(QStringLiteral("id = 3"), 1, g.RowCount()), u"name", Buffer::Primary, true),
            QStringLiteral("Jones"));
        events.calls.clear();
        events.errors.clear();
        ASSERT_EQ(g.Update(false), 1) << (events.errors.empty() ? "" : events.errors[0].text.toStdString());
        EXPECT_EQ(events.calls.back(), std::string("updateend ") + c.written);
        ASSERT_TRUE(t.commit());
        g.resetUpdate();
        EXPECT_EQ(table(), QString::fromUtf8(c.stored));
        restoreProbe(t);
    }
    // Rows read again since are the database's own: the snapshot no longer applies to them.
    ASSERT_EQ(g.Retrieve(args), 3);
    ASSERT_EQ(g.SetItem(1, u"name", text("Smyth")), 1);
    ASSERT_EQ(g.Update(false), 1);
    const auto snapshot = g.snapshotUpdate();
    ASSERT_TRUE(t.rollback());
    ASSERT_EQ(g.Retrieve(args), 3);
    ASSERT_EQ(g.SetItem(1, u"name", text("Smithson")), 1);
    EXPECT_FALSE(g.resetUpdate(*snapshot));
    EXPECT_EQ(g.GetItemString(1, u"name", Buffer::Primary, true), QStringLiteral("Smith"));
    EXPECT_EQ(g.ModifiedCount(), 1);
}

// An Update whose COMMIT the database cannot tell of is found by its rows, read again by their
// keys: all as it wrote them (stored), all as the grid read them (not stored), or neither, or some
// each way (someone else changed them since: the first such row named). Rows it cannot find by
// what the grid knows are not compared, and a read that fails tells nothing.
TEST_P(GridDatabaseTest, AnUpdateThatCannotBeToldOfIsFoundByItsRows)
{
    sql::Transaction other;
    db->configure(other);
    ASSERT_TRUE(other.connect()) << other.SQLErrText.toStdString();
    const auto args
        = std::vector<rt::Value> { rt::Value::fromLongLong(0), rt::Value::fromString(QStringLiteral("-")) };
    const auto text = [](const char* t) { return rt::Value::fromString(QString::fromUtf8(t)); };
    using W = DataGrid::Written;
    // The Update: id 1 renamed (row 1), id 2 deleted, id 4 inserted (row 3).
    struct Case {
        const char* name;
        bool stored; // its COMMIT went through
        std::vector<const char*> since; // another workstation's, committed after it
        W found;
        Buffer buffer = Buffer::Primary;
        int row = 0;
    };
    const Case cases[] = {
        { "stored", true, {}, W::AsWritten },
        { "not stored", false, {}, W::AsRead },
        { "stored, its renamed row changed since", true,
            { "UPDATE probe SET name = 'Smithers' WHERE id = 1" }, W::Changed, Buffer::Primary, 1 },
        { "not stored, a column it compared changed since", false,
            { "UPDATE probe SET qty = 9 WHERE id = 1" }, W::Changed, Buffer::Primary, 1 },
        { "stored, its deleted row put back", true,
            { "INSERT INTO probe VALUES (2, 'O''Brien', NULL, NULL, NULL, 'B')" }, W::Changed, Buffer::Delete,
            1 },
        { "not stored, its inserted row inserted by another", false,
            { "INSERT INTO probe (id, name) VALUES (4, 'Four')" }, W::Changed, Buffer::Delete, 1 },
        { "not stored, a column it did not write changed since", false,
            { "UPDATE probe SET due = '2025-01-01' WHERE id = 1" }, W::Changed, Buffer::Primary, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<const DataGrid::UpdateSnapshot> snapshot;
        ASSERT_NO_FATAL_FAILURE(updateAwaitingItsCommit(snapshot));
        ASSERT_TRUE(c.stored ? t.commit() : t.rollback());
        for (const char* statement : c.since)
            ASSERT_TRUE(other.execute(QString::fromUtf8(statement))) << other.SQLErrText.toStdString();
        ASSERT_TRUE(other.commit());
        g.SetItem(1, u"name", text("Typed since")); // what the grid holds now does not count
        const DataGrid::WrittenRows found = g.findWrittenRows(*snapshot);
        EXPECT_EQ(found.found, c.found);
        if (c.found == W::Changed) {
            EXPECT_EQ(found.buffer, c.buffer);
            EXPECT_EQ(found.row, c.row);
        }
        restoreProbe(other);
    }
    // Not comparable: a row inserted without its key (the database would make it), a key changed.
    ASSERT_EQ(g.Retrieve(args), 3);
    const int keyless = g.InsertRow(0);
    ASSERT_EQ(g.SetItem(keyless, u"name", text("No key")), 1);
    EXPECT_EQ(g.findWrittenRows(*g.snapshotUpdate()).found, W::NotComparable);
    ASSERT_EQ(g.Retrieve(args), 3);
    ASSERT_EQ(g.SetItem(1, u"id", rt::Value::fromLongLong(9)), 1);
    EXPECT_EQ(g.findWrittenRows(*g.snapshotUpdate()).found, W::NotComparable);
    // A read that fails.
    ASSERT_EQ(g.Retrieve(args), 3);
    ASSERT_EQ(g.SetItem(1, u"name", text("Smyth")), 1);
    const auto snapshot = g.snapshotUpdate();
    t.disconnect();
    const DataGrid::WrittenRows failed = g.findWrittenRows(*snapshot);
    EXPECT_EQ(failed.found, W::ReadFailed);
    EXPECT_EQ(failed.error.kind, rt::DbErrorKind::ConnectionLost);
}

TEST_P(GridDatabaseTest, ChildListRetrievesThroughItsOwnTransaction)
{
    DataGrid* child = g.GetChild(u"kind");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(g.GetChild(u"name"), nullptr);
    sql::Transaction own;
    db->configure(own);
    ASSERT_TRUE(own.connect());
    child->SetTransObject(&own);
    EXPECT_EQ(child->Retrieve(), 2);
    const int row = child->Find(QStringLiteral("code = 'B'"), 1, child->RowCount());
    ASSERT_GT(row, 0);
    EXPECT_EQ(child->GetItemString(row, u"label"), QStringLiteral("Blocked"));
    EXPECT_EQ(g.GetChild(u"kind"), child); // the same list on every call
}

// Watches a retrieval in steps: what the grid held at each step, and an action to take there.
struct StepWatcher : grid::RetrieveObserver {
    explicit StepWatcher(DataGrid* grid_)
        : grid(grid_)
    {
    }
    DataGrid* grid;
    std::vector<std::string> calls;
    std::function<void(int step)> onStep;
    void retrieveBegins() override { calls.push_back("begins"); }
    void rowsRetrieved(long rowsRead) override
    {
        calls.push_back("rows " + std::to_string(rowsRead) + "/" + std::to_string(grid->RowCount()));
        if (onStep)
            onStep(int(std::count_if(
                calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("rows", 0) == 0; })));
    }
    void retrieveEnds(long result, bool rearranged) override
    {
        calls.push_back("ends " + std::to_string(result) + (rearranged ? " rearranged" : ""));
    }
};

TEST_P(GridDatabaseTest, RetrieveInStepsShowsRowsAndStopsOnCancel)
{
    for (int id = 4; id <= 9; ++id)
        ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO probe VALUES (?, ?, 1, NULL, NULL, 'A')"),
            { id, QStringLiteral("row %1").arg(id) }));
    const std::vector<rt::Value> all { rt::Value::fromLongLong(0),
        rt::Value::fromString(QStringLiteral("-")) };
    StepWatcher watcher(&g);
    g.setRetrieveObserver(&watcher);

    // A short retrieval ends within the step interval: no step reaches the watcher.
    EXPECT_EQ(g.Retrieve(all), 9);
    EXPECT_EQ(watcher.calls, (std::vector<std::string> { "begins", "ends 9" }));

    struct Case {
        const char* name;
        int cancelAtStep; // 0: never
        const char* filter;
        long result;
        std::vector<std::string> calls;
        std::vector<qint64> ids;
    };
    const Case cases[] = {
        { "every row, announced step by step", 0, "", 9,
            { "begins", "rows 2/2", "rows 4/4", "rows 6/6", "rows 8/8", "ends 9" },
            { 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { "cancel keeps the rows read", 2, "", 4, { "begins", "rows 2/2", "rows 4/4", "ends 4" },
            { 1, 2, 3, 4 } },
        { "cancel, then the filter applies to the rows kept", 3, "id <> 2", 5,
            { "begins", "rows 2/2", "rows 4/4", "rows 6/6", "ends 5 rearranged" }, { 1, 3, 4, 5, 6 } },
    };
    g.setRetrieveStep(2, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(g.SetFilter(QString::fromUtf8(c.filter)), 1);
        watcher.calls.clear();
        events.calls.clear();
        watcher.onStep = [&](int step) {
            if (step == c.cancelAtStep) {
                EXPECT_EQ(g.DBCancel(), 1);
            }
        };
        EXPECT_EQ(g.Retrieve(all), c.result);
        EXPECT_EQ(watcher.calls, c.calls);
        EXPECT_EQ(ids(g), c.ids);
        EXPECT_EQ(g.RowCount(), c.result);
        // retrieveend is raised for a cancelled retrieval too (the status line goes back to Ready).
        EXPECT_EQ(events.calls,
            (std::vector<std::string> { "retrievestart", "retrieveend " + std::to_string(c.result) }));
        EXPECT_FALSE(g.isRetrieving());
    }
    EXPECT_EQ(g.DBCancel(), -1); // nothing to cancel
}

TEST_P(GridDatabaseTest, RetrieveInStepsSurvivesWhatHappensBetweenSteps)
{
    for (int id = 4; id <= 9; ++id)
        ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO probe VALUES (?, ?, 1, NULL, NULL, 'A')"),
            { id, QStringLiteral("row %1").arg(id) }));
    const std::vector<rt::Value> all { rt::Value::fromLongLong(0),
        rt::Value::fromString(QStringLiteral("-")) };

    // The grid is destroyed between two steps (its window closed): -1, and no event afterwards.
    {
        auto doomed = std::make_unique<DataGrid>();
        doomed->setDataObject(QStringLiteral("t_probe"));
        doomed->SetTransObject(&t);
        doomed->setEvents(&events);
        doomed->setRetrieveStep(2, 0);
        StepWatcher watcher(doomed.get());
        doomed->setRetrieveObserver(&watcher);
        watcher.onStep = [&](int) { doomed.reset(); };
        events.calls.clear();
        EXPECT_EQ(watcher.grid->Retrieve(all), -1);
        EXPECT_FALSE(doomed);
        EXPECT_EQ(events.calls, (std::vector<std::string> { "retrievestart" }));
    }

    StepWatcher watcher(&g);
    g.setRetrieveObserver(&watcher);
    g.setRetrieveStep(3, 0);
    // A second Retrieve while one runs is refused; the first goes on to the end.
    long nested = 0;
    watcher.onStep = [&](int step) {
        if (step == 1)
            nested = g.Retrieve(all);
    };
    EXPECT_EQ(g.Retrieve(all), 9);
    EXPECT_EQ(nested, -1);
    EXPECT_EQ(g.RowCount(), 9);

    // A Reset between two steps ends the retrieval: its rows are gone, so -1 and no retrieveend.
    watcher.calls.clear();
    events.calls.clear();
    watcher.onStep = [&](int step) {
        if (step == 1)
            g.Reset();
    };
    EXPECT_EQ(g.Retrieve(all), -1);
    EXPECT_EQ(g.RowCount(), 0);
    EXPECT_EQ(watcher.calls, (std::vector<std::string> { "begins", "rows 3/3", "ends -1 rearranged" }));
    EXPECT_EQ(events.calls, (std::vector<std::string> { "retrievestart" }));
    // The grid retrieves normally afterwards.
    watcher.onStep = nullptr;
    EXPECT_EQ(g.Retrieve(all), 9);
}

// Adds rows first..last to probe in a few statements.
void addProbeRows(sql::Transaction& t, int first, int last)
{
    for (int from = first; from <= last; from += 100) {
        QString text = QStringLiteral("INSERT INTO probe VALUES ");
        QVariantList values;
        for (int id = from; id <= std::min(last, from + 99); ++id) {
            text += values.isEmpty() ? QStringLiteral("(?, ?, 1, NULL, NULL, 'A')")
                                     : QStringLiteral(", (?, ?, 1, NULL, NULL, 'A')");
            values << id << QStringLiteral("row %1").arg(id);
        }
        ASSERT_TRUE(t.execute(text, values)) << t.SQLErrText.toStdString();
    }
}

// The statement that asks is an (unnamed) cursor of its own.
const char* const kOpenCursors = "SELECT COUNT(*) FROM pg_cursors WHERE name <> ''";

// 1200 probe rows, committed, read by `g` in steps of 100 that `watcher` is told of.
void GridDatabaseTest::prepareLongRetrieve(StepWatcher& watcher)
{
    addProbeRows(t, 4, 1200);
    ASSERT_TRUE(t.commit());
    g.setRetrieveObserver(&watcher);
    g.setRetrieveStep(100, 0);
}

const std::vector<rt::Value> kAllRows { rt::Value::fromLongLong(0),
    rt::Value::fromString(QStringLiteral("-")) };

// A long retrieval reads its rows from the server a block at a time (on the embedded database,
// a row at a time): its first rows show before the rest arrive, statements run on the same
// transaction between steps, and a cancel leaves the transaction and its other work as they were.
TEST_P(GridDatabaseTest, LongRetrieveLetsStatementsRunBetweenStepsAndCancelsCleanly)
{
    StepWatcher watcher(&g);
    ASSERT_NO_FATAL_FAILURE(prepareLongRetrieve(watcher));
    const bool postgres = GetParam() == Kind::Postgres;

    struct Case {
        const char* name;
        int cancelAtStep; // 0: never
        long result;
    };
    const Case cases[] = {
        { "every row, statements between the steps", 0, 1200 },
        { "cancel in the second block", 2, 200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Work of the open transaction that the retrieval must leave alone.
        ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO probe_kind VALUES ('C', 'Closed')")));
        std::vector<int> seenAtFirstStep;
        watcher.calls.clear();
        watcher.onStep = [&](int step) {
            if (step == 1) {
                // The first rows are in the grid before the rest have been read.
                seenAtFirstStep = { g.RowCount(), int(countOf(t, "SELECT COUNT(*) FROM probe_kind")) };
                EXPECT_TRUE(
                    t.execute(QStringLiteral("UPDATE probe_kind SET label = 'Shut' WHERE code = 'C'")));
            }
            if (step == c.cancelAtStep) {
                EXPECT_EQ(g.DBCancel(), 1);
            }
        };
        EXPECT_EQ(g.Retrieve(kAllRows), c.result)
            << (events.errors.empty() ? std::string() : events.errors.back().text.toStdString());
        EXPECT_EQ(seenAtFirstStep, (std::vector<int> { 100, 3 }));
        const std::vector<qint64> got = ids(g);
        std::vector<qint64> expected(std::size_t(c.result));
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(got, expected);
        // The connection goes on, with the transaction's work intact and no cursor left behind.
        EXPECT_EQ(countOf(t, "SELECT COUNT(*) FROM probe_kind WHERE label = 'Shut'"), 1);
        if (postgres) {
            EXPECT_EQ(countOf(t, kOpenCursors), 0);
        }
        ASSERT_TRUE(t.rollback());
        EXPECT_EQ(countOf(t, "SELECT COUNT(*) FROM probe_kind"), 2);
    }
}

// On the server: a COMMIT between two steps reads the rest of the rows first, so the retrieval
// goes on whole; a fetch that fails part-way fails the retrieval, undoes nothing else and closes
// its cursor; outside a transaction (AutoCommit) the retrieval opens its own, which a statement
// between steps ends so that the statement is committed at once, and which is gone at the end.
TEST_P(GridDatabaseTest, LongRetrieveOnTheServerKeepsTransactionRules)
{
    if (GetParam() != Kind::Postgres)
        GTEST_SKIP() << "server-side cursors only";
    StepWatcher watcher(&g);
    ASSERT_NO_FATAL_FAILURE(prepareLongRetrieve(watcher));

    // A COMMIT between steps.
    ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO probe_kind VALUES ('C', 'Closed')")));
    watcher.onStep = [&](int step) {
        if (step == 1) {
            EXPECT_TRUE(t.commit()) << t.SQLErrText.toStdString();
        }
    };
    EXPECT_EQ(g.Retrieve(kAllRows), 1200);
    EXPECT_EQ(g.getItem(1200, 1).intValue(), 1200);
    EXPECT_EQ(countOf(t, kOpenCursors), 0);

    // Another long retrieval on the same transaction between two steps: each reads all its rows.
    DataGrid second;
    ASSERT_EQ(second.setDataObject(QStringLiteral("t_probe")), 1);
    second.SetTransObject(&t);
    StepWatcher secondWatcher(&second);
    second.setRetrieveObserver(&secondWatcher);
    second.setRetrieveStep(100, 0);
    long secondRows = 0;
    watcher.calls.clear();
    watcher.onStep = [&](int step) {
        if (step == 1)
            secondRows = second.Retrieve(kAllRows);
    };
    EXPECT_EQ(g.Retrieve(kAllRows), 1200);
    EXPECT_EQ(secondRows, 1200);
    EXPECT_EQ(ids(second), ids(g));
    EXPECT_EQ(countOf(t, kOpenCursors), 0);

    // A fetch that fails in the second block.
    addDefinition(R"json({
      "name": "t_probe_fails_late",
      "table": { "retrieve": "SELECT id, name, 1 / (id - 150) FROM probe ORDER BY id" },
      "objects": [ { "type": "column", "name": "id", "coltype": "number" },
                   { "type": "column", "name": "name", "coltype": "char(40)" } ] })json");
    DataGrid late;
    ASSERT_EQ(late.setDataObject(QStringLiteral("t_probe_fails_late")), 1);
    late.SetTransObject(&t);
    late.setEvents(&events);
    StepWatcher lateWatcher(&late);
    late.setRetrieveObserver(&lateWatcher);
    late.setRetrieveStep(100, 0);
    ASSERT_TRUE(t.execute(QStringLiteral("UPDATE probe_kind SET label = 'Shut' WHERE code = 'C'")));
    events.calls.clear();
    EXPECT_EQ(late.Retrieve(), -1);
    EXPECT_EQ(
        lateWatcher.calls, (std::vector<std::string> { "begins", "rows 100/100", "ends -1 rearranged" }));
    EXPECT_EQ(events.calls, (std::vector<std::string> { "retrievestart", "dberror" }));
    EXPECT_EQ(late.RowCount(), 0);
    EXPECT_EQ(countOf(t, kOpenCursors), 0);
    EXPECT_EQ(countOf(t, "SELECT COUNT(*) FROM probe_kind WHERE label = 'Shut'"), 1);
    ASSERT_TRUE(t.commit());

    // Outside a transaction.
    sql::Transaction other;
    db->configure(other);
    other.AutoCommit = true;
    ASSERT_TRUE(other.connect());
    // Sessions other than this one with a transaction open, whether idle or still busy with a
    // fetch sent ahead in the pipeline.
    const char* waiting = "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                          "AND pid <> pg_backend_pid() AND xact_start IS NOT NULL";
    t.AutoCommit = true;
    std::vector<qint64> seen;
    watcher.calls.clear();
    watcher.onStep = [&](int step) {
        if (step == 1) {
            seen.push_back(countOf(other, waiting)); // the retrieval's own transaction
            EXPECT_TRUE(t.execute(QStringLiteral("DELETE FROM probe_kind WHERE code = 'C'")));
            seen.push_back(countOf(other, "SELECT COUNT(*) FROM probe_kind"));
        }
    };
    EXPECT_EQ(g.Retrieve(kAllRows), 1200);
    EXPECT_EQ(seen, (std::vector<qint64> { 1, 2 }));
    EXPECT_EQ(countOf(other, waiting), 0);
    watcher.onStep = nullptr;
    EXPECT_EQ(g.Retrieve(kAllRows), 1200);
    EXPECT_EQ(countOf(other, waiting), 0);
    EXPECT_EQ(countOf(t, kOpenCursors), 0);

    // The server ends the session between two steps, with more rows to come than the fetches on
    // their way hold: the retrieval fails as a lost connection rather than waiting for answers
    // that cannot come, and the connection check's repair (disconnect, connect) works.
    ASSERT_NO_FATAL_FAILURE(addProbeRows(t, 1201, 8000));
    const QByteArray terminate = "SELECT CASE WHEN pg_terminate_backend("
        + QByteArray::number(countOf(t, "SELECT pg_backend_pid()")) + ", 60000) THEN 1 ELSE 0 END";
    watcher.onStep = [&](int step) {
        if (step == 1) {
            EXPECT_EQ(countOf(other, terminate.constData()), 1);
        }
    };
    watcher.calls.clear();
    events.errors.clear();
    EXPECT_EQ(g.Retrieve(kAllRows), -1);
    ASSERT_EQ(events.errors.size(), 1u);
    EXPECT_EQ(events.errors[0].code, 3113);
    t.disconnect();
    ASSERT_TRUE(t.connect()) << t.SQLErrText.toStdString();
    EXPECT_EQ(countOf(t, "SELECT COUNT(*) FROM probe"), 8000);
}

// Date-times are wall clocks on both backends: one in the hour that daylight saving skips or
// repeats is retrieved exactly, and Update writes it exactly, whatever the workstation's zone.
TEST_P(GridDatabaseTest, DateTimesInDaylightSavingHoursRoundTrip)
{
    const testsupport::ScopedTimeZone berlin("Europe/Berlin");
    addDefinition(kStampJson);
    const QString type
        = GetParam() == Kind::Postgres ? QStringLiteral("TIMESTAMP(3)") : QStringLiteral("DATETIME_TEXT");
    ASSERT_TRUE(t.execute(QStringLiteral("CREATE TABLE stamp (id INTEGER PRIMARY KEY, ts %1)").arg(type)));
    for (const char* s : { "INSERT INTO stamp VALUES (1, '2024-03-31 02:30:00')",
             "INSERT INTO stamp VALUES (2, '2024-10-27 02:30:00')", "INSERT INTO stamp VALUES (3, NULL)",
             "INSERT INTO stamp VALUES (4, NULL)" })
        ASSERT_TRUE(t.execute(QString::fromUtf8(s))) << s << ": " << t.SQLErrText.toStdString();
    const struct {
        int row;
        QDate date;
        QTime time;
        const char* stored; // as the database compares it
    } cases[] = {
        { 1, QDate(2024, 3, 31), QTime(2, 30), "2024-03-31 02:30:00" },
        { 2, QDate(2024, 10, 27), QTime(2, 30), "2024-10-27 02:30:00" },
        { 3, QDate(2024, 3, 31), QTime(2, 59, 59, 500), "2024-03-31 02:59:59.500" },
        { 4, QDate(2024, 10, 27), QTime(2, 0), "2024-10-27 02:00:00" },
    };
    DataGrid s;
    ASSERT_EQ(s.setDataObject(QStringLiteral("t_stamp")), 1);
    s.SetTransObject(&t);
    s.setEvents(&events);
    ASSERT_EQ(s.Retrieve(), 4);
    for (const auto& c : cases) {
        if (c.row > 2) {
            ASSERT_EQ(s.SetItem(c.row, u"ts", rt::Value::fromDateTime(c.date, c.time)), 1);
        }
    }
    ASSERT_EQ(s.Update(), 1) << (events.errors.empty() ? "" : events.errors[0].text.toStdString());

    DataGrid fresh;
    ASSERT_EQ(fresh.setDataObject(QStringLiteral("t_stamp")), 1);
    fresh.SetTransObject(&t);
    ASSERT_EQ(fresh.Retrieve(), 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        QVariant n;
        ASSERT_TRUE(t.selectInto(QStringLiteral("SELECT COUNT(*) FROM stamp WHERE id = ? AND ts = '%1'")
                                     .arg(QString::fromLatin1(c.stored)),
            { c.row }, { &n }))
            << t.SQLErrText.toStdString();
        EXPECT_EQ(n.toInt(), 1);
        const auto dt = fresh.GetItemDateTime(c.row, u"ts");
        ASSERT_TRUE(dt.has_value());
        EXPECT_EQ(dt->date(), c.date);
        EXPECT_EQ(dt->time(), c.time);
    }
}

// "number" columns hold fractions from the database and write them back: a decimal column, a
// floating one and a whole one, through Retrieve, SetItem and Update.
TEST_P(GridDatabaseTest, NumberColumnsKeepFractionsThroughRetrieveAndUpdate)
{
    addDefinition(R"json({
      "name": "t_measure",
      "table": { "retrieve": "SELECT id, amount, ratio, units FROM measure ORDER BY id", "update": "measure" },
      "objects": [
        { "type": "column", "name": "id", "coltype": "number", "key": true, "update": true },
        { "type": "column", "name": "amount", "coltype": "number", "update": true },
        { "type": "column", "name": "ratio", "coltype": "number", "update": true },
        { "type": "column", "name": "units", "coltype": "number", "update": true } ] })json");
    for (const char* s : { "CREATE TABLE measure (id INTEGER PRIMARY KEY, amount NUMERIC(14,4), "
                           "ratio DOUBLE PRECISION, units BIGINT)",
             "INSERT INTO measure VALUES (1, 2.5, 0.25, 3)",
             "INSERT INTO measure VALUES (2, NULL, NULL, 9007199254740993)" })
        ASSERT_TRUE(t.execute(QString::fromUtf8(s))) << s << ": " << t.SQLErrText.toStdString();
    ASSERT_TRUE(t.commit());
    const auto dec = [](const char16_t* text) { return rt::Decimal::parse(text); };

    DataGrid m;
    ASSERT_EQ(m.setDataObject(QStringLiteral("t_measure")), 1);
    m.SetTransObject(&t);
    m.setEvents(&events);
    ASSERT_EQ(m.Retrieve(), 2);
    EXPECT_EQ(m.GetItemDecimal(1, u"amount"), dec(u"2.5"));
    EXPECT_EQ(m.GetItemDecimal(1, u"ratio"), dec(u"0.25"));
    EXPECT_EQ(m.getItem(1, u"units"), rt::Value::fromLongLong(3));
    EXPECT_EQ(m.getItem(2, u"units"), rt::Value::fromLongLong(9007199254740993)); // past a double
    EXPECT_TRUE(m.getItem(2, u"amount").isNull());

    ASSERT_EQ(m.SetItem(1, u"amount", rt::Value::fromDouble(12.7)), 1);
    ASSERT_EQ(m.SetItem(1, u"ratio", rt::Value::fromString(QStringLiteral("-0.125"))), 1);
    const int added = m.InsertRow(0);
    ASSERT_EQ(m.SetItem(added, u"id", rt::Value::fromLongLong(3)), 1);
    ASSERT_EQ(m.SetItem(added, u"amount", rt::Value::fromDecimal(*dec(u"-1234.5678"))), 1);
    ASSERT_EQ(m.SetItem(added, u"ratio", rt::Value::fromDouble(0.1)), 1);
    ASSERT_EQ(m.Update(), 1) << (events.errors.empty() ? "" : events.errors[0].text.toStdString());
    ASSERT_TRUE(t.commit());

    QVariant n;
    ASSERT_TRUE(
        t.selectInto(QStringLiteral("SELECT COUNT(*) FROM measure WHERE (id = 1 AND amount = 12.7 AND "
                                    "ratio = -0.125) OR (id = 3 AND amount = -1234.5678 AND ratio = 0.1)"),
            {}, { &n }))
        << t.SQLErrText.toStdString();
    EXPECT_EQ(n.toInt(), 2);

    DataGrid fresh;
    ASSERT_EQ(fresh.setDataObject(QStringLiteral("t_measure")), 1);
    fresh.SetTransObject(&t);
    ASSERT_EQ(fresh.Retrieve(), 3);
    EXPECT_EQ(fresh.GetItemDecimal(1, u"amount"), dec(u"12.7"));
    EXPECT_EQ(fresh.GetItemDecimal(1, u"ratio"), dec(u"-0.125"));
    EXPECT_EQ(fresh.GetItemDecimal(3, u"amount"), dec(u"-1234.5678"));
    EXPECT_EQ(fresh.GetItemDecimal(3, u"ratio"), dec(u"0.1"));
    ASSERT_EQ(fresh.SetFilter(QStringLiteral("amount > 2 and ratio < 0")), 1);
    ASSERT_EQ(fresh.Filter(), 1);
    EXPECT_EQ(ids(fresh), (std::vector<qint64> { 1 }));
    ASSERT_EQ(fresh.SetFilter(QString()), 1);

    // SQLite keeps a fraction written into a column declared INTEGER as it is: read whole, not cut.
    if (GetParam() == Kind::Sqlite) {
        ASSERT_TRUE(t.execute(QStringLiteral("UPDATE measure SET units = 2.5 WHERE id = 2")));
        ASSERT_EQ(fresh.Retrieve(), 3);
        EXPECT_EQ(fresh.GetItemDecimal(2, u"units"), dec(u"2.5"));
    }
}

SQLTEST_BACKENDS(GridDatabaseTest);

// A retrieval reads decimal, date, date-time and text values of SQLite straight from their text
// when they have the usual forms, and through the general conversion otherwise: what each text
// reads as, or that it fails the retrieval.
TEST(GridRetrieveText, ReadsEachTextOfSqlite)
{
    addDefinition(R"json({
      "name": "t_texts",
      "table": { "retrieve": "SELECT amount, day, stamp, label FROM texts WHERE id = ?",
                 "arguments": [ {"name": "a_id", "type": "number"} ] },
      "objects": [
        { "type": "column", "name": "amount", "coltype": "decimal(2)" },
        { "type": "column", "name": "day", "coltype": "date" },
        { "type": "column", "name": "stamp", "coltype": "datetime" },
        { "type": "column", "name": "label", "coltype": "char(40)" } ] })json");
    sqltest::TestDatabase db(Kind::Sqlite);
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    sql::Transaction t;
    db.configure(t);
    ASSERT_TRUE(t.connect()) << t.SQLErrText.toStdString();
    ASSERT_TRUE(t.execute(QStringLiteral("CREATE TABLE texts (id INTEGER PRIMARY KEY, amount DECIMAL_TEXT, "
                                         "day DATE_TEXT, stamp DATETIME_TEXT, label TEXT)")));

    const auto dec = [](const char16_t* text) { return rt::Value::fromDecimal(*rt::Decimal::parse(text)); };
    const auto day = [](int y, int m, int d) { return rt::Value::fromDate(QDate(y, m, d)); };
    const auto stamp = [](int y, int mo, int d, int h, int mi, int s, int ms) {
        return rt::Value::fromDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
    };
    const auto text = [](const char* utf8) { return rt::Value::fromString(QString::fromUtf8(utf8)); };
    struct Case {
        const char* column;
        const char* stored; // SQL expression of the stored text
        std::optional<rt::Value> read; // none: the retrieval fails
    };
    const Case cases[] = {
        { "amount", "'12.345'", dec(u"12.35") }, // half away from zero
        { "amount", "'12.344'", dec(u"12.34") }, { "amount", "'-0.005'", dec(u"-0.01") },
        { "amount", "'+7'", dec(u"7") }, { "amount", "'7.'", dec(u"7") }, { "amount", "'.5'", dec(u"0.5") },
        { "amount", "'9999999999999999.99'", dec(u"9999999999999999.99") }, // 18 digits kept
        { "amount", "'0000000000000000012.5'", dec(u"12.5") }, { "amount", "'1e3'", dec(u"1000") },
        { "amount", "'99999999999999999.9'", std::nullopt }, { "amount", "' 5'", dec(u"5") },
        { "amount", "'12.3.4'", std::nullopt }, { "amount", "'-'", std::nullopt },
        { "day", "'2024-02-29'", day(2024, 2, 29) }, { "day", "'2000-02-29'", day(2000, 2, 29) },
        { "day", "'2024-12-31 23:59:59'", day(2024, 12, 31) }, { "day", "'2023-02-29'", std::nullopt },
        { "day", "'1900-02-29'", std::nullopt }, { "day", "'2024-04-31'", std::nullopt },
        { "day", "'2024-13-01'", std::nullopt }, { "day", "'0000-01-01'", std::nullopt },
        { "day", "'2024-1-05'", std::nullopt },
        { "stamp", "'2024-01-20 08:15:30'", stamp(2024, 1, 20, 8, 15, 30, 0) },
        { "stamp", "'2024-01-20T08:15:30.5'", stamp(2024, 1, 20, 8, 15, 30, 500) },
        { "stamp", "'2024-01-20 08:15:30.123'", stamp(2024, 1, 20, 8, 15, 30, 123) },
        { "stamp", "'2024-01-20'", stamp(2024, 1, 20, 0, 0, 0, 0) },
        { "stamp", "'2024-01-20 08:15:30.1234'", stamp(2024, 1, 20, 8, 15, 30, 123) },
        { "stamp", "'2024-01-20 08:15'", std::nullopt }, { "stamp", "'2024-01-20 24:00:00'", std::nullopt },
        { "stamp", "'2024-01-20 08:60:00'", std::nullopt },
        { "stamp", "'2024-02-30 00:00:00'", std::nullopt }, { "label", "'plain ASCII'", text("plain ASCII") },
        { "label", "''", text("") },
        { "label", "'M\xC3\xBCller \xE2\x98\x83 \xF0\x9F\x98\x80'",
            text("M\xC3\xBCller \xE2\x98\x83 \xF0\x9F\x98\x80") },
        { "label", "CAST(X'EFBBBF61' AS TEXT)", text("a") }, // a byte order mark is dropped
        { "label", "CAST(X'FF61C3' AS TEXT)",
            text("\xEF\xBF\xBD"
                 "a\xEF\xBF\xBD") }, // broken UTF-8
    };
    DataGrid g;
    ASSERT_EQ(g.setDataObject(QStringLiteral("t_texts")), 1);
    g.SetTransObject(&t);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        const QString column = QString::fromLatin1(c.column);
        ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO texts (id, %1) VALUES (%2, %3)")
                                  .arg(column)
                                  .arg(i)
                                  .arg(QString::fromUtf8(c.stored))))
            << t.SQLErrText.toStdString();
        const long rows = g.Retrieve({ rt::Value::fromLongLong(qint64(i)) });
        if (!c.read) {
            EXPECT_EQ(rows, -1);
            continue;
        }
        ASSERT_EQ(rows, 1);
        EXPECT_EQ(g.getItem(1, column), *c.read);
    }
}

TEST(UpdateSql, TextsComeFromTheDefinitionOnly)
{
    struct Case {
        const char* name;
        const char* table;
        const char* keyName;
        const char* otherName;
        bool ok;
        const char* deleteText;
        const char* insertText;
    };
    const Case cases[] = {
        { "plain", "probe", "id", "name", true, "DELETE FROM probe WHERE id = ?",
            "INSERT INTO probe (id, name) VALUES (?, ?)" },
        { "keyword column quoted", "probe", "id", "Database", true, "DELETE FROM probe WHERE id = ?",
            "INSERT INTO probe (id, \"database\") VALUES (?, ?)" },
        { "qualified dbname keeps the column", "probe", "probe.id", "name", true,
            "DELETE FROM probe WHERE id = ?", "INSERT INTO probe (id, name) VALUES (?, ?)" },
        { "schema-qualified table", "app.probe", "id", "name", true, "DELETE FROM app.probe WHERE id = ?",
            "INSERT INTO app.probe (id, name) VALUES (?, ?)" },
        { "table with a statement in it", "probe; DROP TABLE x", "id", "name", false, "", "" },
        { "column with a quote", "probe", "id", "na\\\"me", false, "", "" },
        { "no update table", "", "id", "name", false, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString json
            = QString::fromUtf8(R"j({"name":"t_sql","table":{"retrieve":"SELECT 1","update":"%1"},
            "objects":[{"type":"column","name":"k","dbname":"%2","coltype":"number","key":true,"update":true},
                       {"type":"column","name":"o","dbname":"%3","coltype":"char(9)","update":true}]})j")
                  .arg(QString::fromUtf8(c.table), QString::fromUtf8(c.keyName),
                      QString::fromUtf8(c.otherName));
        auto def = grid::Definition::parse(json.toUtf8());
        ASSERT_TRUE(def);
        grid::UpdateSql s;
        EXPECT_EQ(s.prepare(*def), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(s.deleteText(grid::UpdateSql::Find::ByKey), QString::fromUtf8(c.deleteText));
        EXPECT_EQ(s.insertText(), QString::fromUtf8(c.insertText));
    }
    // UPDATE sets only the given columns. It finds the row by its key and the other updatable
    // columns as read, a column read null by IS NULL; or by the key alone.
    auto def = grid::Definition::parse(QByteArray(kProbeJson));
    ASSERT_TRUE(def);
    grid::UpdateSql s;
    ASSERT_TRUE(s.prepare(*def));
    EXPECT_EQ(s.comparedColumns(), (std::vector<int> { 1, 2, 3, 4 })); // not the key, not "kind"
    EXPECT_EQ(s.updateText({ 1, 3 }, grid::UpdateSql::Find::AsRead, { false, true, false, true }),
        QStringLiteral(
            "UPDATE probe SET name = ?, \"database\" = ? WHERE id = ? AND name = ? AND qty IS NULL "
            "AND \"database\" = ? AND due IS NULL"));
    EXPECT_EQ(s.deleteText(grid::UpdateSql::Find::AsRead, { false, false, false, false }),
        QStringLiteral(
            "DELETE FROM probe WHERE id = ? AND name = ? AND qty = ? AND \"database\" = ? AND due = ?"));
    EXPECT_EQ(s.updateText({ 1, 3 }, grid::UpdateSql::Find::ByKey),
        QStringLiteral("UPDATE probe SET name = ?, \"database\" = ? WHERE id = ?"));
    EXPECT_EQ(s.rereadText(true),
        QStringLiteral("SELECT name, qty, \"database\", due FROM probe WHERE id = ? FOR UPDATE"));
    EXPECT_EQ(
        s.rereadText(false), QStringLiteral("SELECT name, qty, \"database\", due FROM probe WHERE id = ?"));
    // A definition that asks for the key alone compares nothing else.
    QByteArray byKey(kProbeJson);
    byKey.replace("\"update\": \"probe\" }", "\"update\": \"probe\", \"updatewhere\": \"key\" }");
    auto keyDef = grid::Definition::parse(byKey);
    ASSERT_TRUE(keyDef);
    ASSERT_TRUE(s.prepare(*keyDef));
    EXPECT_TRUE(s.comparedColumns().empty());
    // A definition without a key column cannot update or delete a row.
    auto noKey = grid::Definition::parse(
        QByteArray(R"({"name":"t_nokey","table":{"retrieve":"SELECT 1","update":"probe"},
        "objects":[{"type":"column","name":"k","coltype":"number","update":true}]})"));
    ASSERT_TRUE(noKey);
    EXPECT_FALSE(s.prepare(*noKey));
}

} // namespace
