#pragma once
// What the user sees of a window while the program waits for its database: which of the window's
// widgets were painted again during the wait, under the busy pointer, and whether a menu was still
// open over it then. Watches every paint event of the window's widgets while it lives.

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QSet>
#include <QWidget>

class BusyWatch : public QObject {
public:
    explicit BusyWatch(QWidget* window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~BusyWatch() override { qApp->removeEventFilter(this); }

    // Painted while the busy pointer showed: the window at all, or the given widget of it.
    bool paintedBusy() const { return !m_painted.isEmpty(); }
    bool paintedBusy(const QWidget* widget) const { return m_painted.contains(widget); }
    // A menu was still open when it was painted so.
    bool menuOpenWhilePaintedBusy() const { return m_menuOpen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == m_window) {
            const QCursor* pointer = QGuiApplication::overrideCursor();
            if (pointer && pointer->shape() == Qt::WaitCursor) {
                m_painted.insert(widget);
                for (QWidget* top : QApplication::topLevelWidgets())
                    m_menuOpen = m_menuOpen || (qobject_cast<QMenu*>(top) && top->isVisible());
            }
        }
        return false;
    }

private:
    QWidget* m_window;
    QSet<const QWidget*> m_painted;
    bool m_menuOpen = false;
};
