#pragma once
// The header and footer bands of a printed grid, page by page. On screen the header band gives
// the grid its column headings; on paper every page also carries the band's other objects (a
// title, the date) above the headings, and the footer band's objects below the rows (the page
// number). Which objects print:
// - header band: the text and computed objects that are no column heading ("<field>_t" of a
//   column or computed field of the detail band); buttons and drawing objects are the view's;
// - footer band: its text and computed objects;
// - objects whose Visible is "0" are left out.
// An object's place is its x, y, width and height in its band, in view pixels (x and y 0, the
// width to the grid's right edge and the height of one row where not given); its alignment
// ("alignment" 0 left, 1 right, 2 centre) and weight ("font.weight" 700 or more is bold) are its
// properties. Its text: a text object's text; a computed field's value with Page() and
// PageCount() answering the page and the number of pages, written through its display format
// ("format") when it has one. A computed field that reads a row takes the page's first row; on a
// page without rows, or when its expression does not compile, it prints nothing.
// The footer's height is "datawindow.footer.height" when given, else what its objects reach down
// to; the header's is what its objects reach down to (its own height is that of the headings).
// Pure logic: no widgets, nothing here throws.

#include "platform/grid/Expression.h"

#include <QString>

#include <memory>
#include <vector>

namespace grid {

class DataGrid;

struct BandItem {
    QString text;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    int alignment = 0; // 0 left, 1 right, 2 centre
    bool bold = false;
};

class PageBands {
public:
    // `gridWidth` and `rowHeight`: the defaults of a width and a height (view pixels). The grid
    // must outlive the bands.
    PageBands(const DataGrid& grid, double gridWidth, double rowHeight);
    ~PageBands();
    PageBands(const PageBands&) = delete;
    PageBands& operator=(const PageBands&) = delete;

    double headerHeight() const { return m_headerHeight; }
    double footerHeight() const { return m_footerHeight; }
    // The items of page `page` of `pages`, whose first row is `firstRow` (0: none).
    std::vector<BandItem> header(int page, int pages, int firstRow) const;
    std::vector<BandItem> footer(int page, int pages, int firstRow) const;

private:
    struct Object {
        BandItem place;
        QString name;
        std::unique_ptr<Expression> expression; // computed fields only
        bool computed = false;
    };
    class PageScope;

    std::vector<BandItem> items(const std::vector<Object>& objects, int page, int pages, int firstRow) const;

    const DataGrid& m_grid;
    std::unique_ptr<PageScope> m_scope;
    std::vector<Object> m_header;
    std::vector<Object> m_footer;
    double m_headerHeight = 0;
    double m_footerHeight = 0;
};

} // namespace grid
