#pragma once
// Appends one record (a log line, the lines of one entry) to the end of a file so that no reader ever
// finds part of it: the record goes out in one write on a descriptor opened for appending, so it lands
// after whatever was appended before it and never inside another record, and the file must then have
// grown by exactly the record's length. A write cut short (a full disk, the process's file size
// limit), a write that fails, or a close that reports a late write error (as a network file system
// does) cuts the file back to the length it had: the record is all there or not at all, and the
// answer says which. Every writer of the tree that adds to the end of a file goes through here (the
// text log, the offline error-log file, the bus logs, the log server's channels), as every writer that
// rewrites a file goes through ReplaceFile (AtomicFile.h).
//
// The cutting back is right only while nobody else appends to the file meanwhile: the caller keeps the
// other writers out for the call (a lock they all take, or a file only this process writes, under its
// own mutex). The record is not flushed to the disk: a power loss may still cut off the file's tail,
// which the readers of these files take as a damaged last record.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace os {

// A descriptor that appends to path, creating the file with mode (less the umask) when it is missing;
// -1 when it cannot be opened.
[[nodiscard]] int OpenForAppend(const QString& path, mode_t mode);

// Appends the record on an append descriptor (OpenForAppend). true when the whole record is in the
// file; false, with the file as it was, otherwise.
[[nodiscard]] bool AppendRecord(int fd, const QByteArray& record);

// The same for a caller that has just measured the file under the lock that keeps every other writer
// out (the text log's): that length stands for the file's length before the record, and the write's
// own count says whether all of the record went in, since nobody else can have grown the file
// meanwhile. Two looks at the file fewer for every line.
[[nodiscard]] bool AppendRecord(int fd, const QByteArray& record, qint64 lengthBefore);

// Opens path as OpenForAppend does, appends the record and closes the file.
[[nodiscard]] bool AppendRecordToFile(const QString& path, const QByteArray& record, mode_t mode);

} // namespace os
