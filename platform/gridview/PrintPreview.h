#pragma once
// The print preview of a grid control: its pages as they will print, one under the other on a
// grey desk, at a zoom in percent of their real size, with rulers along the top and the left
// when they are switched on. The grid control shows it in place of its rows while the grid's
// "DataWindow.Print.Preview" is "yes"; "DataWindow.Print.Preview.Zoom" (a whole percent) and
// "DataWindow.Print.Preview.Rulers" set the zoom and the rulers.
//
// The rulers measure each page from its top left corner, in centimetres where the locale
// measures in metres and in inches elsewhere.

#include "platform/gridview/GridPrinter.h"

#include <QWidget>

#include <memory>

class QScrollArea;

namespace gridview {

class PrintPreview : public QWidget {
    Q_OBJECT
public:
    explicit PrintPreview(QWidget* parent = nullptr);

    void setPages(std::shared_ptr<const GridPrinter> pages);
    const GridPrinter* pages() const { return m_pages.get(); }
    int pageCount() const;
    // Zoom in percent of the real size (1 to 1000; other values are clamped).
    void setZoom(int percent);
    int zoom() const { return m_zoom; }
    void setRulers(bool on);
    bool rulers() const { return m_rulers; }

    // Screen pixels per point at the current zoom.
    double pixelsPerPoint() const;
    // Where page `page` (1-based) lies on the canvas, in canvas pixels.
    QRect pageRect(int page) const;
    QWidget* canvas() const { return m_canvas; }
    QWidget* horizontalRuler() const { return m_hRuler; }
    QWidget* verticalRuler() const { return m_vRuler; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    void relayout();

    std::shared_ptr<const GridPrinter> m_pages;
    int m_zoom = 100;
    bool m_rulers = false;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_canvas = nullptr;
    QWidget* m_hRuler = nullptr;
    QWidget* m_vRuler = nullptr;
    QWidget* m_corner = nullptr;
};

} // namespace gridview
