#include "platform/object/Pointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace rt {

PointerScope::PointerScope(Pointer pointer)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return; // no display: nothing to show
    QGuiApplication::setOverrideCursor(
        QCursor(pointer == Pointer::HourGlass ? Qt::WaitCursor : Qt::ArrowCursor));
    m_set = true;
}

PointerScope::~PointerScope()
{
    if (m_set)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace rt
