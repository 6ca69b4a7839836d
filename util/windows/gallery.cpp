// util's windows in the gallery: the error window with a database error as the router shows it
// first, and a run-time error after Details.
#include "util/globals.h"
#include "util/windows/wr_error_handler.h"

#include "platform/window/ButtonControls.h"

#include "platform/core/ErrorObject.h"
#include "platform/object/Events.h"
#include "platform/object/Message.h"
#include "platform/window/GalleryRegistry.h"

namespace {

// The window reads its parameter while it opens, right after the gallery asks for it.
wr_error_handler* withRecord(const str_error_handler& record)
{
    static str_error_handler_parm* parm = nullptr;
    delete parm;
    parm = new str_error_handler_parm(record);
    rt::Message().PowerObjectParm = parm;
    g_app_name = QStringLiteral("Ravelbay");
    return new wr_error_handler;
}

// A database error as the router shows it first.
QWidget* sqlError()
{
    static sql::Transaction trans;
    trans.DBMS = QStringLiteral("PostgreSQL");
    trans.Database = QStringLiteral("cabinets");
    trans.ServerName = QStringLiteral("pharmacy-db");
    trans.DBParm = QStringLiteral("port=5432 password=secret");
    trans.SQLCode = -1;
    trans.SQLDBCode = 23505;
    trans.SQLErrText = QStringLiteral("duplicate key value violates unique constraint \"next_key_pk\"");
    return withRecord({ QStringLiteral("sql"), &trans, QStringLiteral("Error UPDATING next key."),
        QStringLiteral("f_getnextkey"), QString() });
}

// A run-time error after Details.
QWidget* systemErrorDetails()
{
    rt::error() = rt::ErrorObject { 1878, QStringLiteral("Invalid date-time value"),
        QStringLiteral("w_dispense"), QStringLiteral("dw_detail"), QStringLiteral("itemchanged"), 42 };
    wr_error_handler* window
        = withRecord({ QStringLiteral("system"), nullptr, QString(), QString(), QString() });
    rt::post_event(window->cb_details, "clicked"); // runs once the gallery has opened it
    return window;
}

} // namespace

RT_GALLERY_WINDOW("wr_error_handler_sql", sqlError);
RT_GALLERY_WINDOW("wr_error_handler_system_details", systemErrorDetails);
