// The parse of scanned texts: GTIN check digits, GS1 expiry dates, the McKesson layout and whole
// scans through parseScan, with the log lines each writes.
#include "ancestor/scanner/BarcodeParse.h"
#include "ancestor/scanner/tests/RecordingScanLog.h"

#include <gtest/gtest.h>

namespace {

// The group separator that ends a variable-length GS1 element such as a lot or serial number; the
// scan cases splice it between elements.
#define GS "\x1D"
#define GTIN "00312345678906" // NDC 1234567890
#define GTIN2 "00312345678920" // NDC 1234567892, check digit 0

// Latin-1 keeps each byte as one character, so the separator and every digit reach the parser
// unchanged.
QString q(const char* s)
{
    return QString::fromLatin1(s);
}

// The one log line a function writes when `when` is a non-empty text; none otherwise.
QStringList lineIf(const char* when, const char* head, const char* message)
{
    // Cases mark "no line expected" with an empty text, so an empty list stands for a call that
    // writes nothing.
    if (!*when)
        return {};
    return { q(head) + q(message) };
}

// Turns a nullable date into ISO text or "null", so a failed comparison prints both sides
// readably.
std::string dateText(const rt::Nullable<QDate>& d)
{
    return d ? d->toString(Qt::ISODate).toStdString() : "null";
}

TEST(GtinCheck, ResultAndReason)
{
    struct Case {
        const char* gtin;
        int result;
        const char* log; // "" when none
    };
    // The first 13 digits are weighted 3,1,3,… from the left. For GTIN, the odd positions sum to
    // 23 and the even ones to 25, so 3×23+25 = 94, and 10−4 = 6 is its last digit. A non-digit in
    // the last place is reported as a check-sum mismatch, not as a non-numeric text. The length is
    // checked before anything else.
    const Case cases[] = {
        { GTIN, 1, "" },
        { GTIN2, 1, "" }, // sum 100: check digit 0
        { "00312345678925", 0, "GTIN failed validation - Check sum is 0, gtin check sum is 5" },
        { "00312345678907", 0, "GTIN failed validation - Check sum is 6, gtin check sum is 7" },
        { "0031234567890X", 0, "GTIN failed validation - Check sum is 6, gtin check sum is X" },
        { "90312345678909", 0,
            "GTIN failed validation - 1st character is 9 (must be 0-8)" }, // check digit right
        { "0031234567A906", 0, "GTIN failed validation - Non-numeric characters" },
        { "0031234567890", 0, "GTIN failed validation - incorrect length, must be 14 characters" },
        { "003123456789061", 0, "GTIN failed validation - incorrect length, must be 14 characters" },
        { "", 0, "GTIN failed validation - incorrect length, must be 14 characters" },
    };
    // A fresh log for each case, so each expectation sees only the lines of its own call.
    for (const Case& c : cases) {
        RecordingScanLog log;
        EXPECT_EQ(gtinCheckResult(q(c.gtin), &log), c.result) << c.gtin;
        // Every refusal writes exactly one level-2 line from the check function; an accepted GTIN
        // writes none.
        EXPECT_EQ(log.lines, lineIf(c.log, "2 w_scanner_interface/wf_gtin_check_result: ", c.log)) << c.gtin;
    }
}

TEST(Gs1ExpirationDate, DateOrReason)
{
    struct Case {
        const char* text;
        const char* date; // ISO, or "null"
        const char* log;
    };
    // Texts are YYMMDD with the year taken in 2000–2099. For example, 270200 has day 00, which
    // means the month's last day, giving 2027-02-28, while 280200 gives the 29th because 2028 is a
    // leap year. Failures are tested in this order: length, day, month, year, then the calendar
    // range. So AB13CD reports its day, and 2A1300 reports its year before month 13 is ever
    // checked.
    const Case cases[] = {
        { "270215", "2027-02-15", "" }, { " 270215  ", "2027-02-15", "" }, // spaces trimmed
        { "270200", "2027-02-28", "" }, // day 00: the month's last day
        { "271200", "2027-12-31", "" }, { "280200", "2028-02-29", "" }, // leap year
        { "991231", "2099-12-31", "" }, { "000101", "2000-01-01", "" },
        { "271300", "null", "GS1 expiration date is not valid: 271300" }, // month 13 with day 00 refused
        { "270000", "null", "GS1 expiration date is not valid: 270000" }, // month 00 with day 00 refused
        { "271315", "null", "GS1 expiration date is not valid: 271315" },
        { "270230", "null", "GS1 expiration date is not valid: 270230" },
        { "270132", "null", "GS1 expiration date is not valid: 270132" },
        { "27021", "null", "GS1 expiration is not a length of 6: 27021" },
        { "2702150", "null", "GS1 expiration is not a length of 6: 2702150" },
        { "", "null", "GS1 expiration is not a length of 6: " },
        { "27131A", "null", "GS1 expiration day not valid: 1A" },
        { "AB13CD", "null", "GS1 expiration day not valid: CD" }, // day tested first
        { "27AB15", "null", "GS1 expiration month not valid: AB" },
        { "2A1300", "null", "GS1 expiration year not valid: 2A" }, // year before the range test
        { "+10215", "null", "GS1 expiration year not valid: +1" }, // only two digits are numeric
    };
    for (const Case& c : cases) {
        RecordingScanLog log;
        EXPECT_EQ(dateText(gs1ExpirationDate(q(c.text), &log)), c.date) << c.text;
        EXPECT_EQ(log.lines, lineIf(c.log, "2 w_scanner_interface/wf_gs1_expiration_date: ", c.log))
            << c.text;
    }
}

TEST(McKessonBarcode, LayoutAndNdc)
{
    struct Case {
        const char* text;
        const char* ndc; // nullptr: not McKesson
    };
    // The layout is ]C0 (C in either case), then the digit 3, the ten-digit NDC from index 4, and
    // a tail, 19 or 21 characters in all. For example, the first case is 3+1+10+5 = 19.
    const Case cases[] = {
        { "]C031234567890ABCDE", "1234567890" }, // 19 characters
        { "]c031234567890ABCDE", "1234567890" }, // identifier in lower case
        { "]C031234567890ABCDEFG", "1234567890" }, // 21 characters
        { "]C031234567890ABCDEF", nullptr }, // 20
        { "]C031234567890ABCD", nullptr }, // 18
        { "]C041234567890ABCDE", nullptr }, // fourth character not 3
        { "]C131234567890ABCDE", nullptr },
        { "]D031234567890ABCDE", nullptr },
        { "xC031234567890ABCDE", nullptr },
        { "", nullptr },
    };
    for (const Case& c : cases) {
        RecordingScanLog log;
        const QString text = q(c.text);
        // Preset to a non-empty view, so the expected empty result shows that a refusal clears the
        // out-parameter rather than leaving it.
        QStringView ndc = u"stale";
        const bool is = isMcKessonBarcode(text, ndc, &log);
        EXPECT_EQ(is, c.ndc != nullptr) << c.text;
        EXPECT_EQ(ndc.toString(), c.ndc ? q(c.ndc) : QString()) << c.text;
        // Only a match logs, at level 3 and naming the NDC; a refusal writes nothing.
        const QStringList want = c.ndc
            ? lineIf(c.ndc, "3 w_scanner_interface/wf_is_mckesson_barcode: Is McK barcode: ", c.ndc)
            : QStringList {};
        EXPECT_EQ(log.lines, want) << c.text;
    }
}

// Whole scans: the scanner object's text to look up, the window's fields and every log line.
struct ScanCase {
    const char* name;
    const char* scanned;
    // When non-blank after trimming, this is parsed in place of the scanned text and logged as a
    // BARCODE TEST line.
    const char* testBarcode;
    // The barcode is the text after the three-character symbology identifier, or the whole text
    // when there is none. The scanned barcode is the same but empty without an identifier. For a
    // McKesson scan, both hold the NDC.
    const char* barcode;
    const char* scannedBarcode;
    const char* ndc;
    const char* lot;
    const char* expiry; // ISO or "null"
    std::vector<const char*> log; // "" stands for the "Barcode received: " line of the scan
    bool expiryUnreadable = false; // the barcode carries a 17 that is no date
};

// Each entry of kScans runs as its own named test.
class ParseScan : public testing::TestWithParam<ScanCase> { };

TEST_P(ParseScan, FieldsAndLog)
{
    const ScanCase& c = GetParam();
    // Both texts stay alive for the whole test because the result's fields are views into
    // whichever one was parsed; a replacing test barcode supplies them itself.
    const QString scanned = q(c.scanned);
    const QString test = q(c.testBarcode);
    RecordingScanLog log;
    const ScanParseResult r = parseScan(scanned, test, &log);
    EXPECT_EQ(r.barcode.toString(), q(c.barcode));
    EXPECT_EQ(r.scannedBarcode.toString(), q(c.scannedBarcode));
    EXPECT_EQ(r.ndc.toString(), q(c.ndc));
    EXPECT_EQ(r.lotNumber.toString(), q(c.lot));
    EXPECT_EQ(dateText(r.expirationDate), c.expiry);
    // The cases expect true just where a 17 element is present but is no date. A scan without 17
    // still logs the length line yet reads false here.
    EXPECT_EQ(r.expiryUnreadable(), c.expiryUnreadable);
    QStringList want;
    // An empty entry expands to the Barcode received line, which names the trimmed test barcode
    // when one is given and the scanned text otherwise.
    for (const char* line : c.log)
        want << (*line ? q(line)
                       : QStringLiteral("3 w_scanner_interface/wf_is_gs1_barcode: Barcode received: ")
                    + (test.trimmed().isEmpty() ? scanned : test.trimmed()));
    EXPECT_EQ(log.lines, want);
}

// The exp part is the raw text after 17, whether empty or short, not the parsed date.
#define GS1_OK(ndc, exp, lot)                                                                                \
    "3 w_scanner_interface/wf_is_gs1_barcode: Is gs1 barcode - ndc/exp/lot = " ndc "/" exp "/" lot
// Written for every GS1 scan with no 17 element, since the expiry parse then receives empty text.
#define NO_EXPIRY "2 w_scanner_interface/wf_gs1_expiration_date: GS1 expiration is not a length of 6: "

// Take the first case. The ]C1 identifier is dropped, leaving 01 with the 14-digit GTIN, 17 with
// 270200 (fixed six digits, giving 2027-02-28), and 10 with A1B2C3, a lot that runs to the end.
// The NDC is the GTIN's ten digits after 003. Variable elements (10, 21) run to a separator or the
// end, while fixed ones (11, 17, 20, 3103) take their length. A second 01 replaces the NDC, and a
// bad one empties every field. Under 16 characters after the identifier, or a first element other
// than 01, is not GS1.
const ScanCase kScans[] = {
    { "WorkedExample",
        "]C101" GTIN "17270200"
        "10A1B2C3",
        "",
        "01" GTIN "17270200"
        "10A1B2C3",
        "01" GTIN "17270200"
        "10A1B2C3",
        "1234567890", "A1B2C3", "2027-02-28", { "", GS1_OK("1234567890", "270200", "A1B2C3") } },
    { "LotEndsAtGroupSeparator", "]C101" GTIN "10A1B2C3" GS "17270215", "",
        "01" GTIN "10A1B2C3" GS "17270215", "01" GTIN "10A1B2C3" GS "17270215", "1234567890", "A1B2C3",
        "2027-02-15", { "", GS1_OK("1234567890", "270215", "A1B2C3") } },
    { "ExpiryAfterLotWithoutSeparatorStaysInLot", "]C101" GTIN "10A1B2C317270215", "",
        "01" GTIN "10A1B2C317270215", "01" GTIN "10A1B2C317270215", "1234567890", "A1B2C317270215", "null",
        { "", NO_EXPIRY, GS1_OK("1234567890", "", "A1B2C317270215") } },
    { "TrailingSeparatorAndShortRestIgnored", "]C101" GTIN "10LOT" GS "1", "", "01" GTIN "10LOT" GS "1",
        "01" GTIN "10LOT" GS "1", "1234567890", "LOT", "null",
        { "", NO_EXPIRY, GS1_OK("1234567890", "", "LOT") } },
    // A serial number (21, variable) holding "10" and "17" runs to its separator.
    { "SerialRunsToSeparator", "]C101" GTIN "21S10X17Y" GS "10LOT", "", "01" GTIN "21S10X17Y" GS "10LOT",
        "01" GTIN "21S10X17Y" GS "10LOT", "1234567890", "LOT", "null",
        { "", NO_EXPIRY, GS1_OK("1234567890", "", "LOT") } },
    // Fixed-length elements take their length: a production date (11), a variant (20) whose data
    // is "10", a net weight (3103) whose data ends in "10".
    { "FixedLengthElements",
        "]C101" GTIN "11250101"
        "2010"
        "3103001010"
        "17270215"
        "10LOT",
        "",
        "01" GTIN "11250101"
        "2010"
        "3103001010"
        "17270215"
        "10LOT",
        "01" GTIN "11250101"
        "2010"
        "3103001010"
        "17270215"
        "10LOT",
        "1234567890", "LOT", "2027-02-15", { "", GS1_OK("1234567890", "270215", "LOT") } },
    { "SeparatorAfterFixedElement", "]d201" GTIN GS "17270215" GS "10LOT", "",
        "01" GTIN GS "17270215" GS "10LOT", "01" GTIN GS "17270215" GS "10LOT", "1234567890", "LOT",
        "2027-02-15", { "", GS1_OK("1234567890", "270215", "LOT") } },
    { "GtinOnly", "]C101" GTIN, "", "01" GTIN, "01" GTIN, "1234567890", "", "null",
        { "", NO_EXPIRY, GS1_OK("1234567890", "", "") } },
    { "ShortExpiryAtEnd", "]C101" GTIN "172702", "", "01" GTIN "172702", "01" GTIN "172702", "1234567890", "",
        "null",
        { "", "2 w_scanner_interface/wf_gs1_expiration_date: GS1 expiration is not a length of 6: 2702",
            GS1_OK("1234567890", "2702", "") },
        true },
    { "InvalidExpiryKeepsBarcode", "]C101" GTIN "17271300", "", "01" GTIN "17271300", "01" GTIN "17271300",
        "1234567890", "", "null",
        { "", "2 w_scanner_interface/wf_gs1_expiration_date: GS1 expiration date is not valid: 271300",
            GS1_OK("1234567890", "271300", "") },
        true },
    // A damaged label: month 13, day 99. The barcode and its lot stand; its expiry is unreadable.
    { "MonthAndDayOutOfRange", "]C101" GTIN "10LOT" GS "17281399", "", "01" GTIN "10LOT" GS "17281399",
        "01" GTIN "10LOT" GS "17281399", "1234567890", "LOT", "null",
        { "", "2 w_scanner_interface/wf_gs1_expiration_date: GS1 expiration date is not valid: 281399",
            GS1_OK("1234567890", "281399", "LOT") },
        true },
    { "SecondGtinReplacesNdc", "]C101" GTIN "01" GTIN2, "", "01" GTIN "01" GTIN2, "01" GTIN "01" GTIN2,
        "1234567892", "", "null", { "", NO_EXPIRY, GS1_OK("1234567892", "", "") } },
    { "BadSecondGtinFailsAll",
        "]C101" GTIN "0100312345678925"
        "10LOT",
        "",
        "01" GTIN "0100312345678925"
        "10LOT",
        "01" GTIN "0100312345678925"
        "10LOT",
        "", "", "null",
        { "",
            "2 w_scanner_interface/wf_gtin_check_result: GTIN failed validation - Check sum is 0, gtin check "
            "sum "
            "is 5",
            "2 w_scanner_interface/wf_is_gs1_barcode: Not GS1. GTIN failed validation." } },
    { "SixteenCharacters", "]C101" GTIN, "", "01" GTIN, "01" GTIN, "1234567890", "", "null",
        { "", NO_EXPIRY, GS1_OK("1234567890", "", "") } },
    { "FifteenCharacters", "]C1010031234567890", "", "010031234567890", "010031234567890", "", "", "null",
        { "",
            "2 w_scanner_interface/wf_is_gs1_barcode: Not GS1. Too short. 16 char minimum for app id(2) and "
            "gtin(14)." } },
    { "FirstIdentifierNot01", "]C11727021510LOT", "", "1727021510LOT", "1727021510LOT", "", "", "null",
        { "", "2 w_scanner_interface/wf_is_gs1_barcode: App id not 01. App id: 17" } },
    { "SymbologyOnly", "]C1", "", "", "", "", "", "null",
        { "", "2 w_scanner_interface/wf_is_gs1_barcode: App id not 01. App id: " } },
    { "McKesson", "]C031234567890ABCDE", "", "1234567890", "1234567890", "", "", "null",
        { "3 w_scanner_interface/wf_is_mckesson_barcode: Is McK barcode: 1234567890" } },
    { "McKessonWrongLengthGoesToGs1", "]C031234567890ABCDEF", "", "31234567890ABCDEF", "31234567890ABCDEF",
        "", "", "null", { "", "2 w_scanner_interface/wf_is_gs1_barcode: App id not 01. App id: 31" } },
    { "NoSymbologyIdentifier", "01" GTIN, "", "01" GTIN, "", "", "", "null",
        { "2 u_scan/ue_parse_barcode: ] is not first character. Barcode is not format 128. (01" GTIN ")" } },
    { "Empty", "", "", "", "", "", "", "null",
        { "2 u_scan/ue_parse_barcode: ] is not first character. Barcode is not format 128. ()" } },
    { "TestBarcodeReplacesScan", "]C101" GTIN, "  ]C031234567890ABCDE ", "1234567890", "1234567890", "", "",
        "null",
        { "2 u_scan/ue_parse_barcode: BARCODE TEST: ]C031234567890ABCDE",
            "3 w_scanner_interface/wf_is_mckesson_barcode: Is McK barcode: 1234567890" } },
    { "BlankTestBarcodeIgnored", "XYZ", "   ", "XYZ", "", "", "", "null",
        { "2 u_scan/ue_parse_barcode: ] is not first character. Barcode is not format 128. (XYZ)" } },
};

// The case name becomes the test name, so each must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Scans, ParseScan, testing::ValuesIn(kScans),
    [](const testing::TestParamInfo<ScanCase>& p) { return std::string(p.param.name); });

// The views of a result point into the scanned text, so a scan is parsed without a copy.
TEST(ParseScanViews, PointIntoTheScannedText)
{
    const QString scanned = q("]C101" GTIN "17270200"
                              "10A1B2C3");
    // No test barcode and no log; only where the views point is checked.
    const ScanParseResult r = parseScan(scanned, {}, nullptr);
    // True when the view's first and last character lie within the buffer of scanned; a copied
    // text would sit elsewhere and fail this.
    const auto inside = [&](QStringView v) {
        return v.data() >= scanned.data() && v.data() + v.size() <= scanned.data() + scanned.size();
    };
    EXPECT_TRUE(r.isGs1);
    EXPECT_TRUE(inside(r.barcode) && inside(r.ndc) && inside(r.lotNumber) && inside(r.expirationText));
    // The raw six characters are kept, even though the date itself is derived from them with day
    // 00 moved to the month's end.
    EXPECT_EQ(r.expirationText, u"270200");
}

} // namespace
