#pragma once
// f_appcfg_setting: one configuration value of the running application (g_application_key):
// its APPCFG value when it has a row with a non-empty value, else the PRODUCTCFG default of the
// key, else "". A failed value or default read is reported through f_sqlerror with the script
// "f_appcfg_setting()" and leaves the value as it was; a failed count read is not reported and
// counts as no row.

#include <QString>

QString f_appcfg_setting(qint32 productcfgkey);
