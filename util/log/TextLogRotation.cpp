/*
 * Turns the install folder and log name into the paths of the log and its generations, joins an
 * entry's parts into one text line, and decides when the log rotates. plan() never touches the
 * disk: it asks the given exists callback and records its own moves and deletes in two sets, so
 * each step is planned against the files as the steps before it leave them.
 */
#include "util/log/TextLogRotation.h"

#include "platform/core/TextFunctions.h"

#include <QDir>
#include <set>

namespace {

// The folder is tested trimmed but joined as given; a blank one leaves the bare name, relative to
// the current folder.
QString inFolder(const QString& appPath, const QString& name)
{
    const QString folder = rt::Trim(appPath);
    if (folder.isEmpty())
        return name;
    return QDir(appPath).filePath(name);
}

} // namespace

QString TextLogRotation::logPath(const QString& appPath, const QString& logFile)
{
    return inFolder(appPath, logFile);
}

QString TextLogRotation::generationPath(const QString& appPath, const QString& logFile, int generation)
{
    // A name without "." is kept whole; "app.log" gives "app.003" for generation 3 and "app.0010"
    // for 10.
    const QString base = logFile.section(u'.', 0, 0);
    return inFolder(appPath, base + QStringLiteral(".00") + QString::number(generation));
}

std::optional<QString> TextLogRotation::formatLine(const std::optional<QString>& dateText,
    const QString& timeText, const std::optional<QString>& level, const std::optional<QString>& text,
    const std::optional<QString>& tail)
{
    if (!dateText || !text)
        return std::nullopt;
    QStringView lv = level ? rt::TrimmedView(*level) : QStringView();
    if (lv.isEmpty())
        lv = u"?";
    const QStringView end = tail ? QStringView(*tail) : QStringView();
    // Put together in one piece of memory: every entry passes here.
    QString line;
    // The 13 covers the fixed pieces: " " (1), " -" (2), "-   " (4) and "    > " (6).
    line.reserve(dateText->size() + timeText.size() + lv.size() + text->size() + end.size() + 13);
    line += *dateText;
    line += u' ';
    line += timeText;
    line += u" -";
    line += lv;
    line += u"-   ";
    line += *text;
    line += u"    > ";
    line += end;
    return line;
}

bool TextLogRotation::needsRotation(std::optional<qint64> length, std::optional<int> generations)
{
    return length && *length >= kRotateAtBytes && generations && *generations >= 1;
}

std::vector<TextLogRotation::Step> TextLogRotation::plan(const QString& appPath, const QString& logFile,
    std::optional<int> generations, const std::function<bool(const QString&)>& exists)
{
    std::vector<Step> steps;
    if (!generations || *generations < 1)
        return steps;
    // Which paths exist as the steps run, so that a later step sees an earlier one's move.
    std::set<QString> gone, made;
    // A path made by an earlier step counts as present and one moved away as absent; only paths no
    // step touched reach the callback.
    auto present = [&](const QString& p) { return made.count(p) || (!gone.count(p) && exists(p)); };
    auto move = [&](const QString& from, const QString& to) {
        steps.push_back({ Step::Rename, from, to });
        gone.insert(from);
        made.erase(from);
        made.insert(to);
        gone.erase(to);
    };
    const QString log = logPath(appPath, logFile);
    // With 3 generations and the log and ".001" on disk: i=3 moves ".001" to ".002", i=2 moves the
    // log to ".001", and at i=1 the log is gone already, so the delete happens only when N is 1.
    for (int i = *generations; i >= 1; --i) {
        if (i >= 3) {
            const QString older = generationPath(appPath, logFile, i - 2);
            if (present(older))
                move(older, generationPath(appPath, logFile, i - 1));
        } else if (i == 2) {
            if (present(log))
                move(log, generationPath(appPath, logFile, 1));
        } else if (present(log)) {
            steps.push_back({ Step::Delete, log, QString() });
            gone.insert(log);
        }
    }
    return steps;
}
