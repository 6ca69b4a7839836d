#include "util/errors/SignalledErrorLog.h"

#include "util/log/f_log.h"

#include "platform/core/ErrorObject.h"

void logSignalledError(const rt::ErrorObject& e)
{
    f_log(QStringLiteral("system"), e.WindowMenu, e.Object, e.ObjectEvent, QString::number(e.Number), e.Text);
}
