#include "util/errors/f_error_handler.h"

#include "util/database/f_check_database_connection.h"
#include "util/errors/ClosingNotice.h"
#include "util/errors/ErrorReport.h"
#include "util/errors/RoutedErrors.h"
#include "util/errors/str_error_handler.h"
#include "util/globals.h"

#include "platform/core/ErrorObject.h"
#include "platform/core/TextFunctions.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/object/Unattended.h"
#include "platform/window/Window.h"
#include "platform/window/WindowOpen.h"

namespace {

const QString kSql = QStringLiteral("sql");
const QString kWoxValidation = QStringLiteral("wox validation");
const QString kWox = QStringLiteral("wox");

bool contains(const QString& text, const QString& what)
{
    return rt::Pos(text, what) > 0;
}

RoutedErrors::Report reportOf(const str_error_handler& record)
{
    const QChar sep(0x1f);
    RoutedErrors::Report report;
    report.when = record.when;
    const QString kind = record.error_kind.value_or(QString());
    if (kind == kSql) {
        const str_sql_status status = record.trans_status.value_or(str_sql_status {});
        report.identity = kind + sep + record.app_message + sep + record.script_name + sep
            + QString::number(status.sqldbcode) + sep + status.sqlerrtext;
        report.summary = rt::Trim(record.app_message) + QStringLiteral(" (")
            + QString::number(status.sqldbcode) + QStringLiteral(") ") + rt::Trim(status.sqlerrtext);
    } else {
        const rt::ErrorObject& error = rt::error();
        report.identity = kind + sep + QString::number(error.Number) + sep + error.Text;
        report.summary = rt::Trim(error.Text);
    }
    return report;
}

// Counts the report; true when it is met while reporting another error or on the way out of a
// closing application, and so is logged by its reporter, not shown.
bool nestedReport(const RoutedErrors::Report& report)
{
    const bool nested = RoutedErrors::reportInProgress() || ClosingAfterError::closing();
    RoutedErrors::counted(report, nested);
    return nested;
}

// The error window's answer (the first one's for a repeat in the same action); "shutdown" begins
// the closing.
QString answerOf(const str_error_handler& record, const RoutedErrors::Report& report)
{
    if (const auto earlier = RoutedErrors::answerInThisAction(report.identity))
        return *earlier;
    if (rt::isUnattended())
        rt::tellStandardError(ErrorReport::text(g_app_name, record, rt::error()));
    str_error_handler_parm parm(record);
    // The answer is what the window leaves in the message object: start from an empty one so that
    // a window closing without an answer never hands back an earlier window's answer.
    rt::Message().StringParm.clear();
    rt::OpenWithParm(rt::Factory::createAs<rt::Window>(QStringLiteral("wr_error_handler")), &parm);
    const QString answer = rt::Message().StringParm;
    RoutedErrors::answered(report.identity, answer);
    if (answer == u"shutdown")
        ClosingAfterError::begin();
    return answer;
}

} // namespace

QString f_error_handler(const rt::Nullable<QString>& kindIn, sql::Transaction* source, const QString& message,
    const QString& script)
{
    rt::Nullable<QString> kind;
    if (kindIn)
        kind = rt::Lower(*kindIn);

    QString advice;
    if (kind && *kind != kSql) {
        const QString text = rt::Lower(rt::Trim(rt::error().Text));
        if (contains(text, QStringLiteral("woxautoactivate")))
            advice = QStringLiteral("An error occurred attempting to open a position.  "
                                    "It is recommended to log off and log back into Ravelbay.");
        else if (contains(text, QStringLiteral("woxauto")))
            return QStringLiteral("ignore");
        else if ((*kind == kWoxValidation || *kind == kWox) && contains(text, QStringLiteral("null object")))
            return QStringLiteral("ignore");
    }
    if (kind && (*kind == kWoxValidation || *kind == kWox))
        kind = QStringLiteral("system");

    // Taken before the connection check runs statements of its own on the same transaction.
    str_error_handler record;
    record.error_kind = kind;
    record.display_text = advice;
    record.when = QDateTime::currentDateTime();
    record.ends_application = ClosingAfterError::stepUnderWay();
    if (kind && *kind == kSql) {
        record.trans = source;
        record.app_message = message;
        record.script_name = script;
        if (source)
            record.trans_status = str_sql_status::of(*source);
    }
    if (record.display_text.isEmpty())
        record.display_text = RoutedErrors::adviceFor(record);
    const RoutedErrors::Report report = reportOf(record);
    if (nestedReport(report))
        return QStringLiteral("ignore");
    const RoutedErrors::Reporting reporting;

    // A refused setting is the profile's to correct: the check would only connect again with the
    // same setting and tell of that as a lost connection. Nor can connecting again bring back a
    // database that is gone.
    const rt::DbErrorKind dbKind = record.databaseKind(rt::error());
    if (dbKind == rt::DbErrorKind::Configuration)
        return answerOf(record, report);
    if (dbKind == rt::DbErrorKind::DatabaseGone)
        return RoutedErrors::lostConnectionToldByCaller() ? QStringLiteral("ignore")
                                                          : answerOf(record, report);
    bool reconnected = false;
    const int result = f_check_database_connection(QStringLiteral("f_error_handler"), reconnected);
    if (result == 1 && reconnected) {
        g_messagebox_open = true;
        rt::MessageBox(QStringLiteral("Database Connection Error"),
            QStringLiteral("The database connection was lost and re-established. Please retry the action."),
            rt::Icon::Information, rt::Buttons::OK);
        g_messagebox_open = false;
        return QStringLiteral("ignore");
    }
    if (result == -1) {
        if (dbKind == rt::DbErrorKind::ConnectionLost && RoutedErrors::lostConnectionToldByCaller())
            return QStringLiteral("ignore");
        record.connection_lost = f_check_database_connection_failure();
    }
    return answerOf(record, report);
}

QString f_error_handler_closing()
{
    str_error_handler record;
    record.error_kind = QStringLiteral("system");
    record.when = QDateTime::currentDateTime();
    record.ends_application = true;
    const RoutedErrors::Report report = reportOf(record);
    if (nestedReport(report))
        return QStringLiteral("ignore");
    const RoutedErrors::Reporting reporting;
    return answerOf(record, report);
}
