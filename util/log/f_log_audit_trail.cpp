/*
 * Logs the comma-separated list in g_functions_accessed as level "u" entries of at most
 * 1000-character messages and leaves the global empty; an empty list is logged once as "None".
 */
#include "util/log/f_log_audit_trail.h"

#include "util/globals.h"
#include "util/log/f_log.h"

#include "platform/core/TextFunctions.h"

namespace {

constexpr qsizetype kChunkLimit = 979; // 1000 less "Functions accessed: " (20) and the closing "."

} // namespace

int f_log_audit_trail(const QString& component, const QString& script)
{
    QString& list = g_functions_accessed;
    if (list.isEmpty())
        list = QStringLiteral("None");
    while (!list.isEmpty()) {
        QString chunk;
        if (rt::Len(list) > kChunkLimit) {
            // A 1200-character list with its last comma before 979 at 970 logs its first 969
            // characters and goes on from 972, past the comma and the next character. With no
            // comma there, the first 979 characters form the last entry.
            qsizetype pos = kChunkLimit; // 1-based, as the positions of the cut are counted
            while (rt::Mid(list, pos, 1) != QStringLiteral(",") && pos > 1)
                --pos;
            if (rt::Mid(list, pos, 1) == QStringLiteral(",")) {
                chunk = rt::Left(list, pos - 1);
                list = rt::Mid(list, pos + 2);
            } else {
                chunk = rt::Left(list, kChunkLimit);
                list.clear();
            }
        } else {
            chunk = list;
            list.clear();
        }
        f_log(QStringLiteral("u"), QStringLiteral("Functions"), component, script, QString(),
            QStringLiteral("Functions accessed: ") + chunk + QStringLiteral("."));
    }
    return 1;
}
