#pragma once
// Where the program's secondary dialogs open: in the middle of the parent's client area (of the screen
// without a parent), moved back so that they end inside the screen and not above or left of its top
// left corner.

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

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
