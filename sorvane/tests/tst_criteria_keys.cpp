// The filter and sort dialogs used with the keyboard alone: real key events to the widget that
// has the focus, as a user without a mouse sends them. Tab and Shift+Tab walk the criteria grid's
// cells and leave it at its last cell for OK and at its first for the save box; Enter presses OK
// unless a cell's editor is open, where it only closes the editor with the typed value; F1 in the
// grid, like the Help button, shows the dialog's help topic or says that help is turned off.
#include "sorvane/wr_filter.h"
#include "sorvane/wr_sort.h"

#include "CriteriaTestGrid.h"

#include "ancestor/globals.h"
#include "ancestor/u_cb.h"
#include "ancestor/u_filter.h"
#include "ancestor/u_sort.h"

#include "testsupport/ScopedHelpFile.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct DialogCase {
    const char* name;
    std::function<rt::Window*()> create;
    int cells; // criteria columns, in tab order
    int start; // where the "column" cell stands, counted from 0: the dialog opens on it
    std::vector<const char*> typed; // into row 1 from its first cell on, one cell after another
    QStringList stored; // what the cells hold then
    const char* ids; // the caller's rows after OK
    const char* lastCell; // the last cell of a row, a key typed into it and the value it stores
    const char* lastKey;
    const char* lastValue;
    const char* helpTopic; // the dialog's topic for an application of no listed type
};

const DialogCase kDialogs[] = {
    { "filter", [] { return new wr_filter; }, 6, 1, { "N", "=", "saline" }, { "name", "=", "saline" }, "2",
        "and_or", "O", "OR", "context-10" },
    { "sort", [] { return new wr_sort; }, 2, 0, { "Q", "D" }, { "qty", "d" }, "3,1,4,2", "order", "D", "d",
        "context-460" },
};

// The dialog as the user finds it: its window active, so keys go to its focus widget.
CriteriaDialog* criteriaDialog(rt::Window* w)
{
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return static_cast<CriteriaDialog*>(w);
}

QWidget* focus()
{
    return QApplication::focusWidget();
}

// The grid or its open editor holds the focus.
bool inGrid(const CriteriaDialog* d)
{
    for (QWidget* w = focus(); w; w = w->parentWidget())
        if (w == d->dw_anc)
            return true;
    return false;
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focus(), k, modifiers);
}

void PrintTo(const DialogCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each key to the widget that has the focus when it is typed: the first one opens the entry.
void typeText(const QString& text)
{
    for (const QChar ch : text)
        QTest::keyClicks(focus(), QString(ch));
}

// The case's values typed into row 1 from its first cell on, Tab between two cells; `typed` runs
// after each value.
void typeRow(const DialogCase& c, const std::function<void()>& typed = {})
{
    for (std::size_t i = 0; i < c.typed.size(); ++i) {
        if (i > 0)
            key(Qt::Key_Tab);
        typeText(QString::fromLatin1(c.typed[i]));
        if (typed)
            typed();
    }
}

class CriteriaKeys : public CriteriaDialogTest, public ::testing::WithParamInterface<DialogCase> { };

} // namespace

TEST_P(CriteriaKeys, TabAndShiftTabLeaveTheGridAtItsEnds)
{
    const DialogCase& c = GetParam();
    QStringList walked;
    const QString answer = openDialog(c.create(), grid, { [&](rt::Window* w) {
        CriteriaDialog* d = criteriaDialog(w);
        d->dw_anc->engine().InsertRow(0); // two criteria rows
        ASSERT_TRUE(inGrid(d));
        ASSERT_EQ(d->dw_anc->GetColumnName(), QLatin1String("column"));
        // Forward from row 1's "column" to row 2's last cell, then out of the grid.
        const int forward = (c.cells - 1 - c.start) + c.cells;
        for (int i = 0; i < forward; ++i) {
            key(Qt::Key_Tab);
            ASSERT_TRUE(inGrid(d)) << "left the grid after " << i + 1 << " tabs";
        }
        walked << QString::number(d->dw_anc->GetRow()) + d->dw_anc->GetColumnName();
        typeText(QString::fromLatin1(c.lastKey)); // an entry open on the last cell
        ASSERT_NE(d->dw_anc->currentEditor(), nullptr);
        key(Qt::Key_Tab);
        EXPECT_FALSE(inGrid(d)) << "the last cell's Tab stays in the grid";
        walked << d->dw_anc->engine().GetItemString(2, QString::fromLatin1(c.lastCell)).value_or("-");
        walked << (focus() ? focus()->objectName() : QStringLiteral("nothing"));

        // Back into the grid, to its first cell, then out of it the other way.
        key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_TRUE(inGrid(d));
        const int backward = 2 * c.cells - 1;
        for (int i = 0; i < backward; ++i) {
            key(Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_TRUE(inGrid(d)) << "left the grid after " << i + 1 << " back-tabs";
        }
        walked << QString::number(d->dw_anc->GetRow()) + d->dw_anc->GetColumnName();
        key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_FALSE(inGrid(d)) << "the first cell's Shift+Tab stays in the grid";
        walked << (focus() ? focus()->objectName() : QStringLiteral("nothing"));
    } });
    EXPECT_EQ(answer, QStringLiteral("0"));
    const QString first = c.start == 1 ? QStringLiteral("1left_paren") : QStringLiteral("1column");
    // The saved note before the grid is hidden.
    EXPECT_EQ(
        walked, (QStringList { QStringLiteral("2") + c.lastCell, c.lastValue, "cb_ok", first, "cbx_save" }));
}

INSTANTIATE_TEST_SUITE_P(Dialogs, CriteriaKeys, ::testing::ValuesIn(kDialogs),
    [](const ::testing::TestParamInfo<DialogCase>& p) { return std::string(p.param.name); });

TEST_P(CriteriaKeys, EnterPressesOkUnlessAnEntryIsOpen)
{
    const DialogCase& c = GetParam();
    rt::ScriptedMessageBoxes boxes;
    QStringList entries;
    const QString answer = openDialog(c.create(), grid, { [&](rt::Window* w) {
        CriteriaDialog* d = criteriaDialog(w);
        typeRow(c, [&] {
            ASSERT_NE(d->dw_anc->currentEditor(), nullptr) << "typing opens the cell's entry";
            key(Qt::Key_Return);
            // Enter closed the entry with its value; the dialog is still open.
            QCoreApplication::processEvents();
            entries << (d->dw_anc->currentEditor() && d->dw_anc->currentEditor()->isVisible()
                    ? QStringLiteral("entry open")
                    : d->dw_anc->engine().GetItemString(1, d->dw_anc->GetColumnName()).value_or("-"));
            ASSERT_TRUE(d->isVisible()) << "Enter in an open entry pressed OK";
            ASSERT_TRUE(inGrid(d));
        });
        ASSERT_FALSE(HasFatalFailure());
        // Out over the buttons and back: Enter is OK's again, not the last button's.
        for (int i = 0; i < c.cells && inGrid(d); ++i)
            key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        ASSERT_EQ(focus(), d->cb_add);
        for (int i = 0; i < 3 && !inGrid(d); ++i)
            key(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_TRUE(inGrid(d));
        key(Qt::Key_Return); // no entry open: OK
    } });
    EXPECT_EQ(answer, QStringLiteral("1"));
    EXPECT_TRUE(boxes.asked().isEmpty()) << boxes.asked().value(0).text.toStdString();
    EXPECT_EQ(entries, c.stored);
    EXPECT_EQ(ids(), QLatin1String(c.ids));
}

// The criteria typed, Tab out of the row's last cell with its entry open, then Enter: the first
// Tab out of the grid reaches OK, and Enter applies the criteria as typed, with no row added.
TEST_P(CriteriaKeys, TabOutOfTheGridThenEnterAppliesTheCriteria)
{
    const DialogCase& c = GetParam();
    rt::ScriptedMessageBoxes boxes;
    QString landed;
    int rows = 0;
    const QString answer = openDialog(c.create(), grid, { [&](rt::Window* w) {
        CriteriaDialog* d = criteriaDialog(w);
        typeRow(c);
        for (int i = 0; i < c.cells && inGrid(d); ++i)
            key(Qt::Key_Tab);
        landed = focus() ? focus()->objectName() : QStringLiteral("nothing");
        rows = d->dw_anc->engine().RowCount();
        key(Qt::Key_Return);
    } });
    EXPECT_EQ(landed, QStringLiteral("cb_ok"));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(answer, QStringLiteral("1"));
    EXPECT_TRUE(boxes.asked().isEmpty()) << boxes.asked().value(0).text.toStdString();
    EXPECT_EQ(ids(), QLatin1String(c.ids));
}

TEST_P(CriteriaKeys, F1AndHelpShowTheTopicOrSayHelpIsOff)
{
    const DialogCase& c = GetParam();
    const testsupport::ScopedHelpFile help;
    g_help_file = help.path();
    g_app_name = QStringLiteral("Ravelbay");
    rt::ScriptedMessageBoxes boxes;
    for (const bool on : { true, false }) {
        g_help_enabled = on;
        openDialog(c.create(), grid, { [&](rt::Window* w) {
            CriteriaDialog* d = criteriaDialog(w);
            ASSERT_TRUE(inGrid(d));
            key(Qt::Key_F1);
            d->cb_help->setFocus();
            key(Qt::Key_Space); // the Help button pressed from the keyboard
        } });
    }
    g_help_enabled.reset();
    g_help_file.clear();
    g_app_name.clear();
    QStringList topics;
    for (const QUrl& url : help.shown())
        topics << url.fragment();
    EXPECT_EQ(topics, QStringList({ c.helpTopic, c.helpTopic }));
    ASSERT_EQ(boxes.asked().size(), 2);
    for (const rt::MessageBoxRequest& box : boxes.asked()) {
        EXPECT_EQ(box.title, QStringLiteral("Supplies"));
        EXPECT_EQ(box.text, QStringLiteral("Help is not available: help is turned off for Ravelbay."));
    }
}
