/*
 * Names each kind from the list that also builds the enum, so array index and enumerator match;
 * values past the list read "unknown".
 */
#include "platform/core/DbErrorKind.h"

#include <iterator>

namespace rt {

QLatin1StringView dbErrorKindName(DbErrorKind kind)
{
    static constexpr QLatin1StringView names[] = {
#define DB_ERROR_KIND(name, text) QLatin1StringView(text),
#include "platform/core/DbErrorKinds.def"
#undef DB_ERROR_KIND
    };
    const auto at = std::size_t(kind);
    return at < std::size(names) ? names[at] : QLatin1StringView("unknown");
}

} // namespace rt
