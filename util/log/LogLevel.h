#pragma once
// The level of one log entry, read from the level text that every caller of f_log
// passes ("1", "2", "3", "system", "u", optionally with "no commit"). Only the first
// character counts; the words "no commit" anywhere switch off the COMMIT after the
// error-log row. Kept apart from f_log so the table can be read and tested on its own.

#include <QString>
#include <optional>

struct LogLevel {
    bool userErrorKey = false; // "u" entries take g_log_errorkey_user, all others g_log_errorkey
    int number = 2; // 1 error/system/user, 2 information, 3 detail
    bool commit = true; // FALSE when the level holds "no commit"

    // A null level counts as "s"; a first character that is a blank counts as none.
    static LogLevel fromText(const std::optional<QString>& level);

    // Levels 1 become an error-log row; 2 and 3 reach only the text log.
    bool wantsTableRow() const { return number <= 1; }
};
