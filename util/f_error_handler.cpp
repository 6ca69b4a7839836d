/*
 * Decides how a runtime or SQL error is handled and returns the error window's answer. Some
 * non-SQL error texts are dropped outright. Any error is also dropped after a lost database
 * connection has been re-established and the user told to retry. A dropped error answers "ignore".
 * Otherwise the kind, an advice text and, for SQL errors, the transaction, message and script go
 * to wr_error_handler, and its answer comes back through the message object's StringParm.
 */
#include "util/f_error_handler.h"

#include "util/f_check_database_connection.h"
#include "util/globals.h"
#include "util/str_error_handler.h"

#include "platform/core/ErrorObject.h"
#include "platform/core/TextFunctions.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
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

} // namespace

QString f_error_handler(const rt::Nullable<QString>& kindIn, sql::Transaction* source, const QString& message,
    const QString& script)
{
    rt::Nullable<QString> kind;
    if (kindIn)
        kind = rt::Lower(*kindIn);

    QString advice;
    bool drop = false;
    // Only non-SQL errors are inspected, by the lower-cased text of the current rt::error().
    if (kind && *kind != kSql) {
        const QString text = rt::Lower(rt::Trim(rt::error().Text));
        // Tested before "woxauto" because its text contains that word too.
        if (contains(text, QStringLiteral("woxautoactivate")))
            advice = QStringLiteral("An error occurred attempting to open a position.  "
                                    "It is recommended to log off and log back into Ravelbay.");
        else if (contains(text, QStringLiteral("woxauto")))
            drop = true;
        else if ((*kind == kWoxValidation || *kind == kWox) && contains(text, QStringLiteral("null object")))
            drop = true;
    }

    if (!drop) {
        // Both wox kinds reach the window as system errors.
        if (kind && (*kind == kWoxValidation || *kind == kWox))
            kind = QStringLiteral("system");
        bool reconnected = false;
        const int result = f_check_database_connection(QStringLiteral("f_error_handler"), reconnected);
        if (result == 1 && reconnected) {
            // True only while the box is open.
            g_messagebox_open = true;
            rt::MessageBox(QStringLiteral("Database Connection Error"),
                QStringLiteral(
                    "The database connection was lost and re-established. Please retry the action."),
                rt::Icon::Information, rt::Buttons::OK);
            g_messagebox_open = false;
            drop = true;
        }
    }
    if (drop)
        return QStringLiteral("ignore");

    str_error_handler record;
    record.error_kind = kind;
    record.display_text = advice;
    // Only SQL errors carry the transaction, message and script.
    if (kind && *kind == kSql) {
        record.trans = source;
        record.app_message = message;
        record.script_name = script;
    }
    str_error_handler_parm parm(record);
    // The answer is what the window leaves in the message object: start from an empty one so that
    // a window closing without an answer never hands back an earlier window's answer.
    rt::Message().StringParm.clear();
    rt::OpenWithParm(rt::Factory::createAs<rt::Window>(QStringLiteral("wr_error_handler")), &parm);
    return rt::Message().StringParm;
}
