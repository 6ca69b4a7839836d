/*
 * Turns either bound type into a NumberEntryBound, a decimal plus the text its message uses, so
 * one check serves both callers. checkNumberEntry first reads the decimal request from the
 * incoming message. Only then does it clear the message and run its tests in order, and the first
 * failure writes its text into the message and returns false.
 */
#include "util/text/NumberEntryCheck.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/NumberText.h"
#include "platform/core/TextFunctions.h"

#include <limits>

rt::Nullable<NumberEntryBound> numberEntryBound(const rt::Nullable<qint16>& bound)
{
    if (!bound)
        return std::nullopt;
    // A 16-bit bound is written with QString::number, so -5 appears in a message as "-5".
    return NumberEntryBound { rt::Decimal::fromInt64(*bound), QString::number(*bound) };
}

rt::Nullable<NumberEntryBound> numberEntryBound(const rt::Nullable<rt::Decimal>& bound)
{
    if (!bound)
        return std::nullopt;
    return NumberEntryBound { *bound, bound->toString() };
}

bool checkNumberEntry(const rt::Nullable<QString>& text, const rt::Nullable<NumberEntryBound>& lower,
    const rt::Nullable<NumberEntryBound>& upper, QString& message)
{
    // Positions are 1-based. For "Dec2", Left gives "Dec", which lowers to "dec", and Mid from
    // position 4 gives "2", so two places are allowed.
    const bool decimalsAllowed = rt::Lower(rt::Left(message, 3)) == u"dec";
    qint16 allowedPlaces = 0;
    if (decimalsAllowed) {
        const QString rest = rt::Mid(message, 4);
        if (rt::IsNumber(rest))
            allowedPlaces = rt::Integer(rest);
    }
    // The message is cleared only after the request has been read from it.
    message = QString();
    // A null text meets none of the tests below, so it passes them all.
    if (!text)
        return true;
    const auto refuse = [&message](const QString& why) {
        message = why;
        return false;
    };
    if (!rt::IsNumber(*text))
        return refuse(QStringLiteral("Value must be a number."));
    const qsizetype point = rt::Pos(*text, u".");
    if (decimalsAllowed) {
        // For "12.345", the point is at 3 and the size is 6, so there are 3 places, and with
        // "dec2" it is refused. A Pos of 0 means there is no point and no places.
        const qsizetype places = point > 0 ? text->size() - point : 0;
        if (places > allowedPlaces)
            return refuse(QStringLiteral("Value cannot exceed %1 decimal places.").arg(allowedPlaces));
    } else if (point > 0) {
        return refuse(QStringLiteral("Value cannot be a decimal."));
    }
    if (rt::Upper(*text).contains(u'E'))
        return refuse(QStringLiteral("Value is invalid."));
    const auto value = rt::Decimal::parse(*text);
    if (!value)
        return refuse(QStringLiteral("Value is invalid."));
    // A whole number outside the 32-bit range is refused before any bound is compared.
    if (!decimalsAllowed
        && (*value < rt::Decimal::fromInt64(std::numeric_limits<qint32>::min())
            || *value > rt::Decimal::fromInt64(std::numeric_limits<qint32>::max())))
        return refuse(QStringLiteral("Value is invalid."));
    // Bounds are compared in decimal arithmetic, and the message carries the bound's own text, for
    // example "Value cannot be less than -5.".
    if (lower && *value < lower->value)
        return refuse(QStringLiteral("Value cannot be less than ") + lower->text + u'.');
    if (upper && *value > upper->value)
        return refuse(QStringLiteral("Value cannot exceed ") + upper->text + u'.');
    return true;
}
