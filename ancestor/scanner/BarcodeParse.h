#pragma once
// The parse of a scanned barcode text for the scanner window: the McKesson layout (an NDC behind
// "]C0" + "3"), GS1-128 element strings (GTIN, expiry, lot), the GTIN check digit and the GS1
// expiry date. Pure functions over views: nothing here allocates, reads a setting or throws, so a
// scan costs a few hundred nanoseconds and any text is safe to feed in. Results are views into
// the text handed in (or into the test barcode), valid as long as that text is.
//
// Rules kept:
// - A text is parsed only when it begins with "]" (the symbology identifier, three characters,
//   which is dropped without a look at characters 2 and 3). Positions and lengths count UTF-16
//   characters; a slice past the end yields the characters that exist.
// - McKesson: "]C0" (letters in any case) + "3", 19 or 21 characters in all; the NDC is
//   characters 5 to 14. The text to look up in the barcode cache is then the NDC, and the
//   window's NDC, lot and expiry stay empty (the resolution then searches only barcodes).
// - GS1-128: the data (from character 4) must begin with "01" and hold 16 characters or more.
//   Element strings follow one another; an element whose first two digits name a predefined
//   length (00 SSCC, 01-04, 11-19 dates, 20, 31-36 measures, 41) takes that many
//   characters, identifier included; any other element, 10 (lot) among them, runs to the next
//   group separator (character 29) or the end. Group separators between elements are skipped,
//   one or two characters left at the end are ignored, and a later 01, 10 or 17 replaces an
//   earlier one. Each 01 must pass the GTIN check, else the whole text is no GS1 barcode and no
//   field is kept. The NDC is characters 4 to 13 of the last GTIN. A missing or invalid expiry
//   does not fail the barcode: the date is null and the expiry check says why in the log. A 17
//   whose text is no date (a damaged label) is told apart from a barcode without 17: its text is
//   kept, and expiryUnreadable() says so, so nobody takes the null date for "no expiry".
// - GTIN check: 14 characters, first not "9", characters 1-13 digits, weights 3,1,3,... from
//   the left, check digit (10 - sum mod 10) mod 10 equal to character 14 (a non-digit there
//   never matches).
// - Expiry YYMMDD (spaces trimmed from both ends): six characters, day, month and year each two
//   ASCII digits (tested in that order), year 2000 + YY; day 00 is the last day of the month.
//   A month outside 01-12 is refused for every day, 00 included, as is a day the month lacks.
// The texts of the log lines are in ScanLog.h; each function writes the lines the system writes
// for it, in the same order, to the sink given (nullptr: no log).

#include "ancestor/scanner/ScanLog.h"
#include "platform/core/Nullable.h"

#include <QDate>
#include <QStringView>

inline constexpr qsizetype kGtinLength = 14;
inline constexpr qsizetype kExpirationTextLength = 6;
inline constexpr qsizetype kSymbologyIdLength = 3;
inline constexpr qsizetype kMinGs1DataLength = 16; // "01" + a GTIN
inline constexpr QChar kGroupSeparator = QChar(29);

// What the GS1-128 parse keeps (the window's is_ndc, is_lot_number, id_expiration_date).
struct Gs1Fields {
    QStringView ndc;
    QStringView lotNumber;
    QStringView expirationText; // the six scanned characters of 17, as logged
    rt::Nullable<QDate> expirationDate;
};

// What one scan leaves behind (ue_parse_barcode): barcode is the scanner object's is_barcode
// after the parse (the text the barcode cache is searched with); the rest are the window's
// result fields, empty (and a null date) where the parse found nothing.
struct ScanParseResult {
    QStringView barcode;
    QStringView scannedBarcode; // is_scanned_barcode: empty when the text does not begin with "]"
    QStringView ndc;
    QStringView lotNumber;
    QStringView expirationText; // the characters of 17 as scanned; empty when the barcode has none
    rt::Nullable<QDate> expirationDate;
    bool isMcKesson = false;
    bool isGs1 = false;

    // The barcode carries an expiry (17) that is no date.
    bool expiryUnreadable() const { return !expirationText.isEmpty() && !expirationDate; }
};

// wf_gtin_check_result: 1 valid, 0 not (one log line saying why).
int gtinCheckResult(QStringView gtin, ScanLog* log);

// wf_gs1_expiration_date: the date, or null with one log line.
rt::Nullable<QDate> gs1ExpirationDate(QStringView text, ScanLog* log);

// wf_is_mckesson_barcode: true for the McKesson layout, ndc then holds the NDC; else false, ndc
// empty. Logs "Is McK barcode: " on success only.
bool isMcKessonBarcode(QStringView barcode, QStringView& ndc, ScanLog* log);

// wf_is_gs1_barcode: true for a GS1-128 text whose GTINs are valid, with fields filled; false
// leaves fields empty.
bool isGs1Barcode(QStringView barcode, Gs1Fields& fields, ScanLog* log);

// ue_parse_barcode: testBarcode is the INI value "testbc" of section [system] as read (the
// window reads it on every scan); when it is not blank after trimming spaces it replaces the
// scanned text ("BARCODE TEST: " is logged) and the views of the result point into it.
ScanParseResult parseScan(QStringView scanned, QStringView testBarcode, ScanLog* log);
