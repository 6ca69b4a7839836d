#pragma once
// u_application: the application services object. uf_get_version_info reads the running
// program's version texts (product name, company name, file version, legal copyright) into
// its four instance strings; uf_is_running tells whether another copy of the application
// already holds the application's single-instance lock.
//
// Rules kept: the lock is named after the application object's name (the Qt application name)
// and held until the process ends, so a second call in the same process answers TRUE as well;
// a copy that finds the lock taken shows the caller's message (when it is not blank) in a
// stop box titled with that name. Every other outcome is FALSE and logged at level "2" with
// g_app_name as the category.

#include "platform/core/Nullable.h"

#include <QString>

class u_application {
public:
    QString is_product_name;
    QString is_company_name;
    QString is_file_version;
    QString is_legal_copyright;

    // 1 read (each text possibly empty), 0 no version information (the texts keep their values).
    qint16 uf_get_version_info();
    bool uf_is_running(const rt::Nullable<QString>& message);
};

// A record type the library registers; nothing of the framework creates or reads it.
struct str_memorystatus {
    quint32 dwLength = 0;
    quint32 dwMemoryLoad = 0;
    quint64 dwTotalPhys = 0;
    quint64 dwAvailPhys = 0;
    quint64 dwTotalPageFile = 0;
    quint64 dwAvailPageFile = 0;
    quint64 dwTotalVirtual = 0;
    quint64 dwAvailVirtual = 0;
};
