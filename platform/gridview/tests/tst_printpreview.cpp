// The print preview of a grid offscreen: the three DataWindow.Print.Preview properties set
// through Modify come back from Describe and reach the preview (zoom in the page size on the
// screen, rulers shown or hidden); switching the preview off shows the rows again.
#include "platform/gridview/PrintPreview.h"

#include "platform/gridview/GridView.h"

#include "platform/grid/Definition.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace {

const char* kJson = R"json({
  "name": "t_preview",
  "objects": [
    { "type": "column", "name": "lot", "coltype": "char(20)", "properties": { "width": "120" } },
    { "type": "text", "name": "lot_t", "band": "header", "properties": { "text": "Lot" } }
  ]
})json";

const QString kAsked = QStringLiteral(
    "DataWindow.Print.Preview DataWindow.Print.Preview.Rulers DataWindow.Print.Preview.Zoom");

// Pixels of `image` inside `area` darker than light grey.
int darkPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++n;
    return n;
}

class PrintPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!grid::DefinitionRegistry::find(QStringLiteral("t_preview")))
            grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(kJson)));
        ASSERT_EQ(view.setDataObject(QStringLiteral("t_preview")), 1);
        for (int i = 1; i <= 120; ++i)
            view.engine().SetItem(
                view.engine().InsertRow(0), u"lot", rt::Value::fromString(QStringLiteral("L-%1").arg(i)));
        view.refresh();
        view.resize(500, 400);
        view.show();
        QApplication::processEvents();
    }
    gridview::GridView view;
};

TEST_F(PrintPreviewTest, PropertiesRoundTripAndReachThePreview)
{
    EXPECT_EQ(view.Describe(kAsked), QStringLiteral("no\nno\n100"));
    EXPECT_EQ(view.printPreview(), nullptr);

    // The zoom dialog's own assignment text, blanks around "=" and all.
    ASSERT_EQ(view.Modify(QStringLiteral("DataWindow.Print.Preview.Zoom=150 DataWindow.Print.Preview = yes "
                                         "DataWindow.Print.Preview.rulers = yes")),
        QString());
    EXPECT_EQ(view.Describe(kAsked), QStringLiteral("yes\nyes\n150"));
    gridview::PrintPreview* preview = view.printPreview();
    ASSERT_NE(preview, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->geometry(), view.rect());
    EXPECT_EQ(preview->zoom(), 150);
    EXPECT_TRUE(preview->horizontalRuler()->isVisible());
    EXPECT_TRUE(preview->verticalRuler()->isVisible());
    ASSERT_NE(preview->pages(), nullptr);
    EXPECT_EQ(preview->pageCount(), preview->pages()->pageCount());
    EXPECT_GE(preview->pageCount(), 2);
    const double pointsWide = preview->pages()->pageLayout().fullRect(QPageLayout::Point).width();
    const QRect at150 = preview->pageRect(1);
    EXPECT_NEAR(at150.width(), pointsWide * 1.5 * preview->logicalDpiX() / 72.0, 1.0);

    // The page shows the grid: text inside the page, a white page around it.
    const QImage image = preview->canvas()->grab(at150).toImage();
    EXPECT_GT(darkPixels(image, image.rect()), 50);
    EXPECT_EQ(image.pixel(2, image.height() - 3), qRgb(255, 255, 255));
    // The rulers draw ticks.
    const QImage ruler = preview->horizontalRuler()->grab().toImage();
    EXPECT_GT(darkPixels(ruler, ruler.rect()), 20);

    ASSERT_EQ(
        view.Modify(QStringLiteral("DataWindow.Print.Preview.Zoom=50 DataWindow.Print.Preview.Rulers=no")),
        QString());
    EXPECT_EQ(view.Describe(kAsked), QStringLiteral("yes\nno\n50"));
    EXPECT_EQ(preview->zoom(), 50);
    EXPECT_NEAR(preview->pageRect(1).width(), at150.width() / 3.0, 1.0);
    EXPECT_FALSE(preview->horizontalRuler()->isVisible());
    EXPECT_FALSE(preview->verticalRuler()->isVisible());

    // A zoom the grid refuses leaves the one in force.
    EXPECT_FALSE(view.Modify(QStringLiteral("DataWindow.Print.Preview.Zoom=abc")).isEmpty());
    EXPECT_EQ(preview->zoom(), 50);

    // Rows changed while previewing show in the preview.
    const int pages = preview->pageCount();
    for (int i = 0; i < 200; ++i)
        view.engine().InsertRow(0);
    view.refresh();
    EXPECT_GT(preview->pageCount(), pages);

    ASSERT_EQ(view.Modify(QStringLiteral("DataWindow.Print.Preview = no")), QString());
    EXPECT_EQ(view.Describe(kAsked), QStringLiteral("no\nno\n50"));
    EXPECT_FALSE(preview->isVisible());
    EXPECT_TRUE(view.viewport()->isVisible());
}

} // namespace
