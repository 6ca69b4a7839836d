// Walking a query result through Brimlock's client proxies (DQuery and DQueryIter calling the
// database access server by name, each call under its machine-wide mutex) against walking the same
// rows with Qt's QSqlQuery directly: 100,000 rows of an integer, a text and a decimal, every value
// read. The target: the proxies take at most three times as long. Run from build/<preset>/bench.
#include "bench/sqlite_fixture.h"
#include "brimlock/DDatabase.h"
#include "brimlock/DQuery.h"
#include "brimlock/DQueryIter.h"
#include "brimlock/server/DDatabaseAuto.h"
#include "brimlock/server/DataMod1.h"
#include "brimlock/server/ServerModule.h"

#include "platform/dbengine/Database.h"
#include "platform/dispatch/ClassRegistry.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;
constexpr const char* kSelect = "SELECT id, name, qty FROM bench";

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "bench_brimlock";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

const QString& benchFile()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("iterate.db"));
        bench_sqlite::writeBenchTable(p, kRows, ".25", [](const QByteArray&) {});
        return p;
    }();
    return path;
}

// The server as the class registry serves it, on the alias "Lusk" that names the bench file; the
// machine-wide state (registry store, lock files) lives in the bench's own folder.
void ensureServer()
{
    static const bool ready = [] {
        ensureApplication();
        qputenv("QUORVANTA_REGISTRY", QFile::encodeName(folder().filePath(QStringLiteral("registry.reg"))));
        qputenv("QUORVANTA_LOCK_DIR", QFile::encodeName(folder().filePath(QStringLiteral("locks"))));
        registry::Registry::Machine().writeString(
            dbengine::Database::ConfigKey() + QStringLiteral("\\Aliases\\Lusk"),
            QStringLiteral("DATABASE NAME"), benchFile());
        TDataModule1::CreateInstance(nullptr);
        dispatch::ClassRegistry::add(
            { QStringLiteral("Quorvanta.DDatabase"), QStringLiteral("{4F5B02A0-17E1-11D1-858B-444553540000}"),
                QStringLiteral("server"), &ServerModule(),
                [] { return dispatch::Ref<dispatch::AutoObject>(dispatch::makeRef<DDatabaseAuto>()); } });
        return true;
    }();
    (void)ready;
}

void BM_IterateQtSql(benchmark::State& state)
{
    ensureApplication();
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_brimlock"));
        db.setDatabaseName(benchFile());
        if (!db.open())
            qFatal("cannot open the bench file");
        for (auto _ : state) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            query.exec(QString::fromLatin1(kSelect));
            qint64 sum = 0;
            while (query.next()) {
                sum += query.value(0).toInt();
                sum += query.value(1).toString().size();
                sum += qint64(query.value(2).toDouble());
            }
            benchmark::DoNotOptimize(sum);
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_brimlock"));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_IterateQtSql)->Unit(benchmark::kMillisecond);

void BM_IterateThroughProxies(benchmark::State& state)
{
    ensureServer();
    DDatabase database;
    database.Connect();
    DQuery query(QString::fromLatin1(kSelect), &database);
    for (auto _ : state) {
        query.SetExpression(QString::fromLatin1(kSelect)); // run the statement again each pass
        query.Execute();
        DQueryIter iterator(&query);
        iterator.Start();
        qint64 sum = 0;
        qint32 id = 0;
        QString name;
        double qty = 0;
        bool isNull = false;
        while (iterator.IsValid()) {
            iterator.GetFieldValue(QStringLiteral("ID"), id, isNull);
            iterator.GetFieldValue(QStringLiteral("NAME"), name, isNull);
            iterator.GetFieldValue(QStringLiteral("QTY"), qty, isNull);
            sum += id + name.size() + qint64(qty);
            iterator.Next();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_IterateThroughProxies)->Unit(benchmark::kMillisecond);

} // namespace
