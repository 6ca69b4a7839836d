/*
 * Holds the palette's class names per page in one process-wide table; add and Classes both take
 * the same mutex.
 */
#include "brimlock/ComponentPalette.h"

#include <QHash>

#include <mutex>

namespace {
std::mutex g_paletteGuard;
QHash<QString, QStringList>& pages()
{
    static QHash<QString, QStringList> p;
    return p;
}
} // namespace

void ComponentPalette::add(const QString& page, const QString& className)
{
    std::lock_guard<std::mutex> lock(g_paletteGuard);
    QStringList& classes = pages()[page];
    // A repeated name is skipped, keeping first-registration order.
    if (!classes.contains(className))
        classes << className;
}

QStringList ComponentPalette::Classes(const QString& page)
{
    std::lock_guard<std::mutex> lock(g_paletteGuard);
    return pages().value(page);
}
