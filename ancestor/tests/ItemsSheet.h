#pragma once
// What the tests of the save step (GridSave) and of an entry's wait (EntryWait) share: a small
// sheet of items as a window made from the framework has one (its grid, the name of its rows, a
// call to the save step), on a fresh database of the fixture's backend, in a frame whose status
// line is read; keys typed into the focused cell, the save run as the sheet's File > Save runs it
// with its message boxes recorded, and what the database holds read on a connection of its own.
#include "ancestor/GridSave.h"
#include "ancestor/w_sheet_anc.h"
#include "util/errors/SignalledErrorLog.h"
#include "util/errors/f_error_handler.h"
#include "util/globals.h"
#include "util/tests/ErrorWindowStandIn.h"
#include "util/tests/UtilTestFixture.h"

#include "platform/core/ErrorObject.h"
#include "platform/core/QuotedText.h"
#include "platform/grid/Definition.h"
#include "platform/gridview/GridModel.h"
#include "platform/object/Events.h"
#include "platform/object/MessageBox.h"
#include "platform/sql/tests/HeldByAnotherWorkstation.h"
#include "platform/window/Frame.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <optional>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A sheet as an application writes one: its grid, the name of its rows, a call to the save step.
class w_items : public w_sheet_anc {
    Q_OBJECT
public:
    std::optional<GridSave::Outcome> outcome; // of the last save step

    void open() override
    {
        w_sheet_anc::open();
        is_section = QStringLiteral("Items");
        dw_anc->setDataObject(QStringLiteral("t_save_items"));
        dw_anc->engine().SetTransObject(&sqlca);
        dw_anc->gridSave().setRowName([](const grid::DataGrid& g, int row, grid::Buffer buffer) {
            return GridSave::RowName { QStringLiteral("Item %1").arg(
                                           g.getItem(row, u"itemkey", buffer, true).intValue()),
                g.GetItemString(row, u"name", buffer, true).value_or(QString()) };
        });
        EXPECT_EQ(dw_anc->engine().Retrieve(), 3);
        wf_show_row_count();
    }
    qint32 ue_save() override
    {
        outcome.reset();
        if (w_sheet_anc::ue_save() != 1)
            return ii_rc;
        outcome = dw_anc->gridSave().save(is_title);
        return ii_rc = GridSave::stored(*outcome) ? 1 : 0;
    }

    // The grid's definition and the table with its three items, on sqlca (committed).
    static void createTable()
    {
        if (!grid::DefinitionRegistry::find(QStringLiteral("t_save_items")))
            grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
              "name": "t_save_items",
              "table": { "retrieve": "SELECT itemkey, name, qty, binkey FROM t_save_items ORDER BY itemkey",
                         "update": "t_save_items" },
              "objects": [
                { "type": "column", "name": "itemkey", "coltype": "long", "key": true,
                  "properties": { "protect": "1" } },
                { "type": "column", "name": "name", "coltype": "char(10)", "update": true,
                  "properties": { "tag": "Name" } },
                { "type": "column", "name": "qty", "coltype": "long", "update": true,
                  "properties": { "tag": "Quantity" } },
                { "type": "column", "name": "binkey", "coltype": "long", "update": true,
                  "properties": { "tag": "Bin" } }
              ] })json"));
        // The bin an item names is checked at the COMMIT; a name's rule is not named after it.
        ASSERT_TRUE(sqlca.runScript(QStringLiteral(
            "CREATE TABLE t_save_bins (binkey INTEGER PRIMARY KEY);"
            "INSERT INTO t_save_bins VALUES (1);"
            "CREATE TABLE t_save_items (itemkey INTEGER PRIMARY KEY, name VARCHAR(10) NOT NULL,"
            " qty INTEGER CONSTRAINT t_save_items_qty_check CHECK (qty >= 0),"
            " binkey INTEGER REFERENCES t_save_bins (binkey) DEFERRABLE INITIALLY DEFERRED,"
            " CONSTRAINT t_save_items_no_placeholder CHECK (name <> 'None'));"
            "INSERT INTO t_save_items VALUES (1, 'Gauze', 5, 1);"
            "INSERT INTO t_save_items VALUES (2, 'Bolts', 3, 1);"
            "INSERT INTO t_save_items VALUES (3, 'Tape', 0, 1)")))
            << sqlca.SQLErrText.toStdString();
        ASSERT_TRUE(sqlca.commit());
    }
};

inline const QString kBolts = rt::isolated(u"Bolts");

class ItemsSheetTest : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        w_items::createTable();
        if (HasFatalFailure())
            return;
        // A row another workstation holds is waited for this long.
        sqlca.disconnect();
        sqlca.DBParm += (sqlca.DBParm.isEmpty() ? QString() : QStringLiteral(";"))
            + QStringLiteral("lock_wait=0.3") + moreDbParm;
        ASSERT_TRUE(sqlca.connect()) << sqlca.SQLErrText.toStdString();
        ErrorWindowStandIn::install();
        // The application's system-error event, as the inventory example has it.
        rt::setSystemErrorHandler([](const rt::ErrorObject& signalled) {
            const rt::ErrorObject e = signalled;
            f_error_handler(QStringLiteral("system"), nullptr, QString(), QString());
            logSignalledError(e);
        });
        frame.resize(900, 600);
        frame.show();
        g_frame = &frame;
        sheet = new w_items;
        sheet->SetTitle(QStringLiteral("Items"));
        sheet->Resize(600, 400);
        sheet->dw_anc->setGeometry(10, 10, 560, 300);
        ASSERT_EQ(rt::OpenSheet(sheet, &frame), 1);
        rt::processPostedEvents();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        for (QMdiSubWindow* sub : frame.clientArea()->subWindowList())
            delete sub;
        rt::setSystemErrorHandler({});
        g_frame = nullptr;
        rt::discardPostedEvents();
        UtilTest::TearDown();
    }

    grid::DataGrid& grid() const { return sheet->dw_anc->engine(); }
    // A click on the item's cell, the text typed into it key by key, Return.
    void enter(int item, const char* column, const QString& text) const
    {
        u_dw* g = sheet->dw_anc;
        const int section = g->gridModel()->sectionOf(QString::fromLatin1(column));
        const QPoint at(g->columnViewportPosition(section) + 4, g->rowViewportPosition(item - 1) + 4);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        // Each key to the widget that has the focus: the entry the first key opened takes the others.
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // The save as the sheet's File > Save runs it: the boxes it showed.
    QStringList save() const
    {
        rt::ScriptedMessageBoxes boxes;
        rt::trigger_event(sheet, "ue_save");
        return boxes.askedTexts();
    }
    QString stored(const char* column, int item)
    {
        sql::Transaction t;
        m_db->configure(t);
        QVariant v;
        EXPECT_TRUE(t.connect()
            && t.selectInto(
                QStringLiteral("SELECT %1 FROM t_save_items WHERE itemkey = ?").arg(QLatin1String(column)),
                { item }, { &v }))
            << t.SQLErrText.toStdString();
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    bool postgres() const { return GetParam() == sqltest::Kind::Postgres; }

    // The connection's settings besides the fixture's own (";answer_wait=1"), set before SetUp.
    QString moreDbParm;
    rt::Frame frame;
    w_items* sheet = nullptr;
};
