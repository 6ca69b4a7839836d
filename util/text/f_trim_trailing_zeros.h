#pragma once
// f_trim_trailing_zeros: a decimal text without the zeros after its point ("12.500" -> "12.5",
// "12.000" -> "12", "100." -> "100"). The point ends the trimming, so zeros in front of it stay;
// a text without a point, of one character or less, or null comes back unchanged.

#include "platform/core/Nullable.h"

#include <QString>

rt::Nullable<QString> f_trim_trailing_zeros(const rt::Nullable<QString>& text);
