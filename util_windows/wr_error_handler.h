#pragma once
// wr_error_handler: the modal error window of the error router (f_error_handler). Opened with a
// str_error_handler_parm, it shows a message and closes with "ignore" (go on) or "shutdown" (end
// the application); every other close request (close box, Escape, a close from elsewhere, the
// idle time-out of the open response windows) answers "ignore".
//
// Open: is_section := the design title, the window's title := g_app_name. The message is
// mle_error_msg's design text, a template: for kind "sql" every "system" becomes "database"
// (letter case counts); then "QuorvantaApp application" becomes the application's name when that
// name holds the word application (any case), else every "QuorvantaApp" does. A display_text
// that is not blank replaces the message as it stands, trimmed. The grid of the kind ("sql":
// dw_sql, "system": dw_system; kind compared exactly, another kind fills none) gets its one row,
// hidden until Details.
// - dw_system: the run time's error object; error number 1878 first puts the time-zone sentence
//   and CR LF before the object's own Text, so whoever reads the error object later sees it too.
// - dw_sql: app_message and the transaction's status and connection. The connection parameters
//   are shown with their password values masked (the window is for users and is printed).
//   A record of kind "sql" without a transaction fills app_message and leaves the rest null.
// The grids show the error as it was when the router took it (str_error_handler.h), not what the
// transaction holds after the connection check. Likewise the run time's error object is read once,
// as the window opens: Details and Print show that copy, the error the window was opened for,
// though another error met while the window is up (a sheet refreshing behind it) fills the one
// error object of the process again.
// Details: the window takes its details height, the message hides, the grid of the kind shows
// with the whole report under it (ErrorReport.h: a grid's columns show only the start of a long
// text) and Details is disabled for good. Print prints that report, whole, a line per row of
// the never shown grid dw_report (its title is the report's heading with the date), whether
// Details was pressed or not; a kind without a grid prints nothing. Help shows nothing. Close:
// the grids' helper objects are destroyed after the ancestor's close.
// The message's second paragraph gives the database's reason in one line (ErrorReport::cause),
// when the error carries one and no display_text replaces the message. The printout is named
// after what failed (ErrorReport::action), e.g. "Error while retrieving rows - Supplies".
// A record whose error ends the application whatever the answer (ends_application) gets a
// message of its own (kClosingText, the same template rules): the window says the application has
// to close and offers Exit, not Ignore. Closed any other way it still answers "ignore": the caller
// then closes the application its own way (the frame's notice, then its exit).
// A database failure of the kind Configuration (a refused setting of the connection: DBParm, DBMS,
// the database, the login; str_error_handler::databaseKind) is no error the application met but a
// setting to correct: the message's first paragraph says so (kSettingText, or kSettingClosingText
// when it ends the application), the rest as above. So too for a database that is gone
// (DatabaseGone: deleted, replaced or dropped while in use): kGoneText, or kGoneClosingText.
// Opened where nobody can answer it (platform/object/Unattended.h) the window answers
// "shutdown": the router has written the error to standard error, and the run ends on it.

#include "ancestor/w_resp_anc.h"
#include "util/errors/str_error_handler.h"

#include "platform/core/ErrorObject.h"

namespace rt {
class CommandButton;
class MultiLineEdit;
}
class u_dw;

class wr_error_handler : public w_resp_anc {
    Q_OBJECT
public:
    static constexpr qint32 kDetailsHeight = 400;
    static constexpr qint32 kGridHeight = 76; // the detail grid: its heading, its row, a scroll bar
    static constexpr qint32 kReportWidth = 690; // the printed report's column: a page's width
    // The time-zone sentence put before the text of run-time error 1878.
    static const QString kTimeZoneNotice;
    // The design texts of mle_error_msg: an error the user may go on after, and one that closes.
    static const QString kGoOnText;
    static const QString kClosingText;
    // The first paragraph for a refused setting of the database connection.
    static const QString kSettingText;
    static const QString kSettingClosingText;
    static const QString kGoneText;
    static const QString kGoneClosingText;

    explicit wr_error_handler(QWidget* parent = nullptr);

    str_error_handler istr_error;
    QString is_section;

    rt::CommandButton* cb_help;
    rt::CommandButton* cb_exit;
    rt::CommandButton* cb_ignore;
    rt::CommandButton* cb_details;
    rt::CommandButton* cb_print;
    u_dw* dw_sql;
    u_dw* dw_system;
    rt::MultiLineEdit* mle_error_msg;
    rt::MultiLineEdit* mle_report; // the whole report, under the grid in the details view
    u_dw* dw_report; // never shown: the report's lines as Print prints them

    void open() override;
    void close() override;
    void ue_init() override;
    void ue_cancel() override;
    Q_INVOKABLE virtual void ue_load_system_error();
    Q_INVOKABLE virtual void ue_load_sql_error();

    // The buttons' clicked events.
    void answer(const QString& answer);
    void showDetails();
    void printDetails();

    void answerForNobody() override;
    QString reportText() const;

private:
    rt::ErrorObject m_error; // the run time's error object as the window opened
    void fillReportGrid();
    void offerOnlyToClose();
    void setUpGrid(u_dw* grid, const QString& findColumn, const QString& keyColumn) const;
};
