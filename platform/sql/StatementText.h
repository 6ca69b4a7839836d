#pragma once
// Reads a statement as the system writes it (host variables ":name" or "?", Oracle's bare SYSDATE)
// and produces the text a backend runs: every placeholder becomes the backend's positional marker,
// in order of appearance (a host variable named twice is bound twice, as embedded SQL binds by
// position), and SYSDATE becomes the schema's sysdate() call. Quoted literals, quoted identifiers
// and comments pass unchanged. It also gives the text that may reach a log: string literals are
// replaced, so a statement built with a value inside never carries that value into a log.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace sql {

class StatementText {
public:
    // Limits on outside text: client SQL passes through here.
    static constexpr qsizetype kMaxLength = 1 << 20;
    static constexpr int kMaxPlaceholders = 32766;

    enum class Markers { Question, Dollar }; // "?" (SQLite) or "$1", "$2" ... (PostgreSQL)

    struct Result {
        bool ok = false;
        QString text;
        int placeholders = 0;
        QStringList names; // each placeholder in order: its name for ":name", "?" for "?"
        QString error; // why the text was refused
    };

    static Result translate(QStringView text, Markers markers, bool rewriteSysdate);

    // The text for logs: every single-quoted literal becomes '***'.
    static QString redacted(QStringView text);
};

} // namespace sql
