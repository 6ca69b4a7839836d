// Workstations on one database of the throwaway PostgreSQL cluster that one of them made
// (--postgres) and the others joined by its name (--postgres-database), on a cluster of this
// test's own: a save refused because another workstation changed the row meanwhile, and what
// becomes of the database as they leave.
#include "examples/inventory/InventoryFlow.h"
#include "examples/inventory/InventorySetup.h"
#include "examples/inventory/PostgresScratchDatabase.h"
#include "examples/inventory/w_inventory_frame.h"
#include "examples/tests/SheetUser.h"

#include "util/globals.h"

#include "platform/object/Events.h"
#include "platform/object/MessageBox.h"
#include "platform/sql/tests/SqlTestDatabase.h"
#include "platform/window/WindowOpen.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The program's way out after its session: its connection closed, the profile that names its
// database of its own forgotten, that database let go. Answers what it said on standard error.
QString leaveAsTheProgramDoes(std::unique_ptr<PostgresScratchDatabase>& own)
{
    testing::internal::CaptureStderr();
    sqlca.disconnect();
    forgetInventoryDatabase(own->profile());
    own.reset();
    return QString::fromStdString(testing::internal::GetCapturedStderr());
}

// Two workstations on one PostgreSQL database that the first one made, the second joining it as
// --postgres-database joins it, both showing the supplies. One process plays both: the first is
// the flow's frame on sqlca, logged in as the pharmacist; the second's sheet reads and saves
// through a connection of its own.
class InventoryTwoWorkstations : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!sqltest::pgServer().available)
            GTEST_SKIP() << "PostgreSQL cluster not available";
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(shared->create(error)) << error.toStdString();
        ASSERT_TRUE(prepareInventory(dir.path(), shared->profile(), error, DatabaseChoice::Required))
            << error.toStdString();
        settings.userId = QStringLiteral("pharmacist");
        settings.password = QStringLiteral("Shelf-2026");
        settings.pdfPath = dir.filePath(QStringLiteral("supplies.pdf"));
        flow = std::make_unique<InventoryFlow>(settings, [this](const QString& line) { lines << line; });
        ASSERT_TRUE(flow->runThrough(QStringLiteral("retrieve"))) << lines.join(u'\n').toStdString();

        InventoryDatabase joined;
        ASSERT_TRUE(clusterDatabase(shared->profile().database, joined, error)) << error.toStdString();
        connection.setConnection(joined);
        ASSERT_TRUE(connection.connect()) << connection.SQLErrText.toStdString();
        secondFrame.show();
        g_frame = &secondFrame;
        secondFrame.ii_status = 1; // the same user, logged in there too
        secondFrame.ue_after_login();
        rt::processPostedEvents();
        ASSERT_TRUE(secondFrame.supplies());
        secondFrame.supplies()->dw_anc->engine().SetTransObject(&connection);
    }

    void TearDown() override
    {
        rt::discardPostedEvents();
        sqlca.disconnect();
        qunsetenv("QUORVANTA_REGISTRY");
    }

    // A supply's column as the database holds it, read through sqlca or the given connection.
    static QString stored(const char* column, int supply, sql::Transaction& through = sqlca)
    {
        QVariant v;
        (void)through.selectInto( // a failed read shows as an empty value
            QStringLiteral("SELECT %1 FROM supply WHERE supplykey = :key").arg(QLatin1String(column)),
            { supply }, { &v });
        return v.toString();
    }

    // A supply's column as the sheet shows it.
    static QString shown(const SheetUser& user, int supply, const char16_t* column)
    {
        return user.grid().engine().GetItemString(user.rowOf(supply), column).value_or(QString());
    }

    QTemporaryDir dir;
    std::unique_ptr<PostgresScratchDatabase> shared = std::make_unique<PostgresScratchDatabase>();
    InventoryFlowSettings settings;
    QStringList lines;
    std::unique_ptr<InventoryFlow> flow;
    sql::Transaction connection;
    w_inventory_frame secondFrame;
};

// The first saves a supply's description; then the second saves a size of supply 3 and its own
// description of supply 4. The second save is refused as a whole: its user is told which supply
// another user changed and how to go on (no error window), nothing of the save is stored, the
// first change stays, and the second user's edits stay in the grid until Refresh is answered No;
// then the second user's change saves.
TEST_F(InventoryTwoWorkstations, TheLaterSaveOfASupplyChangedMeanwhileIsRefusedAndSaysWhich)
{
    const SheetUser first(flow->frame());
    const SheetUser second(&secondFrame);
    rt::ScriptedMessageBoxes unexpected;
    second.choose(second.menu().m_refresh); // read through its own connection
    ASSERT_EQ(shown(second, 4, u"supplydescription"), QStringLiteral("Heparin 5000 units/mL injection"));

    first.activate();
    first.click(4, "supplydescription");
    first.type("Heparin A edit");
    first.key(Qt::Key_Return);
    first.choose(first.menu().m_save);
    ASSERT_EQ(stored("supplydescription", 4), QStringLiteral("Heparin A edit"));

    second.activate();
    second.click(3, "supplysize");
    second.type("25");
    second.key(Qt::Key_Return);
    second.click(4, "supplydescription");
    second.type("Heparin B edit");
    second.key(Qt::Key_Return);
    {
        rt::ScriptedMessageBoxes boxes { 1 };
        rt::ScriptedResponseWindows windows;
        second.choose(second.menu().m_save);
        EXPECT_TRUE(windows.opened().isEmpty()) << windows.opened().join(u' ').toStdString();
        ASSERT_EQ(boxes.asked().size(), 1);
        const QString told = boxes.asked()[0].text;
        EXPECT_TRUE(
            told.startsWith(QStringLiteral("Supply 4 (Heparin 5000 units/mL injection) was changed or "
                                           "removed by another user after this window read it, so "
                                           "none of your changes were saved.")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("Data > Refresh shows what is stored now")))
            << told.toStdString();
    }
    EXPECT_EQ(stored("supplydescription", 4), QStringLiteral("Heparin A edit"));
    EXPECT_EQ(stored("supplysize", 3), QStringLiteral("1"));
    EXPECT_EQ(shown(second, 4, u"supplydescription"), QStringLiteral("Heparin B edit"));
    EXPECT_EQ(shown(second, 3, u"supplysize"), QStringLiteral("25"));
    EXPECT_EQ(second.grid().engine().ModifiedCount(), 2);
    QVariant logged;
    ASSERT_TRUE(
        sqlca.selectInto(QStringLiteral("SELECT COUNT(*) FROM errorlog WHERE subcomponentparm = '-3' AND "
                                        "errorcodeparm LIKE '%Row changed between retrieve and update%'"),
            {}, { &logged }));
    EXPECT_EQ(logged.toInt(), 1) << "the refusal is in the log";

    // Refresh answered No shows what is stored; the second user's change then saves.
    {
        rt::ScriptedMessageBoxes boxes { 2 };
        second.choose(second.menu().m_refresh);
        ASSERT_EQ(boxes.asked().size(), 1);
        EXPECT_EQ(boxes.asked()[0].text, QStringLiteral("Do you want to save changes?"));
    }
    EXPECT_EQ(shown(second, 4, u"supplydescription"), QStringLiteral("Heparin A edit"));
    second.click(4, "supplydescription");
    second.type("Heparin B edit");
    second.key(Qt::Key_Return);
    second.choose(second.menu().m_save);
    EXPECT_EQ(stored("supplydescription", 4), QStringLiteral("Heparin B edit"));
    EXPECT_TRUE(unexpected.asked().isEmpty());
}

// Both save; then the first, which made the database, logs out and exits as the program does
// (its connection closed, its profile forgotten, its database of its own let go). The second is
// still connected, so the database is left to it, and the first says so and how to drop it; the
// second's next Refresh reads what both stored, through its own connection.
TEST_F(InventoryTwoWorkstations, TheFirstOnesExitLeavesTheDatabaseToTheOthers)
{
    const SheetUser first(flow->frame());
    const SheetUser second(&secondFrame);
    rt::ScriptedMessageBoxes unexpected;
    first.activate();
    first.click(4, "supplydescription");
    first.type("Heparin A edit");
    first.key(Qt::Key_Return);
    first.choose(first.menu().m_save);
    second.activate();
    second.choose(second.menu().m_refresh);
    second.click(3, "supplydescription");
    second.type("Amoxicillin B edit");
    second.key(Qt::Key_Return);
    second.choose(second.menu().m_save);
    ASSERT_EQ(stored("supplydescription", 3, connection), QStringLiteral("Amoxicillin B edit"));

    first.activate();
    first.choose(first.menu().m_logout_exit);
    ASSERT_FALSE(flow->frame()->isVisible());
    const QString name = shared->profile().database;
    const QString said = leaveAsTheProgramDoes(shared);
    EXPECT_TRUE(said.contains(QStringLiteral("the database %1 is left on the server: other workstations "
                                             "are still connected to it (1 session(s))")
                                  .arg(name)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("-c 'DROP DATABASE %1'").arg(name))) << said.toStdString();
    EXPECT_EQ(stored("supplydescription", 3, connection), QStringLiteral("Amoxicillin B edit"));

    {
        rt::ScriptedResponseWindows windows;
        second.activate();
        second.choose(second.menu().m_refresh);
        EXPECT_TRUE(windows.opened().isEmpty()) << windows.opened().join(u' ').toStdString();
    }
    EXPECT_EQ(shown(second, 3, u"supplydescription"), QStringLiteral("Amoxicillin B edit"));
    EXPECT_EQ(shown(second, 4, u"supplydescription"), QStringLiteral("Heparin A edit"));
    EXPECT_TRUE(unexpected.asked().isEmpty());
    connection.disconnect();
}

// A workstation alone on the database it made: the whole flow, then the program's way out; the
// database goes, and nothing is said of it.
TEST(InventoryScratchDatabase, GoesAtTheExitWhenNoOtherWorkstationIsConnected)
{
    if (!sqltest::pgServer().available)
        GTEST_SKIP() << "PostgreSQL cluster not available";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto scratch = std::make_unique<PostgresScratchDatabase>();
    QString error;
    ASSERT_TRUE(scratch->create(error)) << error.toStdString();
    ASSERT_TRUE(prepareInventory(dir.path(), scratch->profile(), error, DatabaseChoice::Required))
        << error.toStdString();
    InventoryFlowSettings settings;
    settings.pdfPath = dir.filePath(QStringLiteral("supplies.pdf"));
    QStringList lines;
    ASSERT_TRUE(InventoryFlow(settings, [&lines](const QString& line) { lines << line; }).run())
        << lines.join(u'\n').toStdString();

    const QString name = scratch->profile().database;
    const QString said = leaveAsTheProgramDoes(scratch);
    EXPECT_FALSE(said.contains(QStringLiteral("is left on the server"))) << said.toStdString();
    InventoryDatabase server;
    ASSERT_TRUE(clusterDatabase(QStringLiteral("postgres"), server, error)) << error.toStdString();
    sql::Transaction admin;
    admin.setConnection(server);
    ASSERT_TRUE(admin.connect()) << admin.SQLErrText.toStdString();
    QVariant left;
    ASSERT_TRUE(admin.selectInto(
        QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = ?"), { name }, { &left }));
    EXPECT_EQ(left.toInt(), 0);
    rt::discardPostedEvents();
    qunsetenv("QUORVANTA_REGISTRY");
}

} // namespace
