// The saved filter and sort rows of a window, read back from the registry (the user's own value,
// which anything may have written): reading never crashes or runs away, stays within its limits,
// and rows that the dialogs could save pack into a text that reads back as the same rows.
#include "sorvane/CriteriaText_p.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool savable(const str_expression& r)
{
    for (const QString* f : { &r.left_paren, &r.column, &r.oper, &r.value, &r.right_paren, &r.and_or })
        if (!criteria::fieldCanBeSaved(*f))
            return false;
    return true;
}

bool same(const str_expression& a, const str_expression& b)
{
    return a.left_paren == b.left_paren && a.column == b.column && a.oper == b.oper && a.value == b.value
        && a.right_paren == b.right_paren && a.and_or == b.and_or;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto filter = criteria::readFilterText(text);
    if (filter) {
        if (qsizetype(filter->size()) > criteria::kMaxSavedRows)
            std::abort();
        bool allSavable = !(filter->size() == 1 && filter->front().column.isEmpty());
        for (const str_expression& r : *filter)
            allSavable = allSavable && savable(r);
        if (allSavable) {
            const auto again = criteria::readFilterText(criteria::packFilterRows(*filter));
            if (!again || again->size() != filter->size())
                std::abort();
            for (std::size_t i = 0; i < again->size(); ++i)
                if (!same((*again)[i], (*filter)[i]))
                    std::abort();
        }
        criteria::filterRowsUsable(*filter, { QStringLiteral("name"), QStringLiteral("qty") });
    } else if (text.size() <= criteria::kMaxSavedTextLength
        && text.count(QStringLiteral(";;")) < 5 * criteria::kMaxSavedRows) {
        std::abort(); // refused though within both limits
    }
    const auto sort = criteria::readSortText(text);
    if (sort) {
        bool allSavable = !(sort->size() == 1 && sort->front().column.isEmpty());
        for (const criteria::SortRow& r : *sort)
            allSavable
                = allSavable && criteria::fieldCanBeSaved(r.column) && criteria::fieldCanBeSaved(r.order);
        if (allSavable && criteria::readSortText(criteria::packSortRows(*sort)) != sort)
            std::abort();
        criteria::sortRowsUsable(*sort, { QStringLiteral("name") });
    }
    return 0;
}
