#pragma once
// f_is_safe_data_entry: TRUE when the text, trimmed of blanks, holds only ASCII letters, digits,
// blanks and "-", and, when allowPunctuation is TRUE, also "!", ",", "." and "?". Otherwise
// FALSE with the message "Value contains invalid characters." and one log entry of level "2"
// naming the first offending character. A null text is TRUE at once and leaves the message as
// the caller set it; otherwise the message is "" on success.

#include "platform/core/Nullable.h"

#include <QString>

bool f_is_safe_data_entry(
    const rt::Nullable<QString>& text, const rt::Nullable<bool>& allowPunctuation, QString& message);
