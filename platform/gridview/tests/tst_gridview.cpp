// The grid control offscreen: current row and paging, keys reaching ue_key before the editor,
// the in-place edit pipeline's result codes, and clicks with the row and object under the pointer.
#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"
#include "platform/object/Unattended.h"

#include "platform/grid/Definition.h"
#include "platform/object/MessageBox.h"
#include "testsupport/ScopedTimeZone.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// Texts as texts in the failure messages.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const char* kJson = R"json({
  "name": "t_view",
  "datawindow": { "header.height": "22" },
  "objects": [
    { "type": "column", "name": "id", "coltype": "number" },
    { "type": "column", "name": "name", "coltype": "char(20)", "properties": { "edit.required": "yes" } },
    { "type": "column", "name": "due", "coltype": "date", "properties": { "format": "yyyy-mm-dd" } },
    { "type": "compute", "name": "c_twice", "expression": "id * 2", "properties": { "format": "0.00" } },
    { "type": "text", "name": "name_t", "band": "header", "properties": { "text": "Name" } },
    { "type": "button", "name": "cb_sort", "band": "header", "properties": { "text": "Sort", "x": "0", "width": "40" } }
  ]
})json";

class ProbeGrid : public gridview::GridView {
    Q_OBJECT
public:
    QStringList log;
    qint32 changedResult = 0;
    qint32 errorResult = 0;
    QString editorTextAtKey;
    bool editing() const { return state() == QAbstractItemView::EditingState; }

    Q_INVOKABLE qint32 rowfocuschanging(qint32 current, qint32 next)
    {
        log << QStringLiteral("rowfocuschanging %1 %2").arg(current).arg(next);
        return 0;
    }
    Q_INVOKABLE qint32 rowfocuschanged(qint32 row)
    {
        log << QStringLiteral("rowfocuschanged %1").arg(row);
        return 0;
    }
    Q_INVOKABLE qint32 ue_key(qint32 key, qint32 flags)
    {
        log << QStringLiteral("ue_key %1 %2").arg(key).arg(flags);
        if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            editorTextAtKey = e->text();
        return 0;
    }
    Q_INVOKABLE qint32 itemchanged(qint32 row, const QString& dwo, const QString& data)
    {
        log << QStringLiteral("itemchanged %1 %2 %3 stored=%4")
                   .arg(row)
                   .arg(dwo, data, engine().GetItemString(row, dwo).value_or(QStringLiteral("null")));
        return changedResult;
    }
    QWidget* focusOnError
        = nullptr; // a window the itemerror handler puts the focus in, as a message box does
    Q_INVOKABLE qint32 itemerror(qint32 row, const QString& dwo, const QString& data)
    {
        log << QStringLiteral("itemerror %1 %2 %3").arg(row).arg(dwo, data);
        if (focusOnError) {
            focusOnError->activateWindow();
            focusOnError->setFocus();
            QApplication::processEvents();
        }
        return errorResult;
    }
    Q_INVOKABLE qint32 clicked(qint32, qint32, qint32 row, const QString& dwo)
    {
        log << QStringLiteral("clicked %1 %2").arg(row).arg(dwo);
        return 0;
    }
    Q_INVOKABLE qint32 buttonclicked(qint32 row, qint32, const QString& dwo)
    {
        log << QStringLiteral("buttonclicked %1 %2").arg(row).arg(dwo);
        return 0;
    }
    bool applyOnLoseFocus = true;
    // As the grid ancestor answers it: the pending edit is applied, the result not examined.
    Q_INVOKABLE qint32 losefocus()
    {
        log << QStringLiteral("losefocus");
        if (applyOnLoseFocus)
            AcceptText();
        return 0;
    }
    Q_INVOKABLE qint32 getfocus()
    {
        log << QStringLiteral("getfocus");
        return 0;
    }
};

class GridViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!grid::DefinitionRegistry::find(QStringLiteral("t_view")))
            grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(kJson)));
        ASSERT_EQ(view.setDataObject(QStringLiteral("t_view")), 1);
        auto& g = view.engine();
        for (int i = 1; i <= 100; ++i) {
            const int r = g.InsertRow(0);
            g.SetItem(r, u"id", rt::Value::fromLongLong(i));
            g.SetItem(r, u"name", rt::Value::fromString(QStringLiteral("row %1").arg(i)));
        }
        g.SetItem(1, u"due", rt::Value::fromDate(QDate(2026, 12, 13)));
        view.refresh();
        view.resize(400, 200);
        view.show();
        QApplication::processEvents();
    }
    QLineEdit* openEditor(int row, const char* column)
    {
        const QModelIndex i
            = view.gridModel()->index(row - 1, view.gridModel()->sectionOf(QString::fromLatin1(column)));
        view.setCurrentIndex(i);
        view.edit(i);
        QApplication::processEvents();
        return qobject_cast<QLineEdit*>(view.currentEditor());
    }

    ProbeGrid view;
};

TEST_F(GridViewTest, ShowsHeaderTextsAndDisplayFormats)
{
    const gridview::GridModel* m = view.gridModel();
    ASSERT_EQ(m->columnCount(), 4);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Name"));
    EXPECT_EQ(
        m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("id")); // no header text
    EXPECT_EQ(m->data(m->index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("2026-12-13"));
    EXPECT_EQ(m->data(m->index(2, 3), Qt::DisplayRole).toString(), QStringLiteral("6.00"));
    EXPECT_EQ(m->data(m->index(1, 2), Qt::DisplayRole).toString(), QString()); // null shows nothing
}

TEST_F(GridViewTest, SetRowRaisesRowFocusChangedOnceAndScrollsOnlyWhenNeeded)
{
    view.log.clear();
    ASSERT_EQ(view.SetRow(3), 1);
    EXPECT_EQ(view.log, QStringList { QStringLiteral("rowfocuschanged 3") });
    EXPECT_EQ(view.GetRow(), 3);
    const int first = view.FirstRowOnPage();
    const int last = view.LastRowOnPage();
    EXPECT_EQ(first, 1);
    EXPECT_GT(last, 3);
    EXPECT_LT(last, 100);
    EXPECT_EQ(view.Describe(QStringLiteral("DataWindow.LastRowOnPage")), QString::number(last));
    // A row on the page: no scrolling.
    view.log.clear();
    ASSERT_EQ(view.SetRow(last), 1);
    EXPECT_EQ(view.FirstRowOnPage(), first);
    EXPECT_EQ(view.log.size(), 1);
    // The same row again: no event.
    ASSERT_EQ(view.SetRow(last), 1);
    EXPECT_EQ(view.log.size(), 1);
    // ScrollToRow brings the row to the top.
    ASSERT_EQ(view.ScrollToRow(50), 1);
    EXPECT_EQ(view.FirstRowOnPage(), 50);
    EXPECT_EQ(view.GetRow(), 50);
    EXPECT_EQ(view.SetRow(0), -1);
    EXPECT_EQ(view.SetRow(101), -1);
    // A grid left with redraw off still works.
    view.SetRedraw(false);
    EXPECT_EQ(view.SetRow(51), 1);
    EXPECT_EQ(view.GetRow(), 51);
    view.SetRedraw(true);
    EXPECT_EQ(view.SetColumn(QStringLiteral("name")), 1);
    EXPECT_EQ(view.GetColumnName(), QStringLiteral("name"));
    EXPECT_EQ(view.SetColumn(QStringLiteral("nosuch")), -1);
    // Redrawing after a change of the engine keeps the current cell and raises nothing.
    view.log.clear();
    view.refresh();
    EXPECT_EQ(view.GetRow(), 51);
    EXPECT_TRUE(view.log.isEmpty()) << view.log.join(u';').toStdString();
}

TEST_F(GridViewTest, KeysReachUeKeyBeforeTheEditorAndAreNotSwallowed)
{
    QLineEdit* editor = openEditor(2, "name");
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("ab"));
    editor->setFocus();
    view.log.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ShiftModifier, QStringLiteral("C"));
    QApplication::sendEvent(editor, &press);
    EXPECT_EQ(view.log, QStringList { QStringLiteral("ue_key 67 1") });
    EXPECT_EQ(view.editorTextAtKey, QStringLiteral("ab")); // raised before the editor took the key
    EXPECT_EQ(editor->text(), QStringLiteral("abC")); // and the key still reached it
    // Keys on the grid itself.
    view.AcceptText();
    view.setFocus();
    view.log.clear();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&view, &f1);
    EXPECT_EQ(view.log, QStringList { QStringLiteral("ue_key 112 0") });
}

TEST_F(GridViewTest, EachKeyIsRaisedOnceAlsoWhenKeysShareAnAddressAndTimestamp)
{
    // A scanner types keys within one millisecond and the window system may build each in the
    // same place: two keys all the same. One key handed down to the editor it opens, or passed on
    // by the editor up to the grid, is one key.
    view.setCurrentIndex(view.gridModel()->index(2, view.gridModel()->sectionOf(u"name")));
    view.setFocus();
    view.log.clear();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    key.setTimestamp(42);
    QApplication::sendEvent(&view, &key);
    QApplication::sendEvent(&view, &key);
    EXPECT_EQ(view.log, (QStringList { QStringLiteral("ue_key 122 0"), QStringLiteral("ue_key 122 0") }));
    view.log.clear();
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&view, &typed); // opens the editor and hands the key on to it
    ASSERT_NE(view.currentEditor(), nullptr);
    EXPECT_EQ(view.log, QStringList { QStringLiteral("ue_key 88 0") });
    view.log.clear();
    QKeyEvent ignored(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    ignored.setTimestamp(43);
    QApplication::sendEvent(QApplication::focusWidget(), &ignored); // the editor passes F12 up
    QApplication::sendEvent(QApplication::focusWidget(), &ignored); // and the next one too
    EXPECT_EQ(view.log, (QStringList { QStringLiteral("ue_key 123 0"), QStringLiteral("ue_key 123 0") }));
    // The editor closed (not yet deleted): the next key at the grid is a key of its own.
    view.AcceptText();
    view.setFocus();
    view.log.clear();
    QApplication::sendEvent(&view, &ignored);
    EXPECT_EQ(view.log, QStringList { QStringLiteral("ue_key 123 0") });
}

TEST_F(GridViewTest, EditPipelineHonoursResultCodes)
{
    struct Case {
        const char* name;
        const char* column;
        const char* text;
        qint32 changed, error;
        int accept; // AcceptText's answer
        const char* stored; // GetItemString afterwards ("null" for null)
        bool editorOpen; // the focus stays in the cell
        int boxes; // message boxes shown
        const char* event; // the event raised
    };
    const Case cases[] = {
        { "itemchanged 0 stores", "name", "Zed", 0, 0, 1, "Zed", false, 0,
            "itemchanged 4 name Zed stored=row 4" },
        { "itemchanged 1 rejects, focus stays", "name", "Zed", 1, 0, -1, "row 4", true, 0, "itemchanged" },
        { "itemchanged 2 rejects, focus moves", "name", "Zed", 2, 0, -1, "row 4", false, 0, "itemchanged" },
        { "itemerror 0 rejects with the message box", "due", "not a date", 0, 0, -1, "null", true, 1,
            "itemerror 4 due not a date" },
        { "itemerror 1 rejects silently", "due", "not a date", 0, 1, -1, "null", true, 0, "itemerror" },
        { "itemerror 2 accepts as null", "id", "x9", 0, 2, 1, "null", false, 0, "itemerror" },
        { "itemerror 3 rejects, focus moves", "due", "not a date", 0, 3, -1, "null", false, 0, "itemerror" },
        { "converted date stored", "due", "2027-01-31", 0, 0, 1, "2027-01-31", false, 0, "itemchanged" },
        { "unchanged entry raises nothing", "name", "row 4", 0, 0, 1, "row 4", false, 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp(); // fresh rows for each case
        rt::ScriptedMessageBoxes boxes;
        view.changedResult = c.changed;
        view.errorResult = c.error;
        QLineEdit* editor = openEditor(4, c.column);
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromUtf8(c.text));
        view.log.clear();
        view.engine().SetItemStatus(4, 0, grid::Buffer::Primary, grid::Status::NotModified);
        EXPECT_EQ(view.AcceptText(), c.accept) << view.log.join(u';').toStdString();
        if (*c.event == 0) {
            EXPECT_TRUE(view.log.isEmpty()) << view.log.join(u';').toStdString();
            EXPECT_EQ(view.engine().GetItemStatus(4, 0), grid::Status::NotModified);
        } else {
            ASSERT_FALSE(view.log.isEmpty());
            EXPECT_TRUE(view.log.last().startsWith(QString::fromUtf8(c.event)))
                << view.log.last().toStdString();
        }
        const rt::Value stored = view.engine().getItem(4, QString::fromLatin1(c.column));
        const QString shown = stored.isNull()      ? QStringLiteral("null")
            : stored.type() == rt::ValueType::Date ? stored.dateValue().toString(Qt::ISODate)
                                                   : stored.toString();
        EXPECT_EQ(shown, QString::fromUtf8(c.stored));
        EXPECT_EQ(view.editing(), c.editorOpen);
        EXPECT_EQ(boxes.asked().size(), c.boxes);
        if (view.editing()) {
            view.errorResult = 3;
            view.changedResult = 2;
            view.AcceptText();
        }
    }
}

// An entry is checked before itemchanged: a fraction in a whole-number column and a value the
// column's validation rule refuses raise itemerror, and the engine's box (answer 0) gives the
// rule's message; an entry that passes is stored as typed.
TEST(GridViewRuleTest, EntriesTheRuleOrTheTypeRefuseRaiseItemError)
{
    const char* json = R"json({
      "name": "t_view_rules",
      "objects": [
        { "type": "column", "name": "level", "coltype": "long", "properties": {
            "validation": "IsNull(level) OR (level >= 1 AND level <= 5)", "validationmsg": "From 1 to 5." } }
      ] })json";
    if (!grid::DefinitionRegistry::find(QStringLiteral("t_view_rules")))
        grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(json)));
    struct Case {
        const char* typed;
        int accept;
        const char* stored; // "null" for null
        const char* box; // "" when none
    };
    const Case cases[] = {
        { "3", 1, "3", "" },
        { "9", -1, "2", "From 1 to 5." },
        { "2.5", -1, "2", "Item '\u20682.5\u2069' does not pass validation test." },
        { "", 1, "null", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ProbeGrid view;
        ASSERT_EQ(view.setDataObject(QStringLiteral("t_view_rules")), 1);
        view.engine().SetItem(view.engine().InsertRow(0), u"level", rt::Value::fromLong(2));
        view.refresh();
        view.show();
        const QModelIndex cell = view.gridModel()->index(0, 0);
        view.setCurrentIndex(cell);
        view.edit(cell);
        QApplication::processEvents();
        auto* editor = qobject_cast<QLineEdit*>(view.currentEditor());
        ASSERT_NE(editor, nullptr);
        editor->setText(QString::fromLatin1(c.typed));
        rt::ScriptedMessageBoxes boxes;
        EXPECT_EQ(view.AcceptText(), c.accept);
        const rt::Value stored = view.engine().getItem(1, u"level");
        EXPECT_EQ(
            stored.isNull() ? QStringLiteral("null") : stored.toString(), QString::fromLatin1(c.stored));
        ASSERT_EQ(boxes.asked().size(), *c.box ? 1 : 0);
        if (*c.box) {
            EXPECT_EQ(boxes.asked().at(0).text, QString::fromUtf8(c.box));
        }
        EXPECT_EQ(view.log.filter(QStringLiteral("itemerror")).size(), *c.box ? 1 : 0);
        if (view.editing()) {
            view.errorResult = 3;
            view.AcceptText();
        }
    }
}

// A date-time cell shows and takes the wall clock it holds, also in the hour that daylight saving
// skips.
TEST(GridViewDateTimeTest, SkippedHourIsShownAndTaken)
{
    const testsupport::ScopedTimeZone berlin("Europe/Berlin");
    if (!grid::DefinitionRegistry::find(QStringLiteral("t_view_stamp")))
        grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(R"json({"name": "t_view_stamp",
            "objects": [{ "type": "column", "name": "ts", "coltype": "datetime",
                          "properties": { "format": "yyyy-mm-dd hh:mm:ss" } }]})json")));
    ProbeGrid view;
    ASSERT_EQ(view.setDataObject(QStringLiteral("t_view_stamp")), 1);
    ASSERT_EQ(view.engine().InsertRow(0), 1);
    ASSERT_EQ(view.engine().SetItem(1, u"ts", rt::Value::fromDateTime(QDate(2024, 3, 31), QTime(2, 30))), 1);
    view.refresh();
    view.resize(300, 100);
    view.show();
    QApplication::processEvents();
    const QModelIndex cell = view.gridModel()->index(0, 0);
    EXPECT_EQ(cell.data().toString(), QStringLiteral("2024-03-31 02:30:00"));

    view.setCurrentIndex(cell);
    view.edit(cell);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(view.currentEditor());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("2024-03-31 02:45:10"));
    EXPECT_EQ(view.AcceptText(), 1) << view.log.join(u';').toStdString();
    EXPECT_EQ(view.engine().getItem(1, u"ts"), rt::Value::fromDateTime(QDate(2024, 3, 31), QTime(2, 45, 10)));
    EXPECT_EQ(cell.data().toString(), QStringLiteral("2024-03-31 02:45:10"));
}

TEST_F(GridViewTest, ClicksGiveTheRowAndObjectUnderThePointer)
{
    view.log.clear();
    QWidget* header = view.horizontalHeader()->viewport();
    const int x = view.columnViewportPosition(1) + 5;
    QMouseEvent onHeader(QEvent::MouseButtonPress, QPointF(x, 5), header->mapToGlobal(QPointF(x, 5)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header, &onHeader);
    EXPECT_EQ(view.log.value(0), QStringLiteral("clicked 0 name_t"));
    const int y = view.rowViewportPosition(2) + 3;
    QMouseEvent onRow(QEvent::MouseButtonPress, QPointF(x, y), view.viewport()->mapToGlobal(QPointF(x, y)),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &onRow);
    EXPECT_TRUE(view.log.contains(QStringLiteral("clicked 3 name"))) << view.log.join(u';').toStdString();
    auto* button = view.horizontalHeader()->findChild<QPushButton*>(QStringLiteral("cb_sort"));
    ASSERT_NE(button, nullptr);
    view.log.clear();
    emit button->pressed();
    EXPECT_EQ(view.log, QStringList { QStringLiteral("buttonclicked %1 cb_sort").arg(view.GetRow()) });
}

TEST_F(GridViewTest, LosingTheFocusLeavesTheEditForLoseFocus)
{
    QLineEdit outside;
    outside.show();
    QApplication::processEvents();
    view.activateWindow();
    QApplication::processEvents();
    QLineEdit* editor = openEditor(5, "name");
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(editor->hasFocus());
    editor->setText(QStringLiteral("typed"));
    view.log.clear();
    outside.activateWindow();
    outside.setFocus();
    QApplication::processEvents();
    // The edit was applied once, by the losefocus handler's AcceptText.
    EXPECT_EQ(view.log,
        (QStringList {
            QStringLiteral("losefocus"), QStringLiteral("itemchanged 5 name typed stored=row 5") }));
    EXPECT_EQ(view.engine().GetItemString(5, u"name").value_or(QString()), QStringLiteral("typed"));
    EXPECT_FALSE(view.editing());
    // Coming back raises getfocus; moving between the grid and its editor raises neither.
    view.log.clear();
    view.activateWindow();
    view.setFocus();
    QApplication::processEvents();
    openEditor(6, "name");
    if (QWidget* e = view.currentEditor())
        e->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(view.log.filter(QRegularExpression(QStringLiteral("^(get|lose)focus$"))),
        QStringList { QStringLiteral("getfocus") });
    view.AcceptText();

    // The focus leaving for a message box while an entry is applied is no loss of focus: the
    // entry is not applied a second time from losefocus.
    QLineEdit* dateEditor = openEditor(6, "due");
    ASSERT_NE(dateEditor, nullptr);
    dateEditor->setText(QStringLiteral("not a date"));
    view.errorResult = 1;
    view.focusOnError = &outside;
    view.log.clear();
    EXPECT_EQ(view.AcceptText(), -1);
    EXPECT_EQ(view.log, QStringList { QStringLiteral("itemerror 6 due not a date") });
    view.focusOnError = nullptr;
    view.errorResult = 3;
    view.AcceptText();
}

TEST_F(GridViewTest, TheCurrentCellAndTheSelectionStayOnTheirRowThroughChanges)
{
    // Row 5 (id 5) is current, selected in the view and in the engine, and its name is being
    // edited when a script changes the rows. The engine's changes need no refresh().
    struct Case {
        const char* name;
        std::function<void(grid::DataGrid&)> change;
        int row; // where row 5 is afterwards
        int rows;
        int changed = 0; // the row whose cells (the computed field too) are announced as changed
        const char* typed = "typed"; // the editor's text afterwards
    } const cases[] = {
        { "edit of the row",
            [](grid::DataGrid& g) { g.SetItem(5, u"due", rt::Value::fromDate(QDate(2027, 1, 2))); }, 5, 100,
            5 },
        { "edit of the cell being edited",
            [](grid::DataGrid& g) { g.SetItem(5, u"name", rt::Value::fromString(QStringLiteral("set"))); }, 5,
            100, 5, "set" },
        { "edit of another row", [](grid::DataGrid& g) { g.SetItem(6, u"id", rt::Value::fromLongLong(60)); },
            5, 100, 6 },
        { "insert above", [](grid::DataGrid& g) { g.InsertRow(2); }, 6, 101 },
        { "insert below", [](grid::DataGrid& g) { g.InsertRow(0); }, 5, 101 },
        { "delete above", [](grid::DataGrid& g) { g.DeleteRow(1); }, 4, 99 },
        { "delete below", [](grid::DataGrid& g) { g.DeleteRow(9); }, 5, 99 },
        { "delete several above", [](grid::DataGrid& g) { g.RowsDiscard(2, 3, grid::Buffer::Primary); }, 3,
            98 },
        { "move above out to the filter buffer",
            [](grid::DataGrid& g) { g.RowsMove(2, 3, grid::Buffer::Primary, g, 0, grid::Buffer::Filter); }, 3,
            98 },
        { "move above",
            [](grid::DataGrid& g) { g.RowsMove(1, 2, grid::Buffer::Primary, g, 10, grid::Buffer::Primary); },
            3, 100 },
        { "sort", [](grid::DataGrid& g) { g.SetSort(QStringLiteral("id D")), g.Sort(); }, 96, 100 },
        { "filter",
            [](grid::DataGrid& g) { g.SetFilter(QStringLiteral("id <> 3 and id <> 50")), g.Filter(); }, 4,
            98 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Qt's contract too, with a view holding a current cell, a selection and an editor.
        QAbstractItemModelTester tester(
            view.gridModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        ASSERT_EQ(view.SetRow(5), 1);
        ASSERT_EQ(view.SetColumn(QStringLiteral("name")), 1);
        view.selectionModel()->select(
            view.currentIndex(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view.engine().SelectRow(5, true);
        QLineEdit* editor = openEditor(5, "name");
        ASSERT_NE(editor, nullptr);
        editor->setText(QStringLiteral("typed"));
        view.log.clear();
        QSignalSpy changed(view.gridModel(), &QAbstractItemModel::dataChanged);

        c.change(view.engine());
        QApplication::processEvents();
        EXPECT_EQ(view.verticalHeader()->count(), c.rows);
        EXPECT_EQ(view.GetRow(), c.row);
        EXPECT_EQ(view.GetColumnName(), QStringLiteral("name"));
        EXPECT_EQ(view.engine().GetItemNumber(view.GetRow(), u"id").value_or(0), 5);
        EXPECT_TRUE(view.selectionModel()->isRowSelected(c.row - 1));
        EXPECT_EQ(view.gridModel()->index(c.row - 1, 0).data(Qt::BackgroundRole).value<QBrush>(),
            QApplication::palette().brush(QPalette::Highlight));
        EXPECT_TRUE(view.editing());
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.typed));
        EXPECT_TRUE(view.log.filter(QStringLiteral("focuschang")).isEmpty())
            << view.log.join(u';').toStdString();
        if (c.changed) {
            const QModelIndex total = view.gridModel()->index(c.changed - 1, 3);
            EXPECT_TRUE(std::any_of(changed.begin(), changed.end(), [&](const QList<QVariant>& args) {
                return QItemSelectionRange(args[0].toModelIndex(), args[1].toModelIndex()).contains(total);
            }));
            EXPECT_EQ(total.data().toString(),
                QString::number(2 * view.engine().GetItemNumber(c.changed, u"id").value_or(0), 'f', 2));
        }
        // A refresh after the change (the former way) changes nothing more.
        view.refresh();
        EXPECT_EQ(view.GetRow(), c.row);
        EXPECT_TRUE(view.editing());
        view.changedResult = 2;
        view.AcceptText();
        view.changedResult = 0;
    }
}

TEST_F(GridViewTest, DeletingTheCurrentRowKeepsItsNumber)
{
    ASSERT_EQ(view.SetRow(5), 1);
    ASSERT_EQ(view.SetColumn(QStringLiteral("name")), 1);
    view.log.clear();
    ASSERT_EQ(view.engine().DeleteRow(5), 1);
    EXPECT_EQ(view.GetRow(), 5);
    EXPECT_EQ(view.GetColumnName(), QStringLiteral("name"));
    EXPECT_EQ(view.engine().GetItemNumber(view.GetRow(), u"id").value_or(0), 6);
    ASSERT_EQ(view.SetRow(99), 1);
    view.log.clear();
    ASSERT_EQ(view.engine().DeleteRow(99), 1);
    EXPECT_EQ(view.GetRow(), 98); // the last row went: the new last row
    EXPECT_TRUE(view.log.isEmpty()) << view.log.join(u';').toStdString();
}

TEST_F(GridViewTest, HandIndicatorAndColumnBackgroundAreDrawn)
{
    auto hand = [&](int row) {
        return !view.gridModel()->headerData(row - 1, Qt::Vertical, Qt::DecorationRole).isNull();
    };
    view.SetRow(3);
    EXPECT_FALSE(hand(3));
    ASSERT_EQ(view.SetRowFocusIndicator(gridview::GridView::RowFocusIndicator::Hand), 1);
    EXPECT_TRUE(view.verticalHeader()->isVisible());
    EXPECT_TRUE(hand(3));
    view.SetRow(4);
    EXPECT_FALSE(hand(3));
    EXPECT_TRUE(hand(4));
    view.SetRowFocusIndicator(gridview::GridView::RowFocusIndicator::Off);
    EXPECT_FALSE(hand(4));

    ASSERT_EQ(view.engine().Modify(QStringLiteral("name.Background.Color=65280")), QString());
    view.refresh();
    QApplication::processEvents();
    const QImage img = view.viewport()->grab().toImage();
    const int x = view.columnViewportPosition(1) + view.columnWidth(1) - 3;
    const int y = view.rowViewportPosition(0) + view.rowHeight(0) - 3;
    EXPECT_EQ(img.pixelColor(x, y), QColor(0, 255, 0));
    EXPECT_NE(img.pixelColor(view.columnViewportPosition(0) + 3, y), QColor(0, 255, 0));
}

const char* kChoiceJson = R"json({
  "name": "t_view_choice",
  "objects": [
    { "type": "column", "name": "dd", "coltype": "number",
      "edit": { "style": "dddw", "child": "t_view_child", "datacolumn": "code", "displaycolumn": "label" } },
    { "type": "column", "name": "state", "coltype": "char(1)",
      "edit": { "style": "ddlb", "codetable": ["Open\tO", "Closed\tC"] } },
    { "type": "column", "name": "other", "coltype": "char(10)",
      "edit": { "style": "ddlb", "codetable": ["Red\tR"], "allowedit": true } }
  ],
  "rows": [ [2, "C", "R"] ]
})json";

const char* kChildJson = R"json({
  "name": "t_view_child",
  "objects": [
    { "type": "column", "name": "code", "coltype": "number" },
    { "type": "column", "name": "label", "coltype": "char(20)" }
  ],
  "rows": [ [1, "One"], [2, "Two"], [3, "Three"] ]
})json";

TEST(GridViewChoiceTest, DropDownAndCodeTableEditStoreTheDataValue)
{
    if (!grid::DefinitionRegistry::find(QStringLiteral("t_view_choice"))) {
        grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(kChildJson)));
        grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(kChoiceJson)));
    }
    ProbeGrid view;
    ASSERT_EQ(view.setDataObject(QStringLiteral("t_view_choice")), 1);
    view.resize(400, 120);
    view.show();
    QApplication::processEvents();
    struct Case {
        const char* column;
        const char* pick; // the entry picked, or text typed
        const char* event; // itemchanged's data
        const char* shown; // the cell afterwards
        QStringList offered; // entries of the list
    } const cases[] = {
        { "dd", "Three", "itemchanged 1 dd 3", "Three", { "One", "Two", "Three" } },
        { "state", "Open", "itemchanged 1 state O", "Open", { "Open", "Closed" } },
        { "other", "Blue", "itemchanged 1 other Blue", "Blue", { "Red" } }, // typed text is the value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        const int section = view.gridModel()->sectionOf(QString::fromLatin1(c.column));
        const QModelIndex i = view.gridModel()->index(0, section);
        view.setCurrentIndex(i);
        view.edit(i);
        QApplication::processEvents();
        auto* combo = qobject_cast<QComboBox*>(view.currentEditor());
        ASSERT_NE(combo, nullptr);
        QStringList offered;
        for (int k = 0; k < combo->count(); ++k)
            offered << combo->itemText(k);
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(combo->currentText(), i.data().toString()); // starts on the stored entry
        if (combo->isEditable())
            combo->setEditText(QString::fromLatin1(c.pick));
        else
            combo->setCurrentIndex(combo->findText(QString::fromLatin1(c.pick)));
        view.log.clear();
        EXPECT_EQ(view.AcceptText(), 1);
        EXPECT_TRUE(view.log.value(0).startsWith(QString::fromLatin1(c.event)))
            << view.log.join(u';').toStdString();
        EXPECT_EQ(i.data().toString(), QString::fromLatin1(c.shown));
    }
    EXPECT_EQ(view.engine().GetItemString(1, u"state").value_or(QString()), QStringLiteral("O"));
}

// --- the grid as a user meets it: real key presses and clicks, real message boxes ------------

// Answers every real message box with its default button once the box holds the focus: the box
// runs its own event loop and takes the focus from the grid, as on a desktop. When it has gone,
// the window it covered is active again (a desktop's window manager does that; the offscreen
// platform does not).
class MessageBoxUser : public QObject {
public:
    MessageBoxUser() { qApp->installEventFilter(this); }
    ~MessageBoxUser() override { qApp->removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box)
            return false;
        if (event->type() == QEvent::Show) {
            texts << box->text();
            m_covered = QApplication::activeWindow();
        } else if (event->type() == QEvent::WindowActivate) {
            QTimer::singleShot(0, box, [box] { box->defaultButton()->click(); });
        } else if (event->type() == QEvent::Hide && m_covered) {
            QTimer::singleShot(0, m_covered, [w = m_covered] {
                if (w && !QApplication::activeModalWidget())
                    w->activateWindow();
            });
        }
        return false;
    }

private:
    QPointer<QWidget> m_covered;
    const rt::TestPlaysUser m_playing; // the boxes wait for this user, offscreen too
};

// A window with the grid and a field beside it, so the focus can leave the grid within the window.
class GridInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!grid::DefinitionRegistry::find(QStringLiteral("t_view")))
            grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(kJson)));
        ASSERT_EQ(view->setDataObject(QStringLiteral("t_view")), 1);
        auto& g = view->engine();
        for (int i = 1; i <= 20; ++i) {
            const int r = g.InsertRow(0);
            g.SetItem(r, u"id", rt::Value::fromLongLong(i));
            g.SetItem(r, u"name", rt::Value::fromString(QStringLiteral("row %1").arg(i)));
        }
        view->refresh();
        window.resize(520, 420);
        view->setGeometry(0, 0, 420, 400);
        outside->setGeometry(430, 10, 80, 24);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QPoint cell(int row, const char* column) const
    {
        const int s = view->gridModel()->sectionOf(QString::fromLatin1(column));
        return { view->columnViewportPosition(s) + 5, view->rowViewportPosition(row - 1) + 4 };
    }
    // Lets the queued work of an input run: a message box's window going and the grid's window
    // active again.
    void settle()
    {
        QApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void click(int row, const char* column)
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell(row, column));
        settle();
    }
    // Keys as typed: to the widget that holds the focus (the grid or its editor).
    void type(const QString& keys)
    {
        for (const QChar c : keys) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            settle();
        }
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
        settle();
    }
    QString editorText() const
    {
        auto* e = qobject_cast<QLineEdit*>(view->currentEditor());
        return e && e->isVisible() ? e->text() : QStringLiteral("<closed>");
    }

    QWidget window;
    ProbeGrid* view = new ProbeGrid;
    QLineEdit* outside = new QLineEdit(&window);
    MessageBoxUser user;

private:
    bool m_parented = [this] {
        view->setParent(&window);
        return true;
    }();
};

TEST_F(GridInputTest, AClearedRequiredTextIsMissing)
{
    click(2, "name");
    key(Qt::Key_F2);
    ASSERT_EQ(editorText(), QStringLiteral("row 2"));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    key(Qt::Key_Tab);
    ASSERT_EQ(view->GetColumnName(), QStringLiteral("due"));
    EXPECT_EQ(view->engine().GetItemString(2, u"name").value_or(QStringLiteral("null")), QString());
    // The transaction writes the empty text as NULL: the grid reports the value as missing.
    int column = 0;
    EXPECT_EQ(view->engine().FindRequired(grid::Buffer::Primary, 1, column, true), 2);
    EXPECT_EQ(view->engine().columnName(column), QStringLiteral("name"));
}

TEST_F(GridInputTest, ARefusedEntryKeepsTheCellWhereItsEditorIs)
{
    // Typing "abc" into the number column of row 7, then moving away by a click on another
    // row and column, or by a key that moves the current cell.
    struct Case {
        const char* name;
        std::function<void()> leave;
    } const cases[] = {
        { "click on another row", [this] { click(9, "name"); } },
        { "click on the header",
            [this] {
                QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            } },
        { "arrow down", [this] { key(Qt::Key_Down); } },
        { "tab", [this] { key(Qt::Key_Tab); } },
        { "a script's SetRow", [this] { EXPECT_EQ(view->SetRow(9), -1); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        click(7, "id");
        type(QStringLiteral("abc"));
        ASSERT_EQ(editorText(), QStringLiteral("abc"));
        view->log.clear();
        user.texts.clear();
        c.leave();
        settle();
        EXPECT_EQ(user.texts,
            QStringList { QStringLiteral("Item '\u2068abc\u2069' does not pass validation test.") });
        EXPECT_EQ(view->GetRow(), 7);
        EXPECT_EQ(view->GetColumnName(), QStringLiteral("id"));
        EXPECT_EQ(editorText(), QStringLiteral("abc"));
        EXPECT_EQ(QApplication::focusWidget(), view->currentEditor());
        EXPECT_TRUE(view->log.filter(QStringLiteral("rowfocus")).isEmpty())
            << view->log.join(u';').toStdString();
        EXPECT_EQ(view->engine().GetItemNumber(7, u"id").value_or(0), 7);
        // A correct entry then lets the focus move as asked.
        key(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("70"));
        view->log.clear();
        user.texts.clear();
        click(9, "name");
        EXPECT_TRUE(user.texts.isEmpty());
        EXPECT_EQ(view->GetRow(), 9);
        EXPECT_EQ(view->engine().GetItemNumber(7, u"id").value_or(0), 70);
        EXPECT_EQ(view->gridModel()->index(6, 3).data().toString(), QStringLiteral("140.00"));
        EXPECT_EQ(view->log.filter(QStringLiteral("rowfocuschanged")),
            QStringList { QStringLiteral("rowfocuschanged 9") });
        view->engine().SetItem(7, u"id", rt::Value::fromLongLong(7));
    }
}

TEST_F(GridInputTest, ARefusedEntryKeepsTheFocusWhenAClickLeavesTheGrid)
{
    click(7, "id");
    type(QStringLiteral("abc"));
    user.texts.clear();
    // The grid ancestor applies the pending entry on losefocus (ProbeGrid does the same).
    QTest::mouseClick(outside, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_EQ(user.texts.size(), 1);
    EXPECT_EQ(view->engine().GetItemNumber(7, u"id").value_or(0), 7);
    EXPECT_EQ(view->gridModel()->index(6, 3).data().toString(), QStringLiteral("14.00"));
    // What the screen shows away from an editor with the focus is what the engine holds.
    EXPECT_EQ(QApplication::focusWidget(), view->currentEditor());
    EXPECT_EQ(editorText(), QStringLiteral("abc"));
    EXPECT_EQ(view->GetRow(), 7);
}

// One Escape cancels an open entry, whatever its last attempt met: a refusal applied from the
// grid's losefocus or a move of the current cell (AcceptText), or from a key in the editor.
TEST_F(GridInputTest, OneEscapeCancelsARefusedEntry)
{
    const struct {
        const char* name;
        std::function<void()> refuse;
    } cases[] = {
        { "click outside the grid",
            [this] { QTest::mouseClick(outside, Qt::LeftButton, {}, QPoint(5, 5)); } },
        { "click on another row", [this] { click(9, "name"); } },
        { "a script's SetRow", [this] { EXPECT_EQ(view->SetRow(9), -1); } },
        { "tab", [this] { key(Qt::Key_Tab); } },
        { "return", [this] { key(Qt::Key_Return); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        click(7, "id");
        type(QStringLiteral("abc"));
        user.texts.clear();
        c.refuse();
        settle();
        ASSERT_EQ(user.texts,
            QStringList { QStringLiteral("Item '\u2068abc\u2069' does not pass validation test.") });
        ASSERT_EQ(QApplication::focusWidget(), view->currentEditor());
        key(Qt::Key_Escape);
        EXPECT_EQ(editorText(), QStringLiteral("<closed>"));
        EXPECT_EQ(view->gridModel()->index(6, 0).data().toString(), QStringLiteral("7"));
        EXPECT_EQ(QApplication::focusWidget(), view);
        EXPECT_EQ(view->GetRow(), 7);
        EXPECT_EQ(user.texts.size(), 1) << "nothing is applied again";
        // The grid goes on as usual: the next entry is taken.
        click(8, "id");
        type(QStringLiteral("80"));
        key(Qt::Key_Return);
        EXPECT_EQ(view->engine().GetItemNumber(8, u"id").value_or(0), 80);
        view->engine().SetItem(8, u"id", rt::Value::fromLongLong(8));
    }
}

TEST_F(GridInputTest, OneClickOnTheHeaderIsOneClickedEventAndMovesNothing)
{
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum()); // row 1 off the page
    click(17, "due");
    view->log.clear();
    const int x = view->columnViewportPosition(1) + 5;
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
    EXPECT_EQ(
        view->log.filter(QStringLiteral("clicked")), QStringList { QStringLiteral("clicked 0 name_t") });
    EXPECT_EQ(view->GetRow(), 17);
    EXPECT_EQ(view->GetColumnName(), QStringLiteral("due"));
    EXPECT_TRUE(view->log.filter(QStringLiteral("focuschanged")).isEmpty())
        << view->log.join(u';').toStdString();
    auto* button = view->horizontalHeader()->findChild<QPushButton*>(QStringLiteral("cb_sort"));
    ASSERT_NE(button, nullptr);
    view->log.clear();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(view->log.filter(QStringLiteral("clicked")),
        QStringList { QStringLiteral("buttonclicked %1 cb_sort").arg(view->GetRow()) });
}

// The grid in a sheet of an MDI area beside another sheet, and a window of its own (a dialog, the
// error window): an entry refused and kept in its cell waits there while another window holds the
// focus, and the focus changes once. Taken back by the entry, the other window's activation would
// take it again, and so on without end (the program busy, its stack growing, until it crashes).
class GridSheetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!grid::DefinitionRegistry::find(QStringLiteral("t_view")))
            grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(kJson)));
        ASSERT_EQ(view->setDataObject(QStringLiteral("t_view")), 1);
        for (int i = 1; i <= 5; ++i)
            view->engine().SetItem(view->engine().InsertRow(0), u"id", rt::Value::fromLongLong(i));
        view->refresh();
        view->errorResult = 1; // refused, and kept in its cell
        sheet = area.addSubWindow(view);
        other = area.addSubWindow(otherField);
        area.resize(800, 500);
        area.show();
        sheet->setGeometry(0, 0, 420, 300);
        other->setGeometry(430, 0, 300, 120);
        dialog.resize(200, 80);
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        // A loop of focus changes is cut short, so that a test shows it rather than hang on it.
        QObject::connect(qApp, &QApplication::focusChanged, &area, [this] {
            if (++focusChanges > 100)
                view->applyOnLoseFocus = false;
        });
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
        QApplication::processEvents();
    }
    QString entry() const
    {
        auto* e = qobject_cast<QLineEdit*>(view->currentEditor());
        return e && e->isVisible() ? e->text() : QStringLiteral("<closed>");
    }

    QMdiArea area;
    ProbeGrid* view = new ProbeGrid;
    QLineEdit* otherField = new QLineEdit;
    QMdiSubWindow* sheet = nullptr;
    QMdiSubWindow* other = nullptr;
    QWidget dialog;
    QLineEdit* dialogField = new QLineEdit(&dialog);
    int focusChanges = 0;
};

TEST_F(GridSheetsTest, AnotherWindowTakesTheFocusOnceFromAnEntryKeptInItsCell)
{
    const struct {
        const char* name;
        std::function<void()> take;
        QWidget* focused;
    } cases[] = {
        // What opening a sheet does (the scanner interface window).
        { "another sheet activated", [this] { area.setActiveSubWindow(other); }, otherField },
        { "a click into another sheet",
            [this] { QTest::mouseClick(otherField, Qt::LeftButton, {}, QPoint(5, 5)); }, otherField },
        { "a window of its own",
            [this] {
                dialog.show();
                dialog.activateWindow();
                dialogField->setFocus();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
            },
            dialogField },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        area.setActiveSubWindow(sheet);
        view->setFocus();
        view->setCurrentIndex(view->gridModel()->index(1, 0));
        key(Qt::Key_F2);
        key(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
        key(Qt::Key_Return);
        ASSERT_EQ(entry(), QStringLiteral("abc"));
        ASSERT_EQ(QApplication::focusWidget(), view->currentEditor());
        view->log.clear();
        focusChanges = 0;
        c.take();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), c.focused);
        EXPECT_EQ(view->log.filter(QStringLiteral("focus")), QStringList { QStringLiteral("losefocus") })
            << focusChanges << " focus changes";
        EXPECT_EQ(entry(), QStringLiteral("abc")) << "the entry waits in its cell";
        EXPECT_EQ(view->engine().GetItemNumber(2, u"id").value_or(0), 2);
        // Back in the sheet, the entry has the focus, as typed; Escape gives it up.
        dialog.hide();
        area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        area.setActiveSubWindow(sheet);
        EXPECT_EQ(QApplication::focusWidget(), view->currentEditor());
        key(Qt::Key_Escape);
        EXPECT_EQ(entry(), QStringLiteral("<closed>"));
        view->applyOnLoseFocus = true;
    }
}

} // namespace

#include "tst_gridview.moc"
