// inventory: the example application of the framework (application type 19). On a desktop it
// starts the frame, whose start-up connects to the database and asks for the login. With --flow
// it runs the whole flow offscreen and prints one line per step (InventoryFlow.h).
#include "examples/inventory/InventoryFlow.h"
#include "examples/inventory/InventorySetup.h"
#include "examples/inventory/PostgresScratchDatabase.h"
#include "examples/inventory/w_inventory_frame.h"

#include "platform/core/FatalError.h"
#include "platform/object/Application.h"
#include "platform/object/Events.h"
#include "platform/os/ProgramOptions.h"
#include "platform/window/WindowOpen.h"

#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    os::ProgramOptions options(QStringLiteral("inventory"), QStringLiteral("[options]"),
        QStringLiteral(
            "The inventory example: a frame, the login and a sheet of supplies and lots with filter,\n"
            "sort and print, on the embedded SQLite database with the demonstration data.\n"
            "Demonstration users: pharmacist (password Shelf-2026) and nurse (Change-4me, to be\n"
            "changed at the first login)."));
    const QString defaultFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/quorvanta/inventory");
    const QCommandLineOption folder(QStringLiteral("folder"),
        QStringLiteral("The installation folder: registry store, INI file, logs and the SQLite database\n"
                       "(default: %1).")
            .arg(defaultFolder),
        QStringLiteral("dir"), defaultFolder);
    const QCommandLineOption flow(QStringLiteral("flow"),
        QStringLiteral(
            "Run the whole flow offscreen, one line per step; the status is 1 when a step fails."));
    const QCommandLineOption postgres(QStringLiteral("postgres"),
        QStringLiteral(
            "Use a database of its own on the throwaway PostgreSQL cluster (RT_PG_ENV or RT_PG_*),\n"
            "in place of the SQLite file; its name is printed on standard error for other\n"
            "workstations to join. The last workstation on it to leave drops it; one that leaves\n"
            "it to others says so and how to drop it."));
    const QCommandLineOption join(QStringLiteral("postgres-database"),
        QStringLiteral("Join the existing database <name> on the throwaway PostgreSQL cluster (RT_PG_ENV\n"
                       "or RT_PG_*), such as another workstation's --postgres database, which the last\n"
                       "workstation on it to leave drops; any other database is kept."),
        QStringLiteral("name"));
    for (const QCommandLineOption& o : { folder, flow, postgres, join })
        options.addOption(o);
    if (const int status = options.parse(argc, argv); status >= 0)
        return status;
    if (options.isSet(postgres) && options.isSet(join))
        return options.refuse(QStringLiteral("--postgres and --postgres-database exclude each other"));

    if (options.isSet(flow) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    rt::Application app(argc, argv);
    return rt::runProgram(QStringLiteral("inventory"), [&] {
        const QString dir = QDir(options.value(folder)).absolutePath();
        PostgresScratchDatabase scratch(dir);
        InventoryDatabase database = InventoryDatabase::sqliteIn(dir);
        // An option names the database of this start; without one the installation's own profile
        // (or, where it holds none, the SQLite file in its folder) is used.
        DatabaseChoice choice = DatabaseChoice::Default;
        QString error;
        if (options.isSet(postgres)) {
            if (!scratch.create(error)) {
                std::fprintf(stderr, "inventory: %s\n", qPrintable(error));
                return 1;
            }
            database = scratch.profile();
            choice = DatabaseChoice::Required;
            std::fprintf(stderr,
                "inventory: database %s on the PostgreSQL cluster, dropped when the last workstation on "
                "it leaves; another workstation joins it with --postgres-database %s\n",
                qPrintable(database.database), qPrintable(database.database));
        } else if (options.isSet(join)) {
            // Reached first by the frame's connect, which shows what it waits for, as a start from
            // the folder alone does.
            if (!scratch.choose(options.value(join), error)) {
                std::fprintf(stderr, "inventory: %s\n", qPrintable(error));
                return 1;
            }
            database = scratch.profile();
            choice = DatabaseChoice::Joined;
        }
        // On every way out: the transaction (a global) is disconnected before the SQL driver's own
        // globals go and before this workstation leaves its database (leaveInventoryDatabase).
        struct Leave {
            PostgresScratchDatabase& workstation;
            ~Leave() { leaveInventoryDatabase(workstation); }
        } leave { scratch };
        if (!prepareInventory(dir, database, error, choice)) {
            std::fprintf(stderr, "inventory: %s\n", qPrintable(error));
            return 1;
        }

        if (options.isSet(flow)) {
            InventoryFlowSettings settings;
            settings.pdfPath = QDir(dir).filePath(QStringLiteral("supplies.pdf"));
            settings.workstation = &scratch;
            InventoryFlow run(settings, [](const QString& line) {
                std::printf("%s\n", qPrintable(line));
                std::fflush(stdout);
            });
            return run.run() ? 0 : 1;
        }

        auto* frame = new w_inventory_frame;
        frame->setWorkstation(&scratch);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        rt::Open(frame);
        return app.exec();
    });
}
