#pragma once
// The log lines of a scan's parse and supply-key resolution, handed to a sink as entries whose
// message text is built only on request. The parse and the resolution run on every scan and must
// not allocate; the scanner window's sink turns an entry into one f_log call (six texts) and may
// first drop it by level, so a dropped line costs no string.
//
// Who writes what (category and component are the window's to fill in where they are not fixed):
//   source          category               component                          script
//   ParseEvent      is_log_category        "u_scan"                           "ue_parse_barcode"
//   WindowFunction  is_registry_section    "w_scanner_interface"              the function's name
//   Resolution      is_log_category        the scanner object's class name    "ue_barcode_scanned"
// The error code is always "". The texts an entry refers to (ScanLogEntry::texts) are views into
// the scan being handled: a sink that keeps an entry beyond write() copies message() instead.

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

enum class ScanLogSource : std::uint8_t { ParseEvent, WindowFunction, Resolution };

// One value per message of the system; the comment shows the text, a/b/c being texts[0..2] and
// n0/n1/n2 numbers[0..2].
enum class ScanLogMessage : std::uint8_t {
    BarcodeTest, //             "BARCODE TEST: " + a
    NotFormat128, //            "] is not first character. Barcode is not format 128. (" + a + ")"
    McKessonBarcode, //         "Is McK barcode: " + a
    BarcodeReceived, //         "Barcode received: " + a
    AppIdNot01, //              "App id not 01. App id: " + a
    Gs1TooShort, //             "Not GS1. Too short. 16 char minimum for app id(2) and gtin(14)."
    Gs1GtinFailed, //           "Not GS1. GTIN failed validation."
    Gs1Parsed, //               "Is gs1 barcode - ndc/exp/lot = " + a + "/" + b + "/" + c
    ExpirationLength, //        "GS1 expiration is not a length of 6: " + a
    ExpirationDay, //           "GS1 expiration day not valid: " + a
    ExpirationMonth, //         "GS1 expiration month not valid: " + a
    ExpirationYear, //          "GS1 expiration year not valid: " + a
    ExpirationDate, //          "GS1 expiration date is not valid: " + a
    GtinLength, //              "GTIN failed validation - incorrect length, must be 14 characters"
    GtinFirstNine, //           "GTIN failed validation - 1st character is 9 (must be 0-8)"
    GtinNonNumeric, //          "GTIN failed validation - Non-numeric characters"
    GtinCheckSum, //            "GTIN failed validation - Check sum is " + n0 + ", gtin check sum is " + a
    BarcodeFound, //            "Supply key of barcode found and set for barcode: " + a
    BarcodeNotFound, //         "Barcode not found"
    NdcFound, //                "NDC key and supply key found and set for NDC: " + a
    NdcNotFound, //             "NDC not found"
    LotFound, //                "Lotkey found and set for lot: " + a
    LotNotFound, //             "Lot not found"
    SupplyKeyMismatch, //       "SupplyKey MISMATCH: " + n0 + "," + n1 + "," + n2
};

struct ScanLogEntry {
    char level = '2'; // '1' failure, '2' information, '3' parsing detail
    ScanLogSource source = ScanLogSource::ParseEvent;
    const char* script = ""; // a string literal
    ScanLogMessage message = ScanLogMessage::BarcodeNotFound;
    std::array<QStringView, 3> texts {};
    std::array<std::int64_t, 3> numbers {};

    // The fixed component ("u_scan" or "w_scanner_interface"); nullptr for Resolution, whose
    // component is the class name of the scanner object, which only the window knows.
    const char* component() const;
    QString levelText() const { return QString(QLatin1Char(level)); }
    // The message as the system writes it.
    QString text() const;
};

// Where the entries go. write() is called synchronously, in the order of the lines.
class ScanLog {
public:
    virtual ~ScanLog() = default;
    virtual void write(const ScanLogEntry& entry) = 0;
};
