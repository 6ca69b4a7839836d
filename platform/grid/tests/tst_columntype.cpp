// The kinds of column: each row of kColKinds says what a grid column of its kind does, and every
// kind has its row (a kind added without one does not compile: ColumnType.h).
#include "platform/core/Decimal.h"
#include "platform/grid/ColumnType.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/Expression.h"

#include <gtest/gtest.h>

#include <map>

using namespace grid;

namespace {

// Two values of each kind, the first sorting before the second.
struct Samples {
    rt::Value low, high;
};

const std::map<ColKind, Samples>& samples()
{
    static const std::map<ColKind, Samples> all {
        { ColKind::Number, { rt::Value::fromLongLong(-3), rt::Value::fromLongLong(12) } },
        { ColKind::Decimal,
            { rt::Value::fromDecimal(*rt::Decimal::parse(u"1.25")),
                rt::Value::fromDecimal(*rt::Decimal::parse(u"7.50")) } },
        { ColKind::Real, { rt::Value::fromDouble(-0.5), rt::Value::fromDouble(2.25) } },
        { ColKind::Char,
            { rt::Value::fromString(QStringLiteral("Apple")),
                rt::Value::fromString(QStringLiteral("apple")) } },
        { ColKind::Date,
            { rt::Value::fromDate(QDate(2023, 12, 31)), rt::Value::fromDate(QDate(2024, 1, 2)) } },
        { ColKind::DateTime,
            { rt::Value::fromDateTime(QDate(2024, 1, 2), QTime(23, 59)),
                rt::Value::fromDateTime(QDate(2024, 1, 3), QTime(0, 1)) } },
        { ColKind::Time, { rt::Value::fromTime(QTime(9, 5)), rt::Value::fromTime(QTime(22, 30)) } },
    };
    return all;
}

// Equal as the run time compares (a number of any numeric type by its value).
::testing::AssertionResult same(const rt::Value& read, const rt::Value& expected)
{
    if (rt::compare(read, expected) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "read " << read.toString().toStdString() << ", expected " << expected.toString().toStdString();
}

QString typeText(const ColKindTraits& row)
{
    const QString name = QString::fromLatin1(row.name.data(), qsizetype(row.name.size()));
    return row.sized ? name + QStringLiteral("(2)") : name;
}

// A grid of one column "c" of the row's kind, holding `values` in that order.
std::unique_ptr<DataGrid> gridOf(const ColKindTraits& row, const std::vector<rt::Value>& values)
{
    const QByteArray json = QStringLiteral(R"({"name": "t_kind", "objects": [
        {"type": "column", "name": "c", "coltype": "%1"}]})")
                                .arg(typeText(row))
                                .toUtf8();
    QString error;
    auto def = Definition::parse(json, &error);
    EXPECT_TRUE(def) << error.toStdString();
    auto g = std::make_unique<DataGrid>();
    g->setDefinition(def);
    for (const rt::Value& v : values)
        EXPECT_EQ(g->SetItem(g->InsertRow(0), 1, v), 1) << typeText(row).toStdString();
    return g;
}

// Each row against what the engine does without reading the table: the text parses back to the
// kind and size, the null has the type the column's values read as, an expression reads the stored
// value back as the row's expression type, and the values keep, sort and copy.
TEST(ColumnTypeTest, EveryKindsRowSaysWhatItsColumnDoes)
{
    for (const ColKindTraits& row : kColKinds) {
        SCOPED_TRACE(typeText(row).toStdString());
        const auto sample = samples().find(row.kind);
        ASSERT_NE(sample, samples().end()) << "a new kind needs its samples here";
        const auto& [low, high] = sample->second;
        auto g = gridOf(row, { high, rt::Value(), low });
        ASSERT_EQ(g->RowCount(), 3);

        const QString coltype = g->Describe(QStringLiteral("c.coltype"));
        EXPECT_EQ(coltype, typeText(row));
        EXPECT_EQ(columnKind(coltype.toUpper()), row.kind);
        EXPECT_EQ(ColumnType::parse(coltype), g->columnType(1));

        EXPECT_TRUE(same(g->getItem(1, 1), high));
        EXPECT_TRUE(same(g->getItem(3, 1), low));
        EXPECT_EQ(g->getItem(1, 1).type(), row.nullType);
        EXPECT_TRUE(g->getItem(2, 1).isNull());
        EXPECT_EQ(g->getItem(2, 1).type(), row.nullType);

        const auto e = Expression::compile(u"c", *g);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->type(), row.expression);
        Val v;
        ASSERT_TRUE(e->evaluate(g->storageRow(1, Buffer::Primary), v));
        EXPECT_TRUE(same(toValue(v), high));

        ASSERT_EQ(g->SetSort(QStringLiteral("c A")), 1);
        ASSERT_EQ(g->Sort(), 1);
        EXPECT_TRUE(g->getItem(1, 1).isNull());
        EXPECT_TRUE(same(g->getItem(2, 1), low));
        EXPECT_TRUE(same(g->getItem(3, 1), high));

        auto copy = gridOf(row, {});
        ASSERT_EQ(g->RowsCopy(2, 3, Buffer::Primary, *copy, 0, Buffer::Primary), 1);
        EXPECT_TRUE(same(copy->getItem(2, 1), high));
    }
}

TEST(ColumnTypeTest, TypeTextsOfCallersAnswerTheirKind)
{
    const std::pair<QString, ColKind> cases[] = { { QStringLiteral("CHAR(4)"), ColKind::Char },
        { QStringLiteral("varchar2(20)"), ColKind::Char }, { QStringLiteral(" long "), ColKind::Number },
        { QStringLiteral("number(3)"), ColKind::Decimal },
        { QStringLiteral("DateTime"), ColKind::DateTime } };
    for (const auto& [text, kind] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(columnKind(text), kind);
    }
}

TEST(ColumnTypeTest, TextsOfNoKindAnswerNone)
{
    for (const QString& text : { QStringLiteral("?"), QStringLiteral("!"), QString(), QStringLiteral("blob"),
             QStringLiteral("char(") }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(columnKind(text));
    }
}

} // namespace
