/*
 * Drives a one-row progress grid. The constructor loads dtb_progress, inserts its row, reads the
 * width and place of pct once and moves the empty bar there. setRatio then stores the ratio in pct
 * and sizes the bar as a share of that width, with redrawing off while it does so.
 */
#include "platform/gridview/ProgressGrid.h"

#include "platform/core/NumberFunctions.h"

namespace gridview {

namespace {
constexpr qint32 kBlack = 0;
constexpr qint32 kWhite = 255 + 256 * 255 + 65536 * 255;
} // namespace

ProgressGrid::ProgressGrid(QWidget* parent)
    : GridView(parent)
{
    setShowGrid(false);
    setFocusPolicy(Qt::NoFocus); // a display: no current cell, nothing to edit
    setDataObject(QStringLiteral("dtb_progress"));
    engine().InsertRow(0);
    const QStringList place = engine().Describe(QStringLiteral("pct.width pct.x pct.y")).split(u'\n');
    m_barWidth = rt::Integer(place.value(0));
    engine().Modify(
        QStringLiteral("bar.width = 0 bar.x = %1 bar.y = %2").arg(place.value(1), place.value(2)));
    refresh();
}

int ProgressGrid::setRatio(double ratio)
{
    if (ratio > 1)
        return -1;
    SetRedraw(false);
    engine().SetItem(1, u"pct", rt::Value::fromDouble(ratio));
    if (ratio >= 0.49
        && rt::Long(engine().property(QStringLiteral("pct.color")).value_or(QString())) == kBlack)
        engine().setProperty(QStringLiteral("pct.color"), QString::number(kWhite));
    // For example, a ratio of 0.5 with a full width of 301 gives 150.5, which is cut to 150.
    engine().Modify(QStringLiteral("bar.width = ")
        + QString::number(rt::Integer(double(float(ratio) * float(m_barWidth)))));
    refresh();
    SetRedraw(true);
    return 1;
}

} // namespace gridview
