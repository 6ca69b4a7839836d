// The backend's statement cache and the binding of values (the rest of SqliteBackend is in
// SqliteBackend.cpp).
#include "platform/sql/SqliteBackend_p.h"

#include "platform/sql/ValueText.h"

#include "platform/core/Latin1.h"

#include <QDateTime>
#include <sqlite3.h>

#include <cstring>
#include <utility>

namespace sql {

namespace {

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

} // namespace

sqlite3_stmt* SqliteBackend::acquire(const QString& text, DbError& status)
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
        status.set(Condition::BadStatement, QStringLiteral("Empty statement"));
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

bool SqliteBackend::bindAll(sqlite3_stmt* statement, const QVariantList& values, DbError& status, Texts texts)
{
    if (sqlite3_bind_parameter_count(statement) != values.size()) {
        status.set(Condition::NotAllBound,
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

} // namespace sql
