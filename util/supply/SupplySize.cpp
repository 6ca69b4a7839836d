/*
 * Finds a supply's size, from the given text or else from its supply row, and converts quantities
 * by it. convertBySupplySize asks supplySize first and looks at the quantity only after that, so a
 * null quantity still gives 0 when there is no positive size.
 */
#include "util/supply/SupplySize.h"

#include "util/globals.h"

#include "platform/core/NumberFunctions.h"
#include "platform/core/NumberText.h"

namespace {

// "dtb_one_supply": the supply row of one key, with its size as text.
const QString kOneSupply = QStringLiteral("SELECT supplysize FROM supply WHERE supplykey = ?");

// On the row read, the text's earlier size is passed as the fallback, so a row that is no number
// keeps it.
rt::Decimal sizeOf(const QString& text, const rt::Decimal& otherwise)
{
    return rt::IsNumber(text) ? rt::Dec(text) : otherwise;
}

} // namespace

rt::Decimal supplySize(const rt::Nullable<QString>& sizeText, const rt::Nullable<qint32>& supplyKey)
{
    rt::Decimal size = sizeOf(sizeText.value_or(QStringLiteral("0")), rt::Decimal());
    const qint32 key = supplyKey.value_or(0);
    // A positive text wins without a query, and a key of 0 or below never queries.
    if (size.sign() > 0 || key <= 0)
        return size;
    auto rows = sqlca.retrieve(kOneSupply, { key });
    if (!rows)
        return size;
    // Every row is counted, so two answers leave the size unchanged.
    int count = 0;
    rt::Nullable<QString> item;
    while (rows->next()) {
        if (++count == 1)
            item = rows->isNull(0) ? rt::Nullable<QString>() : rt::Nullable<QString>(rows->toText(0));
    }
    if (count == 1 && !rows->failed())
        size = sizeOf(item.value_or(QStringLiteral("0")), size);
    return size;
}

rt::Nullable<rt::Decimal> convertBySupplySize(const rt::Nullable<rt::Decimal>& quantity,
    const rt::Nullable<QString>& sizeText, const rt::Nullable<qint32>& supplyKey, SupplyConversion conversion)
{
    const rt::Decimal size = supplySize(sizeText, supplyKey);
    // This is checked before the quantity, which makes a null quantity give 0 here.
    if (size.sign() <= 0)
        return rt::Decimal();
    if (!quantity)
        return std::nullopt;
    return conversion == SupplyConversion::Multiply ? *quantity * size : *quantity / size;
}
