// The supply position lot repairs. Demonstration data: position 1 (supply 1) has no lot,
// position 2 (supply 2) has lot 1; both are active in position group 1 of workstation 1.

#include "util/tests/FailingStatements.h"
#include "util/tests/UtilTestFixture.h"

#include "util/globals.h"
#include "util/repairs/f_912_fix_supplypolot.h"

namespace {

const QString kOrphanPrefix = QStringLiteral(
    "Fixed supply position lots. An older version of Trelm was used to unassign positions. ");

class SupplyLotRepairs : public UtilTest {
protected:
    void run(const QString& statement, const QVariantList& inputs = {})
    {
        ASSERT_TRUE(sqlca.execute(statement, inputs))
            << statement.toStdString() << sqlca.SQLErrText.toStdString();
    }
    void commit() { ASSERT_TRUE(sqlca.commit()) << sqlca.SQLErrText.toStdString(); }
    void position(int key, const QVariant& supply, const char* status = "A", const QVariant& group = 1,
        const QVariant& quantity = QStringLiteral("2"))
    {
        run(QStringLiteral("INSERT INTO supplypo (supplypositionkey, supplykey, supplypostatus, spquantity, "
                           "positiongroupkey) VALUES (?, ?, ?, ?, ?)"),
            { key, supply, QString::fromLatin1(status), quantity, group });
    }
    void lot(int key, int position, const QVariant& supply, const char* status = "A")
    {
        run(QStringLiteral(
                "INSERT INTO supplypolot (supplypolotkey, supplypositionkey, supplykey, splotstatus) "
                "VALUES (?, ?, ?, ?)"),
            { key, position, supply, QString::fromLatin1(status) });
    }
    // The level "1" result entries as the error log holds them: "component|script|message".
    QStringList entries()
    {
        QStringList out;
        for (const QStringList& row :
            rows(QStringLiteral("systemparm, subsystemparm, componentparm, errorcodeparm")))
            if (row[0] == u"Application data fix")
                out << row[1] + u'|' + (row[2] == u"<null>" ? QString() : row[2]) + u'|' + row[3];
        return out;
    }
    void clearLog()
    {
        run(QStringLiteral("DELETE FROM errorlog"));
        commit();
        QFile::remove(m_dir.filePath(QStringLiteral("app.log")));
    }
    int lines(const QString& text) const
    {
        int n = 0;
        for (const QString& line : textLogLines())
            n += line.contains(text);
        return n;
    }
    QStringList column(const QString& select)
    {
        sqlca.rollback();
        QStringList values;
        auto c = sqlca.retrieve(select);
        while (c && c->next()) {
            QStringList fields;
            for (int i = 0; i < c->columnCount(); ++i)
                fields << (c->isNull(i) ? QStringLiteral("<null>") : c->value(i).toString());
            values << fields.join(u'|');
        }
        return values;
    }
};
SQLTEST_BACKENDS(SupplyLotRepairs);

} // namespace

TEST_P(SupplyLotRepairs, NothingToRepair)
{
    lot(100, 1, 1);
    commit();
    const quint64 commits = sqlca.commitCount();
    EXPECT_EQ(f_912_fix_supplypolot_orphans(), 0);
    EXPECT_EQ(f_912_fix_supplypolot_mismatched_supplykey(), 0);
    EXPECT_EQ(f_912_fix_supplypolot_missing_unknown(), 0);
    EXPECT_EQ(sqlca.commitCount(), commits);
    EXPECT_TRUE(textLogLines().isEmpty());
    // The missing-lot query's NOT IN relies on every lot having a position.
    EXPECT_FALSE(
        sqlca.execute(QStringLiteral("INSERT INTO supplypolot (supplykey, splotstatus) VALUES (1, 'A')")));
}

TEST_P(SupplyLotRepairs, EachRepairRestoresItsRule)
{
    lot(100, 1, 1); // position 1 is fine
    position(5, 1, "I"); // inactive position with two active lots: two orphan rows
    lot(50, 5, 1);
    lot(51, 5, 1);
    position(6, QVariant()); // active, no supply: its lot carrying a supply is an orphan, not a mismatch
    lot(60, 6, 1);
    lot(7, 2, 1); // two mismatched lots of position 2 (supply 2)
    lot(9, 2, 1);
    lot(8, 2, QVariant()); // a lot without supply: no difference, not selected
    position(20, 1, "A", QVariant()); // no position group: never selected as mismatched
    lot(200, 20, 2);
    position(30, 2, "A", 1, QVariant()); // needs a placeholder lot; no quantity
    commit();

    EXPECT_EQ(f_912_fix_supplypolot_orphans(), 3);
    EXPECT_EQ(f_912_fix_supplypolot_mismatched_supplykey(), 2);
    EXPECT_EQ(f_912_fix_supplypolot_missing_unknown(), 1);
    EXPECT_EQ(entries(),
        QStringList({ QStringLiteral("f_912_fix_supplypolot_orphans||") + kOrphanPrefix
                + QStringLiteral("3 updated (5,5,6)."),
            QStringLiteral(
                "f_912_fix_supplypolot_mismatched_supply||Fixed supply position lots by fixing supplykey to "
                "match position. An older version of Trelm was used to assign or unassign positions. 2 "
                "updated (7,9)."),
            QStringLiteral(
                "f_912_fix_supplypolot_missing_unknown||Fixed supply position lots by adding unknown lots. "
                "An older version of Trelm was used to assign or unassign positions. 1 added (30).") }));
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT supplypolotkey, supplypositionkey, supplykey, splotstatus FROM supplypolot "
                  "WHERE supplypolotkey IN (7, 8, 9, 50, 51, 60, 200) ORDER BY 1")),
        QStringList(
            { "7|2|2|A", "8|2|<null>|A", "9|2|2|A", "50|5|1|I", "51|5|1|I", "60|6|1|I", "200|20|2|A" }));
    EXPECT_EQ(
        column(QStringLiteral("SELECT supplykey, splotstatus, lotquantity, unknownlot FROM supplypolot WHERE "
                              "supplypositionkey = 30")),
        QStringList({ "2|A|<null>|Y" }));

    // Fixed rows are not selected again, whatever the order.
    clearLog();
    EXPECT_EQ(f_912_fix_supplypolot_missing_unknown(), 0);
    EXPECT_EQ(f_912_fix_supplypolot_mismatched_supplykey(), 0);
    EXPECT_EQ(f_912_fix_supplypolot_orphans(), 0);
    EXPECT_EQ(entries(), QStringList());
}

TEST_P(SupplyLotRepairs, PlaceholderLotKeepsTheExactQuantity)
{
    EXPECT_EQ(f_912_fix_supplypolot_missing_unknown(), 1); // position 1 of the demonstration data
    EXPECT_EQ(column(QStringLiteral("SELECT supplykey, lotquantity, unknownlot FROM supplypolot WHERE "
                                    "supplypositionkey = 1")),
        // The file database keeps the canonical text of the decimal, the server its scale.
        QStringList({ GetParam() == sqltest::Kind::Sqlite ? "1|12.5|Y" : "1|12.5000|Y" }));
}

// At most 200 orphan rows per call; rows whose update fails are reported, skipped, not counted
// and do not use up the 200.
TEST_P(SupplyLotRepairs, OrphansTwoHundredPerCall)
{
    for (int p = 1000; p < 1260; ++p) {
        position(p, 1, "I");
        lot(p, p, 1);
    }
    commit();
    failing::failOn(GetParam(), QStringLiteral("UPDATE"), QStringLiteral("supplypolot"),
        QStringLiteral("OLD.supplypositionkey < 1010"));
    EXPECT_EQ(f_912_fix_supplypolot_orphans(), 200);
    EXPECT_EQ(
        lines(QStringLiteral("f_912_fix_supplypolot_orphans - Error Updating SupplyPoLot table. (")), 10);
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM supplypolot WHERE splotstatus = 'I'")),
        QStringList({ "200" }));
    EXPECT_EQ(f_912_fix_supplypolot_orphans(), 50);
    EXPECT_EQ(f_912_fix_supplypolot_orphans(), 0) << "only failing rows are left";
    // The first call's message is over 1000 characters: whole at level "3", then cut at level "1".
    EXPECT_EQ(lines(QStringLiteral("Application data fix")), 2 + 1);
}

// The level "1" entry holds at most 1000 characters; a longer message goes whole to the text log
// first at level "3".
TEST_P(SupplyLotRepairs, LongResultMessages)
{
    for (const int target : { 1000, 1001 }) {
        SCOPED_TRACE(target);
        clearLog();
        // n four-digit position keys, `extra` of them five digits, make the message `target` long.
        const int fixed = int(kOrphanPrefix.size()) + 3 + int(QStringLiteral(" updated (").size()) + 2;
        const int n = (target - fixed + 1) / 5;
        const int extra = target - fixed + 1 - 5 * n;
        QStringList keys;
        for (int i = 0; i < n; ++i) {
            const int key = i < extra ? 10000 + i + target * 10 : 2000 + i + (target - 1000) * 500;
            position(key, 1, "I");
            lot(key, key, 1);
            keys << QString::number(key);
        }
        commit();
        ASSERT_EQ(f_912_fix_supplypolot_orphans(), n);
        // The keys come in the order the query gives them; the whole message is in the text log.
        QString message;
        for (const QString& line : textLogLines()) {
            if (const qsizetype at = line.indexOf(kOrphanPrefix); at >= 0 && message.isEmpty())
                message = line.mid(at, line.indexOf(QStringLiteral(")."), at) + 2 - at);
        }
        ASSERT_EQ(message.size(), target) << message.toStdString();
        QStringList listed = message.mid(message.indexOf(u'(') + 1).chopped(2).split(u',');
        listed.sort();
        keys.sort();
        EXPECT_EQ(listed, keys);
        EXPECT_EQ(entries(),
            QStringList({ QStringLiteral("f_912_fix_supplypolot_orphans||") + message.left(1000) }));
        EXPECT_EQ(lines(QStringLiteral(" -3-   Application data fix - ")), target > 1000 ? 1 : 0);
    }
}

TEST_P(SupplyLotRepairs, FailuresOfCursorRowsAndCommit)
{
    // Every row statement fails: each is reported, nothing is committed or logged.
    position(5, 1, "I");
    lot(50, 5, 1);
    lot(51, 5, 1);
    commit();
    failing::failOn(GetParam(), QStringLiteral("UPDATE"), QStringLiteral("supplypolot"));
    const quint64 commits = sqlca.commitCount();
    EXPECT_EQ(f_912_fix_supplypolot_orphans(), 0);
    EXPECT_EQ(lines(QStringLiteral("Error Updating SupplyPoLot table. (")), 2);
    EXPECT_EQ(entries(), QStringList());
    EXPECT_EQ(sqlca.commitCount() - commits, 2u) << "only the two error reports commit";

    // A COMMIT that fails: nothing reported as fixed, -1, the inserts are gone.
    failing::failCommitAfterInsert(GetParam(), QStringLiteral("supplypolot"));
    EXPECT_EQ(f_912_fix_supplypolot_missing_unknown(), -1);
    EXPECT_EQ(
        lines(QStringLiteral("f_912_fix_supplypolot_missing_unknown - Commit error after inserting into "
                             "SupplyPoLot table. (")),
        1);
    EXPECT_EQ(entries(), QStringList());
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM supplypolot WHERE supplypositionkey = 1")),
        QStringList({ "0" }));

    // The cursor cannot be opened: -1 and only the SQL error report.
    clearLog();
    run(QStringLiteral("ALTER TABLE supplypo RENAME TO supplypo_gone"));
    commit();
    EXPECT_EQ(f_912_fix_supplypolot_mismatched_supplykey(), -1);
    EXPECT_EQ(
        lines(QStringLiteral("f_912_fix_supplypolot_mismatched_supply - Error Creating dynamic cursor. (")),
        1);
    EXPECT_EQ(withoutConnectionCheck(textLogLines()).size(), 1);
    EXPECT_EQ(entries(), QStringList());
}

// A fetch that fails part way ends the rows: those fixed so far are committed and logged. Only
// the file database hands rows over one by one; the server sends the whole result at the open.
TEST_P(SupplyLotRepairs, FetchErrorKeepsTheRowsBefore)
{
    if (GetParam() != sqltest::Kind::Sqlite)
        GTEST_SKIP() << "the server's result arrives whole when the cursor opens";
    lot(100, 1, 1);
    for (int p = 31; p <= 35; ++p)
        position(p, 1, "A", 1,
            p == 34 ? QVariant(QStringLiteral("not a number")) : QVariant(QStringLiteral("1.5")));
    commit();
    EXPECT_EQ(f_912_fix_supplypolot_missing_unknown(), 3);
    EXPECT_EQ(lines(QStringLiteral("Error Fetching via dynamic cursor. (")), 1);
    EXPECT_EQ(entries(),
        QStringList({ QStringLiteral("f_912_fix_supplypolot_missing_unknown||Fixed supply position "
                                     "lots by adding unknown lots. An older version of Trelm was used "
                                     "to assign or unassign positions. 3 added (31,32,33).") }));
}
