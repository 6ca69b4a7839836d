/*
 * Shows a grid's printed pages as a column of white sheets on a grey desk inside a scroll area,
 * with optional rulers along the top and left edges. setPages, setZoom and the scroll bars drive
 * it: relayout sizes the canvas to hold every page and repaints the canvas and both rulers.
 * pageRect turns the page layout's full size in points into a pixel rectangle through
 * pixelsPerPoint, and the canvas and both rulers all place the pages by it. The rulers stay hidden
 * until setRulers(true).
 */
#include "platform/gridview/PrintPreview.h"

#include <QGridLayout>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace gridview {

namespace {

// The desk around the pages and between them, in screen pixels.
constexpr int kDeskGap = 16;
// The rulers' thickness in pixels; the corner square has the same size so the rulers line up with
// the scroll area, and the ticks on whole units are 4 pixels shorter than this.
constexpr int kRulerThickness = 22;
// The zoom percent that setZoom clamps to.
constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 1000;

// The whole sheet in points, margins included: the pages are laid out at this size, while drawing
// starts at the printable area.
QRectF pageRectPoints(const GridPrinter& pages)
{
    return pages.pageLayout().fullRect(QPageLayout::Point);
}

// Draws the pages; the preview owns the geometry.
class PreviewCanvas : public QWidget {
public:
    explicit PreviewCanvas(PrintPreview* preview)
        : QWidget(nullptr)
        , m_preview(preview)
    {
        // The grey shows around and between the pages.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const GridPrinter* pages = m_preview->pages();
        if (!pages)
            return;
        QPainter painter(this);
        const double k = m_preview->pixelsPerPoint();
        // The printable area in points; translating to its top left after the scale puts
        // paintPage's origin inside the margins.
        const QRectF printable = pages->pageLayout().paintRect(QPageLayout::Point);
        for (int page = 1; page <= m_preview->pageCount(); ++page) {
            const QRect r = m_preview->pageRect(page);
            // Only the pages the exposed area touches are painted, so scrolling a long preview
            // repaints a few pages.
            if (!r.intersects(event->rect()))
                continue;
            // A shadow 3 pixels down and right, drawn first so that the white page covers most of
            // it.
            painter.fillRect(r.translated(3, 3), QColor(0x50, 0x50, 0x50));
            painter.fillRect(r, Qt::white);
            // save and restore keep one page's translate and scale from adding up with the next
            // page's.
            painter.save();
            painter.translate(r.topLeft());
            // From here on, coordinates are points: at 100% and 96 dpi k is 1.333, so 72 points
            // draw as 96 pixels.
            painter.scale(k, k);
            painter.translate(printable.topLeft());
            pages->paintPage(painter, page);
            painter.restore();
        }
    }

private:
    PrintPreview* m_preview;
};

// A ruler along one edge, measuring each page from its own top left corner.
class Ruler : public QWidget {
public:
    Ruler(PrintPreview* preview, Qt::Orientation orientation)
        : QWidget(preview)
        , m_preview(preview)
        , m_orientation(orientation)
    {
        if (orientation == Qt::Horizontal)
            setFixedHeight(kRulerThickness);
        else
            setFixedWidth(kRulerThickness);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xf4, 0xf4, 0xf4));
        painter.setPen(QColor(0x60, 0x60, 0x60));
        const GridPrinter* pages = m_preview->pages();
        // The background is filled even while there are no pages.
        if (!pages)
            return;
        // A metric locale measures centimetres with a tick per millimetre (28.35 points per unit,
        // 10 ticks); any other measures inches in eighths.
        const bool metric = QLocale().measurementSystem() == QLocale::MetricSystem;
        // Points per unit and the ticks per unit (millimetres, eighths of an inch).
        const double unit = metric ? 72.0 / 2.54 : 72.0;
        const int ticks = metric ? 10 : 8;
        const double k = m_preview->pixelsPerPoint();
        const QRectF full = pageRectPoints(*pages);
        const bool horizontal = m_orientation == Qt::Horizontal;
        const double length = horizontal ? full.width() : full.height();
        QFont small = font();
        small.setPixelSize(9);
        painter.setFont(small);
        const QWidget* canvas = m_preview->canvas();
        // Every page shares the same x, so the horizontal ruler measures page 1 only; the vertical
        // one measures each page.
        for (int page = 1; page <= (horizontal ? 1 : m_preview->pageCount()); ++page) {
            // The page's corner in this ruler's coordinates.
            const QPoint corner = canvas->mapTo(m_preview, m_preview->pageRect(page).topLeft()) - pos();
            const double origin = horizontal ? corner.x() : corner.y();
            if (origin > (horizontal ? width() : height()) || origin + length * k < 0)
                continue; // a page out of sight
            // For example, a 595.3-point-wide sheet in centimetres gives floor(595.3 / 28.35 * 10)
            // = 209 ticks, labelled 1 to 20.
            const int count = int(std::floor(length / unit * ticks));
            for (int t = 0; t <= count; ++t) {
                const double at = origin + t * unit / ticks * k;
                if (at < 0 || at > (horizontal ? width() : height()))
                    continue;
                // Full length on whole units, 8 pixels on halves (5 mm, 4/8 inch), 4 pixels
                // otherwise.
                const int size = t % ticks == 0 ? kRulerThickness - 4 : (t % (ticks / 2) == 0 ? 8 : 4);
                if (horizontal)
                    painter.drawLine(QPointF(at, height() - size), QPointF(at, height()));
                else
                    painter.drawLine(QPointF(width() - size, at), QPointF(width(), at));
                if (t % ticks == 0 && t > 0) {
                    const QString label = QString::number(t / ticks);
                    if (horizontal)
                        painter.drawText(QPointF(at + 2, 10), label);
                    else
                        painter.drawText(QPointF(2, at + 10), label);
                }
            }
        }
    }

private:
    PrintPreview* m_preview;
    Qt::Orientation m_orientation;
};

} // namespace

PrintPreview::PrintPreview(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    m_scroll = new QScrollArea(this);
    m_canvas = new PreviewCanvas(this);
    m_scroll->setWidget(m_canvas);
    // The canvas keeps the size relayout gives it, so the scroll bars appear once the pages
    // outgrow the view.
    m_scroll->setWidgetResizable(false);
    m_scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_hRuler = new Ruler(this, Qt::Horizontal);
    m_vRuler = new Ruler(this, Qt::Vertical);
    m_corner = new QWidget(this);
    m_corner->setFixedSize(kRulerThickness, kRulerThickness);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_corner, 0, 0);
    grid->addWidget(m_hRuler, 0, 1);
    grid->addWidget(m_vRuler, 1, 0);
    grid->addWidget(m_scroll, 1, 1);
    for (QScrollBar* bar : { m_scroll->horizontalScrollBar(), m_scroll->verticalScrollBar() })
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            m_hRuler->update();
            m_vRuler->update();
        });
    // Rulers start hidden.
    setRulers(false);
    relayout();
}

void PrintPreview::setPages(std::shared_ptr<const GridPrinter> pages)
{
    m_pages = std::move(pages);
    relayout();
}

int PrintPreview::pageCount() const
{
    return m_pages ? m_pages->pageCount() : 0;
}

void PrintPreview::setZoom(int percent)
{
    // A zoom of 0 or below becomes 1%, one above 1000 becomes 1000%.
    m_zoom = std::clamp(percent, kMinZoom, kMaxZoom);
    relayout();
}

void PrintPreview::setRulers(bool on)
{
    m_rulers = on;
    m_hRuler->setVisible(on);
    m_vRuler->setVisible(on);
    m_corner->setVisible(on);
}

double PrintPreview::pixelsPerPoint() const
{
    // Both axes use the horizontal logical dpi, so a point is as wide as it is high.
    return m_zoom / 100.0 * logicalDpiX() / 72.0;
}

QRect PrintPreview::pageRect(int page) const
{
    // No pages, or a page outside 1..pageCount: an empty rectangle.
    if (!m_pages || page < 1 || page > pageCount())
        return {};
    const QRectF full = pageRectPoints(*m_pages);
    const double k = pixelsPerPoint();
    const int w = int(std::lround(full.width() * k));
    const int h = int(std::lround(full.height() * k));
    // The pages are stacked in one column: page 2's top is 16 + h + 16.
    return { kDeskGap, kDeskGap + (page - 1) * (h + kDeskGap), w, h };
}

void PrintPreview::relayout()
{
    const int pages = pageCount();
    if (pages == 0) {
        // Without pages the canvas is an empty 32-by-32 desk.
        m_canvas->resize(kDeskGap * 2, kDeskGap * 2);
    } else {
        const QRect last = pageRect(pages);
        // QRect's right and bottom are inclusive, hence +1; the canvas ends one desk gap past the
        // last page.
        m_canvas->resize(last.right() + 1 + kDeskGap, last.bottom() + 1 + kDeskGap);
    }
    m_canvas->update();
    m_hRuler->update();
    m_vRuler->update();
}

} // namespace gridview
