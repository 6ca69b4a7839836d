#pragma once
// f_fix_legacy_departments: a start-up repair of departments that an older version of the
// administration application added.
// Phase 1: every department without a FacilityDept row is linked to the default facility
//   (f_get_default_facility, read once), one department per pass (the lowest key first) until
//   none is left, no facility is known, no department key comes back or an insert fails. The
//   links are committed together and logged ("Fixed 3 FacilityDept records. ..."; the word
//   stays plural); they are not counted in the answer.
// Phase 2, whatever phase 1 did: Department rows without an Allow Add Patient setting get "Y",
//   what such departments allowed before the setting existed; committed and logged.
// Answers the number of Department rows fixed in phase 2. An update that fails fixed nothing
// (no "Fixed" entry, answer 0; still no rollback); a failed COMMIT fixes nothing of what it
// covered (see StartupRepair.h).

#include <QtGlobal>

qint16 f_fix_legacy_departments();
