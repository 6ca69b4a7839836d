// Copy, Cut and Paste on a grid's current cell offscreen, through the real clipboard: the
// selection or the whole text is copied, cut needs a selection, paste opens the cell's editor
// and its text goes through the edit pipeline; protected cells take nothing.
#include "platform/gridview/CellEditActions.h"
#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"

#include "platform/grid/Definition.h"
#include "platform/object/Clipboard.h"
#include "platform/object/MessageBox.h"
#include "testsupport/TypingUser.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const char* kJson = R"json({
  "name": "t_clip",
  "objects": [
    { "type": "column", "name": "id", "coltype": "number", "properties": { "protect": "1" } },
    { "type": "column", "name": "name", "coltype": "char(30)" },
    { "type": "column", "name": "qty", "coltype": "number" }
  ]
})json";

class ClipGrid : public gridview::GridView {
    Q_OBJECT
public:
    QStringList changed;
    Q_INVOKABLE qint32 itemchanged(qint32 row, const QString& dwo, const QString& data)
    {
        changed << QStringLiteral("%1 %2 %3").arg(row).arg(dwo, data);
        return 0;
    }
};

class CellEditActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!grid::DefinitionRegistry::find(QStringLiteral("t_clip")))
            grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(kJson)));
        ASSERT_EQ(view.setDataObject(QStringLiteral("t_clip")), 1);
        auto& g = view.engine();
        for (int i = 1; i <= 3; ++i) {
            const int r = g.InsertRow(0);
            g.SetItem(r, u"id", rt::Value::fromLongLong(i));
            g.SetItem(r, u"name", rt::Value::fromString(QStringLiteral("first row %1").arg(i)));
            g.SetItem(r, u"qty", rt::Value::fromLongLong(10 * i));
        }
        view.refresh();
        view.resize(400, 200);
        view.show();
        QApplication::processEvents();
        rt::Clipboard(QStringLiteral("before"));
    }
    void go(int row, const char* column)
    {
        view.setCurrentIndex(
            view.gridModel()->index(row - 1, view.gridModel()->sectionOf(QString::fromLatin1(column))));
    }
    QLineEdit* openEditor()
    {
        view.edit(view.currentIndex());
        QApplication::processEvents();
        return qobject_cast<QLineEdit*>(view.currentEditor());
    }

    ClipGrid view;
};

TEST_F(CellEditActionsTest, CopyTakesTheSelectionOrTheWholeText)
{
    view.setCurrentIndex(QModelIndex());
    EXPECT_EQ(view.Copy(), -1) << "no current cell";
    EXPECT_EQ(rt::Clipboard(), QStringLiteral("before"));

    go(2, "name");
    EXPECT_EQ(view.Copy(), 11) << "editor closed: the cell's text";
    EXPECT_EQ(rt::Clipboard(), QStringLiteral("first row 2"));

    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("typed text"));
    editor->setSelection(6, 4);
    EXPECT_EQ(view.Copy(), 4);
    EXPECT_EQ(rt::Clipboard(), QStringLiteral("text"));
    editor->deselect();
    EXPECT_EQ(view.Copy(), 10) << "nothing selected: the whole edit";
    EXPECT_EQ(rt::Clipboard(), QStringLiteral("typed text"));
    EXPECT_EQ(editor->text(), QStringLiteral("typed text"));
}

TEST_F(CellEditActionsTest, CutNeedsASelection)
{
    go(1, "name");
    EXPECT_EQ(view.Cut(), 0) << "editor closed";
    EXPECT_EQ(rt::Clipboard(), QStringLiteral("before"));
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->deselect();
    EXPECT_EQ(view.Cut(), 0);
    EXPECT_EQ(editor->text(), QStringLiteral("first row 1"));
    EXPECT_EQ(rt::Clipboard(), QStringLiteral("before"));
    editor->setSelection(0, 6);
    EXPECT_EQ(view.Cut(), 6);
    EXPECT_EQ(rt::Clipboard(), QStringLiteral("first "));
    EXPECT_EQ(editor->text(), QStringLiteral("row 1"));
    // The cut is an edit: stored only when accepted.
    EXPECT_EQ(view.engine().GetItemString(1, u"name").value_or(QString()), QStringLiteral("first row 1"));
    EXPECT_EQ(view.AcceptText(), 1);
    EXPECT_EQ(view.engine().GetItemString(1, u"name").value_or(QString()), QStringLiteral("row 1"));
}

TEST_F(CellEditActionsTest, PasteReplacesTheCellTextThroughThePipeline)
{
    view.setCurrentIndex(QModelIndex());
    EXPECT_EQ(view.Paste(), -1) << "no current cell";

    struct Case {
        const char* label;
        int row;
        const char* column;
        QString clipboard;
        long answer;
        QString stored; // the item after AcceptText
    };
    const Case cases[] = {
        { "editable text cell", 1, "name", QStringLiteral("pasted name"), 11, QStringLiteral("pasted name") },
        { "number cell", 2, "qty", QStringLiteral("42"), 2, QStringLiteral("42") },
        { "protected cell", 3, "id", QStringLiteral("99"), 0, QStringLiteral("3") },
        { "empty clipboard", 3, "name", QString(), 0, QStringLiteral("first row 3") },
    };
    for (const Case& c : cases) {
        view.changed.clear();
        go(c.row, c.column);
        rt::Clipboard(c.clipboard);
        EXPECT_EQ(view.Paste(), c.answer) << c.label;
        EXPECT_EQ(view.AcceptText(), 1) << c.label;
        const QModelIndex cell
            = view.gridModel()->index(c.row - 1, view.gridModel()->sectionOf(QString::fromLatin1(c.column)));
        EXPECT_EQ(view.gridModel()->data(cell, Qt::EditRole).toString(), c.stored) << c.label;
        if (c.answer > 0)
            EXPECT_EQ(view.changed,
                QStringList {
                    QStringLiteral("%1 %2 %3").arg(c.row).arg(QString::fromLatin1(c.column), c.clipboard) })
                << c.label;
        else
            EXPECT_TRUE(view.changed.isEmpty()) << c.label;
    }

    // Into an open editor: in place of the selection only.
    go(2, "name");
    QLineEdit* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("abc xyz"));
    editor->setSelection(4, 3);
    rt::Clipboard(QStringLiteral("def"));
    EXPECT_EQ(view.Paste(), 3);
    EXPECT_EQ(editor->text(), QStringLiteral("abc def"));
}

// A paste is taken as the one line a cell holds, and however the user pastes (the Edit menu, the
// paste keys, the editor's own context menu): its tabs and line breaks are blanks, and its blanks
// and line breaks go where they would begin or end the entry (a copied cell ends with a line
// break). Inside the entry they are kept: they part the words around them.
TEST_F(CellEditActionsTest, APasteIsOneLineWithoutBlanksOrBreaksAtTheEndsOfTheEntry)
{
    enum class How { EditMenu, CtrlV, ShiftInsert, ContextMenu };
    struct Case {
        How how;
        const char* before; // the editor's text, "|" where the cursor is or "[...]" the selection
        QString clipboard;
        const char* after;
    };
    const Case cases[] = {
        { How::EditMenu, "[first row 1]", QStringLiteral(" Gauze 5 cm \r\n"), "Gauze 5 cm" },
        { How::CtrlV, "Gauze |", QStringLiteral("5 cm\t\n"), "Gauze 5 cm" },
        { How::ShiftInsert, "Gauze|cm", QStringLiteral(" 5\r\n"), "Gauze 5 cm" },
        { How::CtrlV, "|5 cm", QStringLiteral("\nGauze\t"), "Gauze 5 cm" },
        { How::ContextMenu, "[Gauze]", QStringLiteral("\tSaline flush\t10 mL\nSecond line\n"),
            "Saline flush 10 mL Second line" },
        { How::CtrlV, "[Gauze]", QStringLiteral(" \r\n "), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        go(1, "name");
        QLineEdit* editor = openEditor();
        ASSERT_NE(editor, nullptr);
        QString before = QString::fromLatin1(c.before);
        const qsizetype open = before.indexOf(u'[');
        const qsizetype cursor = open >= 0 ? open : before.indexOf(u'|');
        const qsizetype length = open >= 0 ? before.indexOf(u']') - open - 1 : 0;
        before.remove(u'[').remove(u']').remove(u'|');
        editor->setText(before);
        if (length > 0)
            editor->setSelection(int(cursor), int(length));
        else
            editor->setCursorPosition(int(cursor));
        rt::Clipboard(c.clipboard);
        switch (c.how) {
        case How::EditMenu:
            view.Paste();
            break;
        case How::CtrlV:
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            break;
        case How::ShiftInsert:
            QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case How::ContextMenu: {
            QContextMenuEvent menuEvent(
                QContextMenuEvent::Mouse, QPoint(5, 5), editor->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(editor, &menuEvent);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            const QList<QAction*> actions = menu->actions();
            const auto paste = std::find_if(actions.begin(), actions.end(),
                [](const QAction* a) { return a->text().startsWith(QStringLiteral("&Paste")); });
            ASSERT_NE(paste, actions.end());
            (*paste)->trigger();
            menu->close();
            break;
        }
        }
        EXPECT_EQ(editor->text(), QString::fromLatin1(c.after));
        EXPECT_EQ(view.AcceptText(), 1);
        EXPECT_EQ(view.engine().GetItemString(1, u"name").value_or(QString()), QString::fromLatin1(c.after));
    }

    // Nothing of a paste is cut at the editor's own maximum length: the entry's check tells.
    go(2, "name");
    rt::Clipboard(QString(40000, u'x'));
    EXPECT_EQ(view.Paste(), 40000);
    auto* editor = qobject_cast<QLineEdit*>(view.currentEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().size(), 40000);
    QTest::keyClick(editor, Qt::Key_Escape);
}

// Control characters and the bidirectional embedding, override and isolate controls do not enter a
// cell: a paste comes in without them (the editor then shows what the cell takes), and an entry
// typed with them (an input method commits what no key types) is refused, naming them, and stays
// in its editor. Other invisible characters are letters of the text: the joiners inside a word stay,
// and a zero-width space alone is taken (a number column takes it as empty). Tabs and line breaks
// of a paste are blanks of its one line, as before.
TEST_F(CellEditActionsTest, ControlAndBidirectionalCharactersDoNotEnterACell)
{
    enum class How { Typed, Pasted };
    struct Case {
        const char* what;
        How how;
        const char* column;
        QString entered;
        QString shown; // in the editor once entered
        QString stored; // the item afterwards ("first row 1" or 10: refused)
        QString told; // the engine's message box, "" when taken
    };
    const QString override = QStringLiteral("Heparin 10 \u202ELm/stinu 0005");
    const QString escapes = QStringLiteral("Ctl\u0001A\u001B[31mred\u007Fdel");
    const QString persian = QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645"); // ZWNJ inside
    const QString devanagari = QStringLiteral("\u0915\u094D\u200D\u0937 10 mg"); // ZWJ inside
    const Case cases[] = {
        { "override pasted", How::Pasted, "name", override, QStringLiteral("Heparin 10 Lm/stinu 0005"),
            QStringLiteral("Heparin 10 Lm/stinu 0005"), QString() },
        { "override typed", How::Typed, "name", override, override, QStringLiteral("first row 1"),
            QStringLiteral("Item '\u2068Heparin 10 <RLO>Lm/stinu 0005\u2069' holds U+202E (right-to-left "
                           "override), which a cell does not take.") },
        { "zero-width space pasted", How::Pasted, "name", QStringLiteral("\u200B"), QStringLiteral("\u200B"),
            QStringLiteral("\u200B"), QString() },
        { "escapes pasted", How::Pasted, "name", escapes, QStringLiteral("CtlA[31mreddel"),
            QStringLiteral("CtlA[31mreddel"), QString() },
        { "escapes typed", How::Typed, "name", escapes, escapes, QStringLiteral("first row 1"),
            QStringLiteral("Item '\u2068Ctl<SOH>A<ESC>[31mred<DEL>del\u2069' holds U+0001 (control character "
                           "SOH), U+001B (control character "
                           "ESC) and U+007F (control character DEL), which a cell does not take.") },
        { "joiner pasted", How::Pasted, "name", persian, persian, persian, QString() },
        { "joiner typed", How::Typed, "name", devanagari, devanagari, devanagari, QString() },
        { "tab and line breaks pasted", How::Pasted, "name", QStringLiteral("\u2066Gauze\t5 cm\u2069\r\n"),
            QStringLiteral("Gauze 5 cm"), QStringLiteral("Gauze 5 cm"), QString() },
        { "number pasted", How::Pasted, "qty", QStringLiteral("\u202E12\r\n"), QStringLiteral("12"),
            QStringLiteral("12"), QString() },
        { "number typed", How::Typed, "qty", QStringLiteral("1\u202E2"), QStringLiteral("1\u202E2"),
            QStringLiteral("10"),
            QStringLiteral("Item '\u20681<RLO>2\u2069' holds U+202E (right-to-left override), which a cell "
                           "does not take.") },
        { "number of a zero-width space", How::Pasted, "qty", QStringLiteral("\u200B"),
            QStringLiteral("\u200B"), QString(), QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::ScriptedMessageBoxes boxes;
        view.engine().SetItem(1, u"name", rt::Value::fromString(QStringLiteral("first row 1")));
        view.engine().SetItem(1, u"qty", rt::Value::fromLongLong(10));
        go(1, c.column);
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_F2); // the entry opens with its text selected
        const QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        if (c.how == How::Pasted) {
            rt::Clipboard(c.entered);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeWithInputMethod(c.entered);
        }
        EXPECT_EQ(editor->text(), c.shown);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        const rt::Value item
            = view.engine().getItem(1, view.engine().columnNumber(QString::fromLatin1(c.column)));
        EXPECT_EQ(item.isNull() ? QString() : item.toString(), c.stored);
        EXPECT_EQ(boxes.askedTexts().join(u'\n'), c.told);
        if (!c.told.isEmpty()) {
            EXPECT_EQ(QApplication::focusWidget(), editor) << "the entry stays to be put right";
            EXPECT_EQ(editor->text(), c.entered);
            QTest::keyClick(editor, Qt::Key_Escape);
        }
        EXPECT_TRUE(!editor || !editor->isVisible()) << "the entry is over";
    }
}

} // namespace

#include "tst_celleditactions.moc"
