// The grid-drawn button's script over the button the grid draws: what uf_layout reads and writes
// (and in which order), the two looks on one and two caption lines, the press in each caption
// mode, the focus underline, and a definition that lacks the button.
#include "ancestor/u_dwcb.h"

#include "platform/core/RuntimeError.h"
#include "platform/grid/Definition.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// These tests drive u_dwcb through RecordingButton, a subclass that logs each attribute write as
// "path=value" and counts each press, then hands both on to the base class. Each test can
// therefore check the order of writes as well as the state left behind. The fixture loads dtb_dwcb
// once per test and reads properties back through objectProperty. The last test registers two
// incomplete definitions in the process-wide registry and checks what a call leaves behind when it
// stops partway through. PrintTo lets gtest print QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Records every attribute written and every press.
class RecordingButton : public u_dwcb {
    Q_OBJECT
public:
    // Each write is kept in call order as "path=value", so a whole sequence can be compared with
    // one expected list.
    QStringList writes;
    int presses = 0;

    // The press is counted first, then the base handler runs, so its effects, such as the row
    // reset checked later, still happen.
    void ue_button_pressed() override
    {
        ++presses;
        u_dwcb::ue_button_pressed();
    }

protected:
    // The entry is added before the base write runs, so a write that the base rejects still
    // appears in the list.
    void writeAttribute(const QString& path, const QString& value) override
    {
        writes << path + u'=' + value;
        u_dwcb::writeAttribute(path, value);
    }
};

// dtb_dwcb: cb_1 at 0,0 96x24, caption black on 12632256; the text objects hidden over it.
class GridDrawnButton : public ::testing::Test {
protected:
    // ASSERT in SetUp stops the test if dtb_dwcb fails to load; resizing to sizeHint gives the
    // widget a size so that later clicks land on it.
    void SetUp() override
    {
        ASSERT_EQ(button.setDataObject(QStringLiteral("dtb_dwcb")), 1);
        button.resize(button.sizeHint());
    }
    QString at(const QString& path) const
    {
        return button.objectProperty(path).value_or(QStringLiteral("<none>"));
    }
    // The colours on show: cb_1's background and caption, then the two lines'.
    QStringList colours() const
    {
        // This order matches the expected lists in the tests: background, caption, top line,
        // bottom line.
        return { at(QStringLiteral("cb_1.background.color")), at(QStringLiteral("cb_1.color")),
            at(QStringLiteral("t_button_text_top.color")), at(QStringLiteral("t_button_text_bottom.color")) };
    }

    RecordingButton button;
};

} // namespace

// With a null caption, null colours and -1 sizes, only the emptied caption is written. The colours
// are read from the definition (background 12632256, caption 0), and the disabled background
// copies the enabled one.
TEST_F(GridDrawnButton, LayoutWithNothingGivenKeepsTheColoursItFinds)
{
    const rt::Nullable<qint32> none;
    EXPECT_EQ(button.uf_layout(std::nullopt, std::nullopt, none, -1, none, -1), 1);
    EXPECT_EQ(button.writes, QStringList { QStringLiteral("cb_1.text=") });
    EXPECT_EQ(button.il_back_color, 12632256);
    EXPECT_EQ(button.il_text_color, 0);
    EXPECT_EQ(button.il_disabled_back_color, 12632256);
    EXPECT_EQ(button.il_disabled_text_color, 10789024);
    EXPECT_TRUE(button.b_enabled_look);
    EXPECT_EQ(button.is_microhelp, "");
}

TEST_F(GridDrawnButton, LayoutWritesWhatIsGivenInOrder)
{
    struct Case {
        const char* name;
        qint32 back, text, width, height;
        QStringList writes;
    };
    // A colour of -1 keeps the definition's value, and a width or height equal to the current
    // size, or zero, is not written. In the first case, 65535 and 0 are written, width 120 differs
    // from 96, and a height of 30 sets the header height before cb_1.height.
    const Case cases[] = {
        { "everything, black caption", 65535, 0, 120, 30,
            { "cb_1.text=Save", "cb_1.background.color=65535", "cb_1.color=0", "cb_1.width=120",
                "datawindow.header.height=30", "cb_1.height=30" } },
        { "black background", 0, -1, -1, -1, { "cb_1.text=Save", "cb_1.background.color=0" } },
        { "size zero or as it is", -1, -1, 96, 0, { "cb_1.text=Save" } },
        { "height as it is, new width", -1, -2, 80, 24, { "cb_1.text=Save", "cb_1.width=80" } },
    };
    for (const Case& c : cases) {
        // A fresh button for each case means the writes list starts empty and no colours carry
        // over from the previous case.
        RecordingButton b;
        ASSERT_EQ(b.setDataObject(QStringLiteral("dtb_dwcb")), 1);
        EXPECT_EQ(b.uf_layout(QStringLiteral("Save"), QStringLiteral("  Save the rows "), c.back, c.text,
                      c.width, c.height),
            1);
        EXPECT_EQ(b.writes, c.writes) << c.name;
        // The microhelp is stored without its leading and trailing spaces.
        EXPECT_EQ(b.is_microhelp, "Save the rows");
        EXPECT_EQ(b.il_back_color, c.back > -1 ? c.back : 12632256) << c.name;
        EXPECT_EQ(b.il_disabled_back_color, b.il_back_color) << c.name;
        EXPECT_EQ(b.il_text_color, c.text > -1 ? c.text : 0) << c.name;
    }
}

TEST_F(GridDrawnButton, LooksOnOneLine)
{
    button.uf_layout(QStringLiteral("Save"), QString(), 65535, 255, -1, -1);
    button.writes.clear();
    // The enabled look is already showing after uf_layout, so calling it again writes nothing.
    button.uf_set_colors_enabled(); // already on show
    EXPECT_TRUE(button.writes.isEmpty());

    button.uf_set_colors_disabled();
    EXPECT_FALSE(button.b_enabled_look);
    // On one line, the disabled look changes only cb_1's caption colour. The hidden lines stay at
    // 0, and the background stays 65535 because the disabled background copies it.
    EXPECT_EQ(colours(), (QStringList { "65535", "10789024", "0", "0" }));
    button.writes.clear();
    button.uf_set_colors_disabled();
    EXPECT_TRUE(button.writes.isEmpty());

    button.uf_set_colors_enabled();
    EXPECT_EQ(colours(), (QStringList { "65535", "255", "0", "0" }));

    // A disabled colour of -1 is left out.
    button.il_disabled_text_color = -1;
    // The skipped write leaves the caption at 255 from the enabled look.
    button.uf_set_colors_disabled();
    EXPECT_EQ(colours(), (QStringList { "65535", "255", "0", "0" }));
}

TEST_F(GridDrawnButton, TwoLinesShowTheTextObjectsAndTheLooksColourOnlyThem)
{
    button.uf_layout(QStringLiteral("Print labels"), QString(), 65535, 255, -1, -1);
    button.writes.clear();
    // The caption is cleared, both lines are written as given (spaces kept), shown, and coloured
    // with il_text_color.
    button.uf_set_text(QStringLiteral(" Print"), QStringLiteral("labels "));
    EXPECT_EQ(button.writes,
        (QStringList { "cb_1.text=", "t_button_text_top.text= Print", "t_button_text_bottom.text=labels ",
            "t_button_text_top.visible=1", "t_button_text_bottom.visible=1", "t_button_text_top.color=255",
            "t_button_text_bottom.color=255" }));

    button.uf_set_colors_disabled();
    // In two-line mode the looks recolour only the two lines; cb_1's own caption keeps 255.
    EXPECT_EQ(colours(), (QStringList { "65535", "255", "10789024", "10789024" }));
    button.uf_set_colors_enabled();
    EXPECT_EQ(colours(), (QStringList { "65535", "255", "255", "255" }));

    // A later layout sets the button's own text again; the lines stay and keep the looks.
    button.uf_layout(QStringLiteral("Print"), QString(), 128, -1, -1, -1);
    EXPECT_TRUE(button.b_two_lines);
    EXPECT_EQ(at(QStringLiteral("t_button_text_top.visible")), "1");
    button.uf_set_colors_disabled();
    EXPECT_EQ(colours(), (QStringList { "128", "255", "10789024", "10789024" }));
}

TEST_F(GridDrawnButton, EmptyOrHalfEmptyLines)
{
    button.uf_layout(QStringLiteral("Save"), QString(), -1, 255, -1, -1);
    button.writes.clear();
    // An empty top line with a null bottom line still switches to two-line mode, yet writes
    // nothing.
    button.uf_set_text(QString(), std::nullopt);
    EXPECT_TRUE(button.b_two_lines);
    EXPECT_TRUE(button.writes.isEmpty());
    button.uf_set_colors_disabled(); // two lines from now on: only the text objects change
    EXPECT_EQ(colours(), (QStringList { "12632256", "255", "10789024", "10789024" }));

    // An empty top line is still made visible next to a non-empty bottom line.
    button.uf_set_text(QString(), QStringLiteral("labels"));
    EXPECT_EQ(at(QStringLiteral("t_button_text_top.text")), "");
    EXPECT_EQ(at(QStringLiteral("t_button_text_bottom.text")), "labels");
    EXPECT_EQ(at(QStringLiteral("t_button_text_top.visible")), "1");
    EXPECT_EQ(at(QStringLiteral("t_button_text_bottom.visible")), "1");
}

TEST_F(GridDrawnButton, APressIsTakenFromOneEventPerCaptionMode)
{
    button.show();
    // Inserting a row makes the reset on press visible as a row count of zero.
    button.engine().InsertRow(0);
    const QPoint overText(40, 6); // over the top line once it is shown
    const QPoint besideText(1, 12); // on the button, beside the lines

    QTest::mouseClick(&button, Qt::LeftButton, {}, overText);
    EXPECT_EQ(button.presses, 1); // buttonclicked; clicked did nothing
    EXPECT_EQ(button.engine().RowCount(), 0); // the press resets the rows

    button.uf_set_text(QStringLiteral("Print"), QStringLiteral("labels"));
    // From here, a click over a line and a click beside the lines are each counted once, whichever
    // events reach the button.
    QTest::mouseClick(&button, Qt::LeftButton, {}, overText); // clicked only
    EXPECT_EQ(button.presses, 2);
    QTest::mouseClick(&button, Qt::LeftButton, {}, besideText); // clicked and buttonclicked
    EXPECT_EQ(button.presses, 3);

    // A disabled look does not block presses, so the fourth click still counts.
    button.uf_set_colors_disabled(); // the disabled look is colour only
    QTest::mouseClick(&button, Qt::LeftButton, {}, besideText);
    EXPECT_EQ(button.presses, 4);
}

TEST_F(GridDrawnButton, UnderlineWhileFocusedOnlyForTheExactStyle)
{
    QWidget window;
    button.setParent(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    window.activateWindow();
    other->setFocus();
    QApplication::processEvents();

    // Each pass tries one style: the exact string, a capitalised one, one with a trailing space,
    // and null.
    for (const rt::Nullable<QString>& style : { rt::Nullable<QString>(QStringLiteral("underline")),
             rt::Nullable<QString>(QStringLiteral("Underline")),
             rt::Nullable<QString>(QStringLiteral("underline ")), rt::Nullable<QString>() }) {
        button.is_focus_style = style;
        // Only the exact lowercase "underline" is expected to give an underline; the other three
        // must leave it at "no".
        const bool underlines = style == QStringLiteral("underline");
        button.setFocus();
        QApplication::processEvents();
        // Without focus, the underline check below would test nothing, so the loop stops here.
        ASSERT_TRUE(button.hasFocus());
        EXPECT_EQ(at(QStringLiteral("cb_1.font.underline")), underlines ? "yes" : "no");
        other->setFocus();
        QApplication::processEvents();
        // Losing focus always removes the underline, whatever the style.
        EXPECT_EQ(at(QStringLiteral("cb_1.font.underline")), "no");
    }
    // The window is destroyed before the fixture and would delete its child; detaching keeps the
    // fixture's button from being deleted twice.
    button.setParent(nullptr);
}

TEST_F(GridDrawnButton, AMissingObjectEndsTheCallAtThatStep)
{
    // The registry outlives a single test, so both definitions are added only when the second one
    // is not already present, for example on a repeated run.
    if (!grid::DefinitionRegistry::find(QStringLiteral("dtb_dwcb_lacking"))) {
        grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(R"json({
          "name": "dtb_dwcb_no_button",
          "datawindow": { "header.height": "24" },
          "objects": [ { "type": "column", "name": "unused", "coltype": "number" } ]
        })json")));
        grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(R"json({
          "name": "dtb_dwcb_lacking",
          "datawindow": { "header.height": "24" },
          "objects": [
            { "type": "column", "name": "unused", "coltype": "number" },
            { "type": "button", "name": "cb_1", "band": "header", "properties": { "text": "Old", "width": "96" } },
            { "type": "text", "name": "t_button_text_top", "band": "header", "properties": { "text": "", "visible": "0" } }
          ]
        })json")));
    }
    // No cb_1: uf_layout reads before it writes, so it changes nothing.
    RecordingButton noButton;
    ASSERT_EQ(noButton.setDataObject(QStringLiteral("dtb_dwcb_no_button")), 1);
    EXPECT_THROW(noButton.uf_layout(QStringLiteral("Save"), QString(), 255, 0, 80, 30), rt::RuntimeError);
    EXPECT_TRUE(noButton.writes.isEmpty());
    // The header height stays 24 and il_back_color stays -1, so nothing from the definition was
    // read into the button or written to the grid.
    EXPECT_EQ(noButton.objectProperty(QStringLiteral("datawindow.header.height")), QStringLiteral("24"));
    EXPECT_EQ(noButton.il_back_color, -1);

    // No second line: what uf_set_text wrote before the missing object stays.
    RecordingButton lacking;
    ASSERT_EQ(lacking.setDataObject(QStringLiteral("dtb_dwcb_lacking")), 1);
    // The caption is cleared, two-line mode is set and the top text is written before the missing
    // bottom object throws. The visibility writes come after that point, so the top line stays
    // hidden at "0".
    EXPECT_THROW(lacking.uf_set_text(QStringLiteral("Print"), QStringLiteral("labels")), rt::RuntimeError);
    EXPECT_TRUE(lacking.b_two_lines);
    EXPECT_EQ(lacking.objectProperty(QStringLiteral("cb_1.text")), QStringLiteral(""));
    EXPECT_EQ(lacking.objectProperty(QStringLiteral("t_button_text_top.text")), QStringLiteral("Print"));
    EXPECT_EQ(lacking.objectProperty(QStringLiteral("t_button_text_top.visible")).value_or(QString()), "0");
}

#include "tst_u_dwcb.moc"
