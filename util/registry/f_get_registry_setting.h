#pragma once
// f_get_registry_setting: reads one workstation setting, the text value `name` of the key
// g_registry_root + "\" + section. Section, name and type are trimmed and lower-cased (null
// counts as ""), so ' System ' and "system" are one key; the type word plays no part in a read.
// Answers the registry read's status: 1 read, -1 failed (a missing key or value). The text
// starts as "" and stays "" when nothing is read; nothing is cached and no default is written.
// The number is the text's value when the text is a plain whole number in the 16-bit range,
// else 0 ("70000", "1e9" or "12.5" give 0 rather than an error).
// A run-time error of the store is caught, logged at level "2" ("system error reading from
// registry") and answered with 1, text "" and number 0: callers treat the read as done.

#include "platform/core/Nullable.h"

#include <QString>

qint16 f_get_registry_setting(const rt::Nullable<QString>& section, const rt::Nullable<QString>& name,
    const rt::Nullable<QString>& type, QString& valueText, qint16& valueNumber);

// The text of one setting as f_get_registry_setting reads it ("" when missing), for callers that
// use neither the status nor the number.
QString registrySettingText(const QString& section, const QString& name);
