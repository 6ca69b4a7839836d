/*
 * Parses scanned barcode text. parseScan chooses the text (a non-blank test barcode wins), rejects
 * anything not starting with ']', tries the fixed-length NDC layout, and otherwise walks GS1
 * element strings. isGs1Barcode calls gtinCheckResult for each 01 element and gs1ExpirationDate
 * once, for the last 17 found. Every function logs through logParseEntry, which drops the line
 * when no sink is given. Results are views into the input, so no text is copied.
 */
#include "ancestor/scanner/BarcodeParse.h"

#include "platform/core/TextFunctions.h"

namespace {

// These are total lengths including the three-character symbology identifier. In both lengths the
// NDC occupies the 10 characters from position 4.
constexpr qsizetype kMcKessonShortLength = 19;
constexpr qsizetype kMcKessonLongLength = 21;
constexpr qsizetype kNdcLength = 10;

// Fills one entry with up to three texts and one number, with the other two numbers zero. A null
// log makes the call do nothing, so callers never test the sink themselves.
void logParseEntry(ScanLog* log, char level, ScanLogSource source, const char* script, ScanLogMessage message,
    QStringView a = {}, QStringView b = {}, QStringView c = {}, std::int64_t n0 = 0)
{
    if (!log)
        return;
    ScanLogEntry e;
    e.level = level;
    e.source = source;
    e.script = script;
    e.message = message;
    e.texts = { a, b, c };
    e.numbers = { n0, 0, 0 };
    log->write(e);
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

int digit(QChar c)
{
    return int(c.unicode() - u'0');
}

// Characters from (0-based) to from + count that exist.
QStringView slice(QStringView s, qsizetype from, qsizetype count)
{
    // A start at or past the end gives an empty view at the end instead of an out-of-range slice.
    // For example, slice("]C012", 3, 20) gives "12".
    if (from >= s.size())
        return s.sliced(s.size());
    return s.sliced(from, std::min(count, s.size() - from));
}

// Two ASCII digits; the only texts that count as numeric.
bool twoDigits(QStringView s)
{
    return s.size() == 2 && isDigit(s[0]) && isDigit(s[1]);
}

// The length, identifier included, of an element string whose identifier begins with these two
// characters and whose length is fixed by them; 0 when its data runs to a group separator.
qsizetype predefinedLength(QChar first, QChar second)
{
    // An identifier that is not two digits has no predefined length, so its element falls to the
    // group-separator rule.
    if (!isDigit(first) || !isDigit(second))
        return 0;
    // The lengths include the identifier. For example, '0','1' gives 16, which is 2 plus the
    // 14-character GTIN, and '1','7' gives 8, which is 2 plus six date characters. That matches
    // the dedicated 01 and 17 branches, which are tested before this table.
    switch (digit(first) * 10 + digit(second)) {
    case 0:
        return 20;
    case 1:
    case 2:
    case 3:
        return 16;
    case 4:
        return 18;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
        return 8;
    case 20:
        return 4;
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
        return 10;
    case 41:
        return 16;
    default:
        return 0;
    }
}

// The end of a variable-length element that starts at `from`: the next group separator or the end.
qsizetype variableEnd(QStringView data, qsizetype from)
{
    // The start is clamped to the size so indexOf never searches past the end. When there is no
    // separator, the element runs to the end.
    const qsizetype gs = data.indexOf(kGroupSeparator, std::min(from, data.size()));
    return gs < 0 ? data.size() : gs;
}

constexpr const char* kGtinScript = "wf_gtin_check_result";
constexpr const char* kExpiryScript = "wf_gs1_expiration_date";
constexpr const char* kMcKessonScript = "wf_is_mckesson_barcode";
constexpr const char* kGs1Script = "wf_is_gs1_barcode";
constexpr const char* kParseScript = "ue_parse_barcode";

} // namespace

int gtinCheckResult(QStringView gtin, ScanLog* log)
{
    const auto fail = [&](ScanLogMessage m, QStringView a = {}, int n0 = 0) {
        logParseEntry(log, '2', ScanLogSource::WindowFunction, kGtinScript, m, a, {}, {}, n0);
        return 0;
    };
    if (gtin.size() != kGtinLength)
        return fail(ScanLogMessage::GtinLength);
    if (gtin[0] == u'9')
        return fail(ScanLogMessage::GtinFirstNine);
    int sum = 0;
    for (qsizetype i = 0; i < kGtinLength - 1; ++i) {
        if (!isDigit(gtin[i]))
            return fail(ScanLogMessage::GtinNonNumeric);
        sum += digit(gtin[i]) * (i % 2 == 0 ? 3 : 1);
    }
    // For 00312345678906 the weighted sum of the first 13 digits is 94, so the check is (10 - 4) %
    // 10 = 6, which matches the last character. The outer % 10 turns a sum ending in 0 into check
    // 0 rather than 10.
    const int check = (10 - sum % 10) % 10;
    const QChar last = gtin[kGtinLength - 1];
    if (!isDigit(last) || digit(last) != check)
        return fail(ScanLogMessage::GtinCheckSum, gtin.sliced(kGtinLength - 1), check);
    return 1;
}

rt::Nullable<QDate> gs1ExpirationDate(QStringView text, ScanLog* log)
{
    const QStringView t = rt::TrimmedView(text);
    const auto fail = [&](ScanLogMessage m, QStringView a) -> rt::Nullable<QDate> {
        logParseEntry(log, '2', ScanLogSource::WindowFunction, kExpiryScript, m, a);
        return std::nullopt;
    };
    if (t.size() != kExpirationTextLength)
        return fail(ScanLogMessage::ExpirationLength, t);
    const QStringView yy = t.sliced(0, 2);
    const QStringView mm = t.sliced(2, 2);
    const QStringView dd = t.sliced(4, 2);
    // The parts are tested day, month, year, so only the first failing part is logged.
    if (!twoDigits(dd))
        return fail(ScanLogMessage::ExpirationDay, dd);
    if (!twoDigits(mm))
        return fail(ScanLogMessage::ExpirationMonth, mm);
    if (!twoDigits(yy))
        return fail(ScanLogMessage::ExpirationYear, yy);
    // For example, "251100" gives year 2025, month 11 and day 00, which becomes 30 November.
    const int year = 2000 + digit(yy[0]) * 10 + digit(yy[1]);
    const int month = digit(mm[0]) * 10 + digit(mm[1]);
    const int day = digit(dd[0]) * 10 + digit(dd[1]);
    // Day 00 is the month's last day; the month is range-tested first so that 00 or 13 cannot
    // roll into December of a neighbouring year.
    if (month < 1 || month > 12)
        return fail(ScanLogMessage::ExpirationDate, t);
    // QDate(year, month, 1) is valid because the month is already in 1-12, so daysInMonth is
    // defined. For "240200" it gives 29, because 2024 is a leap year.
    const QDate date(year, month, day == 0 ? QDate(year, month, 1).daysInMonth() : day);
    if (!date.isValid())
        return fail(ScanLogMessage::ExpirationDate, t);
    return date;
}

bool isMcKessonBarcode(QStringView barcode, QStringView& ndc, ScanLog* log)
{
    // The view is cleared first so that every false return leaves the NDC empty.
    ndc = {};
    if (barcode.isEmpty() || barcode[0] != u']')
        return false;
    const qsizetype n = barcode.size();
    // The length test guarantees that characters 1 to 3 and the ten NDC characters from position 4
    // exist before they are read.
    if (n != kMcKessonShortLength && n != kMcKessonLongLength)
        return false;
    if ((barcode[1] != u'C' && barcode[1] != u'c') || barcode[2] != u'0' || barcode[3] != u'3')
        return false;
    ndc = barcode.sliced(4, kNdcLength);
    logParseEntry(
        log, '3', ScanLogSource::WindowFunction, kMcKessonScript, ScanLogMessage::McKessonBarcode, ndc);
    return true;
}

bool isGs1Barcode(QStringView barcode, Gs1Fields& fields, ScanLog* log)
{
    fields = {};
    const auto line
        = [&](char level, ScanLogMessage m, QStringView a = {}, QStringView b = {}, QStringView c = {}) {
              logParseEntry(log, level, ScanLogSource::WindowFunction, kGs1Script, m, a, b, c);
          };
    line('3', ScanLogMessage::BarcodeReceived, barcode);
    if (barcode.isEmpty() || barcode[0] != u']') {
        line('2', ScanLogMessage::NotFormat128, barcode);
        return false;
    }
    // Drops the three identifier characters. For texts shorter than three, slice gives empty data,
    // so the head is empty and fails the 01 test.
    const QStringView data = slice(barcode, kSymbologyIdLength, barcode.size());
    const QStringView head = slice(data, 0, 2);
    if (head != u"01") {
        line('2', ScanLogMessage::AppIdNot01, head);
        return false;
    }
    if (data.size() < kMinGs1DataLength) {
        line('2', ScanLogMessage::Gs1TooShort);
        return false;
    }

    QStringView ndc;
    QStringView lot;
    QStringView expiry;
    const qsizetype n = data.size();
    qsizetype pos = 0;
    // Each pass skips separators, reads a two-character identifier and moves pos forward by at
    // least two. For data "0100312345678906" + "17251130" + "10ABC": 01 gives NDC "1234567890" and
    // pos 16, 17 gives "251130" and pos 24, 10 gives lot "ABC" and pos at the end, and the loop
    // breaks.
    for (;;) {
        while (pos < n && data[pos] == kGroupSeparator)
            ++pos;
        if (n - pos < 3) // one or two characters after the last element are ignored
            break;
        const QChar a = data[pos];
        const QChar b = data[pos + 1];
        const qsizetype value = pos + 2;
        if (a == u'0' && b == u'1') {
            // A GTIN cut short by the end of the text fails the length check, and that rejects the
            // whole barcode.
            const QStringView gtin = slice(data, value, kGtinLength);
            if (gtinCheckResult(gtin, log) < 1) {
                line('2', ScanLogMessage::Gs1GtinFailed);
                return false;
            }
            // This slice cannot overrun, because the GTIN passed the 14-character length check.
            ndc = gtin.sliced(3, kNdcLength);
            pos = value + kGtinLength;
        } else if (a == u'1' && b == u'7') {
            // A 17 near the end keeps fewer than six characters, and gs1ExpirationDate then
            // refuses it on length.
            expiry = slice(data, value, kExpirationTextLength);
            pos = value + expiry.size();
        } else if (a == u'1' && b == u'0') {
            const qsizetype end = variableEnd(data, value);
            // The lot is empty when a group separator follows the identifier directly.
            lot = data.sliced(value, end - value);
            pos = end;
        } else if (const qsizetype fixed = predefinedLength(a, b); fixed > 0) {
            // The clamp to n makes a truncated fixed element end the loop.
            pos = std::min(n, pos + fixed);
        } else {
            pos = variableEnd(data, value);
        }
    }
    fields.ndc = ndc;
    fields.lotNumber = lot;
    fields.expirationText = expiry;
    // This runs even when no 17 was found: the empty text logs a length line and gives a null
    // date.
    fields.expirationDate = gs1ExpirationDate(expiry, log);
    line('3', ScanLogMessage::Gs1Parsed, ndc, expiry, lot);
    return true;
}

ScanParseResult parseScan(QStringView scanned, QStringView testBarcode, ScanLog* log)
{
    ScanParseResult r;
    QStringView text = scanned;
    if (const QStringView test = rt::TrimmedView(testBarcode); !test.isEmpty()) {
        text = test;
        logParseEntry(log, '2', ScanLogSource::ParseEvent, kParseScript, ScanLogMessage::BarcodeTest, text);
    }
    r.barcode = text;
    if (text.isEmpty() || text[0] != u']') {
        logParseEntry(log, '2', ScanLogSource::ParseEvent, kParseScript, ScanLogMessage::NotFormat128, text);
        return r;
    }
    QStringView ndc;
    if (isMcKessonBarcode(text, ndc, log)) {
        r.isMcKesson = true;
        // The cache is searched with the NDC, and the GS1 fields stay empty.
        r.barcode = ndc;
    } else {
        Gs1Fields fields;
        r.isGs1 = isGs1Barcode(text, fields, log);
        r.ndc = fields.ndc;
        r.lotNumber = fields.lotNumber;
        r.expirationText = fields.expirationText;
        r.expirationDate = fields.expirationDate;
        // The identifier is dropped whether or not the GS1 parse succeeded.
        r.barcode = slice(text, kSymbologyIdLength, text.size());
    }
    // Only paths past the ']' test reach here. An early return leaves scannedBarcode empty while
    // barcode holds the text.
    r.scannedBarcode = r.barcode;
    return r;
}
