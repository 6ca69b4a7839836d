/*
 * Collects the printable objects of the header and footer bands once, from the grid's properties,
 * and compiles each computed field against a scope whose Page() and PageCount() answer values
 * stored just before evaluation. header() and footer() both go through items(). items() first
 * writes the page numbers into that shared scope and only then evaluates each computed object
 * against the page's first row.
 */
#include "platform/grid/PageBands.h"

#include "platform/core/StringFormat.h"
#include "platform/grid/DataGrid.h"

#include <algorithm>

namespace grid {

// Names resolve against the grid; the page numbers are those of the page being laid out.
class PageBands::PageScope : public ExpressionScope {
public:
    explicit PageScope(const DataGrid& grid)
        : m_grid(grid)
    {
    }
    int columnIndex(QStringView name) const override { return m_grid.columnIndex(name); }
    const ColumnStore* columnStore(int index) const override { return m_grid.columnStore(index); }
    int computeIndex(QStringView name) const override { return m_grid.computeIndex(name); }
    const Expression* computeExpression(int index) const override { return m_grid.computeExpression(index); }
    int pageNumber() const override { return m_page; }
    int pageCount() const override { return m_pages; }

    // Written by items() before each evaluation; both stay 0 until the first page is laid out.
    int m_page = 0;
    int m_pages = 0;

private:
    const DataGrid& m_grid;
};

namespace {

double number(const DataGrid& g, const QString& path, double fallback)
{
    bool ok = false;
    const double v = g.property(path).value_or(QString()).trimmed().toDouble(&ok);
    // Unparsable or negative text gives the fallback: "-3" or "" yields it, " 12 " yields 12.
    return ok && v >= 0 ? v : fallback;
}

// A width or height: the engine answers 0 for one that was never given.
double extent(const DataGrid& g, const QString& path, double fallback)
{
    const double v = number(g, path, 0);
    // Zero counts as not given, so an explicit width or height of 0 also takes the default.
    return v > 0 ? v : fallback;
}

// The header texts that head a column of the detail band.
bool isColumnHeading(const Definition& def, const ObjectDef& o)
{
    if (o.type != u"text" || !o.name.endsWith(QStringLiteral("_t"), Qt::CaseInsensitive))
        return false;
    // E.g. "total_t" gives "total"; the suffix matched case-insensitively is removed whatever its
    // case.
    const QString field = o.name.chopped(2);
    return def.columnIndex(field) >= 0 || def.computeIndex(field) >= 0;
}

} // namespace

PageBands::PageBands(const DataGrid& grid, double gridWidth, double rowHeight)
    : m_grid(grid)
    , m_scope(std::make_unique<PageScope>(grid))
{
    const Definition* def = grid.definition();
    if (!def)
        return;
    double reach[2] = { 0, 0 };
    for (const ObjectDef& o : def->objects) {
        if (o.type != u"text" && o.type != u"compute")
            continue;
        const QString band = grid.property(o.name + QStringLiteral(".band")).value_or(QString());
        const bool header = band == u"header";
        // Skips objects of any other band, and header objects that head a detail column.
        if ((!header && band != u"footer") || (header && isColumnHeading(*def, o)))
            continue;
        if (grid.property(o.name + QStringLiteral(".visible")).value_or(QStringLiteral("1")).trimmed()
            == u"0")
            continue;
        Object object;
        object.name = o.name;
        BandItem& p = object.place;
        p.x = number(grid, o.name + QStringLiteral(".x"), 0);
        p.y = number(grid, o.name + QStringLiteral(".y"), 0);
        // Without a width, the object reaches from its x to the grid's right edge: x 40 on a
        // 600-wide grid gives 560, and an x past the edge gives 0.
        p.width = extent(grid, o.name + QStringLiteral(".width"), std::max(0.0, gridWidth - p.x));
        p.height = extent(grid, o.name + QStringLiteral(".height"), rowHeight);
        // Alignment and weight are layout choices of the definition, not changed at run time.
        bool ok = false;
        const int align = o.props.value(QStringLiteral("alignment")).toInt(&ok);
        // Anything but 0, 1 or 2, or no number at all, becomes left.
        p.alignment = ok && align >= 0 && align <= 2 ? align : 0;
        p.bold = o.props.value(QStringLiteral("font.weight")).toInt() >= 700;
        if (o.type == u"compute") {
            object.computed = true;
            // Compiled against the page scope, so Page() and PageCount() bind here and read the
            // numbers set later in items(); a failed compile leaves a null expression, which
            // prints nothing.
            object.expression = Expression::compile(
                grid.property(o.name + QStringLiteral(".expression")).value_or(QString()), *m_scope);
        } else {
            p.text = grid.property(o.name + QStringLiteral(".text")).value_or(QString());
        }
        reach[header ? 0 : 1] = std::max(reach[header ? 0 : 1], p.y + p.height);
        (header ? m_header : m_footer).push_back(std::move(object));
    }
    m_headerHeight = m_header.empty() ? 0 : reach[0];
    // A positive footer height property wins over its objects' reach: objects at y 5 with height
    // 20 give 25 unless a height is set.
    m_footerHeight = extent(grid, QStringLiteral("datawindow.footer.height"), reach[1]);
}

PageBands::~PageBands() = default;

std::vector<BandItem> PageBands::header(int page, int pages, int firstRow) const
{
    return items(m_header, page, pages, firstRow);
}

std::vector<BandItem> PageBands::footer(int page, int pages, int firstRow) const
{
    return items(m_footer, page, pages, firstRow);
}

std::vector<BandItem> PageBands::items(
    const std::vector<Object>& objects, int page, int pages, int firstRow) const
{
    m_scope->m_page = page;
    m_scope->m_pages = pages;
    // Rows are 1-based here; firstRow 0 or past RowCount means the page has no row.
    const bool hasRow = firstRow >= 1 && firstRow <= m_grid.RowCount();
    std::vector<BandItem> out;
    for (const Object& o : objects) {
        BandItem item = o.place;
        if (o.computed) {
            Val v;
            const Expression* e = o.expression.get();
            // An expression that reads no row can still print on a rowless page; it is then
            // evaluated at storage row 0.
            const bool evaluated = e && (hasRow || !e->readsRows())
                && e->evaluate(hasRow ? m_grid.storageRow(firstRow, Buffer::Primary) : 0, v);
            const rt::Value value = evaluated ? toValue(v) : rt::Value();
            const QString format = m_grid.property(o.name + QStringLiteral(".format")).value_or(QString());
            // An empty format or "?" uses the value's default text form.
            item.text = value.isNull()               ? QString()
                : format.isEmpty() || format == u"?" ? rt::String(value)
                                                     : rt::String(value, format);
        }
        out.push_back(std::move(item));
    }
    return out;
}

} // namespace grid
