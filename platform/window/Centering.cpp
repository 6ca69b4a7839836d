#include "platform/window/Centering.h"

#include "platform/window/Window.h"

#include <QGuiApplication>
#include <QScreen>

namespace rt {

namespace {
QWidget* placement(QWidget* window)
{
    if (auto* w = qobject_cast<Window*>(window))
        return w->placementWidget();
    return window;
}
} // namespace

QPoint screenCentredPosition(QSize screen, QSize window)
{
    // Integer division truncates toward zero, as the original's whole-number conversion did.
    return { (screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2 };
}

QPoint frameCentredPosition(const QRect& frame, QSize window, QSize screen)
{
    // The whole sum is truncated, not the half alone: a frame at x 101 with a difference of -201
    // gives 101 - 100.5 = 0.5, so 0 (adding the truncated half -100 would give 1).
    const auto centre = [](int origin, int frameSize, int windowSize) {
        return static_cast<int>(origin + (frameSize - windowSize) / 2.0);
    };
    const QPoint centred(
        centre(frame.x(), frame.width(), window.width()), centre(frame.y(), frame.height(), window.height()));
    const bool offScreen = centred.x() < 0 || centred.y() < 0 || centred.x() + window.width() > screen.width()
        || centred.y() + window.height() > screen.height();
    return offScreen ? screenCentredPosition(screen, window) : centred;
}

std::optional<QSize> screenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->geometry().size();
}

void CenterWindow(QWidget* window)
{
    const std::optional<QSize> screen = screenSize();
    if (!window || !screen)
        return;
    QWidget* target = placement(window);
    target->move(screenCentredPosition(*screen, target->size()));
}

void CenterWindowToFrame(QWidget* window, const QWidget* frame)
{
    const std::optional<QSize> screen = screenSize();
    if (!window || !frame || !screen)
        return;
    QWidget* target = placement(window);
    target->move(frameCentredPosition(frame->geometry(), target->size(), *screen));
}

} // namespace rt
