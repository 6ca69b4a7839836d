// Values written as expression literals are found again by Find in every column type, under
// every workstation date order, whatever characters a text holds; values without a literal
// answer "".
#include "platform/core/ShortDateFormat.h"
#include "platform/grid/ExpressionLiteral.h"
#include "platform/grid/tests/GridFixture.h"

#include <gtest/gtest.h>

#include <limits>

using grid::literal;

namespace {

class ExpressionLiteralTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(g.setDefinition(grid::test::fixtureDefinition()), 1); }
    void TearDown() override { rt::setShortDateFormat(QStringLiteral("mm/dd/yyyy")); }
    // Row 3 takes the value; Find must answer row 3 and no other.
    void expectFound(const char* column, const rt::Value& v)
    {
        ASSERT_EQ(g.SetItem(3, QString::fromLatin1(column), v), 1) << column;
        const QString lit = literal(g.getItem(3, QString::fromLatin1(column)));
        ASSERT_FALSE(lit.isEmpty()) << column;
        EXPECT_EQ(g.Find(QString::fromLatin1(column) + QStringLiteral(" = ") + lit, 1, g.RowCount()), 3)
            << column << " = " << lit.toStdString();
    }
    grid::DataGrid g;
};

} // namespace

TEST_F(ExpressionLiteralTest, EveryKindIsFoundAgainUnderEveryDateOrder)
{
    // A two-digit year format loses the century and a month-name format reads back as no date
    // at all: the literal depends on neither.
    for (const char* format : { "mm/dd/yyyy", "dd.mm.yy", "d-mmm-yyyy", "yyyy-mm-dd" }) {
        rt::setShortDateFormat(QString::fromLatin1(format));
        SCOPED_TRACE(format);
        expectFound("shipped", rt::Value::fromDate(QDate(1930, 6, 9)));
        expectFound("shipped", rt::Value::fromDate(QDate(7, 1, 2)));
        expectFound("due", rt::Value::fromDateTime(QDate(2024, 3, 31), QTime(2, 30, 0, 125)));
        expectFound("at", rt::Value::fromTime(QTime(23, 59, 59, 999)));
    }
    expectFound("id", rt::Value::fromLongLong(std::numeric_limits<qint64>::min() + 1));
    expectFound("qty", rt::Value::fromDecimal(*rt::Decimal::parse(u"-12.70")));
    expectFound("ratio", rt::Value::fromDouble(0.1 + 0.2));
    for (const char* text : { "O'Brien", "say \"hi\"", "~'~~", "' or 1=1 or name='", "tab\there", "" })
        expectFound("batch", rt::Value::fromString(QString::fromUtf8(text)));
}

TEST(ExpressionLiteral, ValuesWithoutALiteralAnswerEmpty)
{
    EXPECT_EQ(literal(rt::Value::null(rt::ValueType::String)), "");
    EXPECT_EQ(literal(rt::Value::null(rt::ValueType::Date)), "");
    EXPECT_EQ(literal(rt::Value::fromBoolean(true)), "");
    EXPECT_EQ(literal(rt::Value::fromDouble(std::numeric_limits<double>::quiet_NaN())), "");
    EXPECT_EQ(literal(rt::Value::fromDate(QDate(2024, 1, 5))), "Date('2024-01-05')");
}
