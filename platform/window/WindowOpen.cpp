#include "platform/window/WindowOpen.h"

#include "platform/object/Events.h"
#include "platform/object/Message.h"

#include <QMdiSubWindow>

namespace rt {

int WindowOpener::run(Window* window, QWidget* parent, Mode mode)
{
    if (!window)
        return -1;
    if (window->m_opened) {
        window->placementWidget()->raise();
        window->activateWindow();
        return 1;
    }
    if (parent && mode != Mode::Sheet)
        window->setParent(parent, window->windowFlags());

    window->attachDesignMenu();
    QPointer<Window> guard(window);
    trigger_event(window, "open");
    if (!guard)
        return -1;
    window->deliverFirstResize();
    window->m_opened = true;

    const bool modal = mode == Mode::Default && window->Type() == WindowType::Response;
    if (!modal) {
        if (mode == Mode::Sheet) {
            window->placementWidget()->setAttribute(Qt::WA_DeleteOnClose);
        } else {
            window->setAttribute(Qt::WA_DeleteOnClose);
        }
        if (window->m_closed) {
            window->placementWidget()->deleteLater();
            return 1;
        }
        if (window->m_visibleWanted) {
            window->placementWidget()->show();
            window->show();
        }
        return 1;
    }

    if (!window->m_closed && !window->m_visibleWanted) {
        processPostedEvents([&guard] { return !guard || guard->m_closed; });
        if (!guard)
            return 1;
    }
    if (!window->m_closed) {
        window->m_modal = true;
        window->setWindowModality(Qt::ApplicationModal);
        window->exec();
    }
    delete guard.data();
    return 1;
}

int WindowOpener::close(Window* window, const QVariant& answer)
{
    if (!window || window->m_closed)
        return -1;
    QPointer<Window> guard(window);
    window->m_pendingAnswer = answer;
    QWidget* target = window->placementWidget();
    // A sheet closes through its sub-window, which asks the sheet (closequery) first.
    const bool closed = target != window ? target->close() : window->QWidget::close();
    if (!closed) {
        if (guard)
            guard->m_pendingAnswer.clear();
        return -1;
    }
    return 1;
}

int Open(Window* window, QWidget* parent)
{
    return WindowOpener::run(window, parent, WindowOpener::Mode::Default);
}

int OpenWithParm(Window* window, const QString& parm, QWidget* parent)
{
    if (!window)
        return -1;
    Message().StringParm = parm;
    return Open(window, parent);
}

int OpenWithParm(Window* window, double parm, QWidget* parent)
{
    if (!window)
        return -1;
    Message().DoubleParm = parm;
    return Open(window, parent);
}

int OpenWithParm(Window* window, QObject* parm, QWidget* parent)
{
    if (!window)
        return -1;
    Message().PowerObjectParm = parm;
    return Open(window, parent);
}

int OpenModeless(Window* window, QWidget* parent)
{
    return WindowOpener::run(window, parent, WindowOpener::Mode::Modeless);
}

int CloseWithReturn(Window* window, const QString& answer)
{
    return WindowOpener::close(window, QVariant(answer));
}

int CloseWithReturn(Window* window, double answer)
{
    return WindowOpener::close(window, QVariant(answer));
}

int CloseWithReturn(Window* window, QObject* answer)
{
    return WindowOpener::close(window, QVariant::fromValue(answer));
}

int Close(Window* window)
{
    return WindowOpener::close(window, QVariant());
}

} // namespace rt
