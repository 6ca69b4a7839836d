/*
 * Checks that the data-access monitor window follows the database objects created in the server
 * module. It covers their count, the shown index, the name, the connection state and the query
 * count, and checks that the module refuses to close while any database object exists. The fixture
 * creates the objects inside a module scope. Teardown drops them before it destroys the module
 * instance, so each test starts with a new module.
 */
#include "brimlock/server/DDatabaseAuto.h"
#include "brimlock/server/DataAccessMonitor.h"
#include "brimlock/server/ServerModule.h"
#include "brimlock/tests/BrimlockTestSupport.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

class MonitorTest : public BrimlockTest {
protected:
    void TearDown() override
    {
        // Releasing the objects first lets each one leave the module's list while the module still
        // exists; the window shows this when pop_back lowers its count.
        objects.clear();
        TDataModule1::DestroyInstanceForTesting();
        BrimlockTest::TearDown();
    }
    void addDatabases(int count)
    {
        // The scope makes ServerModule the current module while the objects are created, and the
        // window counts every one of them.
        dispatch::Module::Scope scope(ServerModule());
        for (int i = 0; i < count; ++i) {
            objects.push_back(dispatch::makeRef<DDatabaseAuto>());
            objects.back()->Create(QStringLiteral("T"));
        }
    }
    std::vector<dispatch::Ref<DDatabaseAuto>> objects;
};

TEST_F(MonitorTest, ShowsTheListedDatabasesAndRefusesToCloseWhileAnyIsListed)
{
    TDataModule1* module = TDataModule1::Instance();
    DataAccessMonitor window(module);
    EXPECT_EQ(window.DatabaseName->text(), QStringLiteral("Lusk")); // the shared alias before any object
    addDatabases(3);
    EXPECT_EQ(window.DatabaseCount->text(), QStringLiteral("3"));
    EXPECT_EQ(window.DatabaseIndex->text(), QStringLiteral("1"));
    EXPECT_EQ(window.DatabaseName->text(), QStringLiteral("QuorvantaData"));
    EXPECT_EQ(window.DatabaseConnected->text(), QStringLiteral("False"));
    EXPECT_EQ(window.QueryCount->text(), QStringLiteral("0"));
    EXPECT_FALSE(module->FormCloseQuery());

    // The database arrows change nothing; stepping goes through ShowDatabase.
    const QList<QToolButton*> arrows = window.findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 4);
    arrows[0]->click();
    EXPECT_EQ(window.DatabaseIndex->text(), QStringLiteral("1"));
    // Each ShowDatabase(1) steps one database forward: from index 1, three calls end on 3, so the
    // step stops at the last of the three instead of wrapping back to 1.
    module->ShowDatabase(1);
    module->ShowDatabase(1);
    module->ShowDatabase(1);
    EXPECT_EQ(window.DatabaseIndex->text(), QStringLiteral("3"));
    // Dropping the last object, which was the one shown, moves the display to the new last one:
    // index 2 of 2.
    objects.pop_back();
    EXPECT_EQ(window.DatabaseIndex->text(), QStringLiteral("2"));
    EXPECT_EQ(window.DatabaseCount->text(), QStringLiteral("2"));
    objects.clear();
    EXPECT_EQ(window.DatabaseName->text(), QString());
    EXPECT_TRUE(module->FormCloseQuery());
}

} // namespace
