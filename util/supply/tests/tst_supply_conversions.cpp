/*
 * Checks both supply conversions on each database backend against seeded supply rows. The sizes
 * cover a key beyond 16 bits, a null, a non-number, a negative and a fraction. One table of cases
 * runs through both functions and compares exact decimals. A second test disconnects first,
 * showing that a size taken from the text alone needs no query.
 */
#include "util/tests/UtilTestFixture.h"

#include "util/globals.h"
#include "util/supply/f_convert_to_supply_units.h"
#include "util/supply/f_convert_to_whole_supply_quantity.h"

namespace {

// Dereferences the parse result unchecked, so every literal given must be a valid decimal.
rt::Nullable<rt::Decimal> dec(const char* s)
{
    return *rt::Decimal::parse(QString::fromLatin1(s));
}

rt::Nullable<QString> t(const char* s)
{
    return QString::fromLatin1(s);
}

class SupplyConversions : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        // A skipped backend or a failed base setup leaves no connection to insert on, so seeding
        // stops.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Each key gets one row, which supplySize needs before it will use a row.
        for (const auto& [key, size] :
            std::vector<std::pair<int, QVariant>> { { 40000, QStringLiteral("12") }, { 41, QVariant() },
                { 42, QStringLiteral("abc") }, { 43, QStringLiteral("-2") }, { 44, QStringLiteral("0.5") } })
            ASSERT_TRUE(sqlca.execute(
                QStringLiteral("INSERT INTO supply (supplykey, supplysize) VALUES (?, ?)"), { key, size }))
                << sqlca.SQLErrText.toStdString();
    }
};

} // namespace

TEST_P(SupplyConversions, ExactDecimalsBySize)
{
    const rt::Nullable<QString> noText;
    const rt::Nullable<qint32> noKey;
    const struct {
        rt::Nullable<rt::Decimal> quantity;
        rt::Nullable<QString> size;
        rt::Nullable<qint32> key;
        rt::Nullable<rt::Decimal> units, whole; // multiplied, divided
    } cases[] = {
        { dec("25"), t("10"), noKey, dec("250"), dec("2.5") },
        { dec("25"), t("0.5"), 0, dec("12.5"), dec("50") },
        { dec("1"), t("3"), noKey, dec("3"), dec("0.3333333333333333333333333333") },
        { dec("-4"), t("1.5"), noKey, dec("-6"), dec("-2.6666666666666666666666666667") },
        { dec("0.1"), t("0.2"), noKey, dec("0.02"), dec("0.5") },
        { dec("25"), t("0"), 0, dec("0"), dec("0") }, { dec("25"), t("-3"), noKey, dec("0"), dec("0") },
        { dec("25"), t(""), -1, dec("0"), dec("0") }, { dec("25"), t("abc"), noKey, dec("0"), dec("0") },
        { dec("25"), noText, noKey, dec("0"), dec("0") },
        { std::nullopt, t("10"), noKey, std::nullopt, std::nullopt },
        { std::nullopt, t("0"), noKey, dec("0"), dec("0") },
        // The size of the supply row when the text gives none; 40000 needs the 32-bit key.
        { dec("3"), t("0"), 40000, dec("36"), dec("0.25") },
        { dec("3"), noText, 40000, dec("36"), dec("0.25") },
        { dec("3"), t("2"), 40000, dec("6"), dec("1.5") }, // a positive text wins
        { dec("3"), t("0"), 44, dec("1.5"), dec("6") },
        { dec("3"), t("0"), 41, dec("0"), dec("0") }, // null supplysize
        { dec("3"), t("0"), 42, dec("0"), dec("0") }, // not a number
        { dec("3"), t("0"), 43, dec("0"), dec("0") }, // negative
        { dec("3"), t("0"), 99999, dec("0"), dec("0") }, // no row
    };
    // For key 40000 with text "0", the row's "12" gives 3 × 12 = 36 and 3 ÷ 12 = 0.25.
    for (const auto& c : cases) {
        // The label names the size text and the key, with -99 for a null key, so a failing case
        // can be found.
        const std::string label
            = c.size.value_or("<null>").toStdString() + " key " + std::to_string(c.key.value_or(-99));
        EXPECT_EQ(f_convert_to_supply_units(c.quantity, c.size, c.key), c.units) << label;
        EXPECT_EQ(f_convert_to_whole_supply_quantity(c.quantity, c.size, c.key), c.whole) << label;
    }
}

// Without a key the database is never asked: the answers stand without a connection.
TEST_P(SupplyConversions, NoLookupWithoutAKey)
{
    // With the connection closed, any query would fail, so the right answers for key 0 show that
    // none was attempted.
    sqlca.disconnect();
    EXPECT_EQ(f_convert_to_supply_units(dec("2"), t("4"), 0), dec("8"));
    EXPECT_EQ(f_convert_to_whole_supply_quantity(dec("2"), t("0"), 0), dec("0"));
    EXPECT_EQ(
        f_convert_to_whole_supply_quantity(dec("2"), t("0"), 40000), dec("0")); // the failed lookup gives 0
}

SQLTEST_BACKENDS(SupplyConversions);
