#pragma once
// Centring a window on the screen or over the MDI frame, in pixels. Half-differences are
// truncated toward zero ((800 - 1001) / 2 = -100); over the frame the frame's position plus the
// half is truncated as one sum. Centring over the frame falls back to the screen when any part of
// the window would leave the screen (ending exactly at its edge does not). Without a screen
// nothing moves.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <optional>

namespace rt {

QPoint screenCentredPosition(QSize screen, QSize window);
QPoint frameCentredPosition(const QRect& frame, QSize window, QSize screen);

std::optional<QSize> screenSize();
void CenterWindow(QWidget* window);
// Does nothing without a frame.
void CenterWindowToFrame(QWidget* window, const QWidget* frame);

} // namespace rt
