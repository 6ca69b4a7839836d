#pragma once
// The kind of a database failure: what has to be done about it, whichever database, statement and
// number it came with (the kinds and what each means: DbErrorKinds.def). The database layer decides
// it once, where each backend reads its native condition (platform/sql/Backend.h); it travels with
// the failure beside the number: on the transaction object, in the grid's database-error event, in
// the run time's error object and in the error router's record. Whoever tells a user or a log of
// the failure reads the kind, never the number. Nothing here throws.

#include <QLatin1StringView>

namespace rt {

enum class DbErrorKind : unsigned char {
#define DB_ERROR_KIND(name, text) name,
#include "platform/core/DbErrorKinds.def"
#undef DB_ERROR_KIND
};

// The kind in words ("busy", "connection lost"), for reports and logs.
QLatin1StringView dbErrorKindName(DbErrorKind kind);

} // namespace rt
