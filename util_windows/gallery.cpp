// util's windows in the gallery: the error window with a database error as the router shows it
// first, and a run-time error after Details; the password-change window as a login opens it and
// in its TOLVEX mode, over a demonstration database of its own; the two login windows.
#include "util/globals.h"
#include "util/password/ChangePasswordParm.h"
#include "util_windows/GalleryDatabase.h"
#include "util_windows/w_login.h"
#include "util_windows/wr_change_pw.h"
#include "util_windows/wr_error_handler.h"
#include "util_windows/wr_login.h"

#include "platform/sql/Schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "platform/window/ButtonControls.h"

#include "platform/core/ErrorObject.h"
#include "platform/object/Events.h"
#include "platform/object/Message.h"
#include "platform/window/GalleryRegistry.h"

void galleryDemoDatabase()
{
    static QTemporaryDir folder;
    if (sqlca.isConnected())
        return;
    g_app_path = folder.path();
    g_log_file = QStringLiteral("gallery.log");
    g_facility_key = 1;
    g_app_version = QStringLiteral("9.1.0");
    sqlca.DBMS = QStringLiteral("SQLite");
    sqlca.Database = folder.filePath(QStringLiteral("demo.db"));
    if (sqlca.connect())
        sql::Schema::install(sqlca, true) && sqlca.commit();
    // sqlca is a global: left connected, it would close after the SQL driver's own globals are gone.
    qAddPostRoutine([] { sqlca.disconnect(); });
}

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

// A failed step of the key function, as the router records it.
str_error_handler keyError(sql::Transaction* trans, const QString& message)
{
    str_error_handler record;
    record.error_kind = QStringLiteral("sql");
    record.trans = trans;
    record.app_message = message;
    record.script_name = QStringLiteral("f_getnextkey");
    return record;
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
    return withRecord(keyError(&trans, QStringLiteral("Error UPDATING next key.")));
}

// A write refused by a database file that is read-only, after Details.
QWidget* sqlErrorDetails()
{
    static sql::Transaction trans;
    trans.DBMS = QStringLiteral("SQLite");
    trans.Database = QStringLiteral("/var/lib/quorvanta/inventory/inventory.db");
    str_error_handler record = keyError(&trans, QStringLiteral("Error OPENING cursor for next key."));
    record.trans_status
        = str_sql_status { -1L, 100008, 0, QStringLiteral("attempt to write a readonly database"), {} };
    record.when = QDateTime(QDate(2026, 3, 14), QTime(9, 41, 5));
    wr_error_handler* window = withRecord(record);
    rt::post_event(window->cb_details, "clicked"); // runs once the gallery has opened it
    return window;
}

// A start-up whose connection fails: the application has to close, and the window says so.
QWidget* connectErrorThatCloses()
{
    static sql::Transaction trans;
    trans.DBMS = QStringLiteral("PostgreSQL");
    trans.Database = QStringLiteral("cabinets");
    trans.ServerName = QStringLiteral("pharmacy-db");
    str_error_handler record;
    record.error_kind = QStringLiteral("sql");
    record.trans = &trans;
    record.app_message = QStringLiteral("Error connecting to the database.");
    record.script_name = QStringLiteral("Ravelbay Frame");
    record.trans_status = str_sql_status { -1L, 12541, 0,
        QStringLiteral("connection to server at \"pharmacy-db\", port 5432 failed: Connection refused"), {} };
    record.ends_application = true;
    return withRecord(record);
}

// A run-time error after Details.
QWidget* systemErrorDetails()
{
    rt::error() = rt::ErrorObject { 1878, QStringLiteral("Invalid date-time value"),
        QStringLiteral("w_dispense"), QStringLiteral("dw_detail"), QStringLiteral("itemchanged"), 42 };
    str_error_handler record;
    record.error_kind = QStringLiteral("system");
    wr_error_handler* window = withRecord(record);
    rt::post_event(window->cb_details, "clicked"); // runs once the gallery has opened it
    return window;
}

wr_change_pw* changePassword(const QString& parm)
{
    galleryDemoDatabase();
    rt::Message().StringParm = parm;
    return new wr_change_pw;
}

} // namespace

// A login opens it for a reset password: the demonstration user's active password is made one.
RT_GALLERY_WINDOW("wr_change_pw_login", [] {
    galleryDemoDatabase();
    // A picture only: without the change the window shows as it opens for any other login.
    (void)(sqlca.execute(
               QStringLiteral("UPDATE uservalidation SET resetpw = 'Y' WHERE userkey = 2 AND status = 'A'"))
        && sqlca.commit());
    return changePassword(ChangePasswordParm::forLogin(2, QStringLiteral("stored"), QStringLiteral("10002")));
});
RT_GALLERY_WINDOW("wr_change_pw_tolvex",
    [] { return changePassword(QStringLiteral("0,Qzt<,Qzt<,Qzt<,Qzt<TOLVEX Password")); });
RT_GALLERY_WINDOW("w_login", [] {
    rt::Message().StringParm = QStringLiteral("login");
    return new w_login;
});
RT_GALLERY_WINDOW("wr_login", [] {
    rt::Message().StringParm = QStringLiteral("login");
    return new wr_login;
});
RT_GALLERY_WINDOW("wr_error_handler_sql", sqlError);
RT_GALLERY_WINDOW("wr_error_handler_sql_details", sqlErrorDetails);
RT_GALLERY_WINDOW("wr_error_handler_system_details", systemErrorDetails);
RT_GALLERY_WINDOW("wr_error_handler_closing", connectErrorThatCloses);

// The information, print and fax windows.
#include "util/workstation/ResourceFigures.h"
#include "util_windows/wp_about.h"
#include "util_windows/wp_getfreeresources.h"
#include "util_windows/wp_getfreeresourcesgraph.h"
#include "util_windows/wp_progress.h"
#include "util_windows/wp_whats_new.h"
#include "util_windows/wr_fax_setup.h"
#include "util_windows/wr_print.h"
#include "util_windows/wr_recipients.h"
#include "util_windows/wr_settoolbars.h"

#include "ancestor/u_dw.h"
#include "platform/core/Value.h"
#include "platform/window/Frame.h"

namespace {

// Figures of a typical workstation, the same on every run.
void sampleFigures()
{
    g_app_name = QStringLiteral("Ravelbay");
    setResourceFiguresSource([] {
        return ResourceFigures { 16'777'216'000, 6'291'456'000, 62, true, 512'110'190'592, 187'904'819'200 };
    });
}

QWidget* about()
{
    sampleFigures();
    g_registry_root = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Ravelbay\\8.5");
    return new wp_about;
}

QWidget* systemInformation()
{
    sampleFigures();
    rt::Message().StringParm = QStringLiteral("ADMINISTRATE");
    return new wp_getfreeresources;
}

QWidget* resourcesGraph()
{
    sampleFigures();
    return new wp_getfreeresourcesgraph;
}

QWidget* whatsNew()
{
    g_app_name = QStringLiteral("Ravelbay");
    return new wp_whats_new;
}

QWidget* progressWindow()
{
    rt::Message().StringParm = QStringLiteral("Printing dispense history");
    auto* window = new wp_progress;
    window->cancel_allowed = true;
    // Runs once the gallery has opened it.
    QMetaObject::invokeMethod(
        window, [window] { window->wf_update_progress(0.62, QStringLiteral("Page 31 of 50")); },
        Qt::QueuedConnection);
    return window;
}

QWidget* toolbars()
{
    static rt::Frame* frame = new rt::Frame;
    rt::Message().PowerObjectParm = frame;
    return new wr_settoolbars;
}

QWidget* printRange()
{
    return new wr_print;
}

// A workstation that has its fax driver and three recipients; shown in the fields once the
// gallery has opened it (its open reads the workstation's settings).
QWidget* faxSetup()
{
    auto* window = new wr_fax_setup;
    QMetaObject::invokeMethod(
        window,
        [window] {
            window->sle_fax->setText(QStringLiteral("Office Fax,faxdrv,FAX1:"));
            window->sle_recipients->setText(QStringLiteral("3"));
        },
        Qt::QueuedConnection);
    return window;
}

QWidget* recipients()
{
    auto* window = new wr_recipients;
    const QList<QStringList> rows = {
        { "Pat Lane", "555-0100", "Riverside Clinic", "Orders" },
        { "Dive Rova", "1-617-555-0142", "ACME Medical Supply", "Monthly report" },
        { "Rure Omba", "617-555-0177", "North Ward Pharmacy", "Controlled substances" },
    };
    // The rows arrive once the gallery has opened it (its open loads the workstation's list).
    QMetaObject::invokeMethod(
        window,
        [window, rows] {
            for (const QStringList& row : rows) {
                const int r = window->dw_1->engine().InsertRow(0);
                int c = 1;
                for (const QString& value : row)
                    window->dw_1->SetItem(
                        r, window->dw_1->engine().columnName(c++), rt::Value::fromString(value));
            }
        },
        Qt::QueuedConnection);
    return window;
}

} // namespace

RT_GALLERY_WINDOW("wp_about", about);
RT_GALLERY_WINDOW("wp_getfreeresources", systemInformation);
RT_GALLERY_WINDOW("wp_getfreeresourcesgraph", resourcesGraph);
RT_GALLERY_WINDOW("wp_progress", progressWindow);
RT_GALLERY_WINDOW("wp_whats_new", whatsNew);
RT_GALLERY_WINDOW("wr_fax_setup", faxSetup);
RT_GALLERY_WINDOW("wr_print", printRange);
RT_GALLERY_WINDOW("wr_recipients", recipients);
RT_GALLERY_WINDOW("wr_settoolbars", toolbars);
