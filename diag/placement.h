#pragma once
// Where the program's secondary dialogs open: in the middle of the parent's client area (of the screen
// without a parent), moved back so that they end inside the screen and not above or left of its top
// left corner. A window that stays open beside its parent while the technician works in the parent
// (a register monitor beside the script runner) opens beside it instead, so that it covers as little of
// the parent, and of its buttons, as the screen allows.

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace placement {

inline QRect screenOf(const QWidget* w)
{
    QScreen* screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The top left corner that keeps a frame of that size inside the screen.
inline QPoint clampInto(QPoint at, QSize frame, const QRect& screen)
{
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - frame.width())));
    at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - frame.height())));
    return at;
}

} // namespace placement

inline void placeOverParent(QWidget* dialog, const QWidget* parent)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(QPoint(0, 0), dialog->size());
    const QRect area = parent ? QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size()) : screenRect;
    QPoint at = area.center() - QPoint(dialog->width() / 2, dialog->height() / 2);
    at.setX(std::max(0, std::min(at.x(), screenRect.right() - dialog->width())));
    at.setY(std::max(0, std::min(at.y(), screenRect.bottom() - dialog->height())));
    dialog->move(at);
}

// Right of the parent, else left of it, below or above: the first place, kept inside the screen, that
// covers the least of the parent's window.
inline void placeBesideParent(QWidget* dialog, const QWidget* parent)
{
    if (!parent || !parent->isVisible()) {
        placeOverParent(dialog, parent);
        return;
    }
    const QRect screen = placement::screenOf(parent);
    const QRect p = parent->frameGeometry();
    // The frame is not known before the window manager has framed the window: allow for a title bar.
    const QSize frame = dialog->frameGeometry().size() == dialog->size()
        ? dialog->size() + QSize(0, dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog))
        : dialog->frameGeometry().size();
    const QPoint candidates[] = {
        { p.right() + 1, p.top() },
        { p.left() - frame.width(), p.top() },
        { p.left(), p.bottom() + 1 },
        { p.left(), p.top() - frame.height() },
    };
    QPoint best;
    qint64 leastCovered = -1;
    for (QPoint at : candidates) {
        at = placement::clampInto(at, frame, screen);
        const QRect covered = QRect(at, frame).intersected(p);
        const qint64 area = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (leastCovered < 0 || area < leastCovered) {
            leastCovered = area;
            best = at;
        }
    }
    dialog->move(best);
}
