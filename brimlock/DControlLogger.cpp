/*
 * Ties a widget to its LoggerComponent base: initialize gets the current parent widget at
 * construction, after Qt handles each parent change, and before each channel message.
 */
#include "brimlock/DControlLogger.h"

#include "brimlock/ComponentPalette.h"

#include <QEvent>

DControlLogger::DControlLogger(QWidget* parent)
    : QWidget(parent)
    , LoggerComponent(this)
{
    initialize(parentWidget());
}

bool DControlLogger::event(QEvent* e)
{
    const bool handled = QWidget::event(e);
    if (e->type() == QEvent::ParentChange)
        initialize(parentWidget());
    return handled;
}

void DControlLogger::beforeChannelMessage()
{
    initialize(parentWidget());
}

void DControlLogger::Register()
{
    ComponentPalette::Register<DControlLogger>(QStringLiteral("Quorvanta"));
}
