// The header and footer bands of a printed page: which objects print, where, and their texts on
// page n of m; Page(), PageCount() and Today() in computed fields; a computed field that reads a
// row takes the page's first row and prints nothing on a page without rows.
#include "platform/grid/DataGrid.h"
#include "platform/grid/Definition.h"
#include "platform/grid/PageBands.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace grid;

namespace {

const char* kJson = R"json({
  "name": "t_bands",
  "datawindow": { "footer.height": "30" },
  "objects": [
    { "type": "column", "name": "lot", "coltype": "char(20)" },
    { "type": "compute", "name": "c_qty", "expression": "2" },
    { "type": "text", "name": "lot_t", "band": "header", "properties": { "text": "Lot" } },
    { "type": "text", "name": "c_qty_t", "band": "header", "properties": { "text": "Twice" } },
    { "type": "text", "name": "title_t", "band": "header",
      "properties": { "text": "Lots on hand", "font.weight": "700", "width": "300", "height": "24" } },
    { "type": "compute", "name": "c_date", "band": "header", "expression": "Today()",
      "properties": { "format": "yyyy-mm-dd", "x": "300", "alignment": "1" } },
    { "type": "compute", "name": "c_first", "band": "header", "expression": "'from ' + lot",
      "properties": { "y": "24" } },
    { "type": "text", "name": "hidden_t", "band": "header", "properties": { "text": "x", "visible": "0" } },
    { "type": "button", "name": "cb_end", "band": "header", "properties": { "text": "End" } },
    { "type": "compute", "name": "c_page", "band": "footer",
      "expression": "'Page ' + String(Page()) + ' of ' + String(PageCount())",
      "properties": { "y": "6", "alignment": "2" } },
    { "type": "compute", "name": "c_broken", "band": "footer", "expression": "Page() +" }
  ] })json";

QStringList texts(const std::vector<BandItem>& items)
{
    QStringList out;
    for (const BandItem& i : items)
        out << i.text;
    return out;
}

TEST(PageBands, PrintTheBandsObjectsWithTheirPageAndRow)
{
    DefinitionRegistry::add(Definition::parse(kJson));
    DataGrid g;
    ASSERT_EQ(g.setDataObject(QStringLiteral("t_bands")), 1);
    for (const char* lot : { "A1", "B2" })
        g.SetItem(g.InsertRow(0), u"lot", rt::Value::fromString(QString::fromLatin1(lot)));
    const PageBands bands(g, 500, 20);

    // Headings, buttons and hidden objects are not the band's to print.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_EQ(texts(bands.header(2, 3, 2)), QStringList({ "Lots on hand", today, "from B2" }));
    EXPECT_EQ(texts(bands.footer(2, 3, 2)), QStringList({ "Page 2 of 3", "" }));
    // A page without rows: what reads a row prints nothing, the rest as before.
    EXPECT_EQ(texts(bands.header(1, 1, 0)), QStringList({ "Lots on hand", today, "" }));
    EXPECT_EQ(texts(bands.header(1, 1, 3)), QStringList({ "Lots on hand", today, "" })) << "no row 3";

    // Places: given, or from the left edge to the grid's right edge and one row high.
    const std::vector<BandItem> header = bands.header(1, 1, 1);
    ASSERT_EQ(header.size(), 3u);
    EXPECT_TRUE(header[0].bold);
    EXPECT_EQ(header[0].width, 300);
    EXPECT_EQ(header[1].x, 300);
    EXPECT_EQ(header[1].width, 200);
    EXPECT_EQ(header[1].alignment, 1);
    EXPECT_EQ(header[2].y, 24);
    EXPECT_EQ(header[2].height, 20);
    EXPECT_FALSE(header[2].bold);
    EXPECT_EQ(bands.headerHeight(), 44);
    EXPECT_EQ(bands.footerHeight(), 30) << "the band's own height";

    // Outside a print Page() and PageCount() are null.
    EXPECT_EQ(g.Find(QStringLiteral("IsNull(Page()) and IsNull(PageCount())"), 1, 2), 1);
    EXPECT_EQ(g.Find(QStringLiteral("Today() = Date('") + today + QStringLiteral("')"), 1, 2), 1);
}

} // namespace
