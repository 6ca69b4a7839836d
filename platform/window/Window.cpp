/*
 * Carries the run time's window model on a QDialog. Geometry and state go through placementWidget,
 * which is the MDI sub-window when the window is a sheet and the window itself otherwise, and the
 * decoration flags are copied onto that sub-window. Qt events become named events: activate,
 * deactivate, key, rbuttondown, resize, timer, closequery and close. Every close goes through
 * closeEvent, where closequery can refuse it; otherwise the window is marked closed, its posted
 * events are dropped, a pending answer moves into Message and close is delivered. Resize events
 * start only with deliverFirstResize, and a repeat of the last size and kind is skipped.
 */
#include "platform/window/Window.h"

#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/KeyCodes.h"
#include "platform/object/KeyState.h"
#include "platform/object/Message.h"
#include "platform/object/ObjectIdentity.h"
#include "platform/object/Unattended.h"
#include "platform/object/Yield.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/Frame.h"
#include "platform/window/Menu.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

namespace rt {

Window::Window(QWidget* parent)
    : QDialog(parent)
    , m_timer(nullptr, [this] { deliver_event(this, "timer"); })
{
    installKeyStateTracker();
    // The window starts without minimize or maximize buttons, so MinBox and MaxBox answer false
    // until they are set.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
}

Window::~Window() = default;

MenuItem* Window::MenuID() const
{
    return qobject_cast<MenuItem*>(m_menu.data());
}

// A null menu answers -1. A new menu deletes the previous one and is reparented to this window, so
// it is destroyed with the window. The nearest Frame ancestor then refreshes its menu bar; the
// answer is 1 even when there is no frame.
int Window::ChangeMenu(MenuItem* menu)
{
    if (!menu)
        return -1;
    if (m_menu != menu) {
        delete m_menu.data();
        m_menu = menu;
        menu->setParent(this);
    }
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<Frame*>(w)) {
            frame->refreshMenu();
            break;
        }
    return 1;
}

void Window::attachDesignMenu()
{
    // The design menu is built only when the window has no menu yet and a menu name is set. A null
    // result from the factory leaves the window without a menu.
    if (m_menu || m_menuName.isEmpty())
        return;
    if (MenuItem* menu = Factory::createAs<MenuItem>(m_menuName))
        ChangeMenu(menu);
}

QWidget* Window::placementWidget() const
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return const_cast<Window*>(this);
}

qint32 Window::X() const
{
    return rt::X(placementWidget());
}
qint32 Window::Y() const
{
    return rt::Y(placementWidget());
}
qint32 Window::Width() const
{
    return rt::Width(placementWidget());
}
qint32 Window::Height() const
{
    return rt::Height(placementWidget());
}

void Window::SetX(qint32 x)
{
    rt::SetX(placementWidget(), x);
}
void Window::SetY(qint32 y)
{
    rt::SetY(placementWidget(), y);
}
void Window::Move(qint32 x, qint32 y)
{
    rt::Move(placementWidget(), x, y);
}

void Window::Resize(qint32 width, qint32 height)
{
    QWidget* target = placementWidget();
    // A non-resizable top-level window has equal minimum and maximum sizes, so both are reset
    // together. A sheet resizes its sub-window instead.
    if (!m_resizable && target == this)
        setFixedSize(clampSize(width), clampSize(height));
    else
        rt::Resize(target, width, height);
}
void Window::SetWidth(qint32 width)
{
    // Keeps the current height as measured on the placement widget.
    Resize(width, Height());
}
void Window::SetHeight(qint32 height)
{
    Resize(Width(), height);
}

void Window::SetResizable(bool on)
{
    m_resizable = on;
    if (on) {
        // Lifts the bounds that setFixedSize left.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // Freezes the window at its present size.
        setFixedSize(size());
    }
}

bool Window::Visible() const
{
    // Until the window is opened, Visible answers the value last set and SetVisible only records
    // it.
    return m_opened ? placementWidget()->isVisible() : m_visibleWanted;
}

void Window::SetVisible(bool visible)
{
    m_visibleWanted = visible;
    if (m_opened)
        placementWidget()->setVisible(visible);
}

WindowState Window::windowStateProperty() const
{
    // When both flags are set, minimized wins.
    const Qt::WindowStates state = placementWidget()->windowState();
    if (state.testFlag(Qt::WindowMinimized))
        return WindowState::Minimized;
    if (state.testFlag(Qt::WindowMaximized))
        return WindowState::Maximized;
    return WindowState::Normal;
}

void Window::SetWindowState(WindowState state)
{
    QWidget* target = placementWidget();
    // Other state flags are kept. Normal clears both minimized and maximized, and the other two
    // states set just their own flag.
    Qt::WindowStates flags = target->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == WindowState::Minimized)
        flags |= Qt::WindowMinimized;
    else if (state == WindowState::Maximized)
        flags |= Qt::WindowMaximized;
    target->setWindowState(flags);
}

qint32 Window::BackColor() const
{
    return rt::BackColor(this);
}
void Window::SetBackColor(qint32 rgb)
{
    rt::SetBackColor(this, rgb);
}

void Window::setFlag(Qt::WindowType flag, bool on)
{
    const bool shown = isVisible();
    setWindowFlag(flag, on);
    if (shown)
        show(); // changing a window flag hides a shown window
    // Each flag change is copied onto the sub-window, if there is one.
    decorateSubWindow();
}

void Window::decorateSubWindow()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub)
        return;
    // decorateSubWindow runs on every flag change and every reparenting; UniqueConnection stops it
    // connecting twice.
    connect(
        sub, &QMdiSubWindow::windowStateChanged, this, &Window::subWindowStateChanged, Qt::UniqueConnection);
    const Qt::WindowFlags own = windowFlags();
    // Without the customize hint the sub-window would add every button the window turned off.
    Qt::WindowFlags flags = Qt::SubWindow | Qt::FramelessWindowHint;
    // For example, a window with a title and a close box gives SubWindow, CustomizeWindowHint,
    // WindowTitleHint, WindowSystemMenuHint and WindowCloseButtonHint. A frameless window gets a
    // frameless sub-window.
    if (!own.testFlag(Qt::FramelessWindowHint))
        flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | (own & (Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
    if (sub->windowFlags() != flags)
        sub->setWindowFlags(flags);
}

bool Window::TitleBar() const
{
    return !windowFlags().testFlag(Qt::FramelessWindowHint);
}
void Window::SetTitleBar(bool on)
{
    setFlag(Qt::FramelessWindowHint, !on);
}
bool Window::ControlMenu() const
{
    return windowFlags().testFlag(Qt::WindowSystemMenuHint);
}
void Window::SetControlMenu(bool on)
{
    // The close button follows the control menu, although ControlMenu reads only the system-menu
    // flag.
    setFlag(Qt::WindowSystemMenuHint, on);
    setFlag(Qt::WindowCloseButtonHint, on);
}
bool Window::MinBox() const
{
    return windowFlags().testFlag(Qt::WindowMinimizeButtonHint);
}
void Window::SetMinBox(bool on)
{
    setFlag(Qt::WindowMinimizeButtonHint, on);
}
bool Window::MaxBox() const
{
    return windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
}
void Window::SetMaxBox(bool on)
{
    setFlag(Qt::WindowMaximizeButtonHint, on);
}

QList<QWidget*> Window::Control() const
{
    QList<QWidget*> controls;
    // Entries for destroyed controls have turned null and are skipped; the stored list itself is
    // never pruned here.
    for (const QPointer<QWidget>& control : m_controls)
        if (control)
            controls.append(control);
    return controls;
}

void Window::addControl(QWidget* control)
{
    // Controls keep the order in which they were added, and a repeated one is ignored.
    if (control && !m_controls.contains(control))
        m_controls.append(control);
}

void Window::Timer(double seconds)
{
    m_timer.startSeconds(seconds);
}

void Window::deliverFirstResize()
{
    if (m_firstResizeDone)
        return;
    m_firstResizeDone = true;
    // No delivered size equals -1 x -1, so the first resize always goes through.
    m_lastResize = QSize(-1, -1); // always delivered
    deliverResize();
}

void Window::deliverResize()
{
    const WindowState state = windowStateProperty();
    // The size type is 0 for normal, 1 for minimized and 2 for maximized. For example, a maximized
    // 800 x 600 window delivers resize(2, 800, 600), and an identical later call delivers nothing.
    const int sizeType = state == WindowState::Minimized ? 1 : state == WindowState::Maximized ? 2 : 0;
    const QSize size(Width(), Height());
    if (size == m_lastResize && sizeType == m_lastSizeType)
        return;
    m_lastResize = size;
    m_lastSizeType = sizeType;
    deliver_event(this, "resize", sizeType, size.width(), size.height());
}

// The event hooks are empty here; descendants override them.
void Window::open() { }
void Window::close() { }
void Window::closequery() { }
void Window::activate() { }
void Window::deactivate() { }
void Window::resize(qint32, qint32, qint32) { }
void Window::timer() { }
void Window::key(qint32, quint32) { }
void Window::rbuttondown(quint32, qint32, qint32) { }

void Window::accept()
{
    // accept and reject both close through closeEvent, so closequery can refuse them; a modal
    // result is set there.
    QWidget::close(); // through closequery like every other close
}

void Window::reject()
{
    QWidget::close();
}

void Window::answerForNobody()
{
    // Reports the unanswered window on standard error, with its title and class name.
    tellStandardError(QStringLiteral("window \"%1\" (%2) closed unanswered: nobody can answer here")
                          .arg(windowTitle(), ClassName(this)));
}

bool Window::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        decorateSubWindow(); // put in a sub-window: it takes the decorations set so far
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        // A sheet hears its frame's activation too: only the active sheet takes it.
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        // A window that is not in an MDI area counts as its own.
        const bool mine = !sub || !sub->mdiArea() || sub->mdiArea()->activeSubWindow() == sub;
        // Activation is reported only between open and close.
        if (mine && m_opened && !m_closed)
            deliver_event(this, event->type() == QEvent::WindowActivate ? "activate" : "deactivate");
    }
    return QDialog::event(event);
}

void Window::closeEvent(QCloseEvent* event)
{
    // Once closed, a further close request passes straight through without asking closequery
    // again.
    if (m_closed) {
        event->accept();
        return;
    }
    // Resetting ReturnValue means a closequery that answers nothing allows the close; only an
    // answer of 1 refuses it.
    Message().ReturnValue = 0;
    const std::optional<qint32> answer = deliver_event(this, "closequery");
    if (answer.value_or(0) == 1) {
        // A refused close drops the pending answer, so the next attempt must set it again.
        m_pendingAnswer.clear();
        event->ignore();
        return;
    }
    m_closed = true;
    // The window is marked closed first, so queued resizes and activation events stop as well.
    discardPostedEvents(this); // a closed window hears nothing more
    DialogTeardown teardown;
    m_timer.stop();
    // The answer's type chooses the Message field: a string goes to StringParm, a double to
    // DoubleParm and anything else to PowerObjectParm. This happens before close is delivered, so
    // the close handler can read it.
    if (m_pendingAnswer.isValid()) {
        if (m_pendingAnswer.typeId() == QMetaType::QString)
            Message().StringParm = m_pendingAnswer.toString();
        else if (m_pendingAnswer.typeId() == QMetaType::Double)
            Message().DoubleParm = m_pendingAnswer.toDouble();
        else
            Message().PowerObjectParm = m_pendingAnswer.value<QObject*>();
        m_pendingAnswer.clear();
    }
    deliver_event(this, "close");
    event->accept();
    // A modal window ends its dialog loop as Accepted whatever the answer was.
    if (m_modal)
        QDialog::done(QDialog::Accepted);
    // A sheet that closed by its own route (not through its sub-window, which is closing then
    // and ignores this) takes its sub-window along: no empty frame stays in the client area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
}

void Window::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Resizes that happen before the first delivered resize are not reported.
    if (m_firstResizeDone)
        deliverResize();
}

void Window::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // A sheet's state is its sub-window's (subWindowStateChanged).
    if (event->type() == QEvent::WindowStateChange && m_firstResizeDone && placementWidget() == this)
        deliverResize();
}

void Window::subWindowStateChanged()
{
    // The sub-window tells of its new state while it still stands as it was (a minimized one
    // being restored has its minimized size): the resize is delivered once the change is done.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The window is the lambda's context, so a destroyed window drops the call; a closed
            // one is skipped here.
            if (m_firstResizeDone && !m_closed)
                deliverResize();
        },
        Qt::QueuedConnection);
}

void Window::keyPressEvent(QKeyEvent* event)
{
    const KeyCode code = keyCodeOf(*event);
    // The key handler may close or delete the window; the guard stops further use of a window that
    // is gone.
    QPointer<Window> self(this);
    deliver_event(this, "key", code.key, code.flags);
    if (!self)
        return;
    // A sheet is no dialog: Escape reaching it closes nothing.
    if (event->key() == Qt::Key_Escape && placementWidget() != this) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Window::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The point is given in the window's own pixels.
        const QPoint at = event->position().toPoint();
        deliver_event(this, "rbuttondown", keyFlags(event->modifiers()), at.x(), at.y());
    }
    // The base class still handles the press after the event has been delivered.
    QDialog::mousePressEvent(event);
}

} // namespace rt
