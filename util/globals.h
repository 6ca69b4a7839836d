#pragma once
// The application globals of the util library, in one place. The applications and the
// frame set most of them at start; the library's functions read them, and write only
// those that say so. Values that may be null in the applications are rt::Nullable.

#include "platform/core/Nullable.h"
#include "platform/sql/Transaction.h"
#include "util/UtilDataStore.h"
#include "util/database/u_trans_orafunc.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

// Log function and its text log
extern qint32 g_log_errorkey_user; // error key of "u" entries
extern qint32 g_log_errorkey; // error key of every other entry
extern rt::Nullable<qint32> g_log_level; // entries of a higher level number are dropped; null: none
extern bool g_log_busy; // written by f_log: TRUE while it stores an entry
extern QString g_log_file; // text log file name
extern rt::Nullable<qint32> g_log_generations; // number of text log generations that drives the rotation
extern rt::Nullable<qint64> g_log_file_length; // written by f_logger: the log's length before its last line
extern rt::Nullable<QString> g_offline_log_file; // offline error-log file name; null or empty: none
extern QString g_offline_log_folder; // its folder

// Application and workstation
extern QString g_app_path; // install folder
extern rt::Nullable<QString> g_date_format; // the workstation's short date format
extern QString g_registry_root; // the application's registry key below HKEY_LOCAL_MACHINE
extern qint32 g_application_key; // key of this application's record; stored when above 0
extern qint32 g_user_key; // key of the logged-on user; stored when above 0
extern rt::Nullable<bool> g_sql_errors_off; // TRUE silences the SQL error reporter
extern rt::Nullable<bool>
    g_change_date_formats; // TRUE: grids show dates in the workstation's short date format

// Workstation settings and registration
extern QString g_ini_file; // the application INI file
// The sections of the workstation's settings that more than one window reads or writes: the
// application's own ("system", a section of the registry and of the INI file alike) and the fax
// settings (driver, whenprinting, recipients, recipdata1..4). "fax" is also the whenprinting value
// that faxes every print; any other prints to the default printer.
inline const QString kSystemSection = QStringLiteral("system");
inline const QString kFaxSection = QStringLiteral("fax");
inline const QString kWhenPrintingFax = QStringLiteral("fax");
extern QString g_install_ini_file; // the install INI file; present at start only after an installation
extern rt::Nullable<qint32> g_app_type; // application type code (11, 19, 21, 22, 27, 28, ...)
extern QString g_app_name; // the application's name
extern QString g_module_name; // file name of the application's program
extern QString g_app_version; // the application's dotted version
extern QString g_node_name; // this workstation's node name
extern qint32 g_node_key; // written by f_app_configuration
extern rt::Nullable<qint32> g_department_key; // written by f_app_configuration; may be null
extern QString g_department_name; // written by f_app_configuration
extern qint16 g_screen_height; // written by f_environment, pixels
extern qint16 g_screen_width; // written by f_environment, pixels
extern bool g_messagebox_open; // TRUE while a framework message box is up (f_validate_date, the error router)

// The application's default transaction object. A reference, so that the application's own
// transaction class can stand behind it; the library relies only on the transaction's interface.
extern sql::Transaction& sqlca;

// The second transaction of the applications that keep one (no object when they do not), and the
// transaction of the time-zone lookup (no object unless the application keeps one connected).
extern std::unique_ptr<u_trans_orafunc> g_second_transaction;
extern std::unique_ptr<u_trans_orafunc> g_timezone_transaction;

// The node's time-zone record: the first words of the time-zone log lines (and, in lower case,
// the record's prefix), its key and its node name. Set by the applications.
extern QString g_timezone_prefix;
extern qint32 g_timezone_key;
extern QString g_timezone_node;

// The running application's frame window (set by the frame before any database work); the
// connection check posts "ue_database_reconnected" to it by name.
extern QPointer<QObject> g_frame;
// Written by the connection check: TRUE after a successful reconnect, FALSE after a failed one.
extern bool g_database_connected;
// The titles of the function windows opened since the user logged in, separated by ", ";
// written by the sheets, logged and emptied by f_log_audit_trail.
extern QString g_functions_accessed;

// Users and rights (set by the login windows and the applications; read by the rights checks)
extern std::unique_ptr<UtilDataStore> g_user_access; // the logged-on user's rights store; none before set-up
extern rt::Nullable<bool> g_load_user_rights; // f_user_setup reads names and rights only when TRUE
extern rt::Nullable<QString> g_user_first_name; // written by f_user_setup
extern rt::Nullable<QString> g_user_middle_name;
extern rt::Nullable<QString> g_user_last_name;
extern rt::Nullable<qint32> g_facility_key; // the current facility; its password defaults count when above 0
// The text handed as the first input of the version-8 password hand-over procedure.
extern QString g_v8_password_parm;
// The login windows: the right a user needs to log in through the login window in its "login" mode
// (0: none; set by the application), and the login text of the logged-on user ("" while nobody is
// logged in; written by the login windows).
extern qint32 g_login_access_key;
extern QString g_user_id;
