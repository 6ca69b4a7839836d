#include "platform/window/Frame.h"

#include "platform/object/Events.h"
#include "platform/object/Message.h"
#include "platform/window/Menu.h"
#include "platform/window/WindowOpen.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

namespace rt {

Frame::Frame(QWidget* parent)
    : QMainWindow(parent)
    , m_area(new QMdiArea(this))
    , m_toolbar(new QToolBar(this))
{
    setCentralWidget(m_area);
    // A sheet that reaches past the client area (a frame made smaller) can be scrolled to.
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    statusBar();
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    connect(m_area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        refreshMenu();
        if (auto* sheet = sub ? qobject_cast<Window*>(sub->widget()) : nullptr; sheet && !sheet->isClosed())
            deliver_event(sheet, "activate");
    });
}

Frame::~Frame()
{
    // Tearing down the client area activates the remaining sheets one by one: no menu refresh
    // and no activate event for a frame that is going away.
    disconnect(m_area, nullptr, this, nullptr);
}

MenuItem* Frame::MenuID() const
{
    return qobject_cast<MenuItem*>(m_menu.data());
}

void Frame::SetMenu(MenuItem* menu)
{
    if (m_menu == menu)
        return;
    delete m_menu.data();
    m_menu = menu;
    if (menu)
        menu->setParent(this);
    refreshMenu();
}

MenuItem* Frame::currentMenu() const
{
    QMdiSubWindow* sub = m_area->activeSubWindow();
    if (auto* sheet = sub ? qobject_cast<Window*>(sub->widget()) : nullptr; sheet && sheet->MenuID())
        return sheet->MenuID();
    return MenuID();
}

void Frame::refreshMenu()
{
    MenuItem* menu = currentMenu();
    attachMenu(menuBar(), menu);
    m_toolbar->clear();
    if (menu)
        for (MenuItem* item : menu->Item())
            m_toolbar->addAction(item);
}

void Frame::SetToolbarVisible(bool on)
{
    m_toolbarVisible = on;
    m_toolbar->setVisible(on);
}

void Frame::SetToolbarAlignment(qint32 alignment)
{
    if (alignment < 0 || alignment > 4)
        return;
    m_toolbarAlignment = alignment;
    placeToolbar();
}

void Frame::SetToolbarX(qint32 x)
{
    m_toolbarX = x;
    if (m_toolbarAlignment == 4)
        m_toolbar->move(x, m_toolbarY);
}

void Frame::SetToolbarY(qint32 y)
{
    m_toolbarY = y;
    if (m_toolbarAlignment == 4)
        m_toolbar->move(m_toolbarX, y);
}

void Frame::placeToolbar()
{
    static constexpr Qt::ToolBarArea kAreas[]
        = { Qt::LeftToolBarArea, Qt::TopToolBarArea, Qt::RightToolBarArea, Qt::BottomToolBarArea };
    removeToolBar(m_toolbar); // also hides it
    if (m_toolbarAlignment == 4) {
        // Floating: a tool window of its own, outside the dock areas.
        m_toolbar->setParent(this, Qt::Tool | Qt::FramelessWindowHint);
        m_toolbar->setOrientation(Qt::Horizontal);
        m_toolbar->move(m_toolbarX, m_toolbarY);
    } else {
        m_toolbar->setParent(this, Qt::Widget);
        addToolBar(kAreas[m_toolbarAlignment], m_toolbar);
    }
    m_toolbar->setVisible(m_toolbarVisible);
}

qint32 Frame::PointerX() const
{
    return mapFromGlobal(QCursor::pos()).x();
}

qint32 Frame::PointerY() const
{
    return mapFromGlobal(QCursor::pos()).y();
}

bool Frame::eventFilter(QObject* watched, QEvent* event)
{
    // A sheet's sub-window that hides (closing among others) or goes gives the frame back the title
    // it had before that sub-window was maximized, even when the sheet activated meanwhile is
    // maximized and its name belongs there. Once the sub-window is hidden or gone, that name is put
    // back.
    const bool hidesOrGoes = event->type() == QEvent::Hide || event->type() == QEvent::DeferredDelete;
    if (hidesOrGoes && qobject_cast<QMdiSubWindow*>(watched))
        QMetaObject::invokeMethod(this, &Frame::nameActiveSheetInTitle, Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
}

void Frame::nameActiveSheetInTitle()
{
    QMdiSubWindow* active = m_area->activeSubWindow();
    if (!active || !active->isMaximized() || !active->isVisible() || !active->widget())
        return;
    // The sub-window retitles the frame as for a new title of its sheet, in its own words.
    QEvent retitled(QEvent::WindowTitleChange);
    QCoreApplication::sendEvent(active->widget(), &retitled);
}

void Frame::SetMicroHelp(const QString& text)
{
    m_microHelp = text;
    statusBar()->showMessage(text);
}

QList<Window*> Frame::sheets() const
{
    QList<Window*> result;
    const QList<QMdiSubWindow*> stack = m_area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        if (auto* sheet = qobject_cast<Window*>((*it)->widget()); sheet && !sheet->isClosed())
            result.append(sheet);
    }
    return result;
}

Window* Frame::GetFirstSheet() const
{
    const QList<Window*> all = sheets();
    return all.isEmpty() ? nullptr : all.first();
}

Window* Frame::GetNextSheet(const Window* sheet) const
{
    const QList<Window*> all = sheets();
    const qsizetype at = all.indexOf(const_cast<Window*>(sheet));
    return (at < 0 || at + 1 >= all.size()) ? nullptr : all.at(at + 1);
}

void Frame::ArrangeSheets(ArrangeType arrange)
{
    switch (arrange) {
    case ArrangeType::Cascade:
        m_area->cascadeSubWindows();
        break;
    case ArrangeType::Tile:
        m_area->tileSubWindows();
        break;
    case ArrangeType::Layer:
        // Every sheet fills the client area, one over the other.
        for (QMdiSubWindow* sub : m_area->subWindowList())
            if (!sub->isMinimized())
                sub->setGeometry(m_area->viewport()->rect());
        break;
    case ArrangeType::TileHorizontal: {
        const QList<QMdiSubWindow*> subs = m_area->subWindowList();
        const QRect area = m_area->viewport()->rect();
        const int n = static_cast<int>(subs.size());
        for (int i = 0; i < n; ++i)
            subs.at(i)->setGeometry(
                area.x() + area.width() * i / n, area.y(), area.width() / n, area.height());
        break;
    }
    case ArrangeType::Icons:
        break; // minimized sheets keep their places
    }
}

void Frame::open() { }
void Frame::close() { }
void Frame::closequery() { }

void Frame::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    Message().ReturnValue = 0;
    if (deliver_event(this, "closequery").value_or(0) == 1) {
        event->ignore();
        return;
    }
    for (Window* sheet : sheets()) {
        if (Close(sheet) != 1) {
            event->ignore();
            return;
        }
    }
    m_closed = true;
    deliver_event(this, "close");
    event->accept();
}

int Open(Frame* frame)
{
    if (!frame)
        return -1;
    QPointer<Frame> guard(frame);
    trigger_event(frame, "open");
    if (!guard)
        return -1;
    frame->show();
    return 1;
}

namespace {

// Qt keeps a sub-window active when it is minimized; an MDI frame hands the activation on to the
// topmost sheet that is not minimized, so the keys go where the user works.
void activateAfterMinimize(QMdiArea* area, QMdiSubWindow* minimized)
{
    if (!minimized->isMinimized() || area->activeSubWindow() != minimized)
        return;
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    for (auto it = stack.crbegin(); it != stack.crend(); ++it)
        if (*it != minimized && (*it)->isVisible() && !(*it)->isMinimized()) {
            area->setActiveSubWindow(*it);
            return;
        }
}

int openSheet(Window* sheet, Frame* frame, ArrangeOpen arrange)
{
    if (!sheet || !frame)
        return -1;
    QMdiSubWindow* sub = frame->clientArea()->addSubWindow(sheet);
    sub->installEventFilter(frame);
    QObject::connect(sub, &QMdiSubWindow::windowStateChanged, frame->clientArea(),
        [area = frame->clientArea(), sub](Qt::WindowStates before, Qt::WindowStates now) {
            // After the event that minimized it: a sheet minimizing itself as it opens is open first.
            if (!before.testFlag(Qt::WindowMinimized) && now.testFlag(Qt::WindowMinimized))
                QMetaObject::invokeMethod(
                    area,
                    [area, guard = QPointer(sub)] {
                        if (guard)
                            activateAfterMinimize(area, guard);
                    },
                    Qt::QueuedConnection);
        });
    sub->resize(sub->sizeHint().expandedTo(sheet->size() + (sub->size() - sub->contentsRect().size())));
    if (arrange == ArrangeOpen::Layered)
        sub->setGeometry(frame->clientArea()->viewport()->rect());
    else if (arrange == ArrangeOpen::Cascaded)
        frame->clientArea()->cascadeSubWindows();
    return WindowOpener::run(sheet, frame, WindowOpener::Mode::Sheet);
}
} // namespace

int OpenSheet(Window* sheet, Frame* frame, ArrangeOpen arrange)
{
    return openSheet(sheet, frame, arrange);
}

int OpenSheetWithParm(Window* sheet, const QString& parm, Frame* frame, ArrangeOpen arrange)
{
    if (!sheet || !frame)
        return -1;
    Message().StringParm = parm;
    return openSheet(sheet, frame, arrange);
}

int OpenSheetWithParm(Window* sheet, QObject* parm, Frame* frame, ArrangeOpen arrange)
{
    if (!sheet || !frame)
        return -1;
    Message().PowerObjectParm = parm;
    return openSheet(sheet, frame, arrange);
}

} // namespace rt
