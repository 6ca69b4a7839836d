/*
 * Drives the application's life in the frame. open runs start-up (registry, connection,
 * workstation check) and posts ue_onopen, which leads into ue_login and ue_after_login or, on
 * failure, into a posted ue_close. Closing runs closequery, ue_attempt_to_exit, ue_log_out,
 * ue_exit_application and ue_close, with most steps posted so they run after the current event.
 * ii_status carries each hook's answer: it is set to 1 before the hook and read after it. Menu
 * commands first wait for open sheets to accept their pending entry, and a shutdown request on the
 * message channel is noted in the registry.
 */
#include "ancestor/w_frame_anc.h"

#include "ancestor/EntryWait.h"
#include "ancestor/frame/FrameConnect_p.h"
#include "ancestor/frame/FrameStartup_p.h"
#include "ancestor/frame/WorkstationCheck_p.h"
#include "ancestor/globals.h"
#include "ancestor/w_sheet_anc.h"
#include "util/database/f_getsystemdate.h"
#include "util/errors/ClosingNotice.h"
#include "util/errors/RollbackAndReport.h"
#include "util/errors/RoutedErrors.h"
#include "util/errors/f_sqlerror.h"
#include "util/globals.h"
#include "util/log/f_log.h"
#include "util/log/f_log_audit_trail.h"
#include "util/log/f_offline.h"
#include "util/registry/f_registry_setup.h"
#include "util/users/f_has_rights.h"
#include "util/users/f_user_setup.h"

#include "platform/core/FatalError.h"
#include "platform/core/Halt.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/VersionCompare.h"
#include "platform/grid/DataGrid.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Hooks.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/object/ObjectIdentity.h"
#include "platform/object/Pointer.h"
#include "platform/os/MessageChannel.h"
#include "platform/registry/RegistryFunctions.h"
#include "platform/sql/WorkNotice.h"
#include "platform/window/Menu.h"
#include "platform/window/WindowOpen.h"

#include <QMdiArea>

#include <cmath>
#include <optional>

namespace {

// Runs the application's routine registered under `name`, or the framework's own when it has none.
template <typename Fallback> void routine(const QString& name, const QVariantList& args, Fallback fallback)
{
    // Hooks::has decides on each call; an application routine replaces the fallback entirely
    // instead of running beside it.
    if (rt::Hooks::has(name))
        rt::Hooks::call(name, args);
    else
        fallback();
}

// Marks the start of a run in the log; startUp writes it once.
const QString kBanner
    = QStringLiteral("-=-=-=-=-=A=-P=-P=-L=-I=-C=-A=-T=-I=-O=-N=-=-=-S=-T=-A=-R=-T=-U=-P=-=-=-=-=-");

} // namespace

w_frame_anc::w_frame_anc(QWidget* parent, const QString& menuName)
    : rt::Frame(parent)
{
    clientArea()->setObjectName(QStringLiteral("mdi_1"));
    // Every piece of the application's database work shows the busy pointer while it lasts.
    sql::setWorkNotice(rt::noteBusyWork);
    // An empty menu name leaves the frame without a menu.
    if (!menuName.isEmpty())
        SetMenu(rt::Factory::createAs<rt::MenuItem>(menuName, this));
    // Every menu command passes through commandMayRun before it runs.
    setCommandGate([this](rt::MenuItem& command) { return commandMayRun(command); });
}

// Every command of the frame's menus applies the entry being typed in a sheet first (it would
// apply it, or take the focus from its cell): one that a grid refuses stops the command, and one
// kept in its cell is waited for, the command named as its menu shows it (EntryWait.h).
bool w_frame_anc::commandMayRun(rt::MenuItem& command)
{
    // The Runs object names the command for EntryWait while the sheets are asked, and it ends with
    // this call.
    const EntryWait::Runs running(command.commandName());
    // Closed sheets and windows that are not w_sheet_anc are skipped; the first sheet whose
    // wf_accept_text is not 1 stops the command, and the sheets after it are not asked.
    for (rt::Window* sheet : sheets())
        if (auto* s = qobject_cast<w_sheet_anc*>(sheet); s && !s->isClosed() && s->wf_accept_text() != 1)
            return false;
    return true;
}

w_frame_anc::~w_frame_anc()
{
    // Events posted to the frame are dropped so none reaches a destroyed object, and g_frame is
    // cleared only while it still points here.
    rt::discardPostedEvents(this);
    if (g_frame == this)
        g_frame = nullptr;
}

// ue_onopen ends the application on a failed start-up or login only in response mode, and not
// while the idle time-out logs a user in again.
bool w_frame_anc::failureEndsApplication()
{
    return !g_login_as_sheet.value_or(false) && !g_idle_timed_out.value_or(false);
}

QString w_frame_anc::className() const
{
    return rt::ClassName(this);
}

void w_frame_anc::open()
{
    rt::Frame::open();
    g_frame = this;
    ClosingAfterError::reset();
    // The number of reports routed so far is kept so that ue_onopen can tell failures of this
    // start from earlier ones.
    m_reportsBeforeStartup = RoutedErrors::count();
    // A run-time error of the start-up itself (a registry store the installation's user may not
    // write) leaves nothing to go on with: no login follows, so the application ends on it rather
    // than showing a frame nobody can log in to.
    try {
        startUp();
    } catch (const rt::RuntimeError& e) {
        rt::endOnFatalError(e.text(), className(), QStringLiteral("open"));
    }
}

void w_frame_anc::startUp()
{
    // The hourglass lasts for the whole start-up, until startUp returns.
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    if (g_show_startup_window.value_or(false) && g_startup_window)
        rt::Open(g_startup_window.data(), this);
    ue_set_title();
    // Registry setup runs before the application settings are read from the registry.
    routine(QStringLiteral("f_registry_setup"), {}, [] { f_registry_setup(); });
    ue_get_app_settings_from_registry();
    f_log(QStringLiteral("2"), QStringLiteral("App startup"), className(), QStringLiteral("Open"), QString(),
        kBanner);

    // code keeps the first failure: the workstation check runs only after ue_connect returned 1,
    // and f_offline only when both did.
    qint32 code = 1;
    {
        // Without a connection and a configured workstation the application cannot go on (type 28
        // goes on to its login without a database).
        std::optional<ClosingAfterError::Step> step;
        // The Step exists only during the connection and the workstation check, and only when a
        // failure would end the application and the type is not 28.
        if (failureEndsApplication() && g_app_type != 28)
            step.emplace();
        code = ue_connect();
        if (code == 1)
            code = ue_app_settings();
    }
    if (code == 1)
        routine(QStringLiteral("f_offline"), { g_startup_parameter }, [] { f_offline(g_startup_parameter); });
    // The channel starts listening whether start-up succeeded or not.
    listenForShutdown();
    // ue_onopen is posted with the start-up code so that it runs after open has returned.
    rt::post_event(this, "ue_onopen", code);
}

void w_frame_anc::listenForShutdown()
{
    // Only one channel is created; without an application name nothing is listened for.
    if (m_channel || g_app_name.isEmpty())
        return;
    m_channel = new os::MessageChannel(this);
    connect(m_channel, &os::MessageChannel::shutdownRequested, this,
        [this] { rt::deliver_event(this, "ue_shutdown_message"); });
    m_channel->listen(g_app_name);
}

void w_frame_anc::ue_set_title()
{
    // The title is built from the current title, the application name and the type.
    setWindowTitle(frameTitle(windowTitle(), g_app_name, g_app_type));
}

qint32 w_frame_anc::ue_get_app_settings_from_registry()
{
    readInstallFolderAndSwitches();
    return 1;
}

qint32 w_frame_anc::ue_connect()
{
    return connectApplicationDatabase(className());
}

qint32 w_frame_anc::ue_app_settings()
{
    // The workstation check's result is kept in ii_status as well as returned.
    ii_status = checkWorkstation(className());
    return ii_status;
}

// ---- login -----------------------------------------------------------------------------------

qint32 w_frame_anc::ue_onopen(qint32 code)
{
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    f_log(QStringLiteral("2"), QStringLiteral("Startup"), className(), QStringLiteral("ue_onopen"), QString(),
        g_app_display_name + QStringLiteral(" starting..."));
    // Type 28 without a database goes on to the login whatever start-up code it received.
    if (g_app_type == 28 && !g_db_connected)
        code = 1; // runs without a database: on to the login
    qint32 result = code;
    // The handed-over user is remembered before ue_login can clear g_display_terminal_user, so
    // that ue_after_login can tell whether that user is the one logged in.
    il_display_terminal_user = g_display_terminal_user;
    if (result == 1) {
        // ii_status is set to 1 before the hook, so a hook refuses only by lowering it;
        // ue_before_login is empty here.
        ii_status = 1;
        ue_before_login();
        result = ii_status;
    }
    if (result == 1)
        result = ue_login();
    const bool idle = g_idle_timed_out.value_or(false);
    // With a login sheet the outcome belongs to the sheet: this method runs no after-login step
    // and no close.
    if (!g_login_as_sheet.value_or(false)) {
        if (result == 1) {
            ii_status = 1;
            ue_after_login();
            result = ii_status;
        } else if (!idle) {
            SetMicroHelp(QStringLiteral("Exiting Application"));
            if (g_startup_window && g_startup_window->isVisible())
                rt::Close(g_startup_window.data());
            // The message names the login when start-up succeeded and the start-up otherwise.
            tellWhyTheApplicationCloses(m_reportsBeforeStartup,
                code == 1 ? QStringLiteral("the login") : QStringLiteral("the start-up"));
            ClosingAfterError::begin();
            // Worked: a start-up code of 1 with no report since open marks no failed start, so
            // ue_close closes without halting; a code of -1, or any new report, halts after the
            // close.
            m_failedStart = code != 1 || RoutedErrors::count() > m_reportsBeforeStartup;
            rt::post_event(this, "ue_close");
        }
    }
    // During an idle time-out, ii_status keeps whatever the login steps left in it.
    if (!idle)
        ii_status = result;
    return result;
}

void w_frame_anc::ue_before_login() { }

qint32 w_frame_anc::ue_login()
{
    // The start-up window is closed before any login window appears.
    if (g_show_startup_window.value_or(false) && g_startup_window)
        rt::Close(g_startup_window.data());
    setFocus();
    qint32 result = 1;
    bool loggedIn = false;

    // A user handed over in g_display_terminal_user skips the login window only when the database
    // knows the user and f_has_rights grants the access key; otherwise the value is cleared and
    // the window asks.
    if (g_display_terminal_user > 0) {
        bool granted = false;
        if (g_db_connected) {
            QVariant count;
            sqlca.selectInto(QStringLiteral("SELECT count(*) FROM users WHERE userkey = :key"),
                { g_display_terminal_user }, { &count });
            if (count.toInt() > 0) {
                const qint32 handedOver = g_display_terminal_user;
                g_display_terminal_user = 0; // the rights of that user, not of "the logged-in user"
                rt::Nullable<QString> message = QString();
                // The user is put back only when rights are granted; on refusal
                // g_display_terminal_user stays 0.
                if (f_has_rights(handedOver, 0, 0, 0, g_login_access_key, QString(), message)) {
                    granted = true;
                    g_display_terminal_user = handedOver;
                }
            }
        }
        // Without a database nobody can tell whether the user exists or may log in: the login
        // window asks.
        if (granted)
            loggedIn = true;
        else
            g_display_terminal_user = 0;
    }

    if (g_display_terminal_user == 0) {
        // A login window class that cannot be created is logged and fails the login with -1.
        const auto unavailable = [this](const QString& className) {
            f_log(QStringLiteral("1"), QStringLiteral("Login"), this->className(), QStringLiteral("ue_login"),
                QString(),
                QStringLiteral("The login window ") + className + QStringLiteral(" is not available."));
        };
        if (!g_login_as_sheet.value_or(false)) {
            const QString className = QStringLiteral("wr_login");
            g_login_dialog = rt::Factory::createAs<rt::Window>(className);
            if (!g_login_dialog) {
                unavailable(className);
                result = -1;
            } else {
                // DoubleParm is reset so that a dialog which closes without setting it counts as
                // 0, not logged in; trunc turns 1.0 into 1 and 0.9 into 0.
                rt::Message().DoubleParm = 0.0;
                rt::OpenWithParm(g_login_dialog.data(), QStringLiteral("login"), this);
                result = static_cast<qint32>(std::trunc(rt::Message().DoubleParm));
                loggedIn = result == 1;
            }
        } else {
            const QString className
                = g_login_sheet_class.isEmpty() ? QStringLiteral("w_login") : g_login_sheet_class;
            // The layered arrangement applies only to an application-named login sheet under type
            // 19.
            const rt::ArrangeOpen arrange = !g_login_sheet_class.isEmpty() && g_app_type == 19
                ? rt::ArrangeOpen::Layered
                : rt::ArrangeOpen::Original;
            g_login_sheet = rt::Factory::createAs<rt::Window>(className);
            if (!g_login_sheet) {
                unavailable(className);
                result = -1;
            } else {
                // Opening the sheet leaves result at 1 and loggedIn false: the login goes on in
                // the sheet, and this method records nothing.
                rt::OpenSheetWithParm(g_login_sheet.data(), QStringLiteral("login"), this, arrange);
            }
        }
    }

    if (loggedIn) {
        // The session counts as started before the record update, so even a failed update is
        // treated as a started session when exiting.
        m_sessionStarted = true;
        std::optional<ClosingAfterError::Step> step; // a login that fails here ends the application
        if (failureEndsApplication())
            step.emplace();
        updateApplicationRecord(result);
    }
    return result;
}

void w_frame_anc::updateApplicationRecord(qint32& result)
{
    // No stamp is made without an application key or for an application version below 8.3: "8.2"
    // skips, "8.3" updates.
    if (g_application_key <= 0 || rt::CompareVersions(g_app_version, u"8.3") < 0)
        return;
    // The stamp is the server's time, not the workstation's.
    const QDateTime serverTime = f_getsystemdate();
    if (!sqlca.execute(
            QStringLiteral("UPDATE application SET lastlogindate = :when WHERE applicationkey = :key"),
            { serverTime, g_application_key }))
        result = -1;
    // f_sqlerror is given the cursor whether or not the UPDATE succeeded.
    f_sqlerror(sqlca, QStringLiteral("Error updating Application table."), QStringLiteral("Startup"));
    // A COMMIT that fails loses the stamp as a failed UPDATE does, and fails the login alike.
    if (result == 1 && !sqlca.commit()) {
        result = -1;
        rollbackAndReport(sqlca, QStringLiteral("COMMIT Error after updating Application table."),
            QStringLiteral("Startup"));
    }
}

void w_frame_anc::ue_after_login()
{
    // ue_onopen sets ii_status to 1 just before calling this, so the failure branch runs only for
    // a caller that leaves it otherwise.
    if (ii_status != 1) {
        f_log(QStringLiteral("u"), QStringLiteral("Login"), className(), QStringLiteral("ue_after_login"),
            QString(), QStringLiteral("Failed login to ") + g_app_name + u'.');
        return;
    }
    m_sessionStarted = true;
    // User setup runs before the login is logged and the after-login hooks are called.
    f_user_setup();
    // The handed-over wording is used only when the user remembered in ue_onopen is still the
    // logged-in one; 0 never qualifies.
    const QString text = il_display_terminal_user > 0 && il_display_terminal_user == g_display_terminal_user
        ? QStringLiteral("Logged in to ") + g_app_name + QStringLiteral(" by Zazeruv Idezudor user.")
        : QStringLiteral("Logged in to ") + g_app_name + u'.';
    f_log(QStringLiteral("u"), QStringLiteral("Login"), className(), QStringLiteral("ue_after_login"),
        QString(), text);
    rt::Hooks::call(QStringLiteral("f_after_login"), { false });
    // Whatever the hook returns is kept in g_after_login_text as text.
    g_after_login_text = rt::Hooks::call(QStringLiteral("f_after_login_text")).toString();
    setFocus();
    setCursor(Qt::ArrowCursor);
    SetMicroHelp(QStringLiteral("Ready"));
}

// ---- log-out and exit ------------------------------------------------------------------------

void w_frame_anc::ue_before_log_out() { }

qint32 w_frame_anc::ue_log_out()
{
    // A hook that lowers ii_status below 1 stops the log-out before anything is undone.
    ii_status = 1;
    ue_before_log_out();
    const qint32 result = ii_status;
    if (result < 1)
        return result;
    rt::Hooks::call(QStringLiteral("f_log_out"), { true });
    // The audit trail and the log entry are written only when a user is known, by key or by id.
    if (g_display_terminal_user != 0 || !g_user_id.isEmpty()) {
        f_log_audit_trail(className(), QStringLiteral("ue_log_out"));
        f_log(QStringLiteral("u"), QStringLiteral("Logout"), className(), QStringLiteral("ue_log_out"),
            QString(),
            QStringLiteral("Logged out of ") + g_app_name
                + (g_idle_timed_out.value_or(false) ? QStringLiteral(" via Idle Time Out.")
                                                    : QStringLiteral(".")));
    }
    // The user's access object is reset and then released.
    if (g_user_access) {
        g_user_access->Reset();
        g_user_access.reset();
    }
    return result;
}

void w_frame_anc::closequery()
{
    rt::Frame::closequery();
    // The first close request is refused with ReturnValue 1 and turned into a posted
    // ue_attempt_to_exit; that sets ib_exiting, so the close it later leads to passes here.
    if (!ib_exiting) {
        rt::post_event(this, "ue_attempt_to_exit");
        rt::Message().ReturnValue = 1;
    }
}

qint32 w_frame_anc::ue_attempt_to_exit()
{
    // Under type 19 a session with a handed-over user must end by logging out; the answer 1 leaves
    // the frame open.
    if (m_sessionStarted && g_app_type == 19 && g_display_terminal_user != 0) {
        g_messagebox_open = true;
        rt::MessageBox(
            windowTitle(), QStringLiteral("Please log out first."), rt::Icon::Information, rt::Buttons::OK);
        g_messagebox_open = false;
        return 1;
    }
    ib_exiting = true;
    ue_log_out();
    // A refused log-out cancels the exit only after a session has started; before any login the
    // application exits anyway.
    if (ii_status < 1 && m_sessionStarted) {
        ib_exiting = false;
        return ii_status;
    }
    // The exit is posted so that the log-out finishes first.
    rt::post_event(this, "ue_exit_application");
    return ii_status;
}

void w_frame_anc::ue_exit_application()
{
    f_log(QStringLiteral("2"), QStringLiteral("Exit Application"), className(),
        QStringLiteral("ue_exit_application"), QString(),
        QStringLiteral("Exiting application - ") + g_app_name + u'.');
    rt::post_event(this, "ue_close");
}

// Halt runs only when the close goes through; a close that some window refuses keeps the
// application running, even after a failed start.
void w_frame_anc::ue_close()
{
    f_log(QStringLiteral("2"), QStringLiteral("Exit Application"), QStringLiteral("w_frame_anc"),
        QStringLiteral("ue_close"), QString(), QStringLiteral("Close frame window."));
    // A start that could not complete ends the run with a failing status, as an answer of
    // "shutdown" does.
    if (QWidget::close() && m_failedStart)
        rt::Halt();
}

// Only notes the shutdown request in the registry under the root's system key, and only when a
// root is set; the frame does not close here, and the current Message ReturnValue is handed back
// as it stands.
qint32 w_frame_anc::ue_shutdown_message()
{
    if (!g_registry_root.isEmpty())
        registry::RegistrySet(g_registry_root + QStringLiteral("\\system"),
            QStringLiteral("quorinstmessagereceived"), QStringLiteral("shutdown"));
    return rt::Message().ReturnValue;
}
