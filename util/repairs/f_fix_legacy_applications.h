#pragma once
// f_fix_legacy_applications: a start-up repair of the client configuration that an older version
// of the administration application left behind:
//   Application rows without a name get the name the configuration gives them: node name and
//     application type name run together, cut to 16 characters;
//   Node rows without an address get "0.0.0.0", the address of a node that has none.
// Both updates are committed together and logged once ("Fixed 2 application records and 1 node
// record. An older version of Trelm was used to modify Client Configuration information.").
// Answers the number of rows fixed. An update that fails (reported through f_sqlerror) fixed
// nothing: its rows are neither counted nor logged, and the other update still runs; a failed
// COMMIT fixes nothing (see StartupRepair.h). Never rolls back a failed update: the other one
// is still committed.

#include <QtGlobal>

qint16 f_fix_legacy_applications();
