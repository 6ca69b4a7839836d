#include "platform/gridview/RetrieveProgress.h"

#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"
#include "platform/object/Yield.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>

namespace gridview {

namespace {

bool isUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

} // namespace

RetrieveProgress::RetrieveProgress(GridView* view)
    : QFrame(view)
    , m_view(view)
    , m_viewport(view->viewport())
{
    setObjectName(QStringLiteral("retrieve_progress"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    m_label = new QLabel(this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("retrieve_cancel"));
    m_cancel->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_cancel);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_view->engine().DBCancel() == 1)
            m_label->setText(tr("Cancelling..."));
    });
    hide();
    // The viewport is resized after the view has laid it out: the place to follow it.
    m_viewport->installEventFilter(this);
}

RetrieveProgress::~RetrieveProgress()
{
    // The view's engine is gone by now (children go after the view's members): only the filter.
    if (m_running)
        qApp->removeEventFilter(this);
}

QString RetrieveProgress::text() const
{
    return m_label->text();
}

void RetrieveProgress::retrieveBegins()
{
    m_running = true;
    m_clock.start();
    qApp->installEventFilter(this);
    m_view->retrieveBegins();
    m_view->gridModel()->beginRetrieve();
}

void RetrieveProgress::rowsRetrieved(long rowsRead)
{
    m_view->gridModel()->announceRows();
    if (isVisible() || m_showDelayMs <= 0 || m_clock.hasExpired(m_showDelayMs))
        display(rowsRead);
    QPointer<RetrieveProgress> alive(this);
    rt::Yield();
    if (!alive)
        return;
    if (m_betweenSteps)
        m_betweenSteps(rowsRead); // may destroy the view: nothing after it
}

void RetrieveProgress::retrieveEnds(long result, bool rearranged)
{
    (void)result;
    if (m_running)
        qApp->removeEventFilter(this);
    m_running = false;
    hide();
    m_view->gridModel()->endRetrieve(rearranged);
    m_view->retrieveEnded();
}

void RetrieveProgress::display(long rowsRead)
{
    m_label->setText(tr("Retrieving... %1 rows").arg(QLocale().toString(qlonglong(rowsRead))));
    place();
    if (!isVisible()) {
        show();
        raise();
    }
}

void RetrieveProgress::place()
{
    const QRect area = m_viewport->geometry();
    const QSize size(std::min(area.width(), std::max(260, sizeHint().width())), sizeHint().height());
    setGeometry(area.x() + (area.width() - size.width()) / 2, area.bottom() - size.height() - 4, size.width(),
        size.height());
}

bool RetrieveProgress::eventFilter(QObject* watched, QEvent* event)
{
    // Only the widget pointers are compared: this filter also sees events while the view is
    // being destroyed.
    if (watched == m_viewport && event->type() == QEvent::Resize && !isHidden())
        place();
    if (!m_running || !isUserInput(event->type()))
        return QFrame::eventFilter(watched, event);
    // Input for the Cancel button passes; input for any other widget is dropped. Input reaches
    // a widget through its window first, which passes it on: that step is let through.
    if (watched->isWindowType() || watched == m_cancel)
        return false;
    return true;
}

} // namespace gridview
