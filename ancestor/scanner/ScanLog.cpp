/*
 * Builds a log entry's message text only when asked: component() gives the fixed component for
 * each source, and text() picks the message's template and fills it from the entry's views and
 * numbers. Templates with parts are joined by cat, which sizes the result first so each message
 * costs one allocation. Messages without parts are returned as literals.
 */
#include "ancestor/scanner/ScanLog.h"

#include <initializer_list>

namespace {

// The part lengths are summed before appending so that reserve covers the whole text and append
// never reallocates; an empty list gives an empty string.
QString cat(std::initializer_list<QStringView> parts)
{
    qsizetype size = 0;
    for (const QStringView p : parts)
        size += p.size();
    QString text;
    text.reserve(size);
    for (const QStringView p : parts)
        text.append(p);
    return text;
}

} // namespace

const char* ScanLogEntry::component() const
{
    switch (source) {
    case ScanLogSource::ParseEvent:
        return "u_scan";
    case ScanLogSource::WindowFunction:
        return "w_scanner_interface";
    case ScanLogSource::Resolution:
        // Breaks out of the switch to the shared nullptr return, which also serves any value
        // outside the enum.
        break;
    }
    return nullptr;
}

QString ScanLogEntry::text() const
{
    const QStringView a = texts[0];
    const QStringView b = texts[1];
    const QStringView c = texts[2];
    // Formats numbers[i] in decimal only when a message uses it, so an entry whose message takes
    // no number never converts one.
    const auto n = [this](int i) { return QString::number(numbers[std::size_t(i)]); };
    switch (message) {
    case ScanLogMessage::BarcodeTest:
        return cat({ QStringView(u"BARCODE TEST: "), a });
    case ScanLogMessage::NotFormat128:
        return cat(
            { QStringView(u"] is not first character. Barcode is not format 128. ("), a, QStringView(u")") });
    case ScanLogMessage::McKessonBarcode:
        return cat({ QStringView(u"Is McK barcode: "), a });
    case ScanLogMessage::BarcodeReceived:
        return cat({ QStringView(u"Barcode received: "), a });
    case ScanLogMessage::AppIdNot01:
        return cat({ QStringView(u"App id not 01. App id: "), a });
    case ScanLogMessage::Gs1TooShort:
        return QStringLiteral("Not GS1. Too short. 16 char minimum for app id(2) and gtin(14).");
    case ScanLogMessage::Gs1GtinFailed:
        return QStringLiteral("Not GS1. GTIN failed validation.");
    case ScanLogMessage::Gs1Parsed:
        return cat({ QStringView(u"Is gs1 barcode - ndc/exp/lot = "), a, QStringView(u"/"), b,
            QStringView(u"/"), c });
    case ScanLogMessage::ExpirationLength:
        return cat({ QStringView(u"GS1 expiration is not a length of 6: "), a });
    case ScanLogMessage::ExpirationDay:
        return cat({ QStringView(u"GS1 expiration day not valid: "), a });
    case ScanLogMessage::ExpirationMonth:
        return cat({ QStringView(u"GS1 expiration month not valid: "), a });
    case ScanLogMessage::ExpirationYear:
        return cat({ QStringView(u"GS1 expiration year not valid: "), a });
    case ScanLogMessage::ExpirationDate:
        return cat({ QStringView(u"GS1 expiration date is not valid: "), a });
    case ScanLogMessage::GtinLength:
        return QStringLiteral("GTIN failed validation - incorrect length, must be 14 characters");
    case ScanLogMessage::GtinFirstNine:
        return QStringLiteral("GTIN failed validation - 1st character is 9 (must be 0-8)");
    case ScanLogMessage::GtinNonNumeric:
        return QStringLiteral("GTIN failed validation - Non-numeric characters");
    case ScanLogMessage::GtinCheckSum: {
        // The check number comes first and the text second: numbers[0] = 7 and texts[0] "3" give
        // "...Check sum is 7, gtin check sum is 3".
        const QString check = n(0);
        return cat({ QStringView(u"GTIN failed validation - Check sum is "), check,
            QStringView(u", gtin check sum is "), a });
    }
    case ScanLogMessage::BarcodeFound:
        return cat({ QStringView(u"Supply key of barcode found and set for barcode: "), a });
    case ScanLogMessage::BarcodeNotFound:
        return QStringLiteral("Barcode not found");
    case ScanLogMessage::NdcFound:
        return cat({ QStringView(u"NDC key and supply key found and set for NDC: "), a });
    case ScanLogMessage::NdcNotFound:
        return QStringLiteral("NDC not found");
    case ScanLogMessage::LotFound:
        return cat({ QStringView(u"Lotkey found and set for lot: "), a });
    case ScanLogMessage::LotNotFound:
        return QStringLiteral("Lot not found");
    case ScanLogMessage::SupplyKeyMismatch: {
        // The three number texts are held in named strings so that the views passed to cat refer
        // to strings that live for the whole call; 5, 5 and 7 give "SupplyKey MISMATCH: 5,5,7".
        const QString keys[] = { n(0), n(1), n(2) };
        return cat({ QStringView(u"SupplyKey MISMATCH: "), keys[0], QStringView(u","), keys[1],
            QStringView(u","), keys[2] });
    }
    }
    // Reached only for a value outside ScanLogMessage, which gives an empty message.
    return {};
}
