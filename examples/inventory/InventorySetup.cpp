#include "examples/inventory/InventorySetup.h"

#include "examples/inventory/InventoryData.h"

#include "ancestor/globals.h"
#include "util/appcfg/f_get_app_version.h"
#include "util/errors/SignalledErrorLog.h"
#include "util/errors/f_error_handler.h"
#include "util/errors/str_error_handler.h"
#include "util/globals.h"

#include "platform/core/ErrorObject.h"
#include "platform/core/FatalError.h"
#include "platform/core/Halt.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/ShortDateFormat.h"
#include "platform/os/VersionInfo.h"
#include "platform/profile/Profile.h"
#include "platform/registry/RegistryFunctions.h"

#include "platform/sql/DbCondition.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>
#include <utility>

InventoryDatabase InventoryDatabase::sqliteIn(const QString& folder)
{
    InventoryDatabase d;
    d.dbms = QStringLiteral("SQLite");
    d.database = QDir(folder).filePath(QStringLiteral("inventory.db"));
    return d;
}

// The application's system-error event: an error the run time signals (a grid's database error
// among them) goes to the error router, which checks the connection (reconnecting a lost one) and
// shows the error window, and then to the log; "shutdown" ends the application.
static void inventorySystemError(const rt::ErrorObject& signalled)
{
    const rt::ErrorObject e = signalled; // the router's own work may signal again
    const QString answer = f_error_handler(QStringLiteral("system"), nullptr, QString(), QString());
    logSignalledError(e);
    if (answer == u"shutdown")
        rt::Halt();
}

// An error the application cannot go past (a registry store it may not write, met as it starts;
// platform/core/FatalError.h): the error window says that the application has to close, and why;
// then the log. The program ends on it whatever the answer.
static void inventoryFatalError(const rt::ErrorObject& signalled)
{
    const rt::ErrorObject e = signalled;
    f_error_handler_closing();
    logSignalledError(e);
}

namespace {

const char* const kProfileKeys[] = { "dbms", "database", "servername", "dbparm", "logid", "logpassword" };

// The server group and the parameters as the frame's start-up chooses them: the INI's server
// group when it names any part of it, else the registry's; the INI's parameters when set, else
// the registry's.
InventoryDatabase installedDatabase()
{
    InventoryDatabase ini, stored;
    QString* const fields[2][4] = { { &ini.dbms, &ini.database, &ini.servername, &ini.dbparm },
        { &stored.dbms, &stored.database, &stored.servername, &stored.dbparm } };
    for (std::size_t k = 0; k < 4; ++k) {
        const QLatin1String key(kProfileKeys[k]);
        *fields[0][k]
            = profile::ProfileString(g_ini_file, QStringLiteral("database"), key, QString()).trimmed();
        registry::RegistryGet(g_registry_root + QStringLiteral("\\database"), key, *fields[1][k]);
        *fields[1][k] = fields[1][k]->trimmed();
    }
    InventoryDatabase d
        = ini.dbms.isEmpty() && ini.database.isEmpty() && ini.servername.isEmpty() ? stored : ini;
    d.dbparm = ini.dbparm.isEmpty() ? stored.dbparm : ini.dbparm;
    return d;
}

bool sameDatabase(const InventoryDatabase& a, const InventoryDatabase& b)
{
    const auto same
        = [](const QString& x, const QString& y) { return x.compare(y, Qt::CaseInsensitive) == 0; };
    return same(a.dbms, b.dbms) && a.database == b.database && same(a.servername, b.servername)
        && same(a.dbparm, b.dbparm);
}

bool writeDatabaseProfile(const InventoryDatabase& database)
{
    const QString values[] = { database.dbms, database.database, database.servername, database.dbparm,
        database.logid, database.logpassword };
    for (std::size_t i = 0; i < std::size(values); ++i)
        if (profile::SetProfileString(
                g_ini_file, QStringLiteral("database"), QLatin1String(kProfileKeys[i]), values[i])
            != 1)
            return false;
    return true;
}

// The notes of a database an option put into the profile (InventorySetup.h).
const QString kOptionSection = QStringLiteral("database option");

struct OptionNote {
    QString database;
    QString server;
    bool reached = false; // a start of the folder has worked on it
    bool scratch = false;
    bool gone = false;

    // Its place in the profile may go to an option's database: it is gone, or no start reached it.
    bool givesWay() const { return gone || !reached; }

    bool names(const sql::ConnectionSettings& d) const
    {
        return !database.isEmpty() && database == d.database
            && server.compare(d.servername, Qt::CaseInsensitive) == 0;
    }
};

OptionNote optionNote()
{
    const auto key = [](const char* name) {
        return profile::ProfileString(g_ini_file, kOptionSection, QLatin1String(name), QString()).trimmed();
    };
    return { key("database"), key("server"), key("reached") == u"yes", key("scratch") == u"yes",
        key("gone") == u"yes" };
}

bool writeOptionNote(const OptionNote& note)
{
    const auto yes = [](bool b) { return b ? QStringLiteral("yes") : QString(); };
    const std::pair<const char*, QString> keys[] = { { "database", note.database }, { "server", note.server },
        { "reached", yes(note.reached) }, { "scratch", yes(note.scratch) }, { "gone", yes(note.gone) } };
    for (const auto& [key, value] : keys)
        if (profile::SetProfileString(g_ini_file, kOptionSection, QLatin1String(key), value) != 1)
            return false;
    return true;
}

// Changes the note of `database`, when the profile and the note both name it.
void changeOptionNote(
    const InventoryDatabase& database, const std::function<void(OptionNote&)>& change) noexcept
{
    try {
        OptionNote note = optionNote();
        if (!note.names(database) || !sameDatabase(installedDatabase(), database))
            return;
        change(note);
        (void)writeOptionNote(note); // a note that cannot be written leaves the start as it was
    } catch (const rt::RuntimeError&) {
        // A registry store that cannot be read names no database to note; the start has met that
        // already and said so.
    }
}

bool writeIfUnset(const QString& section, const QString& key, const QString& value)
{
    if (!profile::ProfileString(g_ini_file, section, key, QString()).trimmed().isEmpty())
        return true;
    return profile::SetProfileString(g_ini_file, section, key, value) == 1;
}

} // namespace

bool prepareInventory(
    const QString& folder, const InventoryDatabase& database, QString& error, DatabaseChoice choice)
{
    const QDir dir(folder);
    if (!QDir().mkpath(dir.absolutePath())) {
        error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    const QString path = dir.absolutePath();
    qputenv("QUORVANTA_REGISTRY", QFile::encodeName(dir.filePath(QStringLiteral("registry.reg"))));

    g_app_type = 19;
    g_app_name = QStringLiteral("Ravelbay");
    g_app_title = QStringLiteral("Ravelbay");
    g_app_display_name = QStringLiteral("Ravelbay Inventory");
    g_app_version = QStringLiteral("8.4.0");
    // The program is the application, not the suite: its about box names it.
    os::VersionInfo version = os::BuildVersionInfo();
    version.productName = g_app_name;
    os::RegisterVersionInfo(version);
    // The version's own key, as the start-up registry set-up names it.
    g_registry_root = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Ravelbay\\")
        + f_get_app_version();
    g_ini_file = dir.filePath(QStringLiteral("ravelbay.ini"));
    g_app_path = path;
    g_log_file = QStringLiteral("ravelbay.log");
    g_date_format = rt::shortDateFormat(); // the text log's dates
    g_offline_log_folder = path;
    g_offline_log_file = QStringLiteral("offline.log");
    g_startup_parameter = *g_offline_log_file; // the start-up replays what an earlier run could not store
    g_login_access_key = 30; // "Login Dialog"
    g_login_as_sheet = false;
    g_load_user_rights = true;
    rt::setSystemErrorHandler(inventorySystemError);
    rt::setFatalErrorHandler(inventoryFatalError);

    if (registry::RegistrySet(g_registry_root + QStringLiteral("\\system"), QStringLiteral("path"), path)
        != 1) {
        error = QStringLiteral("cannot write the registry store in %1").arg(path);
        return false;
    }
    // A profile the installation holds is its user's or administrator's: it is never written over,
    // but where an option put a database into it that was found gone since, or that no start
    // reached, an option's database takes its place.
    const InventoryDatabase installed = installedDatabase();
    const bool byOption = choice != DatabaseChoice::Default;
    const OptionNote note = optionNote();
    const bool givesWay = byOption && note.names(installed) && note.givesWay();
    const bool held = !givesWay
        && (!installed.dbms.isEmpty() || !installed.database.isEmpty() || !installed.servername.isEmpty());
    const bool same = sameDatabase(installed, database);
    if (held && !same && byOption) {
        error = QStringLiteral("the installation in %1 holds a database profile of its own (%2 %3%4); give "
                               "another --folder for this database")
                    .arg(path, installed.dbms, installed.database,
                        installed.servername.isEmpty() ? QString()
                                                       : QStringLiteral(" on ") + installed.servername);
        return false;
    }
    // A profile held is the option's own database here (any other was refused): its note stays.
    if ((!held && !writeDatabaseProfile(database))
        || (byOption && !held && !writeOptionNote({ database.database, database.servername }))
        || !writeIfUnset(QStringLiteral("system"), QStringLiteral("nodename"), kInventoryNode)) {
        error = QStringLiteral("cannot write %1").arg(g_ini_file);
        return false;
    }
    // The example's data goes into a database it set up or was told to use; one its user or
    // administrator named is theirs to prepare. A database joined by its name gets it once the
    // frame has reached it.
    if ((held && !same) || choice == DatabaseChoice::Joined)
        return true;
    return addInventoryData(database, error);
}

void noteDatabaseReached(const InventoryDatabase& database, bool scratch) noexcept
{
    changeOptionNote(database, [scratch](OptionNote& note) {
        note.reached = true;
        note.scratch = scratch;
    });
}

void noteDatabaseGone(const InventoryDatabase& database) noexcept
{
    changeOptionNote(database, [](OptionNote& note) { note.gone = true; });
}

QString missingDatabaseAdvice(const str_error_handler& record)
{
    const std::optional<str_sql_status> status = record.statementStatus();
    // A process that had it open finds it gone; any other, that the server has no such database.
    if (record.error_kind.value_or(QString()) != u"sql" || !record.trans || !status
        || (status->sqldbcode != sql::code::kNoDatabase
            && status->sqlerrkind != rt::DbErrorKind::DatabaseGone))
        return QString();
    const sql::Transaction& t = *record.trans;
    const OptionNote note = optionNote();
    if (!note.names(t.connection()))
        return QString();
    const QString what = note.scratch
        ? QStringLiteral(
            "The scratch database %1 on the PostgreSQL server %2, which the database profile of "
            "this installation names, is gone: it was dropped, as the last workstation on a scratch "
            "database drops it when it leaves.")
        : QStringLiteral("The database %1 on the PostgreSQL server %2, which the database profile of this "
                         "installation names (given with --postgres-database), does not exist there: it was "
                         "dropped (a scratch database goes when the last workstation on it leaves), or it "
                         "never was.");
    return what.arg(t.Database, t.ServerName)
        + QStringLiteral(
            " %1 cannot start on it and has to close.\n\nTo go on, start %1 with --postgres for a "
            "new scratch database, or with --postgres-database and the name of another database "
            "on the server to join it; either takes its place in the profile of this "
            "installation.\n\nThe connection said: %2")
              .arg(g_app_name, status->sqlerrtext.trimmed());
}
