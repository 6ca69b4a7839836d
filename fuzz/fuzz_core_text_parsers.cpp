// Feeds the run time's text readers (numbers, decimals, dates, times, date-times, display
// formats, C-library number reading, version texts) with arbitrary text and checks the round
// trips that must hold: a value read from text, written with String() and read again, is the
// same value.
#include "platform/core/CLibrary.h"
#include "platform/core/DateTimeText.h"
#include "platform/core/Decimal.h"
#include "platform/core/NumberFunctions.h"
#include "platform/core/NumberText.h"
#include "platform/core/ShortDateFormat.h"
#include "platform/core/StringFormat.h"
#include "platform/core/VersionCompare.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Formats with four-digit years: with them every date of years 1-9999 reads back.
const char* const kFormats[] = { "mm/dd/yyyy", "dd/mm/yyyy", "dd.mm.yyyy", "yyyy-mm-dd", "m/d/yyyy" };

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Wall-clock date-times must not move across a daylight-saving gap while round-tripping.
    setenv("TZ", "UTC", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    rt::setShortDateFormat(QString::fromLatin1(kFormats[data[0] % std::size(kFormats)]));
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString text = QString::fromUtf8(bytes);

    // Numbers and decimals.
    const bool isNumber = rt::IsNumber(text);
    const auto d = rt::Decimal::parse(text);
    check(!d || isNumber);
    if (d) {
        const QString written = d->toString();
        const auto again = rt::Decimal::parse(written);
        check(again.has_value() && *again == *d && again->toString() == written);
        check(rt::IsNumber(written));
    }
    check(rt::Integer(text) == 0 || isNumber);
    check(rt::Long(text) == 0 || isNumber);
    (void)rt::Double(text);

    // Dates, times, date-times.
    if (const auto date = rt::Date(text)) {
        check(date->isValid());
        check(rt::Date(rt::String(*date)) == date);
    }
    if (const auto time = rt::Time(text))
        check(rt::Time(rt::String(*time)) == time);
    if (const auto dt = rt::DateTime(text)) {
        const auto back = rt::DateTime(rt::String(*dt));
        check(back.has_value() && back->date() == dt->date() && back->time() == dt->time());
    }

    // Display formats come from grid definitions: any mask must format without failing.
    if (text.size() <= rt::kMaxFormatLength) {
        (void)rt::String(QDateTime(QDate(2024, 2, 29), QTime(13, 7, 5, 45)), text);
        if (d)
            (void)rt::String(*d, text);
        (void)rt::String(-1234.5, text);
    }

    // The bus program's number reading, on a NUL-terminated copy.
    const char* end = nullptr;
    (void)rt::strtoul32(bytes.constData(), &end, data[0] % 37);
    check(end >= bytes.constData() && end <= bytes.constData() + bytes.size());
    (void)rt::strtol32(bytes.constData(), &end, 0);
    check(end >= bytes.constData() && end <= bytes.constData() + bytes.size());

    // Version texts: the comparison is antisymmetric.
    const qsizetype cut = text.indexOf(u'|');
    if (cut >= 0) {
        const QStringView a = QStringView(text).left(cut);
        const QStringView b = QStringView(text).sliced(cut + 1);
        const int ab = rt::CompareVersions(a, b);
        const int ba = rt::CompareVersions(b, a);
        check((ab < 0) == (ba > 0) && (ab == 0) == (ba == 0));
    }
    return 0;
}
