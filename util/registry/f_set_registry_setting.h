#pragma once
// f_set_registry_setting: writes one workstation setting as a text value below
// g_registry_root + "\" + section, creating the key. Section, name and type are trimmed and
// lower-cased as in f_get_registry_setting. Type "integer" (any case, blanks around) writes the
// number's decimal text and ignores the text argument; any other type writes the text and
// ignores the number. Answers 1 written, -1 failed; a null text is not written (-1).
// A run-time error of the store is caught, logged at level "2" ("system error writing to
// registry") and answered with 1.

#include "platform/core/Nullable.h"

#include <QString>

qint16 f_set_registry_setting(const rt::Nullable<QString>& section, const rt::Nullable<QString>& name,
    const rt::Nullable<QString>& type, const rt::Nullable<QString>& valueText, qint16 valueNumber);
