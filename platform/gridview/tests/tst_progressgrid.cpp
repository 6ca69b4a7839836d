// The progress display: the bar follows the ratio across the width of "pct", and the "pct"
// text turns white from 0.49 on and stays white.
#include "platform/gridview/GridModel.h"
#include "platform/gridview/ProgressGrid.h"

#include <QApplication>
#include <QBrush>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Colours count as equal when red and blue differ by at most 8 and green by at most 16, so a
// grabbed pixel can pass as navy without matching it exactly.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 16
        && std::abs(a.blue() - b.blue()) <= 8;
}

TEST(ProgressGridTest, BarWidthAndTextColourFollowTheRatio)
{
    gridview::ProgressGrid progress;
    progress.resize(320, 40);
    progress.show();
    QApplication::processEvents();
    ASSERT_EQ(progress.engine().RowCount(), 1);
    // The bar's full width is 300 pixels, so each expected width below is the ratio times 300:
    // 0.48 gives 144 and 0.49 gives 147.
    ASSERT_EQ(progress.barWidth(), 300);
    EXPECT_EQ(progress.Describe(QStringLiteral("bar.width")), QStringLiteral("0"));

    const QColor navy(0, 0, 128);
    // Each step gives the ratio to set, setRatio's expected answer, and the expected bar.width,
    // pct.color and displayed text; in pct.color, "0" means black and "16777215" means white.
    struct Step {
        double ratio;
        int answer;
        const char* bar;
        const char* colour;
        const char* shown;
    } const steps[] = {
        { 0.48, 1, "144", "0", "48%" },
        { 0.49, 1, "147", "16777215", "49%" },
        { 0.2, 1, "60", "16777215", "20%" }, // once white, always white
        { 1.01, -1, "60", "16777215", "20%" }, // above 1: nothing changes
        { 0.5, 1, "150", "16777215", "50%" },
        { 1.0, 1, "300", "16777215", "100%" },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.ratio);
        // A ratio the grid accepts answers 1, and 1.01 answers -1. The rows that follow 1.01
        // expect the same values as the 0.2 step, so a refused ratio changes nothing.
        EXPECT_EQ(progress.setRatio(s.ratio), s.answer);
        EXPECT_EQ(progress.Describe(QStringLiteral("bar.width")), QString::fromLatin1(s.bar));
        EXPECT_EQ(progress.Describe(QStringLiteral("pct.color")), QString::fromLatin1(s.colour));
        const QModelIndex pct = progress.gridModel()->index(0, 0);
        EXPECT_EQ(pct.data(Qt::DisplayRole).toString(), QString::fromLatin1(s.shown));
        const QColor text = pct.data(Qt::ForegroundRole).value<QBrush>().color();
        // The model's foreground brush must agree with Describe: black when pct.color is "0",
        // white in every other case.
        EXPECT_EQ(text, QString::fromLatin1(s.colour) == u"0" ? QColor(Qt::black) : QColor(Qt::white));

        // The bar as drawn: navy up to its width, not beyond.
        QApplication::processEvents();
        const QImage img = progress.viewport()->grab().toImage();
        // The test probes a pixel row 19 pixels below the top of row 0.
        const int y = progress.rowViewportPosition(0) + 19;
        const int width = QString::fromLatin1(s.bar).toInt();
        // The two probes sit 2 pixels inside and 2 pixels beyond the expected width, so the drawn
        // edge of the bar must lie within that 4-pixel gap.
        EXPECT_TRUE(near(img.pixelColor(width - 2, y), navy)) << width;
        EXPECT_FALSE(near(img.pixelColor(width + 2, y), navy)) << width;
    }
}

} // namespace
