#pragma once
// The start-up repairs of supply position lots (supplypo / supplypolot) that older versions of
// the administration application left behind when they assigned or unassigned positions. Each
// restores one rule, commits and logs its result (the procedure is in SupplyLotRepair.h); their
// selections never share a row, so their order does not matter:
//
// f_912_fix_supplypolot_orphans: every active lot belongs to an active position with a supply.
//   The lots of any other position are made inactive (their position key stays, so the missing
//   lot query keeps working). At most 200 fixed rows per call; a position with two such lots is
//   fetched, updated, counted and listed twice.
// f_912_fix_supplypolot_mismatched_supplykey: an active lot of an active position carries the
//   position's supply key (only rows whose keys are both present, and whose position group and
//   dt row exist, are selected).
// f_912_fix_supplypolot_missing_unknown: every active position with a supply has an active lot;
//   where it has none, a placeholder lot ("unknownlot" = 'Y') with the position's supply key and
//   quantity is added. The schema keeps a lot's position key NOT NULL, so the NOT IN of its query
//   never meets a null.
//
// Each answers the rows fixed, or -1 when its cursor cannot be opened or its COMMIT fails.

#include <QtGlobal>

qint16 f_912_fix_supplypolot_orphans();
qint16 f_912_fix_supplypolot_mismatched_supplykey();
qint16 f_912_fix_supplypolot_missing_unknown();
