#pragma once
// f_build_supply_text: the supply description line
//   main text (or the fallback when the main text is empty) + "   - "
//   + each non-null part followed by " " + "(IC: " + code + ")" when the code is not null.
// Only a null omits a piece: an empty part still adds its blank, an empty code "(IC: )".

#include "platform/core/Nullable.h"

#include <QString>

QString f_build_supply_text(const rt::Nullable<QString>& mainText, const rt::Nullable<QString>& fallbackText,
    const rt::Nullable<QString>& part1, const rt::Nullable<QString>& part2,
    const rt::Nullable<QString>& part3, const rt::Nullable<QString>& code);
