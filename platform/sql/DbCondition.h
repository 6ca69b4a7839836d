#pragma once
// The conditions the database layer reports (DbConditions.def): each is a number, the one
// SQLDBCode carries and the system's code and stored logs test (Oracle's where it tests one), and a
// kind (platform/core/DbErrorKind.h), the one every window and log reads. The enum, the constants
// code::k<name> and the table of numbers and kinds are all made from that one list; each backend
// maps its native conditions to these in one table of its own. Nothing here throws.

#include "platform/core/DbErrorKind.h"

namespace sql {

using ErrorKind = rt::DbErrorKind;

enum class Condition : unsigned char {
#define DB_CONDITION(name, number, kind) name,
#include "platform/sql/DbConditions.def"
#undef DB_CONDITION
};

// A failure as the layer reports it: the number SQLDBCode carries and its kind.
struct Failure {
    long code = 0;
    ErrorKind kind = ErrorKind::None;
};

constexpr Failure failureOf(Condition condition)
{
    constexpr Failure table[] = {
#define DB_CONDITION(name, number, kind) { number, ErrorKind::kind },
#include "platform/sql/DbConditions.def"
#undef DB_CONDITION
    };
    return table[int(condition)];
}

// The numbers of the conditions, as the system's code names them (code::kBusy, code::kNoListener).
namespace code {
#define DB_CONDITION(name, number, kind) constexpr long k##name = number;
#include "platform/sql/DbConditions.def"
#undef DB_CONDITION
} // namespace code

} // namespace sql
