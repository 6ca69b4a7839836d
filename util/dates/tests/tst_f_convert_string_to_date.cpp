/*
 * Table test of f_convert_string_to_date over month-first and day-first application formats. Each
 * call starts from a known date and message, so the test sees that a refusal sets the message and
 * leaves the date untouched, and that success clears the message. Short fields such as 1/5/2020
 * and any year-1900 date are refused.
 */
#include "util/dates/f_convert_string_to_date.h"
#include "util/globals.h"

#include <gtest/gtest.h>

TEST(f_convert_string_to_date, Table)
{
    const struct {
        const char* format;
        const char* text;
        int result;
        QDate date;
    } cases[] = {
        { "mm/dd/yyyy", "12/31/2020", 1, QDate(2020, 12, 31) },
        { "mm/dd/yyyy", "12-31-2020", 1, QDate(2020, 12, 31) },
        { "mm/dd/yyyy", "02/30/2020", 0, {} },
        { "mm/dd/yyyy", "1/5/2020", 0, {} },
        { "mm/dd/yyyy", "00/00/0000", 0, {} },
        { "mm/dd/yyyy", "01/01/0000", 0, {} },
        { "mm/dd/yyyy", "01/15/1900", 0, {} },
        { "dd/mm/yyyy", "31/12/2020", 1, QDate(2020, 12, 31) },
        { "dd.mm.yyyy", "05.03.2024", 1, QDate(2024, 3, 5) },
        { "dd/mm/yyyy", "12/31/2020", 0, {} },
    };
    for (const auto& c : cases) {
        g_date_format = QString::fromLatin1(c.format);
        // The 1999-01-01 value marks the date as not yet written by the call.
        rt::Nullable<QDate> date = QDate(1999, 1, 1);
        QString message = QStringLiteral("old");
        EXPECT_EQ(f_convert_string_to_date(QString::fromLatin1(c.text), date, message), c.result) << c.text;
        EXPECT_EQ(*date, c.result ? c.date : QDate(1999, 1, 1)) << c.text;
        EXPECT_EQ(message, c.result ? QString() : QStringLiteral("Date is not valid.")) << c.text;
    }
    rt::Nullable<QDate> date = QDate(1999, 1, 1);
    QString message;
    // A null text answers 1 and clears the date.
    EXPECT_EQ(f_convert_string_to_date(std::nullopt, date, message), 1);
    EXPECT_FALSE(date);
    g_date_format = std::nullopt;
}
