// The filter dialog driven as the user and the sheet drive it, over a real grid: the shell, the
// set-up, the checks, applying, recording and saving the filter, the presaved replay, row editing
// and reset, and the drop-down variant.
#include "sorvane/CriteriaText_p.h"
#include "sorvane/wr_filter.h"
#include "sorvane/wr_filter_dddw.h"

#include "CriteriaTestGrid.h"

#include "ancestor/u_cb.h"
#include "ancestor/u_cbox.h"
#include "ancestor/u_dddw.h"
#include "ancestor/u_filter.h"
#include "ancestor/u_sle.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"

#include "platform/core/Value.h"
#include "platform/object/Clipboard.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::array<const char*, 6>>;

// Field order of a Rows entry: index f of an entry goes to column kFields[f] of the criteria grid.
const char* const kFields[] = { "left_paren", "column", "oper", "value", "right_paren", "and_or" };

// The user's rows typed into the criteria grid (nullptr leaves an item unset).
void enter(wr_filter* d, const Rows& rows)
{
    // Deletes row 1 until the grid is empty, so the typed rows replace whatever the dialog opened
    // with.
    grid::DataGrid& g = d->dw_anc->engine();
    while (g.RowCount() > 0)
        g.DeleteRow(1);
    for (const auto& fields : rows) {
        // InsertRow(0) appends: the rows come back in the order given, as the expected lists in
        // the tests show.
        const int r = g.InsertRow(0);
        // A nullptr leaves the item null, which criteriaRows shows as "-"; an empty string would
        // show as nothing between the bars.
        for (int f = 0; f < 6; ++f)
            if (fields[std::size_t(f)])
                g.SetItem(r, QString::fromLatin1(kFields[f]),
                    rt::Value::fromString(QString::fromUtf8(fields[std::size_t(f)])));
    }
}

// Renders each criteria row as its six fields joined by "|", with null as "-". For example,
// "(|name|begins|s||OR" has an empty right_paren, while "-|-|-|-|-|AND" has five nulls.
QStringList criteriaRows(const wr_filter* d)
{
    QStringList out;
    const grid::DataGrid& g = d->dw_anc->engine();
    for (int r = 1; r <= g.RowCount(); ++r) {
        QStringList fields;
        for (const char* f : kFields)
            fields << g.GetItemString(r, QString::fromLatin1(f)).value_or(QStringLiteral("-"));
        out << fields.join(u'|');
    }
    return out;
}

// Fires the button's clicked event directly, with no mouse or focus involved.
void press(u_cb* button)
{
    rt::trigger_event(button, "clicked");
}

class FilterDialog : public CriteriaDialogTest {
protected:
    // Reads a string value from the w_supplies registry section. The number out-parameter is
    // required by the call and is ignored here.
    QString saved(const QString& name = QStringLiteral("filter")) const
    {
        QString text;
        qint16 number = 0;
        f_get_registry_setting(QStringLiteral("w_supplies"), name, QStringLiteral("string"), text, number);
        return text;
    }
    // Puts a saved filter in place before the dialog opens, as a previous session's Save would
    // have left it.
    void save(const QString& text) const
    {
        f_set_registry_setting(
            QStringLiteral("w_supplies"), QStringLiteral("filter"), QStringLiteral("string"), text, 0);
    }
    // Returns the dialog's answer: "1" when it applied a filter, "0" when it was cancelled or
    // refused.
    QString openFilter(std::initializer_list<rt::ScriptedResponseWindows::Action> actions)
    {
        return openDialog(new wr_filter, grid, actions);
    }
};

} // namespace

// The dialog takes its rows from istr_criteria. The column list pairs each tag with its column
// name, and the value list holds the same pairs after a leading empty entry. The cursor starts on
// row 1's column, and the saved note stays hidden because nothing is saved.
TEST_F(FilterDialog, OpensOverTheGridsCurrentFilter)
{
    g_app_type = 28;
    grid->iuo_filter->istr_criteria
        = { { "(", "name", "begins", "s", "", "OR" }, { "", "qty", ">", "100", ")", "" } };
    QStringList seen;
    const QString answer = openFilter({ [&](rt::Window* w) {
        auto* d = static_cast<wr_filter*>(w);
        seen << d->Title() << QString::number(d->il_help_context.value_or(0)) << d->cbx_save->is_microhelp
             << d->sle_saved->is_microhelp << d->cb_add->is_microhelp << criteriaRows(d);
        const grid::DataGrid& g = d->dw_anc->engine();
        seen << g.codeTable(g.columnNumber(u"column")).join(u',')
             << g.codeTable(g.columnNumber(u"value")).join(u',');
        seen << QString::number(d->dw_anc->GetRow()) + d->dw_anc->GetColumnName();
        seen << (d->sle_saved->isVisible() ? "saved shown" : "saved hidden");
        seen << (d->isVisible() ? "visible" : "hidden");
    } });
    EXPECT_EQ(answer, QStringLiteral("0")); // the script's close box ends in Cancel
    EXPECT_EQ(seen,
        (QStringList { "w_supplies - Supply items Filter", "129", "Save the filter for w_supplies",
            "The filter has been saved for w_supplies", "Add filter criteria at the end of the filter list",
            "(|name|begins|s||OR", "|qty|>|100|)|",
            "Key\tid,Name\tname,Alias\talias,Batch\tbatch,Quantity\tqty,Unit "
            "cost\tcost,Shipped\tshipped,Due\tdue,"
            "Shift\tshift",
            ",Key\tid,Name\tname,Alias\talias,Batch\tbatch,Quantity\tqty,Unit "
            "cost\tcost,Shipped\tshipped,Due\tdue,"
            "Shift\tshift",
            "1column", "saved hidden", "visible" }));
    // Cancel leaves both the recorded criteria and the grid's four rows as they were.
    EXPECT_EQ(grid->iuo_filter->istr_criteria.size(), 2u) << "Cancel changes nothing";
    EXPECT_EQ(grid->engine().RowCount(), 4);
}

TEST_F(FilterDialog, AppliesRecordsAndSavesTheFilter)
{
    // Answers the first box with 1. The SaveAndClearQuestions cases show that 1 agrees to the
    // question and 2 declines it.
    rt::ScriptedMessageBoxes boxes { 1 };
    const QString answer = openFilter({ [](rt::Window* w) {
        auto* d = static_cast<wr_filter*>(w);
        // Four rows, the last all null. A null second value, the closing parenthesis and the empty
        // last row all travel into the saved text below.
        enter(d,
            { { "(", "name", "begins", "s", nullptr, "OR" }, { nullptr, "name", "=", nullptr, ")", "AND" },
                { nullptr, "qty", "<", "100", nullptr, "AND" },
                { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr } });
        d->cbx_save->SetChecked(true);
        press(d->cb_ok);
    } });
    EXPECT_EQ(answer, QStringLiteral("1"));
    EXPECT_EQ(column("name"), (QStringList { "Saline", "smock" }));
    EXPECT_TRUE(grid->updatesEnabled());
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].text,
        QStringLiteral("Do you want to save this filter expression for the w_supplies window?"));
    EXPECT_EQ(boxes.asked()[0].title, QStringLiteral("Supplies"));
    EXPECT_EQ(boxes.asked()[0].icon, rt::Icon::Question);
    // The saved text holds every field, row after row, separated by ";;", with null as empty. The
    // empty fourth row therefore adds six ";;" after the third row's AND, for the twelve trailing
    // semicolons. A value containing ";;" could not be split back.
    EXPECT_EQ(saved(),
        QStringLiteral("(;;name;;begins;;s;;;;OR;;;;name;;=;;;;);;AND;;;;qty;;<;;100;;;;AND;;;;;;;;;;;;"));
    const auto& recorded = grid->iuo_filter->istr_criteria;
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_EQ(recorded[1].column, QStringLiteral("name"));
    EXPECT_EQ(recorded[2].and_or, QStringLiteral("AND"));
    EXPECT_EQ(recorded[3].and_or, QString()); // the empty last row is recorded as it stands

    // Opened again, the rows on screen are the saved ones: the note shows.
    bool noteShown = false;
    // The dialog shows the note when the rows it opens with are the saved ones.
    openFilter({ [&](rt::Window* w) { noteShown = static_cast<wr_filter*>(w)->sle_saved->isVisible(); } });
    EXPECT_TRUE(noteShown);
}

// Starting from a grid filtered to id = 1 and a given saved text, each case shows which question
// OK asks and what is then saved. Empty rows with a saved filter ask to clear it (1 clears, 2
// keeps); empty rows with nothing saved ask nothing.
TEST_F(FilterDialog, SaveAndClearQuestions)
{
    struct Case {
        const char* savedBefore;
        Rows rows;
        int answer;
        const char* question; // nullptr: none asked
        const char* savedAfter;
    };
    const Case cases[] = {
        { "", { { nullptr, "name", "=", "x", nullptr, nullptr } }, 2,
            "Do you want to save this filter expression for the w_supplies window?", "" },
        { ";;id;;=;;1;;;;", { { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr } }, 1,
            "Do you want to clear the saved filter expression for the w_supplies window?", "" },
        { ";;id;;=;;1;;;;", { { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr } }, 2,
            "Do you want to clear the saved filter expression for the w_supplies window?", ";;id;;=;;1;;;;" },
        { "", { { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr } }, 1, nullptr, "" },
        // A value without a column removes the filter, yet offers to save: Yes saves nothing.
        { ";;id;;=;;1;;;;", { { nullptr, nullptr, nullptr, "x", nullptr, nullptr } }, 1,
            "Do you want to save this filter expression for the w_supplies window?", "" },
    };
    for (const Case& c : cases) {
        // The registry value, the grid's filter and the scripted answer are all reset per case, so
        // no case depends on the one before.
        save(QString::fromUtf8(c.savedBefore));
        grid->engine().SetFilter(QStringLiteral("id = 1"));
        grid->engine().Filter();
        rt::ScriptedMessageBoxes boxes { c.answer };
        const QString answer = openFilter({ [&](rt::Window* w) {
            auto* d = static_cast<wr_filter*>(w);
            enter(d, c.rows);
            d->cbx_save->SetChecked(true);
            press(d->cb_ok);
        } });
        EXPECT_EQ(answer, QStringLiteral("1"));
        EXPECT_EQ(boxes.asked().size(), c.question ? 1 : 0) << c.savedBefore;
        // Guards the index when the count expectation above has already failed with no box asked.
        if (c.question && !boxes.asked().isEmpty()) {
            EXPECT_EQ(boxes.asked()[0].text, QString::fromUtf8(c.question));
        }
        EXPECT_EQ(saved(), QString::fromUtf8(c.savedAfter)) << c.savedBefore;
        // In these cases row 1 has no value, so OK removes the filter: all four rows return and
        // the criteria are cleared.
        if (c.rows[0][3] == nullptr) {
            EXPECT_EQ(grid->engine().RowCount(), 4) << "the filter is removed";
            EXPECT_TRUE(grid->iuo_filter->istr_criteria.empty());
        }
    }
}

// A failed check shows its message, puts the cursor on the item and keeps the dialog open with
// the caller's grid untouched.
TEST_F(FilterDialog, FailedChecksKeepTheDialogOpen)
{
    struct Case {
        Rows rows;
        const char* message;
        const char* cursor;
    };
    // Each case lists its rows, the expected message and the cursor as row number plus column
    // name. The number message quotes the typed text between the Unicode first-strong isolate and
    // pop-isolate marks.
    const Case cases[] = {
        { { { nullptr, "name", "=", "a", nullptr, "AND" },
              { nullptr, "alias", "=", "say \"hi\"", nullptr, nullptr } },
            "Filter Criteria cannot contain double quotes.", "2value" },
        { { { nullptr, "name", "=", "a;;b", nullptr, nullptr } },
            "Filter Criteria cannot contain ';;' or end with ';'.", "1value" },
        { { { nullptr, "shipped", "=", "02/30/2024", nullptr, nullptr } },
            "Criteria is not a valid date format.", "1value" },
        { { { nullptr, "qty", "=", "abc", nullptr, nullptr } },
            "An error occurred with the filter: Quantity takes a number, not \"\u2068abc\u2069\".",
            "1value" },
        { { { nullptr, "name", "=", "a", nullptr, nullptr }, { nullptr, "qty", "=", "5", nullptr, nullptr } },
            "Please specify 'And' or 'Or'.", "1and_or" },
        // The engine refuses unbalanced parentheses: the cursor goes to row 1.
        { { { nullptr, "name", "=", "a", nullptr, "AND" }, { "((", "qty", "=", "5", nullptr, nullptr } },
            "An error occurred with the filter.", "1value" },
    };
    for (const Case& c : cases) {
        rt::ScriptedMessageBoxes boxes { 1 };
        QString cursor;
        const QString answer = openFilter({ [&](rt::Window* w) {
            auto* d = static_cast<wr_filter*>(w);
            enter(d, c.rows);
            press(d->cb_ok);
            // Read after OK while the dialog is still open, so this is where the failed check left
            // the cursor.
            cursor = QString::number(d->dw_anc->GetRow()) + d->dw_anc->GetColumnName();
        } });
        // The failed check keeps the dialog open, and the script's close then ends it with "0".
        EXPECT_EQ(answer, QStringLiteral("0")) << c.message;
        ASSERT_EQ(boxes.asked().size(), 1) << c.message;
        EXPECT_EQ(boxes.asked()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.asked()[0].icon, rt::Icon::Information);
        EXPECT_EQ(cursor, QString::fromUtf8(c.cursor)) << c.message;
        // Empty criteria and redraw on show that a refused filter leaves the caller's grid
        // untouched.
        EXPECT_TRUE(grid->iuo_filter->istr_criteria.empty()) << c.message;
        EXPECT_TRUE(grid->updatesEnabled()) << c.message;
    }
}

TEST_F(FilterDialog, TypedValuesAreMatchedAsTheyStand)
{
    // A tilde, the engine's escape character, is a character of the value.
    openFilter({ [](rt::Window* w) {
        auto* d = static_cast<wr_filter*>(w);
        enter(d, { { nullptr, "name", "=", "syringe~", nullptr, nullptr } });
        press(d->cb_ok);
    } });
    EXPECT_EQ(column("name"), (QStringList { "Syringe~" }));
    // A column picked as the value compares column with column, case-blind.
    openFilter({ [](rt::Window* w) {
        auto* d = static_cast<wr_filter*>(w);
        enter(d, { { nullptr, "name", "=", "alias", nullptr, nullptr } });
        press(d->cb_ok);
    } });
    EXPECT_EQ(column("name"), (QStringList { "Saline" }));
    // Dates in the workstation's order, date-times, decimals and times.
    const std::pair<Rows, QStringList> cases[] = {
        { { { nullptr, "shipped", ">=", "01/15/2024", nullptr, nullptr } }, { "Gauze", "Saline" } },
        { { { nullptr, "due", "<", "01/15/2024 10:00", nullptr, nullptr } }, { "Saline" } },
        { { { nullptr, "cost", ">", "1.5", nullptr, nullptr } }, { "Saline", "smock" } },
        { { { nullptr, "shift", ">=", "14:00:59", nullptr, nullptr } }, { "Saline", "Syringe~" } },
        { { { nullptr, "name", "contains", "Y.I", nullptr, nullptr } }, { "Syringe~" } },
    };
    // Each case opens a new dialog on the same grid; the names are sorted so the check does not
    // depend on row order.
    for (const auto& [rows, names] : cases) {
        const QString answer = openFilter({ [&rows = rows](rt::Window* w) {
            auto* d = static_cast<wr_filter*>(w);
            enter(d, rows);
            press(d->cb_ok);
        } });
        EXPECT_EQ(answer, QStringLiteral("1"));
        QStringList filtered = column("name");
        filtered.sort();
        EXPECT_EQ(filtered, names);
    }
}

// A value pasted into the Value cell comes in as a sheet's cell takes a paste: without control
// characters and bidirectional controls, on one line, without the line break a copied cell ends
// with. The user's keys go to the cell's editor, and the filter then finds the rows of that value.
TEST_F(FilterDialog, APastedValueComesInAsACellTakesAPaste)
{
    const struct {
        QString clipboard;
        QString value;
        QStringList names; // the caller's rows after OK
    } cases[] = {
        { QStringLiteral("\u202ESal\u0001ine\u001B\r\n"), QStringLiteral("Saline"), { "Saline" } },
        { QStringLiteral(" \tsmo\u2069ck\n"), QStringLiteral("smock"), { "smock" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        rt::ScriptedMessageBoxes boxes;
        QString entered;
        const QString answer = openFilter({ [&](rt::Window* w) {
            auto* d = static_cast<wr_filter*>(w);
            // The keys go to QApplication::focusWidget(), so the dialog must be the active window
            // before any key is sent.
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            // The dialog opens on the column of its first row: "N" picks Name, "=" the operator.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("N"));
            // Tab moves from the column to the operator, and the second Tab moves on to the value.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("="));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(d->dw_anc->GetColumnName(), QStringLiteral("value"));
            // F2 opens the cell's editor and Ctrl+A selects its text, so the paste replaces rather
            // than inserts.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            rt::Clipboard(c.clipboard);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
            // Return commits the edit, and the item is read only after the editor has closed.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents(); // the editor closes after its key
            // "<null>" tells a null item apart from an empty one, which would compare equal to
            // neither expected value.
            entered = d->dw_anc->engine().GetItemString(1, u"value").value_or(QStringLiteral("<null>"));
            press(d->cb_ok);
        } });
        EXPECT_EQ(entered, c.value);
        // Joining the texts makes any message box that appeared visible in the failure output.
        EXPECT_EQ(boxes.askedTexts().join(u'\n'), QString());
        EXPECT_EQ(answer, QStringLiteral("1"));
        EXPECT_EQ(column("name"), c.names);
    }
}

// In "presaved" mode the dialog parses the saved text and applies it without ever showing or
// asking. The two saved rows become the recorded criteria, with qty second.
TEST_F(FilterDialog, PresavedReplayAppliesWithoutShowing)
{
    save(QStringLiteral(";;name;;begins;;s;;;;AND;;;;qty;;<;;100;;;;"));
    grid->is_filter_mode = QStringLiteral("presaved");
    rt::ScriptedMessageBoxes boxes;
    rt::ScriptedResponseWindows script;
    // Cleared so that the "1" checked below comes from this open and not an earlier one.
    rt::Message().StringParm.clear();
    rt::OpenWithParm(new wr_filter, grid, window);
    EXPECT_EQ(rt::Message().StringParm, QStringLiteral("1"));
    EXPECT_TRUE(script.opened().isEmpty()) << "never shown";
    EXPECT_TRUE(boxes.asked().isEmpty());
    EXPECT_EQ(column("name"), (QStringList { "Saline", "smock" }));
    ASSERT_EQ(grid->iuo_filter->istr_criteria.size(), 2u);
    EXPECT_EQ(grid->iuo_filter->istr_criteria[1].column, QStringLiteral("qty"));
    // The caller turns its grid's redraw on once its replays are done.
    EXPECT_FALSE(grid->updatesEnabled());
    // Turns redraw back on, as the caller would, so the grid is left drawable for the fixture.
    grid->SetRedraw(true);
}

// Saved rows that the dialog could not have written, or that the engine refuses, are not used:
// the caller's filter stays, the grid is drawn again and the answer is "0".
TEST_F(FilterDialog, PresavedReplayRefusesWhatItCannotUse)
{
    // Each case pairs a saved text with the number of messages it gives. The first four are
    // refused silently; the last two reach the engine, which refuses each with one message. In
    // every case the answer is "0" and the prior criteria survive.
    struct Case {
        const char* savedText;
        int messages;
    };
    // One byte over the longest saved text accepted, filled with 'x'.
    const QByteArray tooLong(criteria::kMaxSavedTextLength + 1, 'x');
    const Case cases[] = {
        { tooLong.constData(), 0 },
        { ";;gone;;=;;1;;;;", 0 },
        { ";;name;;=;;a;;;;OR 1=1 OR;;;;qty;;=;;1;;;;", 0 },
        { "(1=1) OR (;;name;;=;;a;;;;", 0 },
        { ";;qty;;=;;1 OR 1=1;;;;", 1 },
        { "((;;name;;=;;a;;;;", 1 },
    };
    for (const Case& c : cases) {
        save(QString::fromUtf8(c.savedText));
        grid->is_filter_mode = QStringLiteral("presaved");
        // A known prior filter, so the test can see that the refused replay leaves it in place.
        grid->iuo_filter->istr_criteria = { { "", "id", "=", "1", "", "" } };
        rt::ScriptedMessageBoxes boxes { 1 };
        rt::ScriptedResponseWindows script;
        rt::Message().StringParm.clear();
        rt::OpenWithParm(new wr_filter, grid, window);
        EXPECT_EQ(rt::Message().StringParm, QStringLiteral("0"))
            << QByteArray(c.savedText).left(40).constData();
        EXPECT_EQ(boxes.asked().size(), c.messages) << QByteArray(c.savedText).left(40).constData();
        EXPECT_EQ(grid->engine().RowCount(), 4);
        EXPECT_TRUE(grid->updatesEnabled());
        ASSERT_EQ(grid->iuo_filter->istr_criteria.size(), 1u);
        EXPECT_EQ(grid->iuo_filter->istr_criteria[0].column, QStringLiteral("id"));
    }
}

TEST_F(FilterDialog, PresavedWithNothingSavedRemovesTheFilter)
{
    // With no saved text, the presaved replay clears both the engine filter and the criteria and
    // answers "1", leaving redraw off for the caller.
    grid->engine().SetFilter(QStringLiteral("id = 1"));
    grid->engine().Filter();
    grid->iuo_filter->istr_criteria = { { "", "id", "=", "1", "", "" } };
    grid->is_filter_mode = QStringLiteral("presaved");
    rt::Message().StringParm.clear();
    rt::OpenWithParm(new wr_filter, grid, window);
    EXPECT_EQ(rt::Message().StringParm, QStringLiteral("1"));
    EXPECT_EQ(grid->engine().RowCount(), 4);
    EXPECT_TRUE(grid->iuo_filter->istr_criteria.empty());
    grid->SetRedraw(true);
}

// A parameter that is not a grid of the class served, or a grid without its filter support, is
// refused: the answer is "0" and nothing is shown.
TEST_F(FilterDialog, RefusesWhatItCannotFilter)
{
    // Four refusals: an object that is not a grid, a plain u_dw given to the drop-down variant, a
    // grid whose helpers are gone, and no parameter at all.
    QObject notAGrid;
    rt::ScriptedResponseWindows script;
    EXPECT_EQ(openDialog(new wr_filter, &notAGrid, {}), QStringLiteral("0"));
    EXPECT_EQ(openDialog(new wr_filter_dddw, grid, {}), QStringLiteral("0"));
    grid->uf_destroy_helpers();
    EXPECT_EQ(openDialog(new wr_filter, grid, {}), QStringLiteral("0"));
    EXPECT_EQ(openDialog(new wr_filter, nullptr, {}), QStringLiteral("0"));
    EXPECT_TRUE(script.opened().isEmpty());
}

// Two Adds give three rows: each earlier row gets AND and the cursor lands on the new row's
// column. Insert puts a blank AND row above the current row, and Delete removes the current row
// without touching the AND left on the new last row. Reset, and Delete on a single row, both leave
// one blank row.
TEST_F(FilterDialog, RowButtonsGiveTheirDefaults)
{
    QStringList seen;
    openFilter({ [&](rt::Window* w) {
        auto* d = static_cast<wr_filter*>(w);
        press(d->cb_add);
        press(d->cb_add);
        seen << criteriaRows(d).join(u'/')
             << QString::number(d->dw_anc->GetRow()) + d->dw_anc->GetColumnName();
        enter(d,
            { { nullptr, "id", nullptr, nullptr, nullptr, nullptr },
                { nullptr, "name", nullptr, nullptr, nullptr, "OR" },
                { nullptr, "qty", nullptr, nullptr, nullptr, nullptr } });
        d->dw_anc->SetRow(1);
        press(d->cb_insert);
        seen << criteriaRows(d).join(u'/');
        d->dw_anc->SetRow(4);
        press(d->cb_insert);
        seen << criteriaRows(d).join(u'/');
        d->dw_anc->SetRow(5);
        press(d->cb_delete);
        seen << criteriaRows(d).join(u'/');
        press(d->cb_reset);
        seen << criteriaRows(d).join(u'/');
        press(d->cb_delete);
        seen << criteriaRows(d).join(u'/');
    } });
    EXPECT_EQ(seen,
        (QStringList { "-|-|-|-|-|AND/-|-|-|-|-|AND/-|-|-|-|-|-", "3column",
            "-|-|-|-|-|AND/-|id|-|-|-|-/-|name|-|-|-|OR/-|qty|-|-|-|-",
            "-|-|-|-|-|AND/-|id|-|-|-|-/-|name|-|-|-|OR/-|-|-|-|-|AND/-|qty|-|-|-|-",
            "-|-|-|-|-|AND/-|id|-|-|-|-/-|name|-|-|-|OR/-|-|-|-|-|AND", "-|-|-|-|-|-", "-|-|-|-|-|-" }));
}

TEST_F(FilterDialog, HelpTopicsByApplicationType)
{
    const std::pair<std::optional<qint32>, qint32> cases[]
        = { { 11, 129 }, { 19, 12 }, { 21, 10 }, { std::nullopt, 10 } };
    // Each case sets the global application type before opening, and the topic comes from
    // il_help_context; no type at all gives 10.
    for (const auto& [type, topic] : cases) {
        g_app_type = type;
        qint32 seen = 0;
        openFilter(
            { [&seen](rt::Window* w) { seen = static_cast<wr_filter*>(w)->il_help_context.value_or(0); } });
        EXPECT_EQ(seen, topic);
    }
}

// The drop-down variant filters the drop-down grid's child list, names its columns from the
// list, draws the drop-down grid again and saves under the grid's own value name.
TEST_F(FilterDialog, DropDownVariantFiltersTheChildList)
{
    // Three departments; "begins p" matches Pharmacy and Pediatrics, so two rows remain, ignoring
    // case.
    grid::DefinitionRegistry::add(grid::Definition::parse(R"json({
      "name": "d_criteria_departments",
      "objects": [
        { "type": "column", "name": "departmentkey", "coltype": "number", "properties": { "tag": "Key" } },
        { "type": "column", "name": "department_name", "coltype": "char(30)", "properties": { "tag": "Department" } }
      ],
      "rows": [[1, "Pharmacy"], [2, "Emergency"], [3, "Pediatrics"]] })json"));
    grid::DataGrid child;
    ASSERT_EQ(child.setDataObject(QStringLiteral("d_criteria_departments")), 1);
    auto* dddw = new u_dddw(window, QStringLiteral("dw_department"));
    // The drop-down grid points at the child list on the stack, so the list must outlive dddw;
    // dddw is deleted at the end of the test for that reason.
    dddw->idwc_child = &child;
    dddw->is_registry_section = QStringLiteral("w_supplies");
    dddw->is_title = QStringLiteral("Supplies");
    dddw->is_filter_mode = QStringLiteral("normal");
    // The value name is given with spaces, yet the filter is saved under "dept_filter", so the
    // spaces are trimmed.
    dddw->uf_set_filter_helper(QStringLiteral(" dept_filter "));
    rt::ScriptedMessageBoxes boxes { 1 };
    QString title;
    const QString answer = openDialog(new wr_filter_dddw, dddw, { [&](rt::Window* w) {
        auto* d = static_cast<wr_filter*>(w);
        title = d->Title();
        enter(d, { { nullptr, "department_name", "begins", "p", nullptr, nullptr } });
        d->cbx_save->SetChecked(true);
        press(d->cb_ok);
    } });
    EXPECT_EQ(answer, QStringLiteral("1"));
    EXPECT_EQ(title, QStringLiteral("w_supplies - Filter"));
    EXPECT_EQ(child.RowCount(), 2);
    EXPECT_TRUE(dddw->updatesEnabled());
    EXPECT_EQ(saved(QStringLiteral("dept_filter")), QStringLiteral(";;department_name;;begins;;p;;;;"));
    ASSERT_EQ(dddw->iuo_filter->istr_criteria.size(), 1u);
    delete dddw;
}

// The sheet opens the dialogs by class name: each is created by name and, opened so, does its work.
TEST_F(FilterDialog, OpenedByClassName)
{
    // Factory names match regardless of case: "WR_SORT" creates a wr_sort. Class names are
    // lowercase, so inherits() needs the lowercase spelling.
    for (const char* name : { "wr_filter", "WR_SORT", "wr_filter_dddw" }) {
        auto* dialog = rt::Factory::createAs<rt::Window>(QString::fromLatin1(name));
        ASSERT_TRUE(dialog) << name;
        EXPECT_TRUE(dialog->inherits(name == std::string("WR_SORT") ? "wr_sort" : name)) << name;
        delete dialog;
    }
    save(QStringLiteral(";;name;;=;;saline;;;;"));
    grid->is_filter_mode = QStringLiteral("presaved");
    rt::Message().StringParm.clear();
    // A dialog from the factory, opened in presaved mode, replays "name = saline" and keeps
    // "Saline", so the match ignores case.
    rt::OpenWithParm(rt::Factory::createAs<rt::Window>(QStringLiteral("wr_filter")), grid, window);
    EXPECT_EQ(rt::Message().StringParm, QStringLiteral("1"));
    EXPECT_EQ(column("name"), (QStringList { "Saline" }));
    grid->SetRedraw(true);
}
