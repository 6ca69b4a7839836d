// The supplies sheet as its users work in it, on SQLite and on PostgreSQL (while the test cluster
// runs): logged in through the real login, clicks on the grid's cells, keys to the focused widget
// and menu choices, then what the grid holds and what the database stores. Criteria saved for the
// window at a later login.
#include "examples/inventory/InventoryFlow.h"
#include "examples/tests/InventoryInstallationTest.h"
#include "examples/tests/SheetUser.h"

#include "platform/gridview/GridModel.h"
#include "platform/object/MessageBox.h"

namespace {

class InventorySheetTest : public InventoryInstallationTest {
protected:
    void TearDown() override
    {
        m_session.reset();
        InventoryInstallationTest::TearDown();
    }

    // Starts the application and logs the user in (a reset password changed on the way); the
    // supplies sheet is open and the frame active. Answers the frame.
    w_inventory_frame* logIn(const QString& user, const QString& password)
    {
        InventoryFlowSettings settings;
        settings.userId = user;
        settings.password = password;
        settings.pdfPath = m_dir.filePath(QStringLiteral("supplies.pdf"));
        m_session
            = std::make_unique<InventoryFlow>(settings, [this](const QString& line) { m_lines << line; });
        if (!m_session->runThrough(QStringLiteral("retrieve"))) {
            ADD_FAILURE() << m_lines.join(u'\n').toStdString();
            return nullptr;
        }
        w_inventory_frame* frame = m_session->frame();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        return frame;
    }

    // File > Log Out and Exit, a question to save answered No.
    void logOut(w_inventory_frame* frame)
    {
        rt::ScriptedMessageBoxes boxes { 2 };
        const SheetUser user(frame);
        user.choose(user.menu().m_logout_exit);
        EXPECT_FALSE(frame->isVisible());
        m_session.reset();
    }

    QString stored(const char* column, int supply)
    {
        QVariant v;
        sqlca.selectInto(
            QStringLiteral("SELECT %1 FROM supply WHERE supplykey = :key").arg(QLatin1String(column)),
            { supply }, { &v });
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }

    // The text the grid shows in a cell.
    static QString shown(const SheetUser& user, int row, const char* column)
    {
        const gridview::GridModel* model = user.grid().gridModel();
        return model->index(row - 1, model->sectionOf(QString::fromLatin1(column))).data().toString();
    }

    std::unique_ptr<InventoryFlow> m_session;
    QStringList m_lines;
};

// A filter and a sort saved for the window are replayed at every later login, whoever logs in:
// the sheet opens with its grid drawn and the rows its title counts, and what is typed goes to
// the cell the user sees.
TEST_P(InventorySheetTest, SavedCriteriaOpenTheSheetWithItsGridShownAtEveryLogin)
{
    {
        InventoryFlowSettings settings;
        settings.userId = QStringLiteral("pharmacist");
        settings.password = QStringLiteral("Shelf-2026");
        InventoryFlow first(settings, [this](const QString& line) { m_lines << line; });
        // The filter "schedule 2" and the sort by expiry, both chosen in their dialogs and saved.
        ASSERT_TRUE(first.runThrough(QStringLiteral("sort"))) << m_lines.join(u'\n').toStdString();
        logOut(first.frame());
    }
    const std::pair<const char*, const char*> logins[]
        = { { "pharmacist", "Shelf-2026" }, { "nurse", "Change-4me" }, { "pharmacist", "Shelf-2026" } };
    for (const auto& [name, password] : logins) {
        SCOPED_TRACE(name);
        w_inventory_frame* frame = logIn(QString::fromLatin1(name), QString::fromLatin1(password));
        ASSERT_NE(frame, nullptr);
        const SheetUser user(frame);
        u_dw& grid = user.grid();
        EXPECT_EQ(frame->supplies()->Title(), QStringLiteral("Supplies and lots - 3 rows (filtered)"));
        EXPECT_TRUE(grid.isVisible());
        EXPECT_TRUE(grid.updatesEnabled() && grid.viewport()->updatesEnabled()) << "the grid is not drawn";
        EXPECT_EQ(grid.gridModel()->rowCount(), 3);
        EXPECT_EQ(shown(user, 1, "lotnumber"), QStringLiteral("2403A")) << "sorted by expiry";
        // Typed into a cell the user sees, and shown there.
        user.click(7, "supplysize");
        user.type("2");
        user.key(Qt::Key_Return);
        EXPECT_EQ(shown(user, user.rowOf(7), "supplysize"), QStringLiteral("2"));
        EXPECT_EQ(grid.engine().ModifiedCount(), 1);
        logOut(frame);
    }
    EXPECT_EQ(stored("supplysize", 7), QStringLiteral("1")) << "nothing was saved";
}

SQLTEST_BACKENDS(InventorySheetTest);

} // namespace
