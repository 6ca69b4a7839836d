#include "platform/sql/SqliteBackend_p.h"

#include "platform/sql/MemoryCursor_p.h"
#include "platform/sql/Schema.h"
#include "platform/sql/ValueText.h"

#include "platform/core/Latin1.h"
#include "platform/os/AtomicFile.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QTimeZone>
#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sql {

namespace {

QAtomicInt g_connectionCounter;

// Database files deleted while a connection had them open (absolute paths), for every backend of
// the process: such a file is not made anew by a later connect.
QSet<QString>& vanishedFiles()
{
    static QSet<QString> files;
    return files;
}
QMutex g_vanishedLock;

bool hasVanished(const QString& path)
{
    const QMutexLocker lock(&g_vanishedLock);
    return vanishedFiles().contains(path);
}

void setVanished(const QString& path, bool vanished)
{
    const QMutexLocker lock(&g_vanishedLock);
    if (vanished)
        vanishedFiles().insert(path);
    else
        vanishedFiles().remove(path);
}

QString nativeText(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

bool startsWithWord(const QString& text, QStringView word)
{
    const QString t = text.trimmed();
    return t.startsWith(word, Qt::CaseInsensitive) && (t.size() == word.size() || !t[word.size()].isLetter());
}

// Native result codes become the Oracle numbers the system tests; every other code is reported as
// 100000 + the extended result code, so that no SQLite code can read as an Oracle number (SQLite's
// generic error 1 would otherwise pass for a unique-key violation, which callers treat as harmless).
long mapResult(int extended, const QString& message, const QString& statementText, Dialect::Kind kind)
{
    const int primary = extended & 0xFF;
    if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY
        || extended == SQLITE_CONSTRAINT_ROWID)
        return 1;
    if (extended == SQLITE_CONSTRAINT_FOREIGNKEY)
        return startsWithWord(statementText, u"delete") ? 2292 : 2291;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return code::kBusy;
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_NOTADB)
        return code::kNoListener;
    if (message.startsWith(u"no such table")) {
        return kind == Dialect::Kind::NextValue ? code::kNoSequence : 942;
    }
    return 100000 + extended;
}

// The workstation's local date and time as "yyyy-MM-dd HH:mm:ss", straight from the C library
// (the same clock and zone rules that QDateTime::currentDateTime uses, without building one on every
// call). tzset() first, so that a changed zone setting counts at once.
void sqlSysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    timespec now {};
    std::tm local {};
    char text[80];
    int size = 0;
    tzset();
    if (clock_gettime(CLOCK_REALTIME, &now) == 0 && localtime_r(&now.tv_sec, &local)) {
        size = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900,
            local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    }
    if (size != 19) {
        const QByteArray fallback
            = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        sqlite3_result_text(ctx, fallback.constData(), int(fallback.size()), SQLITE_TRANSIENT);
        return;
    }
    sqlite3_result_text(ctx, text, size, SQLITE_TRANSIENT);
}

// Oracle's TO_CHAR for date-times with the elements YYYY MM DD HH24 HH MI SS; other characters are
// copied. A value that is not a date-time comes back as its text.
void sqlToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    const QDateTime dt = ValueText::parseDateTime(value);
    if (argc < 2 || !dt.isValid() || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        const QByteArray t = value.toUtf8();
        sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        return;
    }
    const QString format = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])));
    static const struct {
        QStringView element;
        const char* qtFormat;
    } elements[] = { { u"YYYY", "yyyy" }, { u"HH24", "HH" }, { u"MM", "MM" }, { u"DD", "dd" },
        { u"HH", "hh" }, { u"MI", "mm" }, { u"SS", "ss" } };
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        bool matched = false;
        for (const auto& e : elements) {
            if (QStringView(format).mid(i).startsWith(e.element, Qt::CaseInsensitive)) {
                out += dt.toString(QLatin1String(e.qtFormat));
                i += e.element.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            out += format[i++];
    }
    const QByteArray t = out.toUtf8();
    sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
}

template <class T> T held(const QVariant& v)
{
    return *static_cast<const T*>(v.constData());
}

// Binds n bytes of UTF-8 that are followed by a NUL. SQLite takes a text as NUL-terminated only
// when it measures the text itself; a text handed over with its length is copied once more (to add
// the NUL) by the first function that reads it, which the schema's length() checks do for every
// text of every row. A text without a NUL of its own is therefore handed over unmeasured.
int bindUtf8(sqlite3_stmt* statement, int index, const char* utf8, qsizetype n, void (*keep)(void*))
{
    if (!std::memchr(utf8, 0, size_t(n)))
        return sqlite3_bind_text(statement, index, utf8, -1, keep);
    return sqlite3_bind_text64(statement, index, utf8, sqlite3_uint64(n), keep, SQLITE_UTF8);
}

ColumnKind declaredKind(const char* decl)
{
    if (!decl)
        return ColumnKind::Unknown;
    const QByteArray d = QByteArray(decl).toUpper();
    if (d == "DATETIME_TEXT")
        return ColumnKind::DateTime;
    if (d == "DATE_TEXT")
        return ColumnKind::Date;
    if (d == "DECIMAL_TEXT")
        return ColumnKind::Decimal;
    if (d.contains("INT"))
        return ColumnKind::Integer;
    if (d.contains("CHAR") || d.contains("TEXT") || d.contains("CLOB"))
        return ColumnKind::Text;
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB"))
        return ColumnKind::Real;
    if (d.contains("BLOB"))
        return ColumnKind::Binary;
    return ColumnKind::Unknown;
}

} // namespace

// The rows of one prepared statement. The first row has already been stepped by run(), which is
// where a failing statement reports; the statement returns to the cache when the cursor goes.
class SqliteCursor : public RowCursor {
public:
    SqliteCursor(SqliteBackend* backend, sqlite3_stmt* statement, QString text, bool hasRow)
        : m_backend(backend)
        , m_statement(statement)
        , m_text(std::move(text))
        , m_pending(hasRow)
        , m_done(!hasRow)
    {
        const int n = sqlite3_column_count(statement);
        m_kinds.reserve(n);
        for (int i = 0; i < n; ++i)
            m_kinds.push_back(declaredKind(sqlite3_column_decltype(statement, i)));
    }
    ~SqliteCursor() override
    {
        if (m_backend) {
            m_backend->forgetCursor(this);
            m_backend->releaseStatement(m_text, m_statement);
        }
    }
    // The backend closes: the statement goes with it.
    void detach()
    {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_backend = nullptr;
        m_done = true;
        m_pending = false;
    }

    int columnCount() const override { return int(m_kinds.size()); }
    QString columnName(int column) const override
    {
        return m_statement ? QString::fromUtf8(sqlite3_column_name(m_statement, column)) : QString();
    }
    ColumnKind columnKind(int column) const override { return m_kinds.at(column); }
    bool next() override
    {
        if (m_pending) {
            m_pending = false;
            return true;
        }
        if (m_done)
            return false;
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        m_done = true;
        if (rc != SQLITE_DONE) {
            sqlite3* db = sqlite3_db_handle(m_statement);
            const QString text = nativeText(db);
            fail(mapResult(sqlite3_extended_errcode(db), text, m_text, Dialect::Kind::Plain), text);
        }
        return false;
    }
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 toInt64(int column) const override { return sqlite3_column_int64(m_statement, column); }
    // The readers that a retrieval calls for every value take the value once and ask it for type,
    // text and length: each sqlite3_column_ call looks the value up again and passes the
    // connection's mutex and error check, which cost as much as the rest of a text value's reading.
    // The value is the statement's own, read on the thread that steps it (the connection is opened
    // without a mutex, so no other thread may use it meanwhile).
    bool toWhole(int column, qint64& out) const override
    {
        sqlite3_value* value = sqlite3_column_value(m_statement, column);
        if (sqlite3_value_type(value) != SQLITE_INTEGER)
            return false;
        out = sqlite3_value_int64(value);
        return true;
    }
    double toDouble(int column) const override { return sqlite3_column_double(m_statement, column); }
    std::string_view utf8(int column) const override
    {
        sqlite3_value* value = sqlite3_column_value(m_statement, column);
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return text ? std::string_view(text, size_t(sqlite3_value_bytes(value))) : std::string_view();
    }
    QVariant value(int column) const override
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_NULL:
            return QVariant();
        case SQLITE_INTEGER:
            return QVariant::fromValue<qlonglong>(toInt64(column));
        case SQLITE_FLOAT:
            return toDouble(column);
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)),
                sqlite3_column_bytes(m_statement, column));
        default:
            break;
        }
        const ColumnKind kind = m_kinds.at(column);
        return typedValue(
            column, kind == ColumnKind::Date || kind == ColumnKind::DateTime ? kind : ColumnKind::Text);
    }

private:
    SqliteBackend* m_backend;
    sqlite3_stmt* m_statement;
    QString m_text;
    bool m_pending;
    bool m_done;
    std::vector<ColumnKind> m_kinds;
};

SqliteBackend::SqliteBackend()
    : m_connection(QStringLiteral("rt_sql_sqlite_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

SqliteBackend::~SqliteBackend()
{
    close();
}

bool SqliteBackend::createFile(const QString& path, bool demoData, DbStatus& status)
{
    const QString temp = QStringLiteral("%1.new-%2-%3")
                             .arg(path)
                             .arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(
        QFile::encodeName(temp).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        status.set(code::kNoListener,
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
        status.set(100000 + rc, QStringLiteral("Cannot create the database file %1: %2").arg(path, failure));
        return false;
    }
    // Another process may have made the file meanwhile: then that one is used.
    if (!os::RenameFileIfAbsent(temp, path)) {
        QFile::remove(temp);
        if (!QFileInfo::exists(path)) {
            status.set(code::kNoListener, QStringLiteral("Cannot create the database file %1").arg(path));
            return false;
        }
    }
    return true;
}

bool SqliteBackend::open(const ConnectSettings& settings, DbStatus& status)
{
    close();
    const QString path = settings.database;
    if (path.isEmpty()) {
        status.set(code::kNoListener, QStringLiteral("No database file given"));
        return false;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo::exists(path)) {
        if (hasVanished(absolute)) {
            status.set(code::kNoListener,
                QStringLiteral("The database file %1 is gone: it was deleted while in use, and an empty "
                               "one is not made in its place")
                    .arg(absolute));
            return false;
        }
        if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
            status.set(code::kNoListener,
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
            status.set(code::kNoListener, db.lastError().text());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connection);
            return false;
        }
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_db = *static_cast<sqlite3* const*>(handle.constData());
    }
    if (!m_db) {
        status.set(code::kNoListener, QStringLiteral("The SQLite driver gave no connection handle"));
        close();
        return false;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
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
        status.set(code::kNoListener,
            QStringLiteral("The database file %1 cannot be reached: %2")
                .arg(absolute, QString::fromLocal8Bit(std::strerror(errno))));
        close();
        return false;
    }
    m_path = absolute;
    m_nativePath = QFile::encodeName(absolute);
    m_lost = false;
    setVanished(absolute, false);
    return true;
}

bool SqliteBackend::fileStillThere(DbStatus& status)
{
    // A file deleted, or replaced by another renamed to its name, keeps no name: no walk along the
    // path is needed to see that.
    struct stat st { };
    if (::fstat(m_file, &st) == 0 && st.st_nlink > 0)
        return true;
    m_lost = true;
    // What bears the name now tells the two apart.
    const int rc = ::stat(m_nativePath.constData(), &st);
    const int error = errno;
    if (rc == 0) {
        status.set(code::kLostConnection,
            QStringLiteral("The database file %1 was replaced by another file after it was opened")
                .arg(m_path));
    } else if (error == ENOENT) {
        setVanished(m_path, true);
        status.set(code::kLostConnection,
            QStringLiteral("The database file %1 was deleted after it was opened").arg(m_path));
    } else {
        status.set(code::kLostConnection,
            QStringLiteral("The database file %1 cannot be reached: %2")
                .arg(m_path, QString::fromLocal8Bit(std::strerror(error))));
    }
    return false;
}

void SqliteBackend::close()
{
    if (m_db) {
        if (m_inTransaction) {
            DbStatus ignored;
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

bool SqliteBackend::control(Control which, DbStatus& status)
{
    static const char* const texts[] = { "BEGIN IMMEDIATE", "COMMIT", "ROLLBACK" };
    sqlite3_stmt*& statement = m_control[int(which)];
    if (!statement
        && sqlite3_prepare_v3(m_db, texts[int(which)], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
            != SQLITE_OK) {
        setError(0, QString::fromLatin1(texts[int(which)]), status);
        return false;
    }
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) {
        setError(rc, QString::fromLatin1(texts[int(which)]), status);
        return false;
    }
    return true;
}

bool SqliteBackend::exec(const char* text, DbStatus& status)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, text, nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) {
        setError(rc, QString::fromLatin1(text), status);
        return false;
    }
    return true;
}

void SqliteBackend::setError(int, const QString& text, DbStatus& status) const
{
    const QString message = nativeText(m_db);
    status.set(mapResult(sqlite3_extended_errcode(m_db), message, text, Dialect::Kind::Plain), message);
}

sqlite3_stmt* SqliteBackend::acquire(const QString& text, DbStatus& status)
{
    // The statement given back last is taken without a look into the cache (the same text, by
    // its characters' address mostly: the callers' texts are constants).
    if (m_last.statement && (m_last.text.constData() == text.constData() || m_last.text == text)) {
        m_last.text.clear();
        return std::exchange(m_last.statement, nullptr);
    }
    if (sqlite3_stmt* cached = m_cache.take(text))
        return cached;
    const QByteArray utf8 = text.toUtf8();
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v3(
        m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK) {
        setError(rc, text, status);
        sqlite3_finalize(statement);
        return nullptr;
    }
    if (!statement)
        status.set(code::kBadStatement, QStringLiteral("Empty statement"));
    return statement;
}

void SqliteBackend::releaseStatement(const QString& text, sqlite3_stmt* statement)
{
    if (!statement)
        return;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (m_last.statement)
        keep(std::move(m_last.text), m_last.statement);
    m_last.text = text;
    m_last.statement = statement;
}

void SqliteBackend::keep(const QString& text, sqlite3_stmt* statement)
{
    if (m_cache.contains(text) || m_cache.size() >= kStatementCacheSize) {
        sqlite3_finalize(statement);
        return;
    }
    m_cache.insert(text, statement);
}

bool SqliteBackend::bindAll(
    sqlite3_stmt* statement, const QVariantList& values, DbStatus& status, Texts texts)
{
    if (sqlite3_bind_parameter_count(statement) != values.size()) {
        status.set(code::kNotAllBound,
            QStringLiteral("The statement takes %1 values, %2 were given")
                .arg(sqlite3_bind_parameter_count(statement))
                .arg(values.size()));
        return false;
    }
    // Lent texts lie side by side in the buffer, which must not move while they are bound.
    qsizetype lent = 0;
    qsizetype* const lentAt = texts == Texts::Lent ? &lent : nullptr;
    if (lentAt) {
        qsizetype total = 0;
        for (const QVariant& v : values)
            if (v.typeId() == QMetaType::QString)
                total += static_cast<const QString*>(v.constData())->size() + 1; // and its NUL
        if (m_bindBuffer.size() < total)
            m_bindBuffer.resize(total);
    }
    // A value written as text: copied, and through the buffer only when nothing is lent from it.
    auto bindConverted = [&](int index, const QString& text) {
        if (!lentAt)
            return bindText(statement, index, text, nullptr);
        const QByteArray utf8 = text.toUtf8();
        return bindUtf8(statement, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    };
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        int rc;
        if (v.isNull()) {
            rc = sqlite3_bind_null(statement, i + 1);
        } else {
            // Numbers are read as the type they hold: QVariant's conversions cost more than binding.
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(statement, i + 1, held<bool>(v) ? 1 : 0);
                break;
            case QMetaType::Int:
                rc = sqlite3_bind_int64(statement, i + 1, held<int>(v));
                break;
            case QMetaType::UInt:
                rc = sqlite3_bind_int64(statement, i + 1, held<uint>(v));
                break;
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(statement, i + 1, held<qlonglong>(v));
                break;
            case QMetaType::Long:
                rc = sqlite3_bind_int64(statement, i + 1, held<long>(v));
                break;
            case QMetaType::Short:
                rc = sqlite3_bind_int64(statement, i + 1, held<short>(v));
                break;
            case QMetaType::UShort:
                rc = sqlite3_bind_int64(statement, i + 1, held<ushort>(v));
                break;
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(statement, i + 1, qint64(held<qulonglong>(v)));
                break;
            case QMetaType::ULong:
                rc = sqlite3_bind_int64(statement, i + 1, qint64(held<ulong>(v)));
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(statement, i + 1, held<double>(v));
                break;
            case QMetaType::Float:
                rc = sqlite3_bind_double(statement, i + 1, double(held<float>(v)));
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob64(
                    statement, i + 1, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QString:
                rc = bindText(statement, i + 1, *static_cast<const QString*>(v.constData()), lentAt);
                break;
            case QMetaType::QDateTime: {
                char text[23];
                const int n = ValueText::dateTimeChars(*static_cast<const QDateTime*>(v.constData()), text);
                rc = n ? sqlite3_bind_text64(
                         statement, i + 1, text, sqlite3_uint64(n), SQLITE_TRANSIENT, SQLITE_UTF8)
                       : bindConverted(i + 1, ValueText::bindText(v));
                break;
            }
            default:
                rc = bindConverted(i + 1, ValueText::bindText(v));
                break;
            }
        }
        if (rc != SQLITE_OK) {
            setError(rc, QString(), status);
            return false;
        }
    }
    return true;
}

int SqliteBackend::bindText(sqlite3_stmt* statement, int index, QStringView text, qsizetype* lentAt)
{
    // An ASCII text (the usual case) is narrowed into the backend's buffer rather than into a new
    // array for every value: lent at *lentAt, where it stays bound as it is (*lentAt moves past
    // it and its NUL), or, without lentAt, at the buffer's start for SQLite to copy. Any other
    // text is converted and copied.
    const qsizetype n = text.size();
    const qsizetype at = lentAt ? *lentAt : 0;
    if (m_bindBuffer.size() < at + n + 1)
        m_bindBuffer.resize(at + n + 1); // never while texts are lent: bindAll made room for them all
    char* out = m_bindBuffer.data() + at;
    if (rt::narrowAscii(text, out)) {
        out[n] = '\0';
        if (lentAt)
            *lentAt += n + 1;
        return bindUtf8(statement, index, out, n, lentAt ? SQLITE_STATIC : SQLITE_TRANSIENT);
    }
    const QByteArray utf8 = text.toUtf8();
    return bindUtf8(statement, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

bool SqliteBackend::zoneAvailable(const QString& zone) const
{
    // The list of available ids leaves out the zone database's alias names (US/Eastern); a zone
    // that loads counts as well. The name has passed the strict pattern already (no dots).
    return Dialect::isZoneOffset(zone) || QTimeZone::isTimeZoneIdAvailable(zone.toUtf8())
        || QTimeZone(zone.toUtf8()).isValid();
}

std::unique_ptr<RowCursor> SqliteBackend::run(
    const Dialect::Rendered& st, const QVariantList& values, DbStatus& status, qint64& rowsChanged)
{
    rowsChanged = 0;
    if (!m_db) {
        status.set(code::kNotConnected, QStringLiteral("Not connected"));
        return nullptr;
    }
    // A key taken outside a transaction opens the transaction it belongs to: the look at the file
    // is left to its COMMIT, as for every statement inside one. Should the key step fail (SQLite
    // refuses to begin writing into a file deleted since), the look tells the user why.
    if (st.kind == Dialect::Kind::NextValue && !m_autoCommit) {
        const bool opens = !m_inTransaction;
        auto key = nextValueInTransaction(st, values, status, rowsChanged);
        if (!key && opens && !m_inTransaction)
            fileStillThere(status);
        return key;
    }
    if (!m_inTransaction && !fileStillThere(status))
        return nullptr;
    if (st.kind == Dialect::Kind::SessionZone)
        return std::make_unique<MemoryCursor>(
            QStringList { QStringLiteral("sessiontimezone") }, QList<QVariantList> { { m_zone } });
    if (st.kind == Dialect::Kind::SetSessionZone) {
        if (!zoneAvailable(st.name)) {
            status.set(code::kBadZone, QStringLiteral("Time zone region not found: %1").arg(st.name));
            return nullptr;
        }
        m_zone = st.name;
        return std::make_unique<MemoryCursor>(QStringList {}, QList<QVariantList> {});
    }
    sqlite3_stmt* statement = nullptr;
    const int rc = stepFirst(st, values, status, rowsChanged, statement, Texts::Copied);
    if (!rc)
        return nullptr;
    auto cursor = std::make_unique<SqliteCursor>(this, statement, st.text, rc == SQLITE_ROW);
    m_cursors.insert(cursor.get());
    return cursor;
}

bool SqliteBackend::execute(
    const Dialect::Rendered& st, const QVariantList& values, DbStatus& status, qint64& rowsChanged)
{
    if (!m_db || st.kind != Dialect::Kind::Plain)
        return run(st, values, status, rowsChanged) != nullptr;
    rowsChanged = 0;
    if (!m_inTransaction && !fileStillThere(status))
        return false;
    sqlite3_stmt* statement = nullptr;
    // The statement is released (its bindings cleared) before anything else is bound: its texts
    // can be lent.
    if (!stepFirst(st, values, status, rowsChanged, statement, Texts::Lent))
        return false;
    releaseStatement(st.text, statement);
    return true;
}

int SqliteBackend::stepFirst(const Dialect::Rendered& st, const QVariantList& values, DbStatus& status,
    qint64& rowsChanged, sqlite3_stmt*& statement, Texts texts)
{
    statement = acquire(st.text, status);
    if (!statement)
        return 0;
    if (!bindAll(statement, values, status, texts)) {
        releaseStatement(st.text, statement);
        return 0;
    }
    const bool writes = !sqlite3_stmt_readonly(statement);
    if (writes && !beginForWrite(status)) {
        releaseStatement(st.text, statement);
        return 0;
    }
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        if (writes)
            rowsChanged = sqlite3_changes64(m_db);
        if (rc == SQLITE_DONE && st.kind == Dialect::Kind::NextValue) {
            releaseStatement(st.text, statement);
            status.set(code::kNoSequence, QStringLiteral("Sequence %1 does not exist").arg(st.name));
            return 0;
        }
        return rc;
    }
    const QString message = nativeText(m_db);
    status.set(mapResult(sqlite3_extended_errcode(m_db), message, st.text, st.kind), message);
    releaseStatement(st.text, statement);
    // Some failures (a full disk, an I/O error) end the whole transaction.
    if (m_inTransaction && sqlite3_get_autocommit(m_db))
        m_inTransaction = false;
    return 0;
}

bool SqliteBackend::beginForWrite(DbStatus& status)
{
    if (m_autoCommit || m_inTransaction)
        return true;
    if (!control(Control::Begin, status))
        return false;
    m_inTransaction = true;
    return true;
}

namespace {

// The one row of a key read: the value is taken at once and the statement given back, so a key
// costs no cursor over a statement.
class KeyCursor : public RowCursor {
public:
    explicit KeyCursor(qint64 key)
        : m_key(key)
    {
    }
    int columnCount() const override { return 1; }
    QString columnName(int) const override { return QStringLiteral("nextval"); }
    ColumnKind columnKind(int) const override { return ColumnKind::Integer; }
    bool next() override { return !std::exchange(m_read, true); }
    bool isNull(int) const override { return false; }
    qint64 toInt64(int) const override { return m_key; }
    double toDouble(int) const override { return double(m_key); }
    std::string_view utf8(int) const override
    {
        m_text = QByteArray::number(m_key);
        return { m_text.constData(), std::size_t(m_text.size()) };
    }
    QVariant value(int) const override { return QVariant::fromValue<qlonglong>(m_key); }

private:
    qint64 m_key;
    bool m_read = false;
    mutable QByteArray m_text;
};

} // namespace

// The next value of a sequence row while AutoCommit is off. SQLite runs a RETURNING clause as a
// trigger, and a statement with a trigger inside a transaction keeps a statement journal (a
// savepoint and journal memory taken and given back on every key); this plain UPDATE of one row by
// its key needs none, because it can only fail before it has changed anything, so it still rolls
// back only itself. The SELECT runs
// under the write lock that BEGIN IMMEDIATE took, so it reads this transaction's own step. Should
// the SELECT fail after the step, the sequence merely skips a value, as sequences may.
std::unique_ptr<RowCursor> SqliteBackend::nextValueInTransaction(
    const Dialect::Rendered& st, const QVariantList& values, DbStatus& status, qint64& rowsChanged)
{
    // Every key takes these two statements: the backend keeps them prepared (no cache lookup).
    static const char* const texts[] = { "UPDATE seq_keys SET value = value + 1 WHERE name = ?",
        "SELECT value AS nextval FROM seq_keys WHERE name = ?" };
    auto take = [&](int which) -> sqlite3_stmt* {
        sqlite3_stmt*& statement = m_sequence[which];
        if (!statement
            && sqlite3_prepare_v3(m_db, texts[which], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
                != SQLITE_OK) {
            setError(0, QString::fromLatin1(texts[which]), status);
            sqlite3_finalize(statement);
            statement = nullptr;
        }
        return statement;
    };
    auto give = [](sqlite3_stmt* statement) {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    };
    auto fail = [&](sqlite3_stmt* statement, int which) {
        const QString message = nativeText(m_db);
        status.set(
            mapResult(sqlite3_extended_errcode(m_db), message, QString::fromLatin1(texts[which]), st.kind),
            message);
        give(statement);
        if (m_inTransaction && sqlite3_get_autocommit(m_db))
            m_inTransaction = false;
        return nullptr;
    };
    auto noSequence = [&]() {
        status.set(code::kNoSequence, QStringLiteral("Sequence %1 does not exist").arg(st.name));
        return nullptr;
    };

    sqlite3_stmt* step = take(0);
    if (!step)
        return nullptr;
    if (!bindAll(step, values, status, Texts::Lent) || !beginForWrite(status)) {
        give(step);
        return nullptr;
    }
    if (sqlite3_step(step) != SQLITE_DONE)
        return fail(step, 0);
    const qint64 changed = sqlite3_changes64(m_db);
    give(step);
    if (changed == 0)
        return noSequence();

    sqlite3_stmt* read = take(1);
    if (!read)
        return nullptr;
    if (!bindAll(read, values, status, Texts::Lent)) {
        give(read);
        return nullptr;
    }
    const int rc = sqlite3_step(read);
    if (rc == SQLITE_DONE) {
        give(read);
        return noSequence();
    }
    if (rc != SQLITE_ROW)
        return fail(read, 1);
    const qint64 key = sqlite3_column_int64(read, 0);
    give(read);
    rowsChanged = changed;
    return std::make_unique<KeyCursor>(key);
}

int SqliteBackend::describe(const Dialect::Rendered& st, DbStatus& status)
{
    if (!m_db) {
        status.set(code::kNotConnected, QStringLiteral("Not connected"));
        return -1;
    }
    if (!fileStillThere(status))
        return -1;
    if (st.kind == Dialect::Kind::SessionZone)
        return 1;
    if (st.kind == Dialect::Kind::SetSessionZone)
        return 0;
    sqlite3_stmt* statement = acquire(st.text, status);
    if (!statement)
        return -1;
    const int n = sqlite3_column_count(statement);
    releaseStatement(st.text, statement);
    return n;
}

bool SqliteBackend::lookupZone(const QVariantList& values, QVariantList& row, DbStatus& status)
{
    qint64 changed = 0;
    Dialect::Rendered st;
    st.ok = true;
    st.text = QStringLiteral(
        "SELECT wintzname, win7tzname, wintzid, oracletzname, dstflag, tzoffset FROM nodetimezone "
        "WHERE tzprefix = ? AND tzkey = ? AND nodename = ?");
    auto cursor = run(st, values, status, changed);
    if (!cursor)
        return false;
    row.clear();
    if (cursor->next()) {
        for (int i = 0; i < 6; ++i)
            row.append(cursor->value(i));
    }
    return true;
}

std::unique_ptr<RowCursor> SqliteBackend::call(
    const QString& name, const QVariantList& values, DbStatus& status)
{
    if (!m_db) {
        status.set(code::kNotConnected, QStringLiteral("Not connected"));
        return nullptr;
    }
    if (!fileStillThere(status))
        return nullptr;
    const QString procedure = name.toLower();
    const int expected = procedure == u"settimezone" || procedure == u"gettimezone" ? 3
        : procedure == u"j_handlev8passwordchanges"                                 ? 2
                                                                                    : -1;
    if (expected < 0) {
        status.set(
            code::kNoProcedure, QStringLiteral("Procedure %1 is not available on this database").arg(name));
        return nullptr;
    }
    if (values.size() != expected) {
        status.set(code::kNoProcedure,
            QStringLiteral("Wrong number of arguments in call to %1 (%2 expected)").arg(name).arg(expected));
        return nullptr;
    }
    if (procedure == u"j_handlev8passwordchanges")
        return std::make_unique<MemoryCursor>(
            QStringList { procedure }, QList<QVariantList> { { QVariant() } });
    QVariantList row;
    if (!lookupZone(values, row, status))
        return nullptr;
    if (procedure == u"settimezone") {
        long result = 100;
        if (!row.isEmpty()) {
            const QString zone = row.at(3).toString();
            if (!Dialect::isTimeZoneName(zone) || !zoneAvailable(zone)) {
                status.set(
                    code::kBadZone, QStringLiteral("Time zone region not found: %1").arg(zone.left(64)));
                return nullptr;
            }
            m_zone = zone;
            result = 0;
        }
        return std::make_unique<MemoryCursor>(
            QStringList { procedure }, QList<QVariantList> { { QVariant::fromValue<qlonglong>(result) } });
    }
    QVariantList out { QVariant::fromValue<qlonglong>(row.isEmpty() ? 100 : 0) };
    for (int i = 0; i < 6; ++i)
        out.append(row.isEmpty() ? QVariant() : row.at(i));
    return std::make_unique<MemoryCursor>(
        QStringList { QStringLiteral("result"), QStringLiteral("wintzname"), QStringLiteral("win7tzname"),
            QStringLiteral("wintzid"), QStringLiteral("oracletzname"), QStringLiteral("dstflag"),
            QStringLiteral("tzoffset") },
        QList<QVariantList> { out });
}

bool SqliteBackend::commit(DbStatus& status)
{
    if (!m_db) {
        status.set(code::kNotConnected, QStringLiteral("Not connected"));
        return false;
    }
    if (!fileStillThere(status))
        return false;
    if (!m_inTransaction)
        return true;
    if (!control(Control::Commit, status))
        return false;
    m_inTransaction = false;
    return true;
}

bool SqliteBackend::rollback(DbStatus& status)
{
    if (!m_db) {
        status.set(code::kNotConnected, QStringLiteral("Not connected"));
        return false;
    }
    if (!m_inTransaction)
        return true;
    m_inTransaction = false;
    return control(Control::Rollback, status);
}

bool SqliteBackend::runScript(const QString& script, DbStatus& status)
{
    if (!m_db) {
        status.set(code::kNotConnected, QStringLiteral("Not connected"));
        return false;
    }
    if (!fileStillThere(status))
        return false;
    const QByteArray utf8 = script.toUtf8();
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK) {
        setError(rc, QString(), status);
        return false;
    }
    return true;
}

} // namespace sql
