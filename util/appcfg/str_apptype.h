#pragma once
// str_apptype: one configuration request of f_appcfg_maint: the application it is for, the
// type whose configuration is removed and the type whose configuration is added (0 or null:
// none), and the text for product configuration key 43 (used when not blank).

#include "platform/core/Nullable.h"

#include <QString>

struct str_apptype {
    qint32 applicationkey = 0;
    rt::Nullable<qint32> old_apptypekey;
    rt::Nullable<qint32> new_apptypekey;
    rt::Nullable<QString> cfg_text;
};
