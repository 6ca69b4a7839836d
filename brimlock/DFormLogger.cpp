/*
 * Hands the parent widget to LoggerComponent's initialize at construction and again after Qt has
 * processed each parent change.
 */
#include "brimlock/DFormLogger.h"

#include "brimlock/ComponentPalette.h"

#include <QEvent>

DFormLogger::DFormLogger(QWidget* parent)
    : QWidget(parent)
    , LoggerComponent(this)
{
    initialize(parentWidget());
}

bool DFormLogger::event(QEvent* e)
{
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::ParentChange)
        initialize(parentWidget());
    return handled;
}

void DFormLogger::Register()
{
    ComponentPalette::Register<DFormLogger>(QStringLiteral("Quorvanta"));
}
