#pragma once
// The procedure the three supply position lot repairs share (f_912_fix_supplypolot_orphans,
// f_912_fix_supplypolot_mismatched_supplykey, f_912_fix_supplypolot_missing_unknown): one query
// through a dynamic cursor on sqlca, one row statement per fetched row, one COMMIT, one result
// entry. The rules:
//  - the cursor cannot be prepared, described or opened: reported with the open message (the
//    first failing step's own error), answer -1, nothing else;
//  - the rows are read to their end before the first row statement runs, so every repair sees
//    the rows as they were when its query opened, on either backend;
//  - a fetch that fails is reported and ends the rows like the end of the result;
//  - a row statement that fails (SQLCode -1) is reported and skipped: not counted, not listed,
//    not rolled back, and it does not count towards the row limit;
//  - nothing fixed: answer 0, no COMMIT, no entry;
//  - the COMMIT fails: rolled back, reported with the commit message, no "Fixed" entry, answer -1;
//  - otherwise the entry prefix + count + count word + the listed keys joined by "," + ")." at
//    level "1" (category "Application data fix", component = the script name), cut to 1000
//    characters after the whole text went to level "3"; the answer is the count.
// The hourglass pointer shows while it runs.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

struct SupplyLotRepair {
    QString scriptName;
    QString openMessage;
    QString fetchMessage;
    QString rowMessage;
    QString commitMessage;
    QString prefix;
    QString countWord;
    QStringList queryPieces; // joined with nothing between them
    // The host variables of one fetched row, typed (an invalid QVariant takes any value).
    QList<QVariant> hosts;
    int maxFixed = 0; // 0: every row found
    // Runs the row statement for the fetched hosts on sqlca; answers the key to list.
    std::function<qint32(const QList<QVariant>& row)> rowStatement;

    static constexpr qsizetype kMaxLogMessage = 1000;

    qint16 run() const;
};
