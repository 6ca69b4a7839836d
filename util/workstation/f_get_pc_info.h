#pragma once
// f_get_pc_info: which workstation the application runs on. The node name is the INI override
// (g_ini_file, [system] nodename, trimmed and upper-cased; fromIni TRUE) or else the computer
// name; the IP address is the "IPAddress" of the last NetTrans sub key that has one (even an
// empty one). The registry copy "system"/"nodename" below the application key is kept equal to
// the override (rewritten only when it differs, "" when the override is gone). Answers 1, or -1
// when both the node name and the address are empty. Logs nothing.

#include <QString>

qint16 f_get_pc_info(QString& nodeName, QString& ipAddress, bool& fromIni);
