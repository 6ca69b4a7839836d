#pragma once
// f_get_default_facility: the key and the name of the facility a workstation defaults to, from the
// MultiFacility table on sqlca: with exactly one facility row that one, otherwise the row marked
// as the default ("Y"); then the name of the facility of that key. Each of the four selects is
// reported through f_sqlerror with "Error Selecting from MultiFacility table." and the caller's
// script name when it fails, and the work goes on. A select that finds no row leaves its output as
// it was, so a key of 0 stays 0 when there is no facility. Always answers 1.

#include "platform/core/Nullable.h"

#include <QString>

int f_get_default_facility(qint32& facilityKey, rt::Nullable<QString>& facilityName, const QString& script);
