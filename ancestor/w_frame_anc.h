#pragma once
// w_frame_anc: the MDI frame ancestor, the main window of every database application. Its open
// runs the whole start-up; the applications' frames fill the hook events.
//
// Start-up (open): hourglass; the start-up window when g_show_startup_window; ue_set_title; the
// start-up registry routine; ue_get_app_settings_from_registry; the start banner; ue_connect; when it
// answers 1 ue_app_settings; when that answers 1 the start-up routine with g_startup_parameter; then
// ue_onopen is posted with the code, whatever it is. A run-time error that ends the start-up (a
// registry store the user may not write) ends the application on it (platform/core/FatalError.h):
// no login could follow. The two routines are application hooks
// (rt::Hooks) "f_registry_setup" and "f_offline"; when the application registers none, util's
// f_registry_setup and f_offline run.
//
// Login (ue_onopen, ue_login, ue_after_login): a user handed over by the display terminal
// (g_display_terminal_user) is taken when the database is connected, the user exists and holds
// g_login_access_key; without a database connection the hand-over is dropped and the login window
// shows (a user is never taken unchecked). Otherwise the login window "wr_login" opens modally
// (g_login_as_sheet not TRUE; its answer in Message.DoubleParm, 1 logged in) or the login sheet
// (g_login_sheet_class, "" = "w_login") opens and calls ue_after_login itself. After a login with
// g_application_key above 0 and g_app_version 8.3 or newer (compared as dotted numbers) the
// Application row gets the server's time. A failed or cancelled login in response mode ends the
// application unless g_idle_timed_out. The after-login hooks are "f_after_login" (FALSE) and
// "f_after_login_text".
//
// Log-out and exit: closing the frame is refused until ue_attempt_to_exit has logged out
// (ue_log_out, hook "f_log_out" with TRUE) and posted ue_exit_application, which posts ue_close, which
// closes. Type 19 with a handed-over user answers "Please log out first." instead. A frame whose
// start never logged a user in (a failed start, a cancelled login) always closes: neither that box
// nor a refusing ue_before_log_out keeps it open.
// A start-up or login that cannot complete: in response mode (and not during an idle time-out) its
// connect (but for type 28), workstation check and the login's own statements are steps whose
// failure ends the application (ClosingNotice.h), so the error window offers only to close; once the frame
// gives up it is closing (no more error windows on the way out), and when the start-up failed or a database
// error was reported, the run ends with the failing status of a halt (rt::Halt) once the frame has closed. A
// cancelled login ends it with 0. The shut-down message (WM_USER_50 on the application's message channel)
// records "shutdown" in the registry (ue_shutdown_message).
//
// Commands: every command of the frame's menus (menu bar, toolbar, a sheet's menu) passes the
// frame's one gate before it runs. The entry being typed in a sheet's grid is applied first (the
// sheet's accept step): when the grid refuses it, the command does not run; one kept in its cell
// (a text too long for its column, one holding a control character) is waited for, and a message
// says so, naming the command as its menu shows it ("Data > Filter"; EntryWait.h). The entry stays
// in its cell as typed.

#include "platform/window/Frame.h"

#include <QString>

namespace os {
class MessageChannel;
}

class w_frame_anc : public rt::Frame {
    Q_OBJECT
public:
    // menuName: the class of the frame's menu, created through the factory ("" for none).
    explicit w_frame_anc(QWidget* parent = nullptr, const QString& menuName = QStringLiteral("m_frame_anc"));
    ~w_frame_anc() override;

    qint32 ii_status = 0;
    qint32 il_display_terminal_user = 0;
    bool ib_exiting = false;

    // TRUE once a user has logged in through this frame.
    bool sessionStarted() const { return m_sessionStarted; }

    Q_INVOKABLE void open() override;
    Q_INVOKABLE void closequery() override;

    Q_INVOKABLE virtual qint32 ue_connect();
    Q_INVOKABLE virtual qint32 ue_login();
    Q_INVOKABLE virtual qint32 ue_app_settings();
    Q_INVOKABLE virtual qint32 ue_shutdown_message();
    Q_INVOKABLE virtual qint32 ue_onopen(qint32 code);
    Q_INVOKABLE virtual void ue_before_login();
    Q_INVOKABLE virtual void ue_after_login();
    Q_INVOKABLE virtual void ue_close();
    Q_INVOKABLE virtual void ue_set_title();
    Q_INVOKABLE virtual qint32 ue_get_app_settings_from_registry();
    Q_INVOKABLE virtual qint32 ue_log_out();
    Q_INVOKABLE virtual void ue_exit_application();
    Q_INVOKABLE virtual void ue_before_log_out();
    Q_INVOKABLE virtual qint32 ue_attempt_to_exit();

private:
    // The frame's command gate (rt::Frame::setCommandGate).
    bool commandMayRun(rt::MenuItem& command);
    QString className() const;
    static bool failureEndsApplication();
    void startUp();
    void listenForShutdown();
    void updateApplicationRecord(qint32& result);

    bool m_sessionStarted = false;
    os::MessageChannel* m_channel = nullptr;
    // Errors reported before the start-up began: one reported since then is why a failed start-up
    // or login closes the application, and the user is told so.
    int m_reportsBeforeStartup = 0;
    bool m_failedStart = false; // the frame gave its start up because of a failure
};
