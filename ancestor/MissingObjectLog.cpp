/*
 * Logs each missing object once per script and missing name: report joins the two with a newline
 * as a set key, so a repeated step returns before f_log is called.
 */
#include "ancestor/MissingObjectLog_p.h"

#include "platform/object/ObjectIdentity.h"
#include "util/log/f_log.h"

void MissingObjectLog::report(const QObject* owner, const QString& script, const QString& missing)
{
    const QString key = script + u'\n' + missing;
    if (m_reported.contains(key))
        return;
    m_reported.insert(key);
    f_log(QStringLiteral("1"), QString(), rt::ClassName(owner), script, QString(),
        missing + QStringLiteral(" is missing: the step was skipped"));
}
