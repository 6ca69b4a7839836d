#pragma once
// The run time's file functions in line mode, used by the text log, the offline error-log file, the
// INI merge and the import tool's files:
// - FileOpen for reading, or for writing (append, creating the file; or replace), optionally holding
//   an advisory flock against other programs that lock the same file; answers a handle > 0 or -1;
// - FileRead answers the next line without its line end (LF or CRLF) and its length, -100 at the end
//   of the file and -1 on any other failure, so reading loops end on errors too;
// - FileWrite writes one line plus the line end chosen at open time (CRLF for the files the original
//   wrote with CRLF);
// - FileClose. Text is UTF-8.
// Lines longer than kMaxLineLength come back in pieces of that length.

#include <QString>

namespace os {

enum class FileMode { Read, Append, Replace };
enum class LineEnd { Lf, CrLf };

constexpr int kFileReadEnd = -100;
constexpr qsizetype kMaxLineLength = 1 << 20;

struct FileOpenOptions {
    bool lock = false; // exclusive flock for writers, shared for readers; fails at once when taken
    LineEnd lineEnd = LineEnd::CrLf;
    bool ownerOnly = false; // create with mode 0600 (files that may hold a password)
};

[[nodiscard]] int FileOpen(const QString& path, FileMode mode, const FileOpenOptions& options = {});
[[nodiscard]] int FileRead(int handle, QString& line);
[[nodiscard]] int FileWrite(int handle, const QString& text);
[[nodiscard]] int FileClose(int handle);

bool FileExists(const QString& path);
qint64 FileLength(const QString& path); // -1 when missing or not a regular file
[[nodiscard]] bool FileCopy(const QString& source, const QString& target, bool replace);
[[nodiscard]] bool FileDelete(const QString& path);

} // namespace os
