#pragma once
// f_isvalidpwstring: the character rule for new passwords: printable ASCII only (codes 32 to
// 126, the blank included). Any other character (a tab, code 127, any character outside ASCII)
// makes the answer FALSE with the one message "An invalid character was found.", however many
// there are. An empty or null text is valid. The message is "" on TRUE.

#include "platform/core/Nullable.h"

#include <QString>

bool f_isvalidpwstring(const rt::Nullable<QString>& text, QString& message);
