// The fax section's recipient records: taking entries off a stored list, the fax number check
// and rewrite, the layout of a save, and the fields the recipients window refuses.
#include "util/fax/FaxRecipientRecords.h"
#include "util/fax/f_getnextrecipient.h"

#include <gtest/gtest.h>

namespace {

struct Taken {
    qint16 rc;
    QStringList fields;
    QString rest;
};

// Every field starts as "<kept>", so a case can tell a field left untouched (rc 0) from one set to
// "".
Taken take(QString list)
{
    QStringList f(5, QStringLiteral("<kept>"));
    const qint16 rc = f_getnextrecipient(list, f[0], f[1], f[2], f[3], f[4]);
    return { rc, f, list };
}

TEST(FaxRecordsTest, GetNextRecipientTakesFiveFields)
{
    struct Case {
        const char* list;
        qint16 rc;
        QStringList fields;
        const char* rest;
    };
    const QStringList kept(5, QStringLiteral("<kept>"));
    // Covers trimmed fields, a blank list answering 0 with the fields kept, a short entry padding
    // with "", text after the fifth ";" left as the rest, and a schedule holding "/" and ":".
    const Case cases[] = {
        { " Dive Rova ; 555-0100;ACME;Monthly report;;", 1,
            { "Dive Rova", "555-0100", "ACME", "Monthly report", "" }, "" },
        { "   ", 0, kept, "" },
        { "Rure;555-0100", 1, { "Rure", "555-0100", "", "", "" }, "" },
        { "A;1;;;;B;2;;;;", 1, { "A", "1", "", "", "" }, "B;2;;;;" },
        { "A;1;c;s;06/01/2024 14:30;x;", 1, { "A", "1", "c", "s", "06/01/2024 14:30" }, "x;" },
        { ";;;;;", 1, { "", "", "", "", "" }, "" },
    };
    for (const Case& c : cases) {
        const Taken t = take(QString::fromUtf8(c.list));
        EXPECT_EQ(t.rc, c.rc) << c.list;
        EXPECT_EQ(t.fields, c.fields) << c.list;
        EXPECT_EQ(t.rest, QString::fromUtf8(c.rest)) << c.list;
    }
    // A six-field entry shifts its last field into the next entry: no resynchronisation.
    const Taken second = take(take(QStringLiteral("A;1;c;s;;extra;B;2;;;;")).rest);
    EXPECT_EQ(second.fields, QStringList({ "extra", "B", "2", "", "" }));
}

TEST(FaxRecordsTest, PhoneCheckTable)
{
    struct Case {
        const char* input;
        qint16 rc;
        const char* after;
    };
    // Accepted inputs have 7, 10 or 11 digits and come back regrouped, as "617555-0100" becomes
    // "617-555-0100"; refused inputs keep their trimmed text.
    const Case cases[] = {
        { "", 0, "" },
        { "   ", 0, "" },
        { "5550100", 1, "555-0100" },
        { " 555-0100 ", 1, "555-0100" },
        { "6175550100", 1, "617-555-0100" },
        { "617555-0100", 1, "617-555-0100" },
        { "16175550100", 1, "1-617-555-0100" },
        { "1-617-555-0100", 1, "1-617-555-0100" },
        { "-555-0100", 1, "555-0100" },
        { "555-010", -1, "555-010" },
        { "555-0100-", -1, "555-0100-" },
        { "555--0100", -1, "555--0100" },
        { "55-50100", -1, "55-50100" },
        { "61-555-0100", -1, "61-555-0100" },
        { "61-75-555-0100", -1, "61-75-555-0100" },
        { "617 555 0100", -1, "617 555 0100" },
        { "(617)555-0100", -1, "(617)555-0100" },
        { "116175550100", -1, "116175550100" },
        { "555;0100", -1, "555;0100" },
    };
    for (const Case& c : cases) {
        rt::Nullable<QString> fax = QString::fromUtf8(c.input);
        EXPECT_EQ(checkFaxPhone(fax), c.rc) << c.input;
        EXPECT_EQ(fax, QString::fromUtf8(c.after)) << c.input;
    }
    // A null number counts as empty and comes back equal to an empty string.
    rt::Nullable<QString> null;
    EXPECT_EQ(checkFaxPhone(null), 0);
    EXPECT_EQ(null, QString());
}

TEST(FaxRecordsTest, EntryAndSaveLayout)
{
    EXPECT_EQ(recipientEntry(QStringLiteral(" Pat Lane "), QStringLiteral("555-0100"),
                  QStringLiteral("Riverside Clinic"), QStringLiteral("Orders")),
        QStringLiteral("Pat Lane;555-0100;Riverside Clinic;Orders;;"));
    // Four null cells still give four separators, plus one for the empty fifth field.
    EXPECT_EQ(recipientEntry({}, {}, {}, {}), QStringLiteral(";;;;;"));

    // Each generated entry holds ";;;;" exactly once and its row letters break the run between
    // entries, so counting ";;;;" in a list counts its entries.
    const auto entries = [](int n) {
        QStringList e;
        for (int i = 1; i <= n; ++i)
            e << QStringLiteral("R%1;%1;;;;").arg(i);
        return e;
    };
    struct Case {
        int rows;
        std::array<int, 4> perList;
    };
    // Seven rows split 5 and 2; 23 rows store only 20, the last three dropped.
    for (const Case& c : { Case { 0, { 0, 0, 0, 0 } }, Case { 5, { 5, 0, 0, 0 } }, Case { 7, { 5, 2, 0, 0 } },
             Case { 20, { 5, 5, 5, 5 } }, Case { 23, { 5, 5, 5, 5 } } }) {
        const auto lists = recipientLists(entries(c.rows));
        for (std::size_t l = 0; l < 4; ++l)
            EXPECT_EQ(lists[l].count(QStringLiteral(";;;;")), c.perList[l])
                << c.rows << " rows, list " << l + 1;
        if (c.rows >= 7) {
            // The second list must begin with the sixth row.
            EXPECT_TRUE(lists[1].startsWith(QStringLiteral("R6;6;"))) << "rows in order";
        }
    }
}

TEST(FaxRecordsTest, UnsafeFieldsAreNamed)
{
    using Cells = std::array<rt::Nullable<QString>, 4>;
    // Null cells and text with no ";", quote or control character give nothing.
    EXPECT_FALSE(unsafeRecipientField(Cells { { QStringLiteral("Pat"), {}, QStringLiteral("ACME"), {} } }));
    // Both name and subject hold ";": the first in column order, name, is reported.
    const auto semi
        = unsafeRecipientField(Cells { { QStringLiteral("a;b"), {}, {}, QStringLiteral("c;d") } });
    ASSERT_TRUE(semi);
    EXPECT_EQ(semi->column, QStringLiteral("name"));
    EXPECT_TRUE(semi->semicolon);
    const auto company = unsafeRecipientField(Cells { { {}, {}, QStringLiteral("x;y"), {} } });
    ASSERT_TRUE(company);
    EXPECT_EQ(company->column, QStringLiteral("company"));
    // Characters the fax manager's command cannot quote.
    for (const QString& bad : { QStringLiteral("Dive \"Rova\""), QStringLiteral("line\nbreak") }) {
        const auto quote = unsafeRecipientField(Cells { { {}, {}, {}, bad } });
        ASSERT_TRUE(quote);
        EXPECT_EQ(quote->column, QStringLiteral("subject"));
        EXPECT_FALSE(quote->semicolon);
    }
}

} // namespace
