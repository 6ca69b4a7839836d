// The SQL functions of the server that SQLite lacks, registered on every connection at open (the
// rest of SqliteBackend is in SqliteBackend.cpp).
#include "platform/sql/SqliteBackend_p.h"

#include "platform/sql/ValueText.h"

#include <QDateTime>
#include <sqlite3.h>

#include <cstdio>
#include <ctime>

namespace sql {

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

} // namespace sql
