#pragma once
// A small text file (an INI file, the registry import script) as a list of lines, read whole and
// written back whole. The registry set-up rewrites such files at start; reading them whole and
// replacing them in one step means a failure half-way never leaves half a file behind.
//
// Rules:
// - Lines end at LF; a CR before the LF is dropped. A last line without a line end counts; an empty
//   file has no lines.
// - Bytes are UTF-8 when they are valid UTF-8 (a leading byte-order mark is dropped), else Latin-1
//   (files written by ANSI programs). Writing keeps Latin-1 for a file read as Latin-1 as long as
//   every character fits; otherwise the file is written as UTF-8.
// - Every line written ends in CR LF, as the original's line-mode writes did; the profile reads
//   accept both line ends.
// - These files come from the installation: a file above kMaxFileBytes is not read.
// - write() replaces the file atomically: the new text goes to a temporary file in the same folder,
//   is flushed to disk and renamed over the old file, which keeps its permission bits. On failure
//   the old file stays as it was.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct TextFileLines {
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    QStringList lines;
    bool latin1 = false; // the file was read as Latin-1

    static TextFileLines fromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    // nullopt when the file is missing, not a regular file, unreadable or above kMaxFileBytes.
    static std::optional<TextFileLines> read(const QString& path);
    bool write(const QString& path) const;
};
