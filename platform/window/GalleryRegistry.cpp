/*
 * Keeps named window factories in a function-local static list, ready for registrars that run
 * during static initialisation; entries() hands out a name-sorted copy.
 */
#include "platform/window/GalleryRegistry.h"

#include <algorithm>

namespace rt {

namespace {
QList<GalleryRegistry::Entry>& registry()
{
    static QList<GalleryRegistry::Entry> entries;
    return entries;
}
} // namespace

void GalleryRegistry::add(const QString& name, Factory factory)
{
    if (name.isEmpty() || !factory)
        return;
    auto& all = registry();
    // A repeated name replaces the earlier entry, so each name appears once.
    all.erase(
        std::remove_if(all.begin(), all.end(), [&](const Entry& e) { return e.name == name; }), all.end());
    all.append({ name, std::move(factory) });
}

QList<GalleryRegistry::Entry> GalleryRegistry::entries()
{
    QList<Entry> sorted = registry();
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return sorted;
}

} // namespace rt
