#include "util/errors/SignalledErrorLog.h"

#include "util/errors/RoutedErrors.h"
#include "util/log/HeldDatabaseLog.h"
#include "util/log/f_log.h"

void logSignalledError(const rt::ErrorObject& e)
{
    // A data store writes its database errors to the log itself as it reports them (the scanner's
    // lists are read by data stores): a second line would log one failure twice.
    if (e.Object == u"u_ds" && e.ObjectEvent == u"DBError")
        return;
    const HeldDatabaseLog held(e.DbKind);
    f_log(QStringLiteral("system"), e.WindowMenu, e.Object, e.ObjectEvent, QString::number(e.Number), e.Text);
}

SignalledErrorsLogged::SignalledErrorsLogged()
    : m_shown(rt::systemErrorHandler())
{
    rt::setSystemErrorHandler([](const rt::ErrorObject& e) {
        const RoutedErrors::Reporting reporting;
        logSignalledError(e);
    });
}

SignalledErrorsLogged::~SignalledErrorsLogged()
{
    rt::setSystemErrorHandler(m_shown);
}
