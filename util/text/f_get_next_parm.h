#pragma once
// f_get_next_parm: takes the next field off the front of a delimited list. The field is the text
// before the first occurrence of the whole delimiter, trimmed of blanks; the list keeps
// everything after that delimiter, untrimmed. Without a delimiter in the list the whole list,
// trimmed, is the field and the list becomes "". A null list becomes "" and gives "".
// An empty or null delimiter gives the list back as it is and leaves it untouched, so a loop
// that runs until the list is empty must pass a real delimiter (",", ";", ";;", ",Qzt<", ...).

#include "platform/core/Nullable.h"

#include <QString>

rt::Nullable<QString> f_get_next_parm(rt::Nullable<QString>& list, const rt::Nullable<QString>& delimiter);
