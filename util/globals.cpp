/*
 * Gives the header's globals their storage, each starting empty, null, zero or FALSE until the
 * applications and the frame set them. The owned transactions and the rights store start with no
 * object. sqlca is bound to a transaction object kept at file scope with internal linkage, so
 * other files reach it only through that reference.
 */
#include "util/globals.h"

#include "platform/grid/DataGrid.h"

qint32 g_log_errorkey_user = 0;
qint32 g_log_errorkey = 0;
rt::Nullable<qint32> g_log_level;
bool g_log_busy = false;
QString g_log_file;
rt::Nullable<qint32> g_log_generations;
rt::Nullable<qint64> g_log_file_length;
rt::Nullable<QString> g_offline_log_file;
QString g_offline_log_folder;

QString g_app_path;
rt::Nullable<QString> g_date_format;
QString g_registry_root;
qint32 g_application_key = 0;
qint32 g_user_key = 0;
rt::Nullable<bool> g_sql_errors_off;
rt::Nullable<bool> g_change_date_formats;

QString g_ini_file;
QString g_install_ini_file;
rt::Nullable<qint32> g_app_type;
QString g_app_name;
QString g_module_name;
QString g_app_version;
QString g_node_name;
qint32 g_node_key = 0;
rt::Nullable<qint32> g_department_key;
QString g_department_name;
qint16 g_screen_height = 0;
qint16 g_screen_width = 0;
bool g_messagebox_open = false;

std::unique_ptr<u_trans_orafunc> g_second_transaction;
std::unique_ptr<u_trans_orafunc> g_timezone_transaction;
QString g_timezone_prefix;
qint32 g_timezone_key = 0;
QString g_timezone_node;

QPointer<QObject> g_frame;
bool g_database_connected = false;
QString g_functions_accessed;

namespace {
sql::Transaction s_sqlca;
}
sql::Transaction& sqlca = s_sqlca;

std::unique_ptr<UtilDataStore> g_user_access;
rt::Nullable<bool> g_load_user_rights;
rt::Nullable<QString> g_user_first_name;
rt::Nullable<QString> g_user_middle_name;
rt::Nullable<QString> g_user_last_name;
rt::Nullable<qint32> g_facility_key;
QString g_v8_password_parm;
qint32 g_login_access_key = 0;
QString g_user_id;
