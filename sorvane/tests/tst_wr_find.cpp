// The Smart Find dialog driven as a user drives it, over a real grid of a caller window: its
// opening state, the search while typing, Find Next, choosing a field, and what each way of
// closing saves.
#include "sorvane/wr_find.h"

#include "ancestor/u_cb.h"
#include "ancestor/u_cbox.h"
#include "ancestor/u_dw.h"
#include "util/desktop/u_window.h"
#include "util/globals.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"
#include "util/tests/TempRegistryTest.h"

#include "platform/grid/DataGrid.h"
#include "platform/grid/Definition.h"
#include "platform/object/Events.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/window/Frame.h"
#include "platform/window/WindowOpen.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <functional>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

void addFindDefinition()
{
    if (grid::DefinitionRegistry::find(QStringLiteral("d_find_supplies")))
        return;
    grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
      "name": "d_find_supplies",
      "objects": [
        { "type": "column", "name": "code", "coltype": "char(10)", "properties": { "tag": "Code" } },
        { "type": "column", "name": "name", "coltype": "char(30)", "properties": { "tag": "Name" } },
        { "type": "column", "name": "ndc", "coltype": "char(14)", "properties": { "tag": "NDC" } },
        { "type": "column", "name": "batch", "coltype": "char(10)", "properties": { "tag": "Batch", "visible": "0" } },
        { "type": "column", "name": "note", "coltype": "char(20)" },
        { "type": "text", "name": "name_t", "band": "header", "properties": { "text": "Name", "tag": "Heading" } }
      ],
      "rows": [
        ["C1", "Gauze", "0002", "B7", null],
        ["C2", "Saline", "0409", "A1", null],
        ["C3", "asp tabs", "1234", null, null],
        ["C4", "Aspirin", null, "A7", null],
        ["C5", "2\" tape", "5550", "A9", null],
        ["C6", null, "7001", "Z1", null]
      ] })json"));
}

class FindDialog : public TempRegistryTest {
protected:
    void SetUp() override
    {
        TempRegistryTest::SetUp();
        g_app_type = std::nullopt;
        addFindDefinition();
        window = new rt::Window;
        window->setGeometry(40, 40, 600, 300);
        grid = new u_dw(window, QStringLiteral("dw_supplies"));
        grid->setDataObject(QStringLiteral("d_find_supplies"));
        grid->setGeometry(0, 0, 600, 300);
        grid->uf_set_selection_mode(QStringLiteral("s"), QStringLiteral("Supplies"),
            QStringLiteral("w_supplies"), QStringLiteral("supplies"));
        grid->uf_find_spec(true, QStringLiteral("name"));
        grid->is_find_column_list = QStringLiteral("name/ndc;code/batch");
        rt::OpenModeless(window);
        grid->SetRow(1);
    }
    void TearDown() override
    {
        delete window;
        g_response_windows.reset();
        TempRegistryTest::TearDown();
    }

    void openFind(const std::function<void(wr_find&)>& action, QObject* parm = nullptr)
    {
        rt::ScriptedResponseWindows script({ [&](rt::Window* w) { action(*static_cast<wr_find*>(w)); } });
        rt::OpenWithParm(new wr_find, parm ? parm : grid.data(), window);
    }

    QString saved() const
    {
        QString text;
        qint16 number = 0;
        f_get_registry_setting(
            QStringLiteral("w_supplies"), QStringLiteral("find"), QStringLiteral("string"), text, number);
        return text;
    }

    static void type(wr_find& d, const QString& keys) { QTest::keyClicks(d.sle_find, keys); }
    static void press(QWidget* w, Qt::Key key) { QTest::keyClick(w, key); }
    static void choose(wr_find& d, const QString& label)
    {
        // As the user picks an item: the selection changes, then the posted work runs.
        d.ddlb_col->setCurrentIndex(d.ddlb_col->findText(label));
        rt::processPostedEvents();
    }

    rt::Window* window = nullptr;
    QPointer<u_dw> grid;
};

} // namespace

TEST_F(FindDialog, OpensOverTheGridsFieldsAndSearchText)
{
    grid->is_find_column_1 = QStringLiteral("name");
    grid->is_find_column_2 = QStringLiteral("ndc");
    grid->is_quick_find_text = QStringLiteral("gau");
    grid->ibool_find_auto_open = true;
    QStringList seen;
    openFind([&](wr_find& d) {
        QStringList items;
        for (int i = 0; i < d.ddlb_col->count(); ++i)
            items << d.ddlb_col->itemText(i);
        seen << d.Title() << d.is_title << QString::number(d.il_help_context.value_or(0))
             << d.is_field_keys().join(u',') << items.join(u',') << d.ddlb_col->Text()
             << d.sle_find->text() + u'|' + d.sle_find->selectedText()
             << QString::number(d.cbx_auto_open->Checked()) + QString::number(d.cbx_saved->Checked())
             << d.cb_find_next->is_microhelp << QString::number(d.focusWidget() == d.sle_find);
        type(d, QStringLiteral("z"));
    });
    EXPECT_EQ(seen,
        (QStringList { "w_supplies - Smart Find", "Supplies", "10", "code,name,ndc,batch,name/ndc,code/batch",
            "Code,Name,NDC,Batch,Name/NDC,Code/Batch", "Name/NDC", "gau|gau", "10",
            "Find the next row matching the search text", "1" }));
    EXPECT_EQ(grid->is_quick_find_text, QStringLiteral("z")) << "the typed text replaced the selected one";

    // Help topics by application type; without a matching field nothing is selected.
    grid->is_find_column_2.clear();
    grid->is_find_column_1 = QStringLiteral("note");
    const std::pair<std::optional<qint32>, qint32> topics[]
        = { { 28, 280 }, { 11, 280 }, { 19, 12 }, { 22, 10 } };
    for (const auto& [type, topic] : topics) {
        g_app_type = type;
        qint32 shown = 0;
        QString selected = QStringLiteral("unset");
        openFind([&](wr_find& d) {
            shown = d.il_help_context.value_or(0);
            selected = d.ddlb_col->Text();
        });
        EXPECT_EQ(shown, topic);
        EXPECT_EQ(selected, QString());
    }
}

// Every key but Escape searches, once the edit holds it, from the grid's first row; an empty field
// hands the key to the grid's own type-ahead.
TEST_F(FindDialog, TypingSearchesTheChosenField)
{
    struct Case {
        const char* field;
        int startRow;
        const char* startText; // put in the field without a key
        std::function<void(wr_find&)> keys;
        int row;
        const char* gridText;
    };
    const Case cases[] = {
        { "Name", 4, "", [](wr_find& d) { type(d, "a"); }, 3, "a" },
        { "Name", 1, "", [](wr_find& d) { type(d, "asp"); }, 3, "asp" },
        { "Name", 1, "", [](wr_find& d) { type(d, "ASP"); }, 3, "ASP" },
        { "Name/NDC", 1, "", [](wr_find& d) { type(d, "04"); }, 2, "04" },
        { "Name", 1, "", [](wr_find& d) { type(d, "x"); }, 1, "x" },
        // A quote is a character like any other: the text cannot break out of the pattern.
        { "Name", 1, "", [](wr_find& d) { type(d, "2\""); }, 5, "2\"" },
        { "Name", 1, "", [](wr_find& d) { type(d, "\")"); }, 1, "\")" },
        // Text pasted without a key is not searched; an arrow key searches with it.
        { "Name", 1, "sal", [](wr_find&) {}, 1, "" },
        { "Name", 1, "sal", [](wr_find& d) { press(d.sle_find, Qt::Key_Left); }, 2, "sal" },
        // Backspace empties the field: the grid drops its own last character and looks for a null.
        { "Name", 1, "",
            [](wr_find& d) {
                type(d, "a");
                press(d.sle_find, Qt::Key_Backspace);
            },
            6, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + c.gridText);
        int row = 0;
        QString gridText;
        grid->is_quick_find_text.clear();
        openFind([&](wr_find& d) {
            choose(d, QString::fromUtf8(c.field));
            grid->SetRow(c.startRow);
            d.sle_find->setText(QString::fromUtf8(c.startText));
            c.keys(d);
            row = grid->GetRow();
            gridText = grid->is_quick_find_text;
        });
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(gridText, QString::fromUtf8(c.gridText));
    }

    // Escape searches nothing (and closes the dialog, which hands its text to the grid).
    grid->SetRow(1);
    openFind([&](wr_find& d) {
        d.sle_find->setText(QStringLiteral("sal"));
        press(d.sle_find, Qt::Key_Escape);
    });
    EXPECT_EQ(grid->GetRow(), 1);
    EXPECT_EQ(grid->is_quick_find_text, QStringLiteral("sal"));
}

TEST_F(FindDialog, FindNextAndChoosingAField)
{
    QStringList seen;
    openFind([&](wr_find& d) {
        type(d, "a");
        seen << QString::number(grid->GetRow());
        rt::trigger_event(d.cb_find_next, "clicked");
        seen << QString::number(grid->GetRow());
        rt::trigger_event(d.cb_find_next, "clicked"); // no row after 4 begins with "a": no wrap-around
        seen << QString::number(grid->GetRow());

        choose(d, QStringLiteral("Code/Batch"));
        seen << grid->is_find_column_1 + u'|' + grid->is_find_column_2
             << grid->is_quick_find_text + u'|' + d.sle_find->text() + u'|' + QString::number(grid->GetRow());
        grid->is_find_column_3 = QStringLiteral("ndc");
        choose(d, QStringLiteral("Batch"));
        seen << grid->is_find_column_1 + u'|' + grid->is_find_column_2 + u'|' + grid->is_find_column_3;
        // Find Next right after a choice looks for the next row with a null search column.
        grid->SetRow(1);
        rt::trigger_event(d.cb_find_next, "clicked");
        seen << QString::number(grid->GetRow());
    });
    EXPECT_EQ(seen, (QStringList { "3", "4", "4", "code|batch", "||4", "batch||ndc", "3" }));
}

// A text that no row begins with: the frame's status line says so and no row stays highlighted;
// the text found again highlights its row. Enter in the search text is Find Next.
TEST_F(FindDialog, SaysWhenNothingIsFoundAndEnterFindsNext)
{
    rt::Frame frame;
    g_frame = &frame;
    auto selected = [this] {
        QStringList rows;
        for (int r = grid->engine().GetSelectedRow(0); r > 0; r = grid->engine().GetSelectedRow(r))
            rows << QString::number(r);
        return QString::number(grid->GetRow()) + u'[' + rows.join(u',') + u']';
    };
    QStringList seen;
    openFind([&](wr_find& d) {
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        choose(d, QStringLiteral("Name"));
        auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("asp"));
        seen << selected();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
        seen << selected() << frame.microHelp();
        key(Qt::Key_Backspace);
        seen << selected() << frame.microHelp();
        key(Qt::Key_Return);
        seen << selected() << QString::number(d.isVisible());
        key(Qt::Key_Return);
        seen << selected() << frame.microHelp();
        key(Qt::Key_Escape);
    });
    g_frame = nullptr;
    EXPECT_EQ(seen,
        (QStringList { "3[3]", "3[]", "No row begins with \"\u2068aspx\u2069\" in Name.", "3[3]",
            "Search text", "4[4]", "1", "4[4]", "No further row begins with \"\u2068asp\u2069\" in Name." }));
}

// What the Close button, the close box and the idle time-out save; the idle time-out never asks.
TEST_F(FindDialog, ClosingSavesTheSearchField)
{
    enum class Way { Button, CloseBox, IdleTimeOut };
    struct Case {
        const char* name;
        const char* savedBefore;
        bool tickSave;
        const char* field;
        bool autoBefore;
        bool autoAfter;
        int answer;
        Way way;
        bool asked;
        const char* savedAfter;
    };
    const Case cases[] = {
        { "nothing to save", "", false, "NDC", false, false, 1, Way::Button, false, "" },
        { "auto-open alone", "name;auto", false, "NDC", true, false, 1, Way::Button, false, "name;" },
        { "field confirmed", "", true, "NDC", false, true, 1, Way::Button, true, "ndc;auto" },
        { "same field", "ndc;", true, "NDC", false, false, 1, Way::Button, false, "ndc;" },
        { "answer No", "code;", true, "Name/NDC", false, false, 2, Way::Button, true, "code;" },
        { "close box asks", "code;", true, "Name/NDC", false, false, 1, Way::CloseBox, true, "name/ndc;" },
        { "idle time-out", "code;", true, "Name/NDC", false, true, 1, Way::IdleTimeOut, false, "code;auto" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f_set_registry_setting(QStringLiteral("w_supplies"), QStringLiteral("find"), QStringLiteral("string"),
            QString::fromUtf8(c.savedBefore), 0);
        grid->ibool_find_auto_open = c.autoBefore;
        rt::ScriptedMessageBoxes boxes { c.answer };
        bool stillOpen = false;
        openFind([&](wr_find& d) {
            choose(d, QString::fromUtf8(c.field));
            d.cbx_saved->SetChecked(c.tickSave);
            d.cbx_auto_open->SetChecked(c.autoAfter);
            type(d, "sa");
            switch (c.way) {
            case Way::Button:
                rt::trigger_event(d.cb_close, "clicked");
                break;
            case Way::CloseBox:
                d.QWidget::close();
                stillOpen = !d.isClosed(); // refused, then cancelled through ue_cancel
                break;
            case Way::IdleTimeOut:
                g_response_windows->uf_close_response_windows(true);
                break;
            }
        });
        ASSERT_EQ(boxes.asked().size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(boxes.asked()[0].title, QStringLiteral("Supplies"));
            EXPECT_EQ(boxes.asked()[0].text,
                QStringLiteral("Do you want to save this as the search field for the w_supplies window?"));
        }
        EXPECT_EQ(saved(), QString::fromUtf8(c.savedAfter));
        EXPECT_EQ(grid->ibool_find_auto_open, c.autoAfter);
        EXPECT_EQ(grid->is_quick_find_text, QStringLiteral("sa"));
        EXPECT_EQ(stillOpen, c.way == Way::CloseBox);
        EXPECT_EQ(g_response_window_count, 0);
    }
}

// A search while typing lets queued events run first: a close of the dialog or the end of the
// grid's window among them stops the search instead of searching a grid that is gone.
TEST_F(FindDialog, QueuedCloseStopsTheSearch)
{
    openFind([&](wr_find& d) {
        rt::post_event(&d, "ue_cancel");
        type(d, "s");
    });
    EXPECT_EQ(grid->GetRow(), 1) << "the closed dialog searched";
    EXPECT_EQ(grid->is_quick_find_text, QStringLiteral("s"));

    openFind([&](wr_find& d) {
        QMetaObject::invokeMethod(
            qApp, [this] { delete grid.data(); }, Qt::QueuedConnection);
        type(d, "s");
        EXPECT_TRUE(d.idw_target.isNull());
        rt::trigger_event(d.cb_find_next, "clicked");
        choose(d, QStringLiteral("Code"));
        rt::trigger_event(d.cb_close, "clicked");
    });
    EXPECT_TRUE(grid.isNull());
}

// Only a grid of the grid ancestor can be searched: anything else closes the dialog at once.
TEST_F(FindDialog, RefusesAParameterThatIsNoGrid)
{
    rt::Window other;
    rt::ScriptedResponseWindows script;
    rt::Message().PowerObjectParm = nullptr;
    rt::OpenWithParm(new wr_find, &other, window);
    rt::OpenWithParm(new wr_find, static_cast<QObject*>(nullptr), window);
    EXPECT_TRUE(script.opened().isEmpty());
    EXPECT_EQ(g_response_window_count, 0);
    EXPECT_TRUE(!g_response_windows || g_response_windows->ii_count() == 0);
}
