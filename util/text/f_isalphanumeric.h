#pragma once
// f_isalphanumeric: TRUE when every character is an ASCII letter or digit (an empty or null
// text too). Otherwise FALSE with the message "Value must contain numbers and letters only.";
// the message is "" on success. Nothing is trimmed: a blank fails. The second argument is
// not read (callers pass "").

#include "platform/core/Nullable.h"

#include <QString>

bool f_isalphanumeric(
    const rt::Nullable<QString>& text, const rt::Nullable<QString>& unused, QString& message);
