/*
 * Draws and drives the progress popup. ProgressDisplay paints a navy bar m_barWidth pixels wide
 * from the left, with the percentage text over it. wp_progress fills the display through
 * wf_update_progress, which sets the share, the text colour and the bar width in one repaint.
 * open() records the display's full width as bar_width and empties the bar. key() asks before it
 * sets cancel_requested, and reject() does nothing so that Escape never closes the window.
 */
#include "util_windows/wp_progress.h"

#include "platform/core/NumberFunctions.h"
#include "platform/object/Factory.h"
#include "platform/object/KeyCodes.h"
#include "platform/object/KeyState.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/object/Pointer.h"
#include "platform/object/Yield.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/TextControls.h"

#include <QPainter>

RT_REGISTER_CLASS(wp_progress);

ProgressDisplay::ProgressDisplay(QWidget* parent, const QString& name)
    : QWidget(parent)
{
    rt::attachControl(this, name);
}

void ProgressDisplay::setPct(double pct)
{
    m_pct = pct;
    update();
}

void ProgressDisplay::setBarWidth(int width)
{
    // Clamped to 0..the widget's width, so the bar never draws past the frame.
    m_barWidth = qBound(0, width, this->width());
    update();
}

void ProgressDisplay::setPctColor(const QColor& colour)
{
    m_pctColor = colour;
    update();
}

void ProgressDisplay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.fillRect(QRect(0, 0, m_barWidth, height()), QColor(0, 0, 128));
    painter.setPen(palette().mid().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(m_pctColor);
    // The share is truncated, not rounded: 0.499 shows "49%".
    painter.drawText(rect(), Qt::AlignCenter, QString::number(int(m_pct * 100)) + QStringLiteral("%"));
}

wp_progress::wp_progress(QWidget* parent)
    : w_popup_anc(parent)
{
    SetTitle(tr("Progress"));
    rt::Window::Resize(380, 110);
    dw_progress = new ProgressDisplay(this, QStringLiteral("dw_progress"));
    st_name = new rt::StaticText(this, QStringLiteral("st_name"));
    st_name->setGeometry(12, 8, 356, 40);
    st_name->setWordWrap(true);
    dw_progress->setGeometry(40, 60, 300, 24);
}

void wp_progress::open()
{
    w_popup_anc::open();
    is_title = rt::Message().StringParm;
    SetTitle(is_title);
    ibool_close_on_deactivate = false;
    // The full width is fixed here at open (300 from the constructor's geometry) and scales every
    // later update.
    bar_width = qint16(dw_progress->pctWidth());
    dw_progress->setBarWidth(0);
}

void wp_progress::reject() { }

void wp_progress::holdOtherInput()
{
    // Qt applies a modality change only when a window is shown again, so a visible window is
    // hidden and shown around the change.
    if (windowModality() == Qt::ApplicationModal)
        return;
    const bool shown = isVisible();
    if (shown)
        hide();
    setWindowModality(Qt::ApplicationModal);
    if (shown)
        show();
}

void wp_progress::wf_update_progress(double ratio, const QString& text)
{
    if (cancel_allowed) {
        holdOtherInput();
        rt::Yield();
    }
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    if (ratio > 1)
        return;
    ratio = qMax(0.0, ratio);
    st_name->setText(cancel_allowed ? text + QStringLiteral("\r\nHit the escape key to cancel.") : text);
    // Repaints are held while the share, colour and width change, so the display repaints once.
    dw_progress->setUpdatesEnabled(false);
    dw_progress->setPct(ratio);
    if (ratio >= 0.49 && dw_progress->pctColor() == QColor(Qt::black))
        dw_progress->setPctColor(Qt::white);
    // Example: a ratio of 0.5 with bar_width 300 gives a 150-pixel bar.
    dw_progress->setBarWidth(rt::Integer(double(float(ratio) * float(bar_width))));
    dw_progress->setUpdatesEnabled(true);
}

void wp_progress::key(qint32 code, quint32 keyflags)
{
    w_popup_anc::key(code, keyflags);
    if (!cancel_allowed || !rt::KeyDown(rt::KeyEscape))
        return;
    // Only the answer 1 sets the flag; any other answer leaves it as it was.
    if (rt::MessageBox(
            is_title, QStringLiteral("Cancel this process?"), rt::Icon::Question, rt::Buttons::YesNo, 1)
        == 1)
        cancel_requested = true;
}
