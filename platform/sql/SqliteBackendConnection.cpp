// Opening and closing the backend's connection, making a missing database file, and the watch on
// the opened file (the rest of SqliteBackend is in SqliteBackend.cpp).
#include "platform/sql/SqliteBackend_p.h"

#include "platform/sql/Schema.h"
#include "platform/sql/SqliteCursor_p.h"
#include "platform/sql/WorkNotice.h"

#include "platform/os/AtomicFile.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimeZone>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace sql {

namespace {

QAtomicInt g_sqliteConnectionCounter;

// Database files deleted, or replaced by another file, while a connection had them open
// (absolute paths, each with the words that say what became of it), for every backend of the
// process: the database opened there is gone for the rest of the run, and no later connect opens
// anything at that path, neither a file made anew nor one put there since.
QHash<QString, QString>& goneFiles()
{
    static QHash<QString, QString> files;
    return files;
}
QMutex g_goneLock;

QString goneWords(const QString& path)
{
    const QMutexLocker lock(&g_goneLock);
    return goneFiles().value(path);
}

void setGone(const QString& path, const QString& words)
{
    const QMutexLocker lock(&g_goneLock);
    goneFiles().insert(path, words);
}

} // namespace

SqliteBackend::SqliteBackend()
    : m_connection(QStringLiteral("rt_sql_sqlite_%1").arg(g_sqliteConnectionCounter.fetchAndAddRelaxed(1)))
{
}

SqliteBackend::~SqliteBackend()
{
    close();
}

bool SqliteBackend::createFile(const QString& path, bool demoData, DbError& status)
{
    const QString temp = QStringLiteral("%1.new-%2-%3")
                             .arg(path)
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(
        QFile::encodeName(temp).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        status.set(Condition::SettingRefused,
            QStringLiteral("Cannot create the database file %1: %2")
                .arg(path, db ? nativeText(db) : QString::fromUtf8(sqlite3_errstr(rc))));
        sqlite3_close(db);
        QFile::remove(temp);
        return false;
    }
    const QByteArray script = (QStringLiteral("BEGIN;\n") + Schema::script(Schema::Kind::Sqlite, demoData)
        + QStringLiteral("\nCOMMIT;\n"))
                                  .toUtf8();
    char* message = nullptr;
    rc = sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &message);
    const QString failure = message ? QString::fromUtf8(message) : QString();
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        QFile::remove(temp);
        status.set(Failure { 100000 + rc, ErrorKind::Other },
            QStringLiteral("Cannot create the database file %1: %2").arg(path, failure));
        return false;
    }
    // Another process may have made the file meanwhile: then that one is used.
    if (!os::RenameFileIfAbsent(temp, path)) {
        QFile::remove(temp);
        if (!QFileInfo::exists(path)) {
            status.set(
                Condition::SettingRefused, QStringLiteral("Cannot create the database file %1").arg(path));
            return false;
        }
    }
    return true;
}

bool SqliteBackend::open(const ConnectSettings& settings, DbError& status)
{
    close();
    const QString path = settings.database;
    if (path.isEmpty()) {
        status.set(Condition::SettingRefused, QStringLiteral("No database file given"));
        return false;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (const QString gone = goneWords(absolute); !gone.isEmpty()) {
        status.set(Condition::DatabaseGone,
            gone + QStringLiteral("; this program opens no other file in its place"));
        return false;
    }
    if (!QFileInfo::exists(path)) {
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
            status.set(Condition::SettingRefused,
                QStringLiteral("The folder of the database file %1 does not exist").arg(path));
            return false;
        }
        if (!createFile(path, true, status))
            return false;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(path);
        db.setConnectOptions(settings.options);
        if (!db.open()) {
            status.set(Condition::NoListener, db.lastError().text());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connection);
            return false;
        }
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_db = *static_cast<sqlite3* const*>(handle.constData());
    }
    if (!m_db) {
        status.set(Condition::NoListener, QStringLiteral("The SQLite driver gave no connection handle"));
        close();
        return false;
    }
    m_lockWaitMs = settings.limits.lockWaitMs;
    sqlite3_busy_handler(m_db, &SqliteBackend::waitForLock, this);
    sqlite3_extended_result_codes(m_db, 1);
    if (!exec("PRAGMA foreign_keys = ON", status) || !exec("PRAGMA journal_mode = WAL", status)) {
        close();
        return false;
    }
    sqlite3_create_function_v2(
        m_db, "sysdate", 0, SQLITE_UTF8, nullptr, sqlSysdate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "to_char", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlToChar,
        nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "to_char", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqlToChar,
        nullptr, nullptr, nullptr);
    m_zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    m_inTransaction = false;
    // A handle on the file itself, to look at it through rather than along its path. It is opened
    // for no reading or writing (O_PATH): closing any other handle on the file would drop the
    // locks that the process's SQLite connections hold on it.
    m_file = ::open(QFile::encodeName(absolute).constData(), O_PATH | O_CLOEXEC);
    if (m_file < 0) {
        status.set(Condition::NoListener,
            QStringLiteral("The database file %1 cannot be reached: %2")
                .arg(absolute, QString::fromLocal8Bit(std::strerror(errno))));
        close();
        return false;
    }
    m_path = absolute;
    m_nativePath = QFile::encodeName(absolute);
    m_lost = false;
    return true;
}

int SqliteBackend::waitForLock(void* backend, int tries)
{
    auto* self = static_cast<SqliteBackend*>(backend);
    if (self->m_fileWaitSuspended)
        return 0;
    if (tries == 0)
        self->m_lockWaited.start();
    const qint64 left = self->m_lockWaitMs - self->m_lockWaited.elapsed();
    if (left <= 0)
        return 0;
    tellWork();
    // Short naps first (a writer usually ends soon), never longer than what is left of the wait.
    static constexpr int kNapsMs[] = { 1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50 };
    const int nap = tries < int(std::size(kNapsMs)) ? kNapsMs[tries] : kNoticeIntervalMs;
    sqlite3_sleep(int(std::min<qint64>(nap, left)));
    return 1;
}

bool SqliteBackend::fileStillThere(DbError& status)
{
    // A file deleted, or replaced by another renamed to its name, keeps no name: no walk along the
    // path is needed to see that.
    struct stat st { };
    if (::fstat(m_file, &st) != 0) {
        m_lost = true;
        status.set(Condition::LostConnection,
            QStringLiteral("The database file %1 cannot be reached: %2")
                .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
        return false;
    }
    if (st.st_nlink > 0)
        return true;
    m_lost = true;
    // What bears the name now tells the two apart.
    const QString words = ::stat(m_nativePath.constData(), &st) == 0
        ? QStringLiteral("The database file %1 was replaced by another file while in use").arg(m_path)
        : QStringLiteral("The database file %1 was deleted while in use").arg(m_path);
    setGone(m_path, words);
    status.set(Condition::DatabaseGone, words);
    return false;
}

void SqliteBackend::close()
{
    if (m_db) {
        if (m_inTransaction) {
            DbError ignored;
            control(Control::Rollback, ignored);
        }
        for (sqlite3_stmt*& s : m_control) {
            sqlite3_finalize(s);
            s = nullptr;
        }
        for (sqlite3_stmt*& s : m_sequence) {
            sqlite3_finalize(s);
            s = nullptr;
        }
        for (SqliteCursor* c : std::as_const(m_cursors))
            c->detach();
        m_cursors.clear();
        for (sqlite3_stmt* s : std::as_const(m_cache))
            sqlite3_finalize(s);
        m_cache.clear();
        sqlite3_finalize(m_last.statement);
        m_last = {};
        m_db = nullptr;
    }
    if (m_file >= 0)
        ::close(m_file);
    m_file = -1;
    m_inTransaction = false;
    m_lost = false;
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

} // namespace sql
