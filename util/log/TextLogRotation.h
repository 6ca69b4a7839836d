#pragma once
// The text log's shape: where the log and its numbered generations lie, the one line
// that every recorded entry becomes, and the plan that shifts the log into generation
// files once it has grown to 1500001 bytes. Pure: the plan is computed from which files
// exist and carried out by f_logger, so it can be tested as a table.
//
// Generations are base + ".00" + k (".001" ... ".009", then ".0010", ".0011"), base being
// the log file name before its first "."; generation 1 is the newest former log. The
// files are shifted by rename, never by copy: several programs share one log, and a
// rename moves a whole file at once, so no line is lost or written twice.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class TextLogRotation {
public:
    static constexpr qint64 kRotateAtBytes = 1500001;

    // The log file lies in the install folder, or in the current folder when the
    // install folder is blank.
    static QString logPath(const QString& appPath, const QString& logFile);
    static QString generationPath(const QString& appPath, const QString& logFile, int generation);

    // date text + " " + time text + " -" + level + "-   " + text + "    > " + tail, without
    // its line end. A null text or date format gives no line at all.
    static std::optional<QString> formatLine(const std::optional<QString>& dateText, const QString& timeText,
        const std::optional<QString>& level, const std::optional<QString>& text,
        const std::optional<QString>& tail);

    static bool needsRotation(std::optional<qint64> length, std::optional<int> generations);

    struct Step {
        enum Kind { Rename, Delete } kind;
        QString from;
        QString to; // empty for Delete
        bool operator==(const Step&) const = default;
    };
    // Steps for N = generations (null or below 1: none). For i from N down to 3 the
    // existing generation i-2 moves to i-1; at 2 the log moves to generation 1; at 1
    // (N = 1 only keeps no copy) the log is deleted.
    static std::vector<Step> plan(const QString& appPath, const QString& logFile,
        std::optional<int> generations, const std::function<bool(const QString&)>& exists);
};
