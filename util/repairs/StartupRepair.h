#pragma once
// What the start-up repairs of legacy rows share: the script name they report and log under
// (g_app_name + " Startup"), their log entry (level "1", category "Application data fix") and
// their COMMIT. A COMMIT that fails is rolled back before it is reported (the report commits
// an error-log row of its own), and the rows it covered count as not fixed: no "Fixed" entry is
// ever written for work that did not reach the database.

#include "platform/core/Nullable.h"

#include <QString>

namespace startup_repair {

QString scriptName();
void log(const QString& component, const QString& script, const QString& message);
// COMMIT on sqlca; false (rolled back and reported with `message`) when it failed.
bool commit(const QString& message, const QString& script);
// A singleton count select without inputs, reported through f_sqlerror with `message` when it
// fails. A failed select keeps `previous`; a null count is 0.
qint16 selectCount(
    const QString& statement, const QString& message, const QString& script, qint16 previous = 0);

} // namespace startup_repair
