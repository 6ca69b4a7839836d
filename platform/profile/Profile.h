#pragma once
// The run time's and Windows' profile (INI file) functions, with the rules of IniFile.h.
// A relative file name is resolved against the current directory, like the bare names the system
// tests for existence (the Windows functions looked in the Windows folder, which Linux has not).
// A missing or unreadable file answers the default. Writes replace the file atomically (a new file
// written beside it, then renamed), keep its permission bits, and create new files with mode 0600:
// the application INI file may hold the database password.

#include <QString>

namespace profile {

QString ProfileString(
    const QString& file, const QString& section, const QString& key, const QString& defaultValue);

// The value's leading integer (optional "-", decimal or "0x" hexadecimal); 0 when the value does
// not start with a number; the default when the key is missing.
int ProfileInt(const QString& file, const QString& section, const QString& key, int defaultValue);

// The buffered form of the diagnostic program: the value (or the default) cut to bufferSize - 1
// characters, as a buffer of bufferSize characters with its terminating zero holds it. Answers the
// number of characters delivered.
int GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
    QString& buffer, int bufferSize, const QString& file);
int GetPrivateProfileInt(const QString& section, const QString& key, int defaultValue, const QString& file);

// 1 written, -1 failed (unwritable file, or a section, key or value that would break the file).
int SetProfileString(const QString& file, const QString& section, const QString& key, const QString& value);

// The diagnostic program's settings file: its own path with the extension replaced by "INI"; only
// the last path component counts, so folders with dots work; no extension means no settings file ("").
QString SettingsFileForProgram(const QString& programPath);

} // namespace profile
