#pragma once
// f_isnondecimalnumber_dec: f_isnondecimalnumber with decimal bounds. The same checks, texts
// and order; the bounds are always compared in decimal arithmetic and written in the message
// in the decimal's plain text form.

#include "platform/core/Decimal.h"
#include "platform/core/Nullable.h"

#include <QString>

bool f_isnondecimalnumber_dec(const rt::Nullable<QString>& text, const rt::Nullable<rt::Decimal>& lowerBound,
    const rt::Nullable<rt::Decimal>& upperBound, QString& message);
