#pragma once
// The Tab key's way through a dialog's controls as listed: the design's order, which need not be
// the order in which the controls were created (the order of the window's Control list).

#include <QWidget>

#include <initializer_list>

inline void setDialogTabOrder(std::initializer_list<QWidget*> controls)
{
    QWidget* previous = nullptr;
    for (QWidget* next : controls) {
        if (previous)
            QWidget::setTabOrder(previous, next);
        previous = next;
    }
}
