#pragma once
// f_replace_chars: the text with every occurrence of old replaced by new, searched
// case-sensitively from left to right, going on just behind each replacement. A null
// argument, or old and new equal ignoring case, gives the text back unchanged; so does an
// empty old text (there is nothing to replace, and searching for it would never end).

#include "platform/core/Nullable.h"

#include <QString>

rt::Nullable<QString> f_replace_chars(const rt::Nullable<QString>& text, const rt::Nullable<QString>& oldText,
    const rt::Nullable<QString>& newText);
