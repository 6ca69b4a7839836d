/*
 * Three supply position lot repairs, each built as one SupplyLotRepair: a query split into pieces,
 * the typed hosts of one fetched row, and a row statement that runs on sqlca. run() then fetches
 * every row, applies the statement to each, commits and logs. The lambdas do not test their own
 * results: `execute` is discarded and run() reads the outcome from sqlca's SQLCode. Each lambda
 * answers the key that is listed in the "Fixed" entry.
 */
#include "util/repairs/f_912_fix_supplypolot.h"

#include "util/globals.h"
#include "util/repairs/SupplyLotRepair.h"

#include "platform/core/Decimal.h"

namespace {

// Keys are fetched as whole numbers and used as 32-bit keys.
qint32 key(const QVariant& v)
{
    // The key is read as a 64-bit integer and then narrowed to 32 bits; a null value gives 0.
    return qint32(v.toLongLong());
}

// A host typed as qint64, so a fetched key arrives as a whole number whatever type the column has.
const QVariant kWhole(QMetaType::fromType<qint64>());

} // namespace

qint16 f_912_fix_supplypolot_orphans()
{
    // Only this repair sets maxFixed, so a call stops after 200 counted updates; any remaining
    // rows wait for a later call.
    return SupplyLotRepair {
        .scriptName = QStringLiteral("f_912_fix_supplypolot_orphans"),
        .openMessage = QStringLiteral("Error Creating dynamic cursor cur_splot."),
        .fetchMessage = QStringLiteral("Error Fetching cur_splot via dynamic cursor."),
        .rowMessage = QStringLiteral("Error Updating SupplyPoLot table."),
        .commitMessage = QStringLiteral("Commit error after updating SupplyPoLot table."),
        .prefix = QStringLiteral(
            "Fixed supply position lots. An older version of Trelm was used to unassign positions. "),
        .countWord = QStringLiteral(" updated ("),
        .queryPieces = { QStringLiteral("SELECT SUPPLYPOSITIONKEY FROM SUPPLYPOLOT "),
            QStringLiteral("WHERE SPLOTSTATUS = 'A' AND SUPPLYPOSITIONKEY NOT IN "),
            QStringLiteral("(SELECT SUPPLYPOSITIONKEY FROM SUPPLYPO WHERE SUPPLYKEY IS NOT NULL AND "
                           "SUPPLYPOSTATUS = 'A')") },
        .hosts = { kWhole },
        .maxFixed = 200,
        // The position's lots become inactive; their position key stays.
        .rowStatement =
            [](const QList<QVariant>& row) {
                // Column 1 of the query is the position key, used both to find the lots and as the
                // listed key.
                const qint32 position = key(row[0]);
                (void)sqlca.execute( // run() reads its outcome from sqlca
                    QStringLiteral("UPDATE supplypolot SET splotstatus = 'I' WHERE supplypositionkey = ? "
                                   "AND splotstatus = 'A'"),
                    { position });
                // The position key is listed, so two lots of one position list that key twice.
                return position;
            },
    }
        .run();
}

qint16 f_912_fix_supplypolot_mismatched_supplykey()
{
    // Its query yields nine columns; only the lot key and the two supply keys are given typed
    // hosts.
    return SupplyLotRepair {
        .scriptName = QStringLiteral("f_912_fix_supplypolot_mismatched_supply"),
        .openMessage = QStringLiteral("Error Creating dynamic cursor."),
        .fetchMessage = QStringLiteral("Error Fetching via dynamic cursor."),
        .rowMessage = QStringLiteral("Error updating SupplyPoLot table."),
        .commitMessage = QStringLiteral("Commit error after updating SupplyPoLot table."),
        .prefix = QStringLiteral("Fixed supply position lots by fixing supplykey to match position. An older "
                                 "version of Trelm was used to assign or unassign positions. "),
        .countWord = QStringLiteral(" updated ("),
        .queryPieces
        = { QStringLiteral(
                "select dt.nodename, sp.spdescription, sp.supplypositionkey, spl.supplypolotkey, "),
            QStringLiteral("sp.supplykey as sp_supplykey, spl.supplykey as spl_supplykey, "),
            QStringLiteral(
                "(sp.supplykey - spl.supplykey) as supplykey_diff, sp.spquantity, spl.lotquantity "),
            QStringLiteral("from supplypo sp, supplypolot spl, posgrp pg, dt "),
            QStringLiteral("where dt.dtkey = pg.dtkey and pg.positiongroupkey = sp.positiongroupkey and "),
            QStringLiteral("sp.supplypositionkey = spl.supplypositionkey and sp.supplypostatus = 'A' and "),
            QStringLiteral("spl.splotstatus = 'A' and (sp.supplykey - spl.supplykey) <> 0") },
        // Columns 4 to 6 are read; the others take whatever comes.
        .hosts
        = { QVariant(), QVariant(), QVariant(), kWhole, kWhole, kWhole, QVariant(), QVariant(), QVariant() },
        .rowStatement =
            [](const QList<QVariant>& row) {
                // row[3] is supplypolotkey, row[4] the position's supply key and row[5] the lot's.
                // For example, a lot 40 carrying supply 9 on a position with supply 12 is updated
                // to 12 only where its key is 40 and its supply key is still 9.
                const qint32 lot = key(row[3]);
                (void)sqlca.execute( // run() reads its outcome from sqlca
                    QStringLiteral(
                        "UPDATE supplypolot SET supplykey = ? WHERE supplypolotkey = ? AND supplykey = ?"),
                    { key(row[4]), lot, key(row[5]) });
                return lot;
            },
    }
        .run();
}

qint16 f_912_fix_supplypolot_missing_unknown()
{
    // No maxFixed is set, so every position found gets a lot in one call.
    return SupplyLotRepair {
        .scriptName = QStringLiteral("f_912_fix_supplypolot_missing_unknown"),
        .openMessage = QStringLiteral("Error Creating dynamic cursor."),
        .fetchMessage = QStringLiteral("Error Fetching via dynamic cursor."),
        .rowMessage = QStringLiteral("Error Inserting into SupplyPoLot table."),
        .commitMessage = QStringLiteral("Commit error after inserting into SupplyPoLot table."),
        .prefix
        = QStringLiteral("Fixed supply position lots by adding unknown lots. An older version of Trelm was "
                         "used to assign or unassign positions. "),
        .countWord = QStringLiteral(" added ("),
        .queryPieces = { QStringLiteral("SELECT SUPPLYPOSITIONKEY, SUPPLYKEY, SPQUANTITY FROM SUPPLYPO "),
            QStringLiteral("WHERE SUPPLYKEY IS NOT NULL AND SUPPLYPOSTATUS = 'A' "),
            QStringLiteral("AND SUPPLYPOSITIONKEY NOT IN (SELECT SUPPLYPOSITIONKEY FROM SUPPLYPOLOT WHERE "
                           "SPLOTSTATUS = 'A')") },
        // The quantity stays an exact decimal, or null.
        .hosts = { kWhole, kWhole, QVariant(QMetaType::fromType<rt::Decimal>()) },
        // One placeholder lot of the position's supply and quantity; the table gives its key.
        .rowStatement =
            [](const QList<QVariant>& row) {
                // The quantity row[2] is passed as fetched, so a null quantity becomes a null
                // lotquantity.
                const qint32 position = key(row[0]);
                (void)sqlca.execute( // run() reads its outcome from sqlca
                    QStringLiteral("INSERT INTO supplypolot (supplypositionkey, supplykey, splotstatus, "
                                   "lotquantity, unknownlot) VALUES (?, ?, 'A', ?, 'Y')"),
                    { position, key(row[1]), row[2] });
                // The position key is listed, not the key of the new lot.
                return position;
            },
    }
        .run();
}
