// A retrieval in steps through the grid control, offscreen on a fresh SQLite file: the rows show
// while they arrive, the display counts them and cancels, user input waits, and the window may
// go in the middle. Qt's model tester watches the grid's model throughout (fatal mode: a broken
// promise of the model ends the test program).
#include "platform/gridview/RetrieveProgress.h"

#include "platform/grid/Definition.h"
#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"
#include "platform/sql/Transaction.h"
#include "platform/sql/tests/SqlTestDatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

constexpr int kRows = 50;

// A left click as the window system delivers it: through the widget's window.
void click(QWidget* widget, QPoint at)
{
    QWindow* window = widget->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPointF local = widget->mapTo(widget->window(), at);
    const QPointF global = widget->mapToGlobal(at);
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        QMouseEvent e(type, local, local, global, Qt::LeftButton,
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window, &e);
    }
}

class RetrieveProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!grid::DefinitionRegistry::find(QStringLiteral("t_progress_rows"))) {
            auto def = grid::Definition::parse(QByteArray(R"json({
              "name": "t_progress_rows",
              "table": { "retrieve": "SELECT id, name FROM progress_rows ORDER BY id" },
              "objects": [
                { "type": "column", "name": "id", "coltype": "number" },
                { "type": "column", "name": "name", "coltype": "char(20)" }
              ]
            })json"));
            ASSERT_TRUE(def);
            grid::DefinitionRegistry::add(def);
        }
        db = std::make_unique<sqltest::TestDatabase>(sqltest::Kind::Sqlite);
        ASSERT_TRUE(db->ok()) << db->error().toStdString();
        db->configure(t);
        ASSERT_TRUE(t.connect()) << t.SQLErrText.toStdString();
        ASSERT_TRUE(t.execute(QStringLiteral("CREATE TABLE progress_rows (id INTEGER, name VARCHAR(20))")));
        for (int i = 1; i <= kRows; ++i)
            ASSERT_TRUE(t.execute(QStringLiteral("INSERT INTO progress_rows VALUES (?, ?)"),
                { i, QStringLiteral("row %1").arg(i) }));
        ASSERT_TRUE(t.commit());

        view = new gridview::GridView;
        view->resize(400, 300);
        ASSERT_EQ(view->setDataObject(QStringLiteral("t_progress_rows")), 1);
        // Owned by the model, so it goes with the view when a case closes the window.
        new QAbstractItemModelTester(
            view->gridModel(), QAbstractItemModelTester::FailureReportingMode::Fatal, view->gridModel());
        view->engine().SetTransObject(&t);
        view->engine().setRetrieveStep(10, 0);
        view->retrieveProgress()->setShowDelay(0);
        view->show();
    }
    void TearDown() override { delete view.data(); }

    std::unique_ptr<sqltest::TestDatabase> db;
    sql::Transaction t;
    QPointer<gridview::GridView> view;
};

TEST_F(RetrieveProgressTest, RowsShowWhileArrivingAndTheCountIsReturned)
{
    gridview::RetrieveProgress* progress = view->retrieveProgress();
    int inserted = 0;
    QObject::connect(view->gridModel(), &QAbstractItemModel::rowsInserted, view, [&] { ++inserted; });
    std::vector<int> shown;
    std::vector<QString> texts;
    progress->setBetweenSteps([&](long) {
        shown.push_back(view->gridModel()->rowCount());
        texts.push_back(progress->isVisible() ? progress->text() : QString());
    });
    EXPECT_EQ(view->engine().Retrieve(), kRows);
    // The fifth step reads the last ten rows; the end of the rows shows only at the next read.
    EXPECT_EQ(shown, (std::vector<int> { 10, 20, 30, 40, 50 }));
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("10"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[3].contains(QStringLiteral("40"))) << texts[3].toStdString();
    EXPECT_EQ(view->gridModel()->rowCount(), kRows);
    EXPECT_EQ(inserted, 5);
    EXPECT_EQ(view->gridModel()->index(kRows - 1, 1).data().toString(), QStringLiteral("row 50"));
    EXPECT_FALSE(progress->isVisible());
}

// Counts the presses that reach a widget.
struct PressCounter : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        presses += e->type() == QEvent::MouseButtonPress;
        return false;
    }
};

TEST_F(RetrieveProgressTest, CancelButtonKeepsTheRowsReadAndOtherInputWaits)
{
    gridview::RetrieveProgress* progress = view->retrieveProgress();
    PressCounter counter;
    view->viewport()->installEventFilter(&counter);
    // A click on a row while rows arrive goes nowhere; the Cancel button's click stops the retrieval.
    progress->setBetweenSteps([&](long) {
        click(view->viewport(), view->visualRect(view->gridModel()->index(1, 0)).center());
        if (view->gridModel()->rowCount() == 20)
            click(progress->cancelButton(), progress->cancelButton()->rect().center());
    });
    EXPECT_EQ(view->engine().Retrieve(), 20);
    EXPECT_EQ(view->engine().RowCount(), 20);
    EXPECT_EQ(view->gridModel()->rowCount(), 20);
    EXPECT_EQ(counter.presses, 0);
    EXPECT_FALSE(view->engine().isRetrieving());
    // Input reaches the grid again once the retrieval is over.
    progress->setBetweenSteps(nullptr);
    click(view->viewport(), view->visualRect(view->gridModel()->index(1, 0)).center());
    EXPECT_EQ(counter.presses, 1);
}

TEST_F(RetrieveProgressTest, TheWindowMayGoBetweenSteps)
{
    grid::DataGrid& engine = view->engine();
    view->retrieveProgress()->setBetweenSteps([&](long) { delete view.data(); });
    EXPECT_EQ(engine.Retrieve(), -1);
    EXPECT_TRUE(view.isNull());
}

} // namespace
