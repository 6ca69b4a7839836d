/*
 * Joins the main or fallback text, up to three optional parts and an optional code into one supply
 * description line.
 */
#include "util/supply/f_build_supply_text.h"

QString f_build_supply_text(const rt::Nullable<QString>& mainText, const rt::Nullable<QString>& fallbackText,
    const rt::Nullable<QString>& part1, const rt::Nullable<QString>& part2,
    const rt::Nullable<QString>& part3, const rt::Nullable<QString>& code)
{
    const QString main = mainText.value_or(QString());
    // A null main counts as empty, but a blank one does not bring in the fallback.
    QString text = (main.isEmpty() ? fallbackText.value_or(QString()) : main) + QStringLiteral("   - ");
    for (const auto* part : { &part1, &part2, &part3 }) {
        if (*part)
            text += **part + u' ';
    }
    if (code)
        text += QStringLiteral("(IC: ") + *code + u')';
    return text;
}
