#pragma once
// f_strip_chars: the text without carriage returns, line feeds, tabs and colons (each removed
// by f_replace_chars, in that order). A null text stays null.

#include "platform/core/Nullable.h"

#include <QString>

rt::Nullable<QString> f_strip_chars(const rt::Nullable<QString>& text);
