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
// written and read as UTF-8. A record of an entry whose row key was taken carries that key on
// one more line, "errorlogkey=", right after "[errorlog]": the replay passes over an entry
// whose row is in the table already (its COMMIT went through but the answer was lost).
// Readers ignore keys they do not know, so files with and without the line read alike.
//
// The reader keeps the old reader's rules: lines and values are trimmed, a line splits
// at its first "=", section names and keys are read without regard to case, unknown keys
// are ignored, and a key line before the first section or in another section counts for
// the next record. A record ends where its "errorlog" section ends: at the next section
// line or at the end of the file. It is stored only when it is whole: every one of the
// nine key lines came since the record before it ended, none of its lines is beyond
// kMaxLineLength, and the file does not end inside its last line (a writer cut short).
// Any other record is damaged and skipped; a record never takes a value of the one before.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>
#include <vector>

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
    std::optional<qint32> errorLogKey = std::nullopt; // the key f_log took for the row; null in older files
};

// What one file holds.
struct OfflineLogContent {
    std::vector<OfflineLogRecord> records; // the whole records, in file order
    QList<int> damagedAt; // first line (1-based) of each damaged record
    bool hasText = false; // a line holds more than blanks
};

class OfflineLogFile {
public:
    // Longest line the reader accepts, in characters. The writer's longest line is the
    // message (1000 characters) behind "errorcodeparm="; anything far beyond is not ours.
    static constexpr qsizetype kMaxLineLength = 65536;
    // Largest file the replay takes on in one run.
    static constexpr qint64 kMaxFileBytes = 256LL * 1024 * 1024;

    // The lines of one record (ten, eleven with the row key), each ended by CR LF.
    static QString format(const OfflineLogRecord& record);

    // Appends records to the file at path, under the lock beside the file
    // (LockedFileOpen::lockBeside), which the replay holds for its whole run. All or
    // nothing: the whole text is written, or the file is cut back to the length it had (a
    // full disk leaves no half record). False when the lock stays taken or the text could
    // not be appended.
    static bool append(const QString& path, const QString& records);

    // Reads the file at path. False when it cannot be opened or a read fails before its end.
    static bool read(const QString& path, OfflineLogContent& content);
};

// Reads the lines of one offline file, one call per line (without its line end).
class OfflineLogParser {
public:
    enum class LineResult {
        Nothing, // the line changed the record being read or the section
        StoreRecord, // a whole record has ended: store record() now
        SkipRecord, // a damaged record has ended (it began at line damagedLine())
    };

    LineResult feedLine(QStringView line);
    // End of the file; lastLineEnded tells whether its last line had a line end (an empty
    // file counts as ended).
    LineResult finish(bool lastLineEnded);

    // The record that the last StoreRecord ended.
    const OfflineLogRecord& record() const { return m_record; }
    int damagedLine() const { return m_damagedLine; }
    bool hasText() const { return m_hasText; }

    // Long() of the run time: a text that is no number, or out of range, is 0; null stays null.
    static std::optional<qint32> toLong(const std::optional<QString>& value);

private:
    LineResult endRecord();

    OfflineLogRecord m_pending;
    OfflineLogRecord m_record;
    QString m_section;
    unsigned m_keysSeen = 0; // one bit per key line since the record before ended
    bool m_damaged = false; // a line beyond the limit since the record before ended
    int m_line = 0;
    int m_recordLine = 0; // line of the "[errorlog]" that opened the record being read
    int m_damagedLine = 0;
    bool m_hasText = false;
};
