// The grid-drawn button offscreen: caption on one and two lines in its colours, the background,
// the focus underline in the drawn pixels, and the clicked / buttonclicked / focus events.
#include "platform/gridview/GridButton.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Turns each event the tests expect from the button into a line in log, so a test can check which
// events came and in what order; every handler returns 0.
class ProbeButton : public gridview::GridButton {
    Q_OBJECT
public:
    QStringList log;
    // Only the third argument (the row) and the object name are recorded; the first two are
    // ignored.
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
    Q_INVOKABLE qint32 getfocus()
    {
        log << QStringLiteral("getfocus");
        return 0;
    }
    Q_INVOKABLE qint32 losefocus()
    {
        log << QStringLiteral("losefocus");
        return 0;
    }
};

// Each of red, green and blue may differ by up to 6, and alpha is not compared: (255,0,0) is near
// (250,3,0) but not near (248,0,0).
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6
        && std::abs(a.blue() - b.blue()) <= 6;
}

// Pixels of a colour within a rectangle of the image, and the longest horizontal run of them.
struct Ink {
    int count = 0;
    int longestRun = 0;
};
// Scans the rectangle row by row, both edges included; run restarts at each row and at each pixel
// that is not near, so longestRun is the widest unbroken stroke. Example: matches at x=2,3,4 and 6
// give count 4 and longestRun 3.
Ink inkOf(const QImage& image, const QRect& area, QColor colour)
{
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int run = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (near(image.pixelColor(x, y), colour)) {
                ++ink.count;
                ink.longestRun = std::max(ink.longestRun, ++run);
            } else {
                run = 0;
            }
        }
    }
    return ink;
}

class GridButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(button.setDataObject(QStringLiteral("dtb_dwcb")), 1);
        ASSERT_EQ(button.Modify(QStringLiteral(
                      "cb_1.text='Save' cb_1.width=120 cb_1.height=30 datawindow.header.height=30")),
            QString());
        QFont f = button.font();
        f.setStyleStrategy(QFont::NoAntialias); // glyphs in the exact caption colour
        button.setFont(f);
        // Sizing to the hint makes the grabbed image 120 by 30, so the rectangles the tests probe,
        // such as inner at (2,2,116,26), lie inside it.
        button.resize(button.sizeHint());
        button.show();
        QApplication::processEvents();
    }
    QImage picture() { return button.grab().toImage(); }
    // Sends the press and then the release straight to the button, without the event queue; the
    // release carries no held buttons.
    void press(QPoint at)
    {
        for (const auto type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QMouseEvent e(type, QPointF(at), button.mapToGlobal(QPointF(at)), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&button, &e);
        }
    }

    ProbeButton button;
};

TEST_F(GridButtonTest, DrawsCaptionColoursAndUnderline)
{
    EXPECT_EQ(button.sizeHint(), QSize(120, 30));
    // The colour numbers given to Modify read as blue, green, red from the high byte down: 255 is
    // red, 65280 green, 16711680 blue, and 10789024 (0xA4A0A0) is this grey.
    const QColor red(255, 0, 0), grey(160, 160, 164), green(0, 255, 0);
    ASSERT_EQ(button.Modify(QStringLiteral("cb_1.color=255 cb_1.background.color=65280")), QString());
    QImage img = picture();
    EXPECT_TRUE(near(img.pixelColor(5, 5), green));
    const QRect inner(2, 2, 116, 26);
    EXPECT_GT(inkOf(img, inner, red).count, 10);
    // The widest stroke of the caption alone, the baseline the underline has to exceed.
    const int plainRun = inkOf(img, inner, red).longestRun;

    // The disabled caption colour.
    ASSERT_TRUE(button.setObjectProperty(QStringLiteral("cb_1.color"), QStringLiteral("10789024")));
    img = picture();
    EXPECT_GT(inkOf(img, inner, grey).count, 10);
    EXPECT_EQ(inkOf(img, inner, red).count, 0);

    // The underline: one stroke as wide as the caption.
    ASSERT_TRUE(button.setObjectProperty(QStringLiteral("cb_1.font.underline"), QStringLiteral("yes")));
    const Ink underlined = inkOf(picture(), inner, grey);
    // Glyph strokes alone stay short, so a run at least 8 pixels longer, and nearly as wide as the
    // advance of "Save", can only be the underline.
    EXPECT_GT(underlined.longestRun, plainRun + 8);
    EXPECT_GE(underlined.longestRun, button.fontMetrics().horizontalAdvance(QStringLiteral("Save")) - 2);

    // Two lines: the text objects over the button in their own colour.
    ASSERT_EQ(button.Modify(QStringLiteral(
                  "cb_1.text='' t_button_text_top.text='Line one' t_button_text_bottom.text='two' "
                  "t_button_text_top.visible=1 t_button_text_bottom.visible=1 "
                  "t_button_text_top.color=16711680 t_button_text_bottom.color=16711680 "
                  "t_button_text_top.height=14 t_button_text_bottom.y=15 t_button_text_bottom.height=14")),
        QString());
    img = picture();
    // These bands match the text objects: the top one is 14 high, and the bottom one starts at
    // y=15 and is 14 high.
    EXPECT_GT(inkOf(img, QRect(2, 1, 116, 14), QColor(0, 0, 255)).count, 5);
    EXPECT_GT(inkOf(img, QRect(2, 15, 116, 14), QColor(0, 0, 255)).count, 5);
    EXPECT_TRUE(near(img.pixelColor(1, 15), green)); // background unchanged
}

TEST_F(GridButtonTest, PressesRaiseClickedAndButtonClicked)
{
    button.log.clear();
    press(QPoint(60, 15));
    EXPECT_EQ(button.log,
        (QStringList { QStringLiteral("clicked 0 cb_1"), QStringLiteral("buttonclicked 0 cb_1") }));

    // With the caption on two lines the text objects lie over the button and take the press.
    ASSERT_EQ(button.Modify(QStringLiteral("t_button_text_top.visible=1 t_button_text_bottom.visible=1")),
        QString());
    button.log.clear();
    // (40,5) lies inside the top text object, which takes the press, so no buttonclicked follows.
    press(QPoint(40, 5));
    EXPECT_EQ(button.log, QStringList { QStringLiteral("clicked 0 t_button_text_top") });
    button.log.clear();
    press(QPoint(119, 25)); // the button's edge, outside both text objects
    EXPECT_EQ(button.log,
        (QStringList { QStringLiteral("clicked 0 cb_1"), QStringLiteral("buttonclicked 0 cb_1") }));

    // A missing object fails and changes nothing.
    EXPECT_FALSE(button.setObjectProperty(QStringLiteral("cb_2.text"), QStringLiteral("x")));
    EXPECT_FALSE(button.objectProperty(QStringLiteral("cb_2.text")).has_value());
    // The failed call on cb_2 left cb_1's caption as SetUp set it.
    EXPECT_EQ(button.Describe(QStringLiteral("cb_1.text")), QStringLiteral("Save"));
}

TEST_F(GridButtonTest, FocusEvents)
{
    // A second widget to take the focus away from the button.
    QLineEdit other;
    other.show();
    button.activateWindow();
    button.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(button.hasFocus());
    // value() gives an empty string when log is empty, so a missing getfocus fails the check
    // instead of reading past the end.
    EXPECT_EQ(button.log.value(button.log.size() - 1), QStringLiteral("getfocus"));
    button.log.clear();
    other.activateWindow();
    other.setFocus();
    QApplication::processEvents();
    // Exactly one losefocus, nothing else, once the other widget holds the focus.
    EXPECT_EQ(button.log, QStringList { QStringLiteral("losefocus") });
}

} // namespace

#include "tst_gridbutton.moc"
