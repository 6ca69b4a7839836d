#pragma once
// The frame's database connect at start: reads the profile from the application INI file (section
// "database" of g_ini_file) and the registry (g_registry_root + "\database"), decides it
// (ConnectionProfile_p.h; the default login from DefaultDatabaseLogin_p.h), logs it, connects sqlca,
// reports a failure and writes the INI values that were used back into the registry.
//
// Log lines (level "2" unless said): a blank separator line, the start rule, "sqlca.dbms: ",
// "sqlca.database: ", "sqlca.servername: ", "sqlca.dbparm: " with DBParm's password-like values
// masked, "Connecting to database...", and "Database connection succeeded" / "... failed". The login
// id and password are never logged or shown.
// A failed connect (SQLCode -1) is logged directly at level "system" for application type 28 (which
// runs without a database) and reported through f_sqlerror for every other type (the error router may
// reconnect or end the application there); the answer stays -1 either way. g_db_connected tells the
// outcome; g_connect_flag and g_startup_flag are cleared before the connect.
// While the connect lasts the frame (g_frame) is shown, its status line saying "Connecting to the
// database <database> on <server>...", emptied again afterwards. The connect and the report of its
// failure (whose connection check connects again) wait for the server once between them, within the
// connection's wait limit (sql::Transaction::OneWaitLimit).
// Registry writes that fail are ignored. Answers 1 connected, -1 failed.

#include <QString>

int connectApplicationDatabase(const QString& frameClassName);
