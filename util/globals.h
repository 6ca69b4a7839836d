#pragma once
// The application globals of the util library, in one place. The applications and the
// frame set most of them at start; the library's functions read them, and write only
// those that say so. Values that may be null in the applications are rt::Nullable.

#include "platform/core/Nullable.h"
#include "platform/sql/Transaction.h"

#include <QString>

// Log function and its text log
extern qint32 g_log_errorkey_user;             // error key of "u" entries
extern qint32 g_log_errorkey;                  // error key of every other entry
extern rt::Nullable<qint32> g_log_level;       // entries of a higher level number are dropped; null: none
extern bool g_log_busy;                        // written by f_log: TRUE while it stores an entry
extern QString g_log_file;                     // text log file name
extern rt::Nullable<qint32> g_log_generations; // number of text log generations that drives the rotation
extern rt::Nullable<qint64> g_log_file_length; // written by f_logger: the log's length before its last line
extern rt::Nullable<QString> g_offline_log_file; // offline error-log file name; null or empty: none
extern QString g_offline_log_folder;           // its folder

// Application and workstation
extern QString g_app_path;                     // install folder
extern rt::Nullable<QString> g_date_format;    // the workstation's short date format
extern QString g_registry_root;                // the application's registry key below HKEY_LOCAL_MACHINE
extern qint32 g_application_key;               // key of this application's record; stored when above 0
extern qint32 g_user_key;                      // key of the logged-on user; stored when above 0
extern rt::Nullable<bool> g_sql_errors_off;    // TRUE silences the SQL error reporter

// Workstation settings and registration
extern QString g_ini_file;                     // the application INI file
extern rt::Nullable<qint32> g_app_type;        // application type code (11, 19, 21, 22, 27, 28, ...)
extern QString g_app_name;                     // the application's name
extern QString g_app_version;                  // the application's dotted version
extern QString g_node_name;                    // this workstation's node name
extern qint32 g_node_key;                      // written by f_app_configuration
extern rt::Nullable<qint32> g_department_key;  // written by f_app_configuration; may be null
extern QString g_department_name;              // written by f_app_configuration
extern qint16 g_screen_height;                 // written by f_environment, pixels
extern qint16 g_screen_width;                  // written by f_environment, pixels
extern bool g_messagebox_open;                 // TRUE while f_validate_date shows its box

// The application's default transaction object. A reference, so that the application's own
// transaction class can stand behind it; the library relies only on the transaction's interface.
extern sql::Transaction& sqlca;
