// The engine: status transitions, original values, typed nulls, buffers, sort, Describe/Modify.
#include "platform/core/ShortDateFormat.h"
#include "platform/grid/ColumnStore_p.h"
#include "platform/grid/tests/GridFixture.h"
#include "testsupport/ScopedTimeZone.h"

#include <gtest/gtest.h>

using namespace grid;
using grid::test::primaryIds;

namespace {

// Fixture for the engine tests: each test starts from the shared fixture definition on a fresh
// grid, with the short date format fixed so that dates typed or shown as text read as
// month/day/year.
class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the definition loads, so that the date texts in the cases below, such as
        // "2/29/2024" and "02/29/2024", are read and written as month first on every machine.
        rt::setShortDateFormat(QStringLiteral("mm/dd/yyyy"));
        // setDefinition answers 1 on success; the tests below rely on the fixture's five retrieved
        // rows (ids 1 to 5) being loaded by this call.
        ASSERT_EQ(g.setDefinition(grid::test::fixtureDefinition()), 1);
    }
    DataGrid g;
};

// The text written by the status, original-value, required-column and copy tests; each compares
// reads against it or against the fixture's own values.
const rt::Value kText = rt::Value::fromString(QStringLiteral("changed"));

// --- status ----------------------------------------------------------------------------------

TEST_F(DataGridTest, StatusTransitionTable)
{
    // Retrieved cases work on fixture row 1; Inserted cases work on a row appended by
    // InsertRow(0), which starts with the New status.
    enum Start { Retrieved, Inserted };
    // SetName writes kText into "name". SetNameStatus and SetQtyStatus set the status of item 2
    // ("name") or item 4 ("qty"), and SetRow sets the row status through column 0.
    enum Step { SetName, SetNameStatus, SetQtyStatus, SetRow };
    struct Op {
        Step step;
        // Only the status steps read this; SetName ignores it.
        Status status = Status::NotModified;
    };
    struct Case {
        const char* what;
        Start start;
        std::vector<Op> ops;
        // Each step overwrites the answer, so only the last step's return is compared; a case with
        // no steps keeps the initial 1.
        int answer; // of the last step
        Status row, name, qty;
    };
    // Each case lists the row status and the statuses of "name" and "qty" after its steps. The row
    // status follows the items: for example, clearing the only modified item of a retrieved row
    // takes the row back to NotModified, and an inserted row goes from NewModified back to New.
    const Case cases[] = {
        { "retrieved row", Retrieved, {}, 1, Status::NotModified, Status::NotModified, Status::NotModified },
        { "inserted row", Inserted, {}, 1, Status::New, Status::NotModified, Status::NotModified },
        { "SetItem on retrieved", Retrieved, { { SetName } }, 1, Status::DataModified, Status::DataModified,
            Status::NotModified },
        { "SetItem on new", Inserted, { { SetName } }, 1, Status::NewModified, Status::DataModified,
            Status::NotModified },
        { "item back to NotModified recomputes the row", Retrieved,
            { { SetName }, { SetNameStatus, Status::NotModified } }, 1, Status::NotModified,
            Status::NotModified, Status::NotModified },
        { "row stays modified while another item is", Retrieved,
            { { SetName }, { SetQtyStatus, Status::DataModified }, { SetNameStatus, Status::NotModified } },
            1, Status::DataModified, Status::NotModified, Status::DataModified },
        { "NewModified back to New", Inserted, { { SetName }, { SetNameStatus, Status::NotModified } }, 1,
            Status::New, Status::NotModified, Status::NotModified },
        { "item DataModified on retrieved", Retrieved, { { SetQtyStatus, Status::DataModified } }, 1,
            Status::DataModified, Status::NotModified, Status::DataModified },
        { "item DataModified on new", Inserted, { { SetQtyStatus, Status::DataModified } }, 1,
            Status::NewModified, Status::NotModified, Status::DataModified },
        { "item New is refused", Retrieved, { { SetNameStatus, Status::New } }, -1, Status::NotModified,
            Status::NotModified, Status::NotModified },
        { "item NewModified is refused", Inserted, { { SetNameStatus, Status::NewModified } }, -1,
            Status::New, Status::NotModified, Status::NotModified },
        { "row NotModified clears the items", Retrieved, { { SetName }, { SetRow, Status::NotModified } }, 1,
            Status::NotModified, Status::NotModified, Status::NotModified },
        { "row NotModified on a new row", Inserted, { { SetName }, { SetRow, Status::NotModified } }, 1,
            Status::NotModified, Status::NotModified, Status::NotModified },
        { "row DataModified keeps the items", Retrieved, { { SetRow, Status::DataModified } }, 1,
            Status::DataModified, Status::NotModified, Status::NotModified },
        { "row DataModified then NotModified", Retrieved,
            { { SetRow, Status::DataModified }, { SetRow, Status::NotModified } }, 1, Status::NotModified,
            Status::NotModified, Status::NotModified },
        { "row DataModified on a new row stays an insert", Inserted, { { SetRow, Status::DataModified } }, 1,
            Status::NewModified, Status::NotModified, Status::NotModified },
        { "added row marked changed, then unchanged", Inserted,
            { { SetRow, Status::DataModified }, { SetRow, Status::NotModified } }, 1, Status::NotModified,
            Status::NotModified, Status::NotModified },
        { "row New clears the items", Retrieved, { { SetName }, { SetRow, Status::New } }, 1, Status::New,
            Status::NotModified, Status::NotModified },
        { "row NewModified keeps the items", Retrieved, { { SetName }, { SetRow, Status::NewModified } }, 1,
            Status::NewModified, Status::DataModified, Status::NotModified },
    };
    for (const Case& c : cases) {
        // A fresh grid for each case, so one case's statuses never carry into the next.
        DataGrid t;
        ASSERT_EQ(t.setDefinition(grid::test::fixtureDefinition()), 1);
        // InsertRow(0) appends a row and answers its number, which is then used for every step of
        // the case.
        const int row = c.start == Retrieved ? 1 : t.InsertRow(0);
        int answer = 1;
        for (const Op& op : c.ops) {
            switch (op.step) {
            case SetName:
                answer = t.SetItem(row, u"name", kText);
                break;
            case SetNameStatus:
                // Column 2 is "name" in the fixture's column order (id, name, alias, qty, ...).
                answer = t.SetItemStatus(row, 2, Buffer::Primary, op.status);
                break;
            case SetQtyStatus:
                // Column 4 is "qty".
                answer = t.SetItemStatus(row, 4, Buffer::Primary, op.status);
                break;
            case SetRow:
                // Column 0 addresses the row's own status rather than an item's.
                answer = t.SetItemStatus(row, 0, Buffer::Primary, op.status);
                break;
            }
        }
        // The case name is streamed so that a failure says which transition broke.
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(t.GetItemStatus(row, 0), c.row) << c.what;
        EXPECT_EQ(t.GetItemStatus(row, 2), c.name) << c.what;
        EXPECT_EQ(t.GetItemStatus(row, 4), c.qty) << c.what;
    }
}

// A modified item keeps the value it was retrieved with until resetUpdate, which makes the current
// values the originals and clears the modified and deleted counts.
TEST_F(DataGridTest, OriginalValuesAndResetUpdate)
{
    ASSERT_EQ(g.SetItem(1, u"name", kText), 1);
    // A second change does not move the original: the original read below is still the retrieved
    // "Smith", not kText.
    ASSERT_EQ(g.SetItem(1, u"name", rt::Value::fromString(QStringLiteral("again"))), 1);
    // A typed null counts as a change, so GetItemDecimal reads no value while the original keeps
    // 7.5.
    ASSERT_EQ(g.SetItem(1, u"qty", rt::Value::null(rt::ValueType::Decimal)), 1);
    EXPECT_EQ(g.GetItemString(1, u"name"), QStringLiteral("again"));
    // The trailing true asks for the original value instead of the current one.
    EXPECT_EQ(g.GetItemString(1, u"name", Buffer::Primary, true), QStringLiteral("Smith"));
    EXPECT_FALSE(g.GetItemDecimal(1, u"qty"));
    EXPECT_EQ(g.GetItemDecimal(1, u"qty", Buffer::Primary, true), rt::Decimal::parse(u"7.5"));
    EXPECT_EQ(
        g.GetItemString(2, u"name", Buffer::Primary, true), QStringLiteral("smithers")); // unchanged item
    // Deleting a retrieved row moves it to the Delete buffer, so DeletedCount becomes 1 while
    // ModifiedCount still counts only row 1.
    ASSERT_EQ(g.DeleteRow(2), 1);
    EXPECT_EQ(g.ModifiedCount(), 1);
    EXPECT_EQ(g.DeletedCount(), 1);
    // After this, the current value "again" is also the original, and the deleted row is dropped
    // rather than kept for an update.
    g.resetUpdate();
    EXPECT_EQ(g.ModifiedCount(), 0);
    EXPECT_EQ(g.DeletedCount(), 0);
    EXPECT_EQ(g.GetItemStatus(1, 0), Status::NotModified);
    EXPECT_EQ(g.GetItemString(1, u"name", Buffer::Primary, true), QStringLiteral("again"));
}

// Every column holds a null of its own type whatever null type it is given, and an empty text is a
// value distinct from null.
TEST_F(DataGridTest, TypedNullsAndEmptyText)
{
    struct Case {
        const char16_t* column;
        rt::ValueType type;
    };
    // The type each column's null reads back as, whatever type of null was written into it.
    const Case cases[] = { { u"id", rt::ValueType::LongLong }, { u"name", rt::ValueType::String },
        { u"qty", rt::ValueType::Decimal }, { u"shipped", rt::ValueType::Date },
        { u"due", rt::ValueType::DateTime }, { u"at", rt::ValueType::Time },
        { u"ratio", rt::ValueType::Double } };
    // The inserted row is appended after the fixture's five rows, so it is row 6 here.
    const int row = g.InsertRow(0);
    for (const Case& c : cases) {
        const QStringView col(c.column);
        // An inserted row starts null everywhere except where the column has an initial value.
        if (col != u"qty") { // qty has an initial value
            EXPECT_TRUE(g.getItem(row, col).isNull()) << col.toString().toStdString();
        }
        // A null of type String is written into every column and is accepted each time; the read
        // below shows it took the column's own type.
        ASSERT_EQ(g.SetItem(row, col, rt::Value::null(rt::ValueType::String)), 1);
        const rt::Value v = g.getItem(row, col);
        EXPECT_TRUE(v.isNull());
        EXPECT_EQ(v.type(), c.type) << col.toString().toStdString();
    }
    // Row 6 minus 5 is retrieved row 1, whose qty of 7.5 is untouched by the nulls written into
    // the new row.
    EXPECT_EQ(g.GetItemDecimal(row - 5, u"qty"), rt::Decimal::parse(u"7.5"));
    ASSERT_EQ(g.SetItem(row, u"name", rt::Value::fromString(QString(""))), 1);
    EXPECT_FALSE(g.getItem(row, u"name").isNull()); // "" is not null
    // Find answers the first matching row between the two bounds; only the new row holds an empty
    // name, so it is found and the null names of other rows are not.
    EXPECT_EQ(g.Find(QStringLiteral("name = ''"), 1, g.RowCount()), row);
    // Row 3 is retrieved with a null name (as the required-column test below also shows), so
    // IsNull matches it.
    EXPECT_EQ(g.Find(QStringLiteral("IsNull(name) and id = 3"), 1, g.RowCount()), 3);
    // Values that do not fit the column are refused and leave the item as it was.
    EXPECT_EQ(g.SetItem(1, u"id", rt::Value::fromString(QStringLiteral("x"))), -1);
    // A whole number is not a date, so this is refused instead of read as one.
    EXPECT_EQ(g.SetItem(1, u"shipped", rt::Value::fromLongLong(3)), -1);
    EXPECT_EQ(g.SetItem(1, u"name", rt::Value::fromBoolean(true)), -1);
    // c_double is a computed object, so a value set into it is refused.
    EXPECT_EQ(g.SetItem(1, u"c_double", rt::Value::fromLongLong(3)), -1);
    // Row 99 is past the last row, and SetItem answers -1.
    EXPECT_EQ(g.SetItem(99, u"id", rt::Value::fromLongLong(3)), -1);
    // None of the refused sets reached the item: id still reads 1, and row 1 is still NotModified.
    EXPECT_EQ(g.getItem(1, u"id").intValue(), 1);
    EXPECT_EQ(g.GetItemStatus(1, 0), Status::NotModified);
    // Decimals keep the column's places, rounding half away from zero.
    ASSERT_EQ(g.SetItem(1, u"qty", rt::Value::fromDecimal(*rt::Decimal::parse(u"2.345"))), 1);
    // decimal(2) keeps two places: 2.345 has a 5 in the third place, so it rounds up to 2.35.
    EXPECT_EQ(g.GetItemDecimal(1, u"qty"), rt::Decimal::parse(u"2.35"));
    // 4.7 is twice the 2.35 just stored, as c_double follows qty doubled (the sort cases below
    // show the same doubling).
    EXPECT_EQ(g.GetItemNumber(1, u"c_double"), 4.7);
}

// A value of another type is converted to the column's type when set; each case states the stored
// value's default text.
TEST_F(DataGridTest, SetItemCoercesToTheColumnType)
{
    struct Case {
        const char16_t* column;
        rt::Value value;
        QString stored; // as the default text of the stored value
    };
    // For example, "12.345" into qty (decimal(2)) rounds to 12.35; a date-time into "shipped"
    // keeps only its date; a date into "due" gains midnight; "10:30 PM" into "at" reads as
    // 22:30:00.
    const Case cases[] = {
        { u"qty", rt::Value::fromLong(4), QStringLiteral("4") },
        { u"qty", rt::Value::fromString(QStringLiteral("12.345")), QStringLiteral("12.35") },
        { u"id", rt::Value::fromDecimal(*rt::Decimal::parse(u"7.5")), QStringLiteral("7.5") },
        { u"id", rt::Value::fromString(QStringLiteral(" 42 ")), QStringLiteral("42") },
        { u"name", rt::Value::fromLong(3), QStringLiteral("3") },
        { u"name", rt::Value::fromDate(QDate(2024, 2, 29)), QStringLiteral("02/29/2024") },
        { u"shipped", rt::Value::fromString(QStringLiteral("2/29/2024")), QStringLiteral("02/29/2024") },
        { u"shipped", rt::Value::fromDateTime(QDateTime(QDate(2024, 3, 1), QTime(10, 0))),
            QStringLiteral("03/01/2024") },
        { u"due", rt::Value::fromDate(QDate(2024, 3, 1)), QStringLiteral("03/01/2024 00:00:00") },
        { u"at", rt::Value::fromString(QStringLiteral("10:30 PM")), QStringLiteral("22:30:00") },
        { u"ratio", rt::Value::fromString(QStringLiteral("0.25")), QStringLiteral("0.25") },
    };
    for (const Case& c : cases) {
        // All cases write row 2, one after another; each later case only depends on its own column
        // being overwritten.
        ASSERT_EQ(g.SetItem(2, QStringView(c.column), c.value), 1)
            << QString::fromUtf16(c.column).toStdString();
        EXPECT_EQ(g.getItem(2, QStringView(c.column)).toString(), c.stored)
            << QString::fromUtf16(c.column).toStdString();
    }
    // With month-first dates, 31 is no month, so the text is refused.
    EXPECT_EQ(g.SetItem(2, u"shipped", rt::Value::fromString(QStringLiteral("31/31/2024"))), -1);
    // An empty text is accepted and stored as null rather than refused as an unreadable number.
    EXPECT_EQ(g.SetItem(2, u"qty", rt::Value::fromString(QString())), 1); // empty text: null
    EXPECT_TRUE(g.getItem(2, u"qty").isNull());
}

// A date-time is a wall clock: one in the hour that daylight saving skips or repeats is kept as it
// reads, set as a value or as text, and every accessor reads it back.
// --- number columns ----------------------------------------------------------------------------

// A "number" column holds a fraction; "long" and 0-place decimals round it (half away from zero).
const char* kNumbersJson = R"json({
  "name": "t_numbers",
  "objects": [
    { "type": "column", "name": "id", "coltype": "long" },
    { "type": "column", "name": "n", "coltype": "number" },
    { "type": "column", "name": "w", "coltype": "decimal(0)" }
  ],
  "rows": [ [1, "12", null], [2, "12.7", null], [3, "-0.5", null], [4, "-1", null], [5, null, null],
            [6, "922337203685477580.5", null], [7, "-922337203685477580.7", null],
            [8, "0.000000000000000001", null], [9, "12.70", null], [10, "3", null],
            [11, "9223372036854775807", null], [12, "-9223372036854775808", null] ]
})json";

// Fixture for the number-column tests, loaded from kNumbersJson with its twelve rows; ids 1 to 12
// are also the row numbers in load order.
class NumberColumnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        // The parsed definition is kept so that a second grid can be built from the same
        // definition.
        def = Definition::parse(QByteArray(kNumbersJson), &error);
        ASSERT_TRUE(def) << error.toStdString();
        ASSERT_EQ(g.setDefinition(def), 1);
    }
    // The ids of the Primary rows in their current order: after Sort or Filter this shows which
    // rows stayed and where they went.
    std::vector<qint64> ids() const
    {
        std::vector<qint64> out;
        for (int r = 1; r <= g.RowCount(); ++r)
            out.push_back(g.getItem(r, u"id").intValue());
        return out;
    }
    std::shared_ptr<const Definition> def;
    DataGrid g;
};

// Each value is set into the fractional "n" column and the two whole columns "id" (long) and "w"
// (decimal(0)); the case gives the text each keeps, or nullptr where all three refuse it.
TEST_F(NumberColumnTest, HoldsTheValueItIsGivenWholeColumnsRound)
{
    struct Case {
        rt::Value value;
        const char* number; // as stored in "number"; nullptr: refused
        const char* whole; // as stored in "long" and "decimal(0)"
    };
    // Dereferences the parse result, so each text given to it must be a valid decimal.
    const auto dec = [](const char16_t* text) { return rt::Value::fromDecimal(*rt::Decimal::parse(text)); };
    // Worked numbers: 12.7 keeps its fraction in "n" but rounds to 13 in the whole columns; -0.5
    // rounds away from zero to -1; 9223372036854775808 is one past the largest 64-bit integer and
    // is refused everywhere.
    const Case cases[] = {
        { rt::Value::fromDouble(12.7), "12.7", "13" },
        { rt::Value::fromDouble(-0.5), "-0.5", "-1" },
        { rt::Value::fromString(QStringLiteral(" 12.70 ")), "12.7", "13" },
        { dec(u"9223372036854775807"), "9223372036854775807", "9223372036854775807" },
        { dec(u"-9223372036854775808"), "-9223372036854775808", "-9223372036854775808" },
        { dec(u"9223372036854775808"), nullptr, nullptr },
        // Fractions keep what a 64-bit mantissa holds beside the whole part, at most 18 places.
        { dec(u"123456789012.123456789"), "123456789012.1234568", "123456789012" },
        { dec(u"0.1234567890123456789012"), "0.123456789012345679", "0" },
        { dec(u"9223372036854775806.5"), "9223372036854775807", "9223372036854775807" },
        { rt::Value::fromDouble(0.1 + 0.2), "0.30000000000000004", "0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // The three columns are set in turn on row 1, each from the same case value.
        for (const char16_t* column : { u"n", u"id", u"w" }) {
            // Only "n" keeps the fraction, so it takes the case's number text; "id" and "w" both
            // take the whole text.
            const char* expected = QStringView(column) == u"n" ? c.number : c.whole;
            // A refusal is answered -1 and is not read back, since the item keeps what the
            // previous case left there.
            ASSERT_EQ(g.SetItem(1, column, c.value), expected ? 1 : -1)
                << QStringView(column).toString().toStdString();
            if (expected) {
                EXPECT_EQ(g.getItem(1, column).toString(), QString::fromLatin1(expected));
            }
        }
    }
    // Whole numbers read back as whole numbers; GetItemNumber and the original value keep the fraction.
    EXPECT_EQ(g.getItem(10, u"n").type(), rt::ValueType::LongLong);
    // Row 2 holds 12.7, and GetItemNumber answers it as a double with the fraction kept.
    EXPECT_EQ(g.GetItemNumber(2, u"n"), 12.7);
    ASSERT_EQ(g.SetItem(2, u"n", rt::Value::fromLongLong(5)), 1);
    // After 5 replaces 12.7, the original value still carries the fraction.
    EXPECT_EQ(g.GetItemDecimal(2, u"n", Buffer::Primary, true), rt::Decimal::parse(u"12.7"));
    // Copies carry the fraction.
    DataGrid other;
    ASSERT_EQ(other.setDefinition(def), 1);
    // Reset empties the rows the definition loaded, so the copied row lands as row 1 of the other
    // grid.
    other.Reset();
    // Row 3 holds -0.5; the copy is read back below as a decimal.
    ASSERT_EQ(g.RowsCopy(3, 3, Buffer::Primary, other, 0, Buffer::Primary), 1);
    EXPECT_EQ(other.GetItemDecimal(1, u"n"), rt::Decimal::parse(u"-0.5"));
}

// Sort, Filter and Find on a column mixing whole numbers, fractions and nulls agree with the
// order of the decimals themselves.
TEST_F(NumberColumnTest, SortFilterAndFindFollowTheDecimalValues)
{
    // Each row's decimal value, or none for a null, paired with its id in load order; this is the
    // reference the grid's sort, filter and find are checked against.
    std::vector<std::pair<std::optional<rt::Decimal>, qint64>> rows;
    for (int r = 1; r <= g.RowCount(); ++r)
        rows.emplace_back(g.GetItemDecimal(r, u"n"), g.getItem(r, u"id").intValue());
    // Index 5 is row 6, whose text is read back here with its fraction intact.
    ASSERT_EQ(rows[5].first, rt::Decimal::parse(u"922337203685477580.5"));

    for (const bool ascending : { true, false }) {
        auto expected = rows;
        // The reference order: nulls first when ascending and last when descending, otherwise by
        // decimal value. stable_sort keeps equal values, such as rows 2 and 9 (12.7 and 12.70), in
        // id order, so the grid's sort must also keep equal keys in place.
        std::stable_sort(expected.begin(), expected.end(), [ascending](const auto& a, const auto& b) {
            if (!a.first || !b.first)
                return ascending ? (!a.first && b.first) : (a.first && !b.first);
            return ascending ? *a.first < *b.first : *b.first < *a.first;
        });
        std::vector<qint64> order;
        for (const auto& e : expected)
            order.push_back(e.second);
        // "A" sorts ascending and "D" descending; Sort applies the text SetSort recorded.
        ASSERT_EQ(g.SetSort(ascending ? QStringLiteral("n A") : QStringLiteral("n D")), 1);
        ASSERT_EQ(g.Sort(), 1);
        EXPECT_EQ(ids(), order) << (ascending ? "ascending" : "descending");
    }
    // Sets id order for the filter loop below, which calls Sort before each case.
    ASSERT_EQ(g.SetSort(QStringLiteral("id A")), 1);

    // Whole constants take the stored-integer comparison, fractional ones the decimal one.
    const struct {
        // Constants such as 12 and 922337203685477580 are whole; -0.5 and 12.7 have a fraction.
        // Each is checked against the same decimal comparison computed below.
        const char* op;
        const char16_t* constant;
    } filters[] = { { ">", u"12" }, { ">=", u"12" }, { "<", u"-1" }, { "<=", u"-0.5" }, { "=", u"12.7" },
        { "<>", u"12" }, { "<", u"0" }, { ">", u"922337203685477580" }, { "<", u"-922337203685477580" },
        { ">", u"0" }, { "=", u"3" } };
    // For each filter, the rows a decimal comparison keeps are worked out first, then compared
    // with Find and with Filter.
    for (const auto& f : filters) {
        // Every constant must parse, since it is dereferenced here.
        const rt::Decimal k = *rt::Decimal::parse(f.constant);
        const QString op = QString::fromLatin1(f.op);
        std::vector<qint64> expected;
        int first = 0;
        // Null rows never match a comparison, so they are skipped before the decimal comparison.
        for (const auto& [value, id] : rows) {
            if (!value)
                continue;
            // A three-way comparison of the row's decimal with the constant; the chain below turns
            // it into the filter's verdict.
            const auto c = *value <=> k;
            const bool keep = op == u">" ? c > 0
                : op == u">="            ? c >= 0
                : op == u"<"             ? c < 0
                : op == u"<="            ? c <= 0
                : op == u"="             ? c == 0
                                         : c != 0;
            // The first kept row, in id order, is what Find must answer; 0 stays when no row
            // matches, which Find also answers.
            if (keep && !first)
                first = int(id); // ids are the row numbers
            if (keep)
                expected.push_back(id);
        }
        // Builds the filter text, for example "n <= -0.5".
        const QString text = QStringLiteral("n %1 %2").arg(op, QStringView(f.constant).toString());
        // Rows that come back from the previous filter's removal are appended at the end, so id
        // order is restored before Find is asked for the first match.
        ASSERT_EQ(g.Sort(), 1); // back to id order: an emptied filter returns rows at the end
        EXPECT_EQ(g.Find(text, 1, g.RowCount()), first) << text.toStdString();
        // Filtering moves the rows that fail to the Filter buffer; ids() then lists only those
        // kept.
        ASSERT_EQ(g.SetFilter(text), 1) << text.toStdString();
        ASSERT_EQ(g.Filter(), 1);
        EXPECT_EQ(ids(), expected) << text.toStdString();
        // An empty filter brings every row back, ready for the next case.
        ASSERT_EQ(g.SetFilter(QString()), 1);
        ASSERT_EQ(g.Filter(), 1);
    }
    // The last empty filter left the returned rows at the end, so id order is restored once more.
    ASSERT_EQ(g.Sort(), 1);
    // Both row 2 ("12.7") and row 9 ("12.70") equal 12.7; starting at row 1 finds row 2 first.
    EXPECT_EQ(g.Find(QStringLiteral("n = 12.7"), 1, g.RowCount()), 2);
    // Starting at row 3 passes row 2, so the next match is row 9.
    EXPECT_EQ(g.Find(QStringLiteral("n = 12.7"), 3, g.RowCount()), 9);
}

// A date-time value is a wall-clock reading, so hours that Berlin's daylight-saving change skips
// or repeats are kept exactly as given and are not moved or rejected.
TEST_F(DataGridTest, DateTimesInDaylightSavingHoursAreKept)
{
    // Sets Europe/Berlin as the local zone for this test's scope only; the other tests run in
    // whatever zone the machine has.
    const testsupport::ScopedTimeZone berlin("Europe/Berlin");
    const struct {
        const char* what;
        rt::Value value;
        QDate date;
        QTime time;
    } cases[] = {
        { "skipped hour as a value", rt::Value::fromDateTime(QDate(2024, 3, 31), QTime(2, 30)),
            QDate(2024, 3, 31), QTime(2, 30) },
        { "skipped hour as text", rt::Value::fromString(QStringLiteral("03/31/2024 02:59:59")),
            QDate(2024, 3, 31), QTime(2, 59, 59) },
        { "repeated hour as a value", rt::Value::fromDateTime(QDate(2024, 10, 27), QTime(2, 30, 0, 250)),
            QDate(2024, 10, 27), QTime(2, 30, 0, 250) },
        { "repeated hour as text", rt::Value::fromString(QStringLiteral("10/27/2024 02:00:00")),
            QDate(2024, 10, 27), QTime(2, 0) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set into the datetime column first, either directly or by reading the month-first text.
        ASSERT_EQ(g.SetItem(2, u"due", c.value), 1);
        // The stored date-time is copied into the date column and the time column, which must keep
        // its date part and time part unshifted.
        ASSERT_EQ(g.SetItem(2, u"shipped", g.getItem(2, u"due")), 1);
        ASSERT_EQ(g.SetItem(2, u"at", g.getItem(2, u"due")), 1);
        const auto dt = g.GetItemDateTime(2, u"due");
        ASSERT_TRUE(dt && dt->isValid());
        EXPECT_EQ(dt->date(), c.date);
        EXPECT_EQ(dt->time(), c.time);
        // The whole value, milliseconds included in the third case, compares equal to one built
        // from the same date and time.
        EXPECT_EQ(g.getItem(2, u"due"), rt::Value::fromDateTime(c.date, c.time));
        EXPECT_EQ(g.GetItemDate(2, u"due"), c.date);
        EXPECT_EQ(g.GetItemTime(2, u"due"), c.time);
        EXPECT_EQ(g.GetItemDate(2, u"shipped"), c.date);
        EXPECT_EQ(g.GetItemTime(2, u"at"), c.time);
    }
}

// Modified rows and required columns: the tests follow GetNextModified and FindRequired through
// the fixture's rows and one inserted row.
TEST_F(DataGridTest, ModifiedRowsAndRequiredColumns)
{
    // The row is New but has no values set, so ModifiedCount ignores it; setting its id below
    // makes it count.
    const int added = g.InsertRow(0); // New, nothing set: not modified
    EXPECT_EQ(g.ModifiedCount(), 0);
    ASSERT_EQ(g.SetItem(3, u"alias", kText), 1);
    ASSERT_EQ(g.SetItem(added, u"id", rt::Value::fromLong(9)), 1);
    EXPECT_EQ(g.ModifiedCount(), 2);
    // GetNextModified answers the first modified row after the given one, and 0 once none follow.
    EXPECT_EQ(g.GetNextModified(0, Buffer::Primary), 3);
    EXPECT_EQ(g.GetNextModified(3, Buffer::Primary), added);
    EXPECT_EQ(g.GetNextModified(added, Buffer::Primary), 0);
    // name is required: row 3 (retrieved with a null name) and the added row lack it.
    int column = 0;
    // FindRequired answers the row and sets column to the first required column with no value. Row
    // 3 has a null name, so column becomes 2 ("name").
    EXPECT_EQ(g.FindRequired(Buffer::Primary, 1, column, false), 3);
    EXPECT_EQ(column, 2);
    // Starting from row 3 passes row 3 itself and finds the inserted row, whose name is also null.
    EXPECT_EQ(g.FindRequired(Buffer::Primary, 3, column, false), added);
    ASSERT_EQ(g.SetItem(3, u"name", kText), 1);
    column = 0;
    // With row 3's name set, the inserted row is the only row left lacking it.
    EXPECT_EQ(g.FindRequired(Buffer::Primary, 1, column, true), added);
    // An empty text is written as NULL: it is missing too.
    ASSERT_EQ(g.SetItem(added, u"name", rt::Value::fromString(QStringLiteral(""))), 1);
    // The empty text is stored as a value, yet counts as missing for a required column.
    EXPECT_EQ(g.FindRequired(Buffer::Primary, 1, column, true), added);
    // So is a text of blanks only, or of other characters that show nothing: it shows no value.
    for (const QString& blank :
        { QStringLiteral("  \t\u00a0 "), QStringLiteral("\u200B"), QStringLiteral(" \u200D\uFEFF\u202E") }) {
        // Each text of only blanks or characters that draw nothing is also found as missing.
        ASSERT_EQ(g.SetItem(added, u"name", rt::Value::fromString(blank)), 1);
        EXPECT_EQ(g.FindRequired(Buffer::Primary, 1, column, true), added);
    }
    ASSERT_EQ(g.SetItem(added, u"name", kText), 1);
    column = 0;
    // With every name filled, the answer is 0 and column is left as reset.
    EXPECT_EQ(g.FindRequired(Buffer::Primary, 1, column, false), 0);
    EXPECT_EQ(column, 0);
}

// A filter that fails to compile is refused by SetFilter, and Filter then answers -1 instead of
// reapplying the earlier filter.
TEST_F(DataGridTest, RefusedFilterDoesNotLeaveTheOldOneInForce)
{
    // Three of the fixture's five rows have status 'A'.
    ASSERT_EQ(g.SetFilter(QStringLiteral("status = 'A'")), 1);
    ASSERT_EQ(g.Filter(), 1);
    EXPECT_EQ(g.RowCount(), 3);
    // "status = " is incomplete, so SetFilter answers -1.
    EXPECT_EQ(g.SetFilter(QStringLiteral("status = ")), -1);
    EXPECT_EQ(g.Filter(), -1);
    // An empty filter is accepted, and Filter brings back the two rows held in the Filter buffer.
    EXPECT_EQ(g.SetFilter(QString()), 1);
    EXPECT_EQ(g.Filter(), 1);
    EXPECT_EQ(g.RowCount(), 5);
}

// Modify and setProperty take an assignment whole or not at all: a refused one leaves the filter
// in force, the sort, the expressions and every property as they were.
TEST_F(DataGridTest, RefusedModifyLeavesTheGridAsItWas)
{
    // Modify answers an empty string on success; the inner double quotes let the filter text hold
    // the 'A' quotes of the Modify value.
    ASSERT_EQ(g.Modify(QStringLiteral("datawindow.table.filter='status = \"A\"'")), QString());
    // SetSort only records "id D"; Sort is not called, so the rows stay in id order, which is why
    // the check below expects 1, 3, 5.
    ASSERT_EQ(g.SetSort(QStringLiteral("id D")), 1);
    ASSERT_EQ(g.Filter(), 1);
    // The whole syntax text as it stands before the refused changes; each refusal must leave it
    // identical.
    const QString before = g.Describe(QStringLiteral("datawindow.syntax"));
    // Each assignment fails in a different way: unbalanced parentheses, a filter that is not a
    // boolean, an unknown column, an unknown sort column, an unknown function, and invalid visible
    // and protect expressions.
    const char* refused[] = {
        "datawindow.table.filter='((('",
        "datawindow.table.filter='name'", // not true/false
        "datawindow.table.filter='nosuch = 1'",
        "datawindow.table.sort='nosuch A'",
        "c_label.expression='nosuch(1)'",
        "name.visible='('",
        "qty.protect='qty >'",
    };
    for (const char* modify : refused) {
        // A refused Modify answers a non-empty error text.
        EXPECT_FALSE(g.Modify(QString::fromLatin1(modify)).isEmpty()) << modify;
        EXPECT_EQ(g.Describe(QStringLiteral("datawindow.syntax")).toStdString(), before.toStdString())
            << modify;
        // The filter in force is still "status = 'A'", so Filter succeeds and keeps rows 1, 3 and
        // 5.
        EXPECT_EQ(g.Filter(), 1) << modify;
        EXPECT_EQ(primaryIds(g), (std::vector<qint64> { 1, 3, 5 })) << modify;
    }
    // setProperty answers false when the value is refused, and the filter keeps its earlier text.
    EXPECT_FALSE(g.setProperty(QStringLiteral("datawindow.table.filter"), QStringLiteral("(((")));
    EXPECT_EQ(g.Describe(QStringLiteral("datawindow.table.filter")), QStringLiteral("status = \"A\""));
    EXPECT_EQ(g.Filter(), 1);
    EXPECT_EQ(g.RowCount(), 3);
}

// A dddw column gets a child grid built from the named registered definition, while a ddlb column
// keeps its choices as a code table of display-tab-data texts.
TEST_F(DataGridTest, CodeTablesAndChildLists)
{
    // Registering t_child lets the parent's dddw column find it by name; the child's two rows come
    // from its "rows".
    DefinitionRegistry::add(Definition::parse(R"j({"name": "t_child", "objects": [
        {"type": "column", "name": "code", "coltype": "number"},
        {"type": "column", "name": "label", "coltype": "char(10)"}], "rows": [[1, "One"], [2, "Two"]]})j"));
    DataGrid p;
    ASSERT_EQ(p.setDefinition(Definition::parse(R"j({"name": "t_parent", "objects": [
        {"type": "column", "name": "pick", "coltype": "number",
         "edit": {"style": "dddw", "child": "t_child", "datacolumn": "code", "displaycolumn": "label"}},
        {"type": "column", "name": "oper", "coltype": "char(10)", "edit": {"style": "ddlb", "codetable": ["Equal\t="]}}]})j")),
        1);
    // GetChild answers the child grid of a dddw column.
    DataGrid* child = p.GetChild(u"pick");
    ASSERT_TRUE(child);
    // The column name is matched without regard to case: "PICK" answers the same child.
    EXPECT_EQ(child, p.GetChild(u"PICK"));
    EXPECT_EQ(child->Find(QStringLiteral("code = 2"), 1, child->RowCount()), 2);
    // The child is a full grid: a filter keeps only labels whose upper-case form starts with "O",
    // which is "One".
    ASSERT_EQ(child->SetFilter(QStringLiteral("Match(Upper(label), \"^O\")")), 1);
    ASSERT_EQ(child->Filter(), 1);
    EXPECT_EQ(child->RowCount(), 1);
    // A ddlb column has no child grid, so GetChild answers none.
    EXPECT_FALSE(p.GetChild(u"oper"));
    // SetValue(column, index, "display\tdata") on column 2 ("oper") adds a second entry at index
    // 2.
    EXPECT_EQ(p.SetValue(2, 2, QStringLiteral("Less\t<")), 1);
    // Index 1 replaces the definition's "Equal\t=" entry.
    EXPECT_EQ(p.SetValue(2, 1, QStringLiteral("Is\t=")), 1);
    // There is no column 9, so the call answers -1.
    EXPECT_EQ(p.SetValue(2, 9, QStringLiteral("x")), -1);
    // The code table lists its entries in index order.
    EXPECT_EQ(p.codeTable(2), (QStringList { QStringLiteral("Is\t="), QStringLiteral("Less\t<") }));
}

TEST_F(DataGridTest, InMemoryStoresDiscardDeletedRows)
{
    // A grid whose rows come only from the definition's "rows".
    DataGrid m;
    ASSERT_EQ(
        m.setDefinition(Definition::parse(
            R"j({"name": "t_mem", "objects": [{"type": "column", "name": "n", "coltype": "number"}], "rows": [[1], [2]]})j")),
        1);
    // The row leaves Primary, yet DeletedCount stays 0: such a grid keeps no deleted rows.
    ASSERT_EQ(m.DeleteRow(1), 1);
    EXPECT_EQ(m.DeletedCount(), 0);
    EXPECT_EQ(m.RowCount(), 1);
}

// --- buffers ---------------------------------------------------------------------------------

TEST_F(DataGridTest, InsertDeleteAndReset)
{
    // InsertRow(2) inserts before row 2 and answers the new row's number.
    EXPECT_EQ(g.InsertRow(2), 2);
    // The new row takes qty's initial value, 1.
    EXPECT_EQ(g.GetItemDecimal(2, u"qty"), rt::Decimal::fromInt64(1)); // initial value
    EXPECT_EQ(primaryIds(g).size(), 6u);
    // Row 9 is past the end of the six rows, so the insert is refused with -1.
    EXPECT_EQ(g.InsertRow(9), -1);
    // Deleting a row that was never retrieved removes it without adding it to the Delete buffer.
    EXPECT_EQ(g.DeleteRow(2), 1); // a new row leaves without a trace
    EXPECT_EQ(g.DeletedCount(), 0);
    EXPECT_EQ(g.DeleteRow(1), 1);
    EXPECT_EQ(g.DeletedCount(), 1);
    // The deleted retrieved row can still be read from the Delete buffer as its row 1.
    EXPECT_EQ(g.getItem(1, u"id", Buffer::Delete).intValue(), 1);
    // Row 0 names no row, so DeleteRow answers -1.
    EXPECT_EQ(g.DeleteRow(0), -1);
    g.Reset();
    // Reset empties all three buffers.
    EXPECT_EQ(g.RowCount() + g.FilteredCount() + g.DeletedCount(), 0);
}

TEST_F(DataGridTest, RowsCopyAndMove)
{
    // A second grid with the same definition, emptied by Reset so that copies land from its row 1.
    DataGrid other;
    ASSERT_EQ(other.setDefinition(grid::test::fixtureDefinition()), 1);
    other.Reset();

    // Copy to another grid: NewModified copies with the values.
    ASSERT_EQ(g.RowsCopy(2, 3, Buffer::Primary, other, 0, Buffer::Primary), 1);
    EXPECT_EQ(primaryIds(other), (std::vector<qint64> { 2, 3 }));
    // A copied row arrives as NewModified, as an insert with values set.
    EXPECT_EQ(other.GetItemStatus(1, 0), Status::NewModified);
    // Row 2 of the copy is id 3, whose name is null in the fixture.
    EXPECT_TRUE(other.getItem(2, u"name").isNull());
    EXPECT_EQ(g.RowCount(), 5);

    // Move within one grid, Primary -> Filter and back: status and originals travel along.
    ASSERT_EQ(g.SetItem(1, u"name", kText), 1);
    // Rows 1 and 2 (ids 1 and 2) move into this grid's Filter buffer.
    ASSERT_EQ(g.RowsMove(1, 2, Buffer::Primary, g, 0, Buffer::Filter), 1);
    EXPECT_EQ(primaryIds(g), (std::vector<qint64> { 3, 4, 5 }));
    EXPECT_EQ(g.FilteredCount(), 2);
    // The moved row 1 keeps the DataModified status from the SetItem just before.
    EXPECT_EQ(g.GetItemStatus(1, 0, Buffer::Filter), Status::DataModified);
    // Moving back places id 1 before row 1 of Primary, so it leads again.
    ASSERT_EQ(g.RowsMove(1, 1, Buffer::Filter, g, 1, Buffer::Primary), 1);
    EXPECT_EQ(primaryIds(g), (std::vector<qint64> { 1, 3, 4, 5 }));
    // The original value "Smith" moved with the row and was not replaced by the changed text.
    EXPECT_EQ(g.GetItemString(1, u"name", Buffer::Primary, true), QStringLiteral("Smith"));

    // Move within Primary to a later place.
    ASSERT_EQ(g.RowsMove(1, 1, Buffer::Primary, g, 4, Buffer::Primary), 1);
    EXPECT_EQ(primaryIds(g), (std::vector<qint64> { 3, 4, 1, 5 }));

    // Move to another grid: gone here without going to Delete.
    ASSERT_EQ(g.RowsMove(1, 2, Buffer::Primary, other, 1, Buffer::Primary), 1);
    EXPECT_EQ(primaryIds(g), (std::vector<qint64> { 1, 5 }));
    // A row that moves to another grid does not count as deleted here.
    EXPECT_EQ(g.DeletedCount(), 0);
    EXPECT_EQ(primaryIds(other), (std::vector<qint64> { 3, 4, 2, 3 }));

    // Copy within one grid: the copies' texts come from the same storage.
    ASSERT_EQ(g.RowsCopy(1, 2, Buffer::Primary, g, 0, Buffer::Primary), 1);
    EXPECT_EQ(primaryIds(g), (std::vector<qint64> { 1, 5, 1, 5 }));
    // Row 4 is the copy of id 5, which keeps that row's fixture name.
    EXPECT_EQ(g.GetItemString(4, u"name"), QStringLiteral("Jones~"));
    // Row 3 is the copy of id 1, which carries its current changed name.
    EXPECT_EQ(g.GetItemString(3, u"name"), QStringLiteral("changed"));

    // Bad ranges and mismatched grids are refused.
    EXPECT_EQ(g.RowsCopy(2, 1, Buffer::Primary, other, 0, Buffer::Primary), -1);
    // Row 9 is past the last row.
    EXPECT_EQ(g.RowsCopy(1, 9, Buffer::Primary, other, 0, Buffer::Primary), -1);
    DataGrid empty;
    // A grid with no definition cannot take copies, so the copy is refused.
    EXPECT_EQ(g.RowsCopy(1, 1, Buffer::Primary, empty, 0, Buffer::Primary), -1);
}

// Selection belongs to the rows, not their positions: after a sort the same ids stay selected at
// their new places.
TEST_F(DataGridTest, SelectionFollowsRows)
{
    ASSERT_EQ(g.SelectRow(2, true), 1);
    ASSERT_EQ(g.SelectRow(4, true), 1);
    // GetSelectedRow answers the next selected row after the one given, and 0 when none follow.
    EXPECT_EQ(g.GetSelectedRow(0), 2);
    EXPECT_EQ(g.GetSelectedRow(2), 4);
    EXPECT_EQ(g.GetSelectedRow(4), 0);
    // Sorting by id descending puts ids 5, 4, 3, 2, 1 in rows 1 to 5, so id 4 moves to row 2 and
    // id 2 to row 4.
    ASSERT_EQ(g.SetSort(QStringLiteral("id D")), 1);
    ASSERT_EQ(g.Sort(), 1);
    EXPECT_TRUE(g.IsSelected(2)); // id 4
    EXPECT_TRUE(g.IsSelected(4)); // id 2
    // Row 0 with false clears every selection.
    ASSERT_EQ(g.SelectRow(0, false), 1);
    EXPECT_EQ(g.GetSelectedRow(0), 0);
}

// A filter set before a load is applied to the loaded rows as they arrive; loaded rows start as
// NotModified.
TEST_F(DataGridTest, FilterStaysAcrossRetrieval)
{
    ASSERT_EQ(g.SetFilter(QStringLiteral("status = 'A'")), 1);
    ASSERT_EQ(g.Filter(), 1);
    // beginLoad, then appendLoadedRow for each row, then endLoad is the loading sequence; the
    // earlier rows are gone afterwards, as the ids show.
    g.beginLoad();
    for (qint64 id : { 7, 8, 9 }) {
        // One value per column, each a null that takes its column's type.
        std::vector<rt::Value> row(std::size_t(g.columnCount()));
        for (int c = 1; c <= g.columnCount(); ++c)
            row[std::size_t(c - 1)] = rt::Value::null(rt::ValueType::String);
        row[0] = rt::Value::fromLongLong(id);
        // Index 11 is the twelfth column, "status"; only id 8 gets "I", which fails the filter.
        row[11] = rt::Value::fromString(id == 8 ? QStringLiteral("I") : QStringLiteral("A"));
        ASSERT_TRUE(g.appendLoadedRow(row));
    }
    g.endLoad();
    // Ids 7 and 9 pass the filter, and id 8 waits in the Filter buffer.
    EXPECT_EQ(primaryIds(g), (std::vector<qint64> { 7, 9 }));
    EXPECT_EQ(g.FilteredCount(), 1);
    EXPECT_EQ(g.GetItemStatus(1, 0), Status::NotModified);
}

// --- sort ------------------------------------------------------------------------------------

TEST_F(DataGridTest, SortTexts)
{
    // Each case gives a sort text, the resulting id order, and the text as sortText and Describe
    // restate it.
    struct Case {
        QString text;
        std::vector<qint64> ids;
        QString tableSort;
    };
    // The restated text is normalized: upper-case A or D, one ", " between keys, blanks trimmed,
    // and "A" added where no direction is given.
    const Case cases[] = {
        { QStringLiteral("qty A, id D"), { 4, 2, 5, 1, 3 }, QStringLiteral("qty A, id D") },
        { QStringLiteral("qty a,id a"), { 4, 2, 5, 1, 3 }, QStringLiteral("qty A, id A") },
        { QStringLiteral(" status d , name a "), { 2, 3, 5, 1, 4 }, QStringLiteral("status D, name A") },
        { QStringLiteral("name"), { 3, 5, 4, 1, 2 },
            QStringLiteral("name A") }, // code points: "J" < "O" < "S" < "s"
        { QStringLiteral("name D"), { 2, 1, 4, 5, 3 }, QStringLiteral("name D") },
        { QStringLiteral("source A, display A"), { 4, 1, 3, 5, 2 }, QStringLiteral("source A, display A") },
        { QStringLiteral("due A"), { 3, 1, 5, 2, 4 }, QStringLiteral("due A") },
        { QStringLiteral("ratio D"), { 3, 1, 5, 4, 2 }, QStringLiteral("ratio D") },
        { QStringLiteral("c_double D"), { 3, 1, 5, 2, 4 }, QStringLiteral("c_double D") },
        { QStringLiteral("c_label A"), { 4, 3, 2, 5, 1 }, QStringLiteral("c_label A") }, // dd/mm/yyyy texts
        { QStringLiteral("status A"), { 4, 1, 3, 5, 2 },
            QStringLiteral("status A") }, // stable among equal keys
    };
    // For each case, Sort applies the text, and the order and restated text are checked before id
    // order is restored.
    for (const Case& c : cases) {
        ASSERT_EQ(g.SetSort(c.text), 1) << c.text.toStdString();
        ASSERT_EQ(g.Sort(), 1);
        EXPECT_EQ(primaryIds(g), c.ids) << c.text.toStdString();
        EXPECT_EQ(g.sortText(), c.tableSort);
        EXPECT_EQ(g.Describe(QStringLiteral("DataWindow.Table.Sort")), c.tableSort);
        // Back to id order so that each case starts alike.
        ASSERT_EQ(g.SetSort(QStringLiteral("id A")), 1);
        ASSERT_EQ(g.Sort(), 1);
    }
    // An unknown column, an unknown direction, a trailing or leading comma and an extra word are
    // each refused with -1.
    for (const char* bad : { "nosuch A", "id X", "id A,", "id A B", ",id" })
        EXPECT_EQ(g.SetSort(QString::fromLatin1(bad)), -1) << bad;
    EXPECT_EQ(g.sortText(), QStringLiteral("id A")); // a refused sort leaves the old one
    // An empty text clears the sort.
    EXPECT_EQ(g.SetSort(QString()), 1);
    EXPECT_EQ(g.sortText(), QString());
}

// Computed decimals keep every digit when sorted: two values that differ only beyond a double's
// precision still come out in order.
TEST_F(DataGridTest, SortComputedDecimalsAsDecimals)
{
    // The two qty values differ by 0.01 beyond 16 integer digits; doubled by c_double they reach
    // 18 significant digits, more than a double keeps.
    ASSERT_EQ(g.SetItem(1, u"qty", rt::Value::fromDecimal(*rt::Decimal::parse(u"1234567890123456.78"))), 1);
    ASSERT_EQ(g.SetItem(2, u"qty", rt::Value::fromDecimal(*rt::Decimal::parse(u"1234567890123456.77"))), 1);
    struct Case {
        QString sort;
        std::vector<qint64> ids;
    };
    const Case cases[] = {
        { QStringLiteral("c_double A"), { 4, 5, 3, 2, 1 } }, // null, 10, 24, ...13.54, ...13.56
        { QStringLiteral("c_double D"), { 1, 2, 3, 5, 4 } },
        { QStringLiteral("section_name A, c_double A"), { 3, 5, 2, 1, 4 } },
    };
    for (const Case& c : cases) {
        ASSERT_EQ(g.SetSort(c.sort), 1);
        ASSERT_EQ(g.Sort(), 1);
        EXPECT_EQ(primaryIds(g), c.ids) << c.sort.toStdString();
    }
}

// The syntax text lists the sort keys and directions each followed by a blank, with no commas.
TEST_F(DataGridTest, SyntaxCarriesTheSort)
{
    ASSERT_EQ(g.SetSort(QStringLiteral("name A, due D")), 1);
    EXPECT_TRUE(
        g.Describe(QStringLiteral("datawindow.syntax")).contains(QStringLiteral(" sort=\"name A due D \"")));
}

// --- Describe and Modify -----------------------------------------------------------------------

TEST_F(DataGridTest, DescribePaths)
{
    struct Case {
        const char* request;
        QString answer;
    };
    const Case cases[] = {
        { "datawindow.objects",
            QStringLiteral("id\tname\talias\tqty\tshipped\tdue\tbatch\tat\tsection_name\tkey_"
                           "name\tsource\tstatus\tcolumn\tdata"
                           "\tdisplay\tratio\tc_double\tc_label\tname_t\tcb_end\tbar") },
        { "Datawindow.Objects", QString() }, // same answer, checked below
        { "id.coltype", QStringLiteral("number") },
        { "name.ColType", QStringLiteral("char(30)") },
        { "qty.Coltype", QStringLiteral("decimal(2)") },
        { "shipped.coltype", QStringLiteral("date") },
        { "due.coltype", QStringLiteral("datetime") },
        { "at.coltype", QStringLiteral("time") },
        { "ratio.coltype", QStringLiteral("real") },
        { "c_double.coltype", QStringLiteral("number") },
        { "c_label.coltype", QStringLiteral("char(0)") },
        { "name_t.coltype", QStringLiteral("!") },
        { "name.type", QStringLiteral("column") },
        { "c_double.type", QStringLiteral("compute") },
        { "cb_end.type", QStringLiteral("button") },
        { "bar.type", QStringLiteral("line") },
        { "qty.format", QStringLiteral("#,##0.00") },
        { "name.format", QStringLiteral("?") },
        { "c_label.expression", QStringLiteral("string(shipped,'dd/mm/yyyy')") },
        { "name.expression", QStringLiteral("!") },
        { "name.protect", QStringLiteral("0") },
        { "qty.protect", QStringLiteral("qty > 10") },
        { "name.tag", QStringLiteral("Name") },
        { "c_double.Tag", QStringLiteral("Twice") },
        { "alias.tag", QStringLiteral("?") },
        { "nosuch.tag", QStringLiteral("!") },
        { "name_t.text", QStringLiteral("Name") },
        { "alias_t.text", QStringLiteral("!") },
        { "name.Edit.Required", QStringLiteral("yes") },
        { "alias.edit.required", QStringLiteral("no") },
        { "name_t.band", QStringLiteral("header") },
        { "name.band", QStringLiteral("detail") },
        { "name.visible", QStringLiteral("1") },
        { "cb_end.width", QStringLiteral("100") },
        { "bar.width bar.x bar.y", QStringLiteral("0\n5\n0") },
        { "name.nosuch", QStringLiteral("!") },
        { "nodot", QStringLiteral("!") },
        { "DataWindow.Print.Preview DataWindow.Print.Preview.Rulers DataWindow.Print.Preview.Zoom",
            QStringLiteral("no\nno\n100") },
        { "datawindow.header.height", QStringLiteral("20") },
        { "datawindow.table.sort", QString() },
        { "datawindow.nosuch", QStringLiteral("!") },
    };
    for (const Case& c : cases) {
        const QString answer = g.Describe(QString::fromLatin1(c.request));
        // Object and property names are matched without regard to case, so this request is
        // compared with the lower-case answer instead of a fixed text.
        if (QByteArray(c.request) == "Datawindow.Objects")
            EXPECT_EQ(answer, g.Describe(QStringLiteral("datawindow.objects")));
        else
            EXPECT_EQ(answer, c.answer) << c.request;
    }
}

// Each case runs Modify on a fresh grid and reads the result through Describe. On failure, the
// assignments before the failing one stay applied and those after it are not.
TEST_F(DataGridTest, ModifyThenDescribe)
{
    struct Case {
        QString modify;
        bool ok;
        const char* describe;
        QString answer;
    };
    // For example, "bar.x=1 nosuch.width=3 bar.y=9" fails at nosuch: bar.x keeps 1 and bar.y stays
    // 0. An empty value, as in "cb_end.width=", leaves the width at 100.
    const Case cases[] = {
        { QStringLiteral("shipped.format='mm/dd/yyyy'"), true, "shipped.format",
            QStringLiteral("mm/dd/yyyy") },
        { QStringLiteral("name.edit.format='xx'"), true, "name.edit.format", QStringLiteral("xx") },
        { QStringLiteral("shipped.editmask.mask='MM/DD/YYYY'"), true, "shipped.editmask.mask",
            QStringLiteral("MM/DD/YYYY") },
        { QStringLiteral("c_label.Expression='string(shipped,~'yyyy~')'"), true, "c_label.expression",
            QStringLiteral("string(shipped,'yyyy')") },
        { QStringLiteral("cb_end.Text='Close it' cb_end.Tag='w_main'"), true, "cb_end.text cb_end.tag",
            QStringLiteral("Close it\nw_main") },
        { QStringLiteral("name.Visible=0"), true, "name.visible", QStringLiteral("0") },
        { QStringLiteral("cb_end.width=130"), true, "cb_end.width", QStringLiteral("130") },
        { QStringLiteral("cb_end.width="), true, "cb_end.width", QStringLiteral("100") },
        { QStringLiteral("cb_end.visible=0"), true, "cb_end.visible", QStringLiteral("0") },
        { QStringLiteral("name.Protect=1 name.Background.Color=-12632256"), true,
            "name.protect name.background.color", QStringLiteral("1\n-12632256") },
        { QStringLiteral("bar.width = 0 bar.x = 12 bar.y = 7"), true, "bar.width bar.x bar.y",
            QStringLiteral("0\n12\n7") },
        { QStringLiteral("DataWindow.Print.Preview.Zoom=75 DataWindow.Print.Preview = yes "
                         "DataWindow.Print.Preview.rulers = no"),
            true, "DataWindow.Print.Preview DataWindow.Print.Preview.Rulers DataWindow.Print.Preview.Zoom",
            QStringLiteral("yes\nno\n75") },
        { QStringLiteral("DataWindow.Print.Preview.Zoom= DataWindow.Print.Preview = yes"), true,
            "DataWindow.Print.Preview.Zoom datawindow.print.preview", QStringLiteral("100\nyes") },
        { QStringLiteral("qty.protect='qty > 3'"), true, "qty.protect", QStringLiteral("qty > 3") },
        // Failures: the assignments before the failing one stay, the rest are not applied.
        { QStringLiteral("bar.x=1 nosuch.width=3 bar.y=9"), false, "bar.x bar.y", QStringLiteral("1\n0") },
        { QStringLiteral("bar.x=2 bar.width=wide bar.y=9"), false, "bar.x bar.width bar.y",
            QStringLiteral("2\n0\n0") },
        { QStringLiteral("c_label.expression='nosuch(1)'"), false, "c_label.expression",
            QStringLiteral("string(shipped,'dd/mm/yyyy')") },
        { QStringLiteral("DataWindow.Print.Preview.Zoom=big"), false, "DataWindow.Print.Preview.Zoom",
            QStringLiteral("100") },
        { QStringLiteral("name.coltype='char(2)'"), false, "name.coltype", QStringLiteral("char(30)") },
        { QStringLiteral("name.visible='not an expression ('"), false, "name.visible", QStringLiteral("1") },
        { QStringLiteral("bar.x=3 garbage"), false, "bar.x", QStringLiteral("3") },
        { QStringLiteral("name.tag='unterminated"), false, "name.tag", QStringLiteral("Name") },
    };
    for (const Case& c : cases) {
        // A fresh grid each time, because a case that partly applies must not affect the next.
        DataGrid t;
        ASSERT_EQ(t.setDefinition(grid::test::fixtureDefinition()), 1);
        const QString answer = t.Modify(c.modify);
        // Success is an empty answer; the error text is printed on a mismatch.
        EXPECT_EQ(answer.isEmpty(), c.ok) << c.modify.toStdString() << " -> " << answer.toStdString();
        EXPECT_EQ(t.Describe(QString::fromLatin1(c.describe)), c.answer) << c.modify.toStdString();
    }
}

// ~' writes a quote inside the quoted expression, and Find then evaluates the new expression
// instead of the one in the definition.
TEST_F(DataGridTest, ModifiedExpressionIsUsedByFind)
{
    ASSERT_EQ(g.Modify(QStringLiteral("c_label.Expression='string(shipped,~'yyyy-mm-dd~')'")), QString());
    // Row 5's shipped date is 15 January 2024, so the new format yields "2024-01-15" only there.
    EXPECT_EQ(g.Find(QStringLiteral("c_label = '2024-01-15'"), 1, 5), 5);
    EXPECT_EQ(g.getItem(5, u"c_label").stringValue(), QStringLiteral("2024-01-15"));
}

// evaluateFlag evaluates an expression on a row: 1 for true, 0 for false or null, -1 when the
// expression does not compile.
TEST_F(DataGridTest, ProtectAndVisibleFlags)
{
    // Row 3 holds qty 12, and qty.protect is "qty > 10".
    EXPECT_EQ(g.evaluateFlag(g.Describe(QStringLiteral("qty.protect")), 3), 1); // qty 12 > 10
    EXPECT_EQ(g.evaluateFlag(g.Describe(QStringLiteral("qty.protect")), 1), 0);
    EXPECT_EQ(g.evaluateFlag(g.Describe(QStringLiteral("qty.protect")), 4), 0); // null is not true
    // A constant expression can be evaluated against row 0.
    EXPECT_EQ(g.evaluateFlag(QStringLiteral("1"), 0), 1);
    EXPECT_EQ(g.evaluateFlag(QStringLiteral("nosuch > 1"), 1), -1);
}

// property answers the value, or none for an unknown object; setProperty answers false when the
// value is refused. Object and property names are matched without regard to case.
TEST_F(DataGridTest, ObjectPropertyPaths)
{
    EXPECT_EQ(g.property(QStringLiteral("cb_end.width")), QStringLiteral("100"));
    EXPECT_FALSE(g.property(QStringLiteral("cb_nosuch.width")));
    EXPECT_TRUE(g.setProperty(QStringLiteral("cb_end.background.color"), QStringLiteral("16777215")));
    EXPECT_EQ(g.property(QStringLiteral("cb_end.Background.Color")), QStringLiteral("16777215"));
    EXPECT_TRUE(g.setProperty(QStringLiteral("cb_end.font.underline"), QStringLiteral("yes")));
    EXPECT_TRUE(g.setProperty(QStringLiteral("DataWindow.Header.Height"), QStringLiteral("40")));
    EXPECT_EQ(g.property(QStringLiteral("datawindow.header.height")), QStringLiteral("40"));
    EXPECT_TRUE(g.setProperty(QStringLiteral("DataWindow.Table.Sort"), QStringLiteral("qty D")));
    EXPECT_EQ(g.property(QStringLiteral("DataWindow.Table.Sort")), QStringLiteral("qty D"));
    // An unknown sort column is refused, and the sort stays "qty D".
    EXPECT_FALSE(g.setProperty(QStringLiteral("DataWindow.Table.Sort"), QStringLiteral("nosuch D")));
}

} // namespace

// Columns of many rows live in memory mappings that grow, shrink back to the heap and are copied;
// every value must survive each of those moves.
// --- typed entries -----------------------------------------------------------------------------

// A rule names the column entered (the value typed) and the row's other columns; "broken" names
// no column and so takes no entry.
const char* kRulesJson = R"json({
  "name": "t_rules",
  "objects": [
    { "type": "column", "name": "cap", "coltype": "long" },
    { "type": "column", "name": "qty", "coltype": "long", "properties": {
        "validation": "IsNull(qty) OR (qty >= 1 AND qty <= cap)", "validationmsg": "Up to the cap." } },
    { "type": "column", "name": "code", "coltype": "char(8)",
      "properties": { "validation": "Match(code, '^[A-Z]+$')" } },
    { "type": "column", "name": "broken", "coltype": "number", "properties": { "validation": "nosuch > 1" } },
    { "type": "column", "name": "ratio", "coltype": "decimal(2)" }
  ],
  "rows": [ [5, 2, "AB", 1, "0.50"] ]
})json";

// checkEntry converts typed text to the column's type and then asks the column's validation rule,
// reading the other columns from the row. It stores nothing.
TEST(DataGridEntryTest, TypedTextIsConvertedThenCheckedByTheColumnsRule)
{
    DataGrid g;
    QString error;
    // kRulesJson loads one row: cap 5, qty 2, code "AB", broken 1, ratio 0.50.
    ASSERT_EQ(g.setDefinition(Definition::parse(QByteArray(kRulesJson), &error)), 1) << error.toStdString();
    using Check = DataGrid::EntryCheck;
    struct Case {
        const char16_t* column;
        const char16_t* typed;
        Check check;
        const char* value; // the converted value's text ("" for null)
    };
    // qty's rule allows null or 1 up to row 1's cap of 5, so 6, 0 and -1 fail the rule while "" is
    // taken as null. A long column refuses "2.5" here, while SetItem rounds such a value.
    const Case cases[] = {
        { u"qty", u"3", Check::Taken, "3" },
        { u"qty", u"5", Check::Taken, "5" },
        { u"qty", u"6", Check::RuleFailed, "6" }, // above the row's cap
        { u"qty", u"0", Check::RuleFailed, "0" },
        { u"qty", u"-1", Check::RuleFailed, "-1" },
        { u"qty", u"", Check::Taken, "" },
        { u"qty", u"2.0", Check::Taken, "2" },
        { u"qty", u"2.5", Check::NotConverted, "" }, // a fraction is refused, never rounded
        { u"qty", u"x", Check::NotConverted, "" },
        { u"cap", u"7.5", Check::NotConverted, "" },
        { u"ratio", u"7.125", Check::Taken, "7.125" }, // decimals still round when stored
        { u"code", u"XYZ", Check::Taken, "XYZ" },
        { u"code", u"ab1", Check::RuleFailed, "ab1" },
        { u"broken", u"7", Check::RuleFailed, "7" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QString::fromUtf16(c.column).toStdString() + " <- " + QString::fromUtf16(c.typed).toStdString());
        // columnNumber turns the column name into the number checkEntry takes.
        const DataGrid::Entry e = g.checkEntry(1, g.columnNumber(c.column), QString::fromUtf16(c.typed));
        EXPECT_EQ(e.check, c.check);
        // A value that did not convert has nothing to compare.
        if (c.check != Check::NotConverted) {
            EXPECT_EQ(e.value.isNull() ? QString() : e.value.toString(), QString::fromLatin1(c.value));
        }
    }
    // Checking stores nothing.
    EXPECT_EQ(g.getItem(1, u"qty").toString(), QStringLiteral("2"));
    EXPECT_EQ(g.GetItemStatus(1, 0), Status::NotModified);
    // The grid has one row, so row 2 cannot take an entry.
    EXPECT_EQ(g.checkEntry(2, 2, u"1").check, Check::NotConverted) << "no such row";

    // The rule and its message are properties: Describe answers them, Modify replaces a rule with
    // one that compiles and refuses any other, which leaves the rule in force.
    EXPECT_EQ(g.Describe(QStringLiteral("qty.validationmsg")), QStringLiteral("Up to the cap."));
    // cap has no rule, so Describe answers "?".
    EXPECT_EQ(g.Describe(QStringLiteral("cap.validation")), QStringLiteral("?"));
    // "qty <" does not compile, so Modify refuses it and the old rule still takes 4, which is
    // within cap 5.
    EXPECT_FALSE(g.Modify(QStringLiteral("qty.validation='qty <'")).isEmpty());
    EXPECT_EQ(g.checkEntry(1, 2, u"4").check, Check::Taken);
    // Both rules are replaced in one Modify; 4 now fails "qty <= 3".
    EXPECT_EQ(g.Modify(QStringLiteral("qty.validation='qty <= 3' cap.validation='cap > 0'")), QString());
    EXPECT_EQ(g.checkEntry(1, 2, u"4").check, Check::RuleFailed);
    // cap's new rule refuses 0.
    EXPECT_EQ(g.checkEntry(1, 1, u"0").check, Check::RuleFailed);
    // An empty rule removes the check entirely, so 40 is taken even above the cap.
    EXPECT_EQ(g.Modify(QStringLiteral("qty.validation=''")), QString());
    EXPECT_EQ(g.checkEntry(1, 2, u"40").check, Check::Taken);
}

// A text column of five characters (with a rule that refuses a blank, to show that the length is
// checked first), an unbounded one, and columns of every kind a number or date is typed into.
const char* kEntryJson = R"json({
  "name": "t_entry",
  "objects": [
    { "type": "column", "name": "note", "coltype": "char(5)",
      "properties": { "validation": "note <> ' '" } },
    { "type": "column", "name": "memo", "coltype": "string" },
    { "type": "column", "name": "qty", "coltype": "long" },
    { "type": "column", "name": "ratio", "coltype": "decimal(2)" },
    { "type": "column", "name": "due", "coltype": "date" },
    { "type": "column", "name": "stamp", "coltype": "datetime" }
  ],
  "rows": [ ["AB", null, 1, null, null, null] ]
})json";

// An entry is made one line, checked for hidden controls, trimmed of breaks at its ends, checked
// against the column's length in characters, converted, and only then given to the rule.
TEST(DataGridEntryTest, AnEntryIsTakenOnOneLineWithinItsColumnsLength)
{
    // Month-first dates, so "03/01/2024" reads as 1 March.
    rt::setShortDateFormat(QStringLiteral("mm/dd/yyyy"));
    DataGrid g;
    QString error;
    // kEntryJson loads one row, with note "AB" and qty 1.
    ASSERT_EQ(g.setDefinition(Definition::parse(QByteArray(kEntryJson), &error)), 1) << error.toStdString();
    using Check = DataGrid::EntryCheck;
    struct Case {
        const char16_t* column;
        QStringView typed;
        Check check;
        QStringView taken; // the text the events are handed
        const char* value; // the converted value's text ("" for null); nullptr: not compared
    };
    // One character outside the basic plane, taking two UTF-16 units: five of them fit char(5) and
    // six do not.
    const QString wide = QStringLiteral("\U0001F600"); // two UTF-16 units, one character
    const QString fiveWide = wide.repeated(5);
    const QString sixWide = wide.repeated(6);
    const QString longMemo(500, u'x');
    // Each case gives the text the entry is reduced to and, where compared, the converted value's
    // text; for example " 3 \n" into qty becomes "3" and is taken as 3.
    const Case cases[] = {
        // Lengths: the column's n characters and no more; blanks count, a surrogate pair is one.
        { u"note", u"ABCDE", Check::Taken, u"ABCDE", "ABCDE" },
        { u"note", u"ABCDEF", Check::TooLong, u"ABCDEF", "ABCDEF" },
        { u"note", u" ABCD ", Check::TooLong, u" ABCD ", " ABCD " },
        { u"note", fiveWide, Check::Taken, fiveWide, nullptr },
        { u"note", sixWide, Check::TooLong, sixWide, nullptr },
        { u"note", u"      ", Check::TooLong, u"      ", "      " }, // before the rule
        { u"memo", longMemo, Check::Taken, longMemo, nullptr },
        // One line: tabs and line breaks inside become blanks (CR LF is one break); those at the two
        // ends go before the length is counted (no key types them into a cell: a copied cell ends
        // with one); the blanks at the ends stay.
        { u"memo", u"Saline flush 0.9%\t10 mL\nSecond line", Check::Taken,
            u"Saline flush 0.9% 10 mL Second line", "Saline flush 0.9% 10 mL Second line" },
        { u"note", u"a\r\nb\rc", Check::Taken, u"a b c", "a b c" },
        { u"note", u"\vd\fe\u2028", Check::Taken, u"d e", "d e" },
        { u"note", u" ab ", Check::Taken, u" ab ", " ab " },
        { u"note", u"ab\r\n\r\n", Check::Taken, u"ab", "ab" },
        { u"note", u"ABCDE\r\n", Check::Taken, u"ABCDE", "ABCDE" },
        { u"note", u"\n ab \t", Check::Taken, u" ab ", " ab " },
        { u"note", u" ", Check::RuleFailed, u" ", " " },
        { u"note", u"\t", Check::Taken, u"", "" },
        { u"note", u"", Check::Taken, u"", "" },
        // Numbers and dates: the blanks and line breaks around them go before they are read.
        { u"qty", u" 3 \n", Check::Taken, u"3", "3" },
        { u"qty", u"\t12\r\n", Check::Taken, u"12", "12" },
        { u"qty", u" \r\n", Check::Taken, u"", "" },
        { u"qty", u"3\n4", Check::NotConverted, u"3 4", nullptr },
        { u"qty", u"7x\n", Check::NotConverted, u"7x", nullptr },
        { u"qty", u" 2.5\n", Check::NotConverted, u"2.5", nullptr },
        { u"ratio", u"\n2.50 \n", Check::Taken, u"2.50", "2.5" },
        { u"due", u" 03/01/2024\r\n", Check::Taken, u"03/01/2024", "03/01/2024" },
        { u"stamp", u"03/01/2024\t10:30\n", Check::Taken, u"03/01/2024 10:30", "03/01/2024 10:30:00" },
        // A control character or a bidirectional control is refused in every column, before the
        // value is read and before the length is counted; other invisible characters are the
        // text's, and one of them alone is empty where a number or a date is typed.
        { u"memo", u"Heparin 10 \u202ELm/stinu 0005", Check::HiddenControl, u"Heparin 10 \u202ELm/stinu 0005",
            nullptr },
        { u"memo", u"Ctl\u0001A\u001B[31mred\u007Fdel", Check::HiddenControl,
            u"Ctl\u0001A\u001B[31mred\u007Fdel", nullptr },
        { u"note", u"ABCDEFG\u2069", Check::HiddenControl, u"ABCDEFG\u2069", nullptr },
        { u"qty", u"1\u202E2", Check::HiddenControl, u"1\u202E2", nullptr },
        { u"due", u"\u009B03/01/2024", Check::HiddenControl, u"\u009B03/01/2024", nullptr },
        { u"memo", u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645", Check::Taken,
            u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645", nullptr },
        { u"memo", u"\u200B", Check::Taken, u"\u200B", "\u200B" },
        { u"qty", u"\u200B", Check::Taken, u"\u200B", "" },
        { u"due", u"\u200B\u00A0\u2060", Check::Taken, u"\u200B\u00A0\u2060", "" },
        { u"qty", u"3\u200B", Check::NotConverted, u"3\u200B", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QString::fromUtf16(c.column).toStdString() + " <- " + c.typed.left(40).toString().toStdString());
        // Row 1 is the only row; each case is checked without storing, so the cases do not depend
        // on each other.
        const DataGrid::Entry e = g.checkEntry(1, g.columnNumber(c.column), c.typed);
        EXPECT_EQ(e.check, c.check);
        // The reduced text is compared even when the entry is refused.
        EXPECT_EQ(e.text, c.taken.toString());
        // nullptr skips the value, as does a failed conversion.
        if (c.value && c.check != Check::NotConverted) {
            EXPECT_EQ(e.value.isNull() ? QString() : e.value.toString(), QString::fromUtf8(c.value));
        }
    }

    // What the program stores itself is stored whole: the length holds entries only.
    ASSERT_EQ(g.SetItem(1, u"note", rt::Value::fromString(QStringLiteral("ABCDEFGH\tI"))), 1);
    EXPECT_EQ(g.GetItemString(1, u"note"), QStringLiteral("ABCDEFGH\tI"));
}

// An entry whose value is the one its item holds changes nothing, whatever was typed for it: a
// blank or only characters that draw nothing leave an empty number, decimal, real, date or time
// empty (before a rule is asked), and a value written another way is the value held, as the item
// would keep it. A text column keeps blanks as its text's.
TEST_F(DataGridTest, AnEntryThatLeavesTheItemAsItWasIsTakenUnchanged)
{
    // A rule on "data" that would refuse a blank or 0, so an unchanged entry can be seen to skip
    // it.
    ASSERT_EQ(g.Modify(QStringLiteral("data.validation='data > 0'")), QString());
    const struct {
        int row;
        const char16_t* column;
        QStringView typed;
        bool unchanged;
    } cases[] = {
        { 3, u"data", u" ", true },
        { 4, u"qty", u"\u200B ", true },
        { 2, u"ratio", u"\u3164\u2800", true },
        { 4, u"shipped", u"  ", true },
        { 3, u"due", u" \u2060", true },
        { 3, u"at", u"\u00A0", true },
        { 3, u"data", u"0", false },
        { 3, u"name", u" ", false },
        { 1, u"data", u" 05 ", true },
        { 1, u"qty", u"7.5", true },
        { 1, u"qty", u"7.504", true },
        { 1, u"qty", u"7.505", false },
        { 1, u"ratio", u"0.50", true },
        { 1, u"shipped", u"1/20/2024", true },
        { 1, u"due", u"01/15/2024 09:00:00", true },
        { 1, u"at", u"09:05:00", true },
        { 1, u"name", u"Smith", true },
        { 1, u"name", u"smith", false },
        { 1, u"data", u" ", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.column).toStdString() + " <- " + c.typed.toString().toStdString());
        // checkEntry reports whether the converted value equals what the item already holds.
        const DataGrid::Entry e = g.checkEntry(c.row, g.columnNumber(c.column), c.typed);
        EXPECT_EQ(e.unchanged, c.unchanged);
        if (c.unchanged) {
            // An unchanged entry is always taken, whatever the rule says.
            EXPECT_EQ(e.check, DataGrid::EntryCheck::Taken);
        }
    }
    // None of the checks stored anything, so no row is modified.
    EXPECT_EQ(g.ModifiedCount(), 0);
}

// A number column and a char(20) column are filled past the size the code's comment calls the
// mapping threshold, shrunk, copied, cleared and refilled small, with the same values checked
// after each step.
TEST(ColumnStoreTest, LargeColumnsKeepTheirValuesAcrossGrowthShrinkAndCopy)
{
    constexpr std::uint32_t kMany = 400000; // several MiB per column: past the mapping threshold
    grid::ColumnStore numbers(grid::ColumnType { grid::ColKind::Number, 0 });
    grid::ColumnStore texts(grid::ColumnType { grid::ColKind::Char, 20 });
    // Every seventh row (0, 7, 14, ...) holds a null number, and the others hold three times the
    // row index; each text is the row index in decimal.
    auto fill = [&](std::uint32_t rows) {
        for (std::uint32_t r = 0; r < rows; ++r) {
            if (r % 7 == 0) {
                numbers.pushNull();
            } else {
                numbers.pushI64(std::int64_t(r) * 3);
            }
            const QString t = QString::number(r);
            // pushTextSlot reserves room for a text of the given length and answers where to write
            // it, or null, which the assert stops on.
            char16_t* out = texts.pushTextSlot(std::uint32_t(t.size()));
            ASSERT_NE(out, nullptr);
            std::copy_n(reinterpret_cast<const char16_t*>(t.utf16()), t.size(), out);
        }
    };
    auto check = [&](const grid::ColumnStore& n, const grid::ColumnStore& t, std::uint32_t rows) {
        ASSERT_EQ(n.size(), rows);
        ASSERT_EQ(t.size(), rows);
        // The probes cover the first rows, a null at 7, the 63-to-64 step, the middle and the last
        // two rows.
        for (std::uint32_t r : { 0u, 1u, 7u, 63u, 64u, rows / 2, rows - 2, rows - 1 }) {
            SCOPED_TRACE(r);
            EXPECT_EQ(n.isNull(r), r % 7 == 0);
            if (r % 7 != 0) {
                EXPECT_EQ(n.i64(r), std::int64_t(r) * 3);
            }
            EXPECT_EQ(t.text(r).toString(), QString::number(r));
        }
    };
    fill(kMany);
    check(numbers, texts, kMany);
    // squeeze gives back unused capacity; the values must read the same afterwards.
    numbers.squeeze();
    texts.squeeze();
    check(numbers, texts, kMany);
    // The copies are checked again at the end, after the originals have been cleared and refilled,
    // so they must keep their own data.
    const grid::ColumnStore numbersCopy = numbers, textsCopy = texts;
    check(numbersCopy, textsCopy, kMany);
    // A reload keeps the memory; a small one shrinks the columns back below the threshold.
    numbers.clearKeepingCapacity();
    texts.clearKeepingCapacity();
    fill(1000);
    numbers.squeeze();
    texts.squeeze();
    check(numbers, texts, 1000);
    // After a small refill and a squeeze, the two columns together take less than 64 KiB.
    EXPECT_LT(numbers.bytes() + texts.bytes(), std::size_t(64) * 1024);
    check(numbersCopy, textsCopy, kMany);
}
