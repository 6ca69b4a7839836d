/*
 * Draws a bar chart by hand from series of category-tagged points, with each category listed once
 * in first-use order. Changes schedule a repaint; paintEvent gives each category a slot and each
 * series a column within it, scaled against a fixed 0–100 axis.
 */
#include "platform/window/Graph.h"

#include "platform/window/ControlSupport.h"

#include <QPainter>

namespace rt {

namespace {
constexpr double kAxisMax = 100.0;
const QColor kDefaultBar(0, 0, 128);
} // namespace

Graph::Graph(QWidget* parent, const QString& name)
    : QWidget(parent)
{
    attachControl(this, name);
}

qint32 Graph::AddSeries(const QString& name)
{
    m_series.append({ name, {} });
    update();
    return static_cast<qint32>(m_series.size());
}

qint32 Graph::AddData(qint32 series, double value, const QString& category)
{
    // Series numbers are 1-based: with two series, 1 and 2 pass, while 0 or 3 answer -1 before any
    // category is added.
    if (series < 1 || series > m_series.size())
        return -1;
    if (!m_categories.contains(category))
        m_categories.append(category);
    auto& points = m_series[series - 1].points;
    points.append({ category, value, kDefaultBar });
    update();
    return static_cast<qint32>(points.size());
}

qint32 Graph::SetDataStyle(qint32 series, qint32 point, qint32 rgb)
{
    if (series < 1 || series > m_series.size() || point < 1 || point > m_series[series - 1].points.size())
        return -1;
    // The RGB number keeps red in the low byte: 255 + 256 * 128 = 33023 gives QColor(255, 128, 0).
    m_series[series - 1].points[point - 1].colour = QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    update();
    return 1;
}

void Graph::Reset()
{
    m_series.clear();
    m_categories.clear();
    update();
}

double Graph::value(qint32 series, qint32 point) const
{
    if (series < 1 || series > m_series.size() || point < 1 || point > m_series[series - 1].points.size())
        return 0;
    return m_series[series - 1].points[point - 1].value;
}

void Graph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // Leaves 36 pixels on the left for the axis labels and 24 below for category names; a control
    // too small for that draws only its background.
    const QRect plot = rect().adjusted(36, 10, -10, -24);
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    for (int tick = 0; tick <= 100; tick += 50) {
        const int y = plot.bottom() - static_cast<int>(plot.height() * tick / kAxisMax);
        painter.drawText(QRect(0, y - 8, 32, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(tick));
    }
    if (m_categories.isEmpty() || m_series.isEmpty())
        return;
    // Example: a 300-pixel plot with 3 categories and 2 series gives 100-pixel slots and bars (100
    // - 8) / 2 = 46 wide, starting 4 pixels into the slot.
    const int slot = plot.width() / static_cast<int>(m_categories.size());
    const int barWidth = std::max(1, (slot - 8) / static_cast<int>(m_series.size()));
    for (int c = 0; c < m_categories.size(); ++c) {
        const int slotLeft = plot.left() + c * slot;
        painter.drawText(QRect(slotLeft, plot.bottom() + 2, slot, 20), Qt::AlignCenter, m_categories.at(c));
        for (int s = 0; s < m_series.size(); ++s) {
            for (const Point& p : m_series.at(s).points) {
                if (p.category != m_categories.at(c))
                    continue;
                // Values outside 0–100 are clamped, so a negative value draws no bar and 150 draws
                // a full-height bar.
                const double share = std::clamp(p.value, 0.0, kAxisMax) / kAxisMax;
                const int h = static_cast<int>(plot.height() * share);
                painter.fillRect(slotLeft + 4 + s * barWidth, plot.bottom() - h, barWidth, h, p.colour);
            }
        }
    }
}

void Graph::getfocus() { }
void Graph::losefocus() { }
void Graph::ue_key(qint32, quint32) { }

} // namespace rt
