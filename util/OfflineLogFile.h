#pragma once
// The offline error-log file: where f_log puts an entry that it cannot store in the
// error-log table, and what f_offline loads back later. Other programs of the install
// folder read and write the same file, so its form is fixed: one record after another,
// each of ten lines ended by CR LF,
//
//   [errorlog] / errorkey= / dtkey= / errordate=<date text> <hh:mm:ss> / userkey= /
//   systemparm= / subsystemparm= / componentparm= / subcomponentparm= / errorcodeparm=
//
// keys in lower case, no blank around "=", a null value written as nothing. The file is
// written and read as UTF-8.
//
// The reader keeps the old reader's rules: lines and values are trimmed, a line splits
// at its first "=", section names and keys are read without regard to case, and one
// pending record collects the fields of every line read so far (it is never cleared, so
// a record that lacks a line keeps the previous record's value). The pending record is
// stored when the "errorlog" section that it belongs to ends: at the next section line
// or at the end of the file. This file is outside input: its limits are named below and
// a line beyond them ends the read as a read error.

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

struct OfflineLogRecord {
    std::optional<qint32> errorKey;
    std::optional<qint32> dtKey;
    std::optional<qint32> userKey;
    std::optional<QString> errorDate; // the errordate value as written: date text, blank, time text
    std::optional<QString> systemparm;
    std::optional<QString> subsystemparm;
    std::optional<QString> componentparm;
    std::optional<QString> subcomponentparm;
    std::optional<QString> errorcodeparm;
};

class OfflineLogFile {
public:
    // Longest line the reader accepts, in characters. The writer's longest line is the
    // message (1000 characters) behind "errorcodeparm="; anything far beyond is not ours.
    static constexpr qsizetype kMaxLineLength = 65536;
    // Largest file the replay takes on in one run.
    static constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

    // The ten lines of one record, each ended by CR LF.
    static QString format(const OfflineLogRecord& record);

    // Appends records to the file at path, under the lock beside the file
    // (LockedFileOpen::lockBeside), which the replay holds for its whole run. All or
    // nothing: the whole text is written, or the file is cut back to the length it had (a
    // full disk leaves no half record). False when the lock stays taken or the text could
    // not be appended.
    static bool append(const QString& path, const QString& records);
    // Replaces the file's content by records through a new file renamed over it, so a
    // crash leaves either the old or the new content. The caller holds the lock.
    static bool rewrite(const QString& path, const QString& records);
};

// Reads the lines of one offline file, one call per line (without its line end).
class OfflineLogParser {
public:
    enum class LineResult {
        Nothing, // the line changed the pending record or the section, nothing to store
        StoreRecord, // the pending record is complete: store pending() now
        TooLong, // the line exceeds kMaxLineLength: stop reading, keep the file
    };

    LineResult feedLine(QStringView line);
    // End of file: true when the pending record is to be stored.
    bool finish() const { return m_section == QLatin1String("errorlog"); }

    // The record as the lines read so far have filled it. Initially: keys 0, texts empty,
    // no errordate.
    const OfflineLogRecord& pending() const { return m_pending; }

    // Long() of the run time: a text that is no number, or out of range, is 0; null stays null.
    static std::optional<qint32> toLong(const std::optional<QString>& value);

private:
    OfflineLogRecord m_pending { 0, 0, 0, std::nullopt, QString(""), QString(""), QString(""), QString(""),
        QString("") };
    QString m_section;
};
