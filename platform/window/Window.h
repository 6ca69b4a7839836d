#pragma once
// The run time's window over a Qt dialog widget. Geometry is absolute and in pixels (no
// layouts: the resize engines move the controls themselves). The window's events are
// Q_INVOKABLE virtual members named as in the original, reached by name through
// rt::trigger_event / rt::post_event:
//   open, close, closequery (a result of 1 refuses the close), activate, deactivate,
//   resize(sizetype, newwidth, newheight) with sizetype 0 normal, 1 minimized, 2 maximized,
//   timer, key(key, keyflags), rbuttondown(flags, x, y).
// `open` and `close` are the events: they replace QDialog::open and hide QWidget::close;
// the platform closes a window with rt::Close / rt::CloseWithReturn (WindowOpen.h).
// Before each closequery the message object's ReturnValue is reset to 0, so a value left by
// an earlier event never refuses a close.
// A sheet (a window in an MDI sub-window) is closed through its sub-window, whatever route the
// close takes: no empty sub-window stays behind. Escape closes a dialog but never a sheet.
// TitleBar, ControlMenu (the system menu and the close button), MinBox and MaxBox are the
// window's own; a sheet's sub-window, which draws them (in the frame's menu bar while it is
// maximized), shows exactly those, from the moment it takes the window and at every change.
// A window starts with a title bar and a control menu and without the two boxes.
// The first resize is delivered once per window, deterministically: by deliverFirstResize()
// (a descendant calls it before it applies a stored placement) or else right after the open
// event; Qt's own resize events before that are not delivered. A sheet hears a change of its
// state once its sub-window has carried it out (never a restored sheet at its minimized size).
// Menu: MenuName is the class of the window's menu as designed (e.g. "m_sheet"); when the
// window opens without a menu, a new instance of that class is created through the factory
// and attached (a name no class answers attaches nothing). ChangeMenu attaches another one.
// The window owns its menu. A sheet's menu shows in its frame's menu bar while it is active.

#include "platform/object/DutyTimer.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace rt {

class MenuItem;

enum class WindowType { Main, Child, Popup, Response };
enum class WindowState { Normal, Minimized, Maximized };

class Window : public QDialog {
    Q_OBJECT
public:
    explicit Window(QWidget* parent = nullptr);
    ~Window() override;

    // Properties.
    QString Title() const { return windowTitle(); }
    void SetTitle(const QString& title) { setWindowTitle(title); }
    qint32 X() const;
    qint32 Y() const;
    qint32 Width() const;
    qint32 Height() const;
    void SetX(qint32 x);
    void SetY(qint32 y);
    void SetWidth(qint32 width);
    void SetHeight(qint32 height);
    void Move(qint32 x, qint32 y);
    void Resize(qint32 width, qint32 height);
    bool Visible() const;
    void SetVisible(bool visible);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }
    WindowState windowStateProperty() const;
    void SetWindowState(WindowState state);
    qint32 BackColor() const;
    void SetBackColor(qint32 rgb);
    WindowType Type() const { return m_type; }
    void SetType(WindowType type) { m_type = type; }
    bool TitleBar() const;
    void SetTitleBar(bool on);
    bool Resizable() const { return m_resizable; }
    void SetResizable(bool on);
    bool ControlMenu() const;
    void SetControlMenu(bool on);
    bool MinBox() const;
    void SetMinBox(bool on);
    bool MaxBox() const;
    void SetMaxBox(bool on);

    QString MenuName() const { return m_menuName; }
    void SetMenuName(const QString& className) { m_menuName = className; }
    MenuItem* MenuID() const;
    // Attaches `menu` (the window takes ownership; a former menu is destroyed). 1, or -1 for null.
    int ChangeMenu(MenuItem* menu);
    // Creates and attaches the menu named by MenuName unless a menu is attached already.
    void attachDesignMenu();

    // The window's own controls in creation order (not those on tab pages or in user objects).
    QList<QWidget*> Control() const;
    void addControl(QWidget* control);

    // The window's timer event: every `seconds`; 0 stops it. Other timed duties of a window
    // use their own rt::DutyTimer.
    void Timer(double seconds);
    const DutyTimer& windowTimer() const { return m_timer; }

    void deliverFirstResize();
    bool isClosed() const { return m_closed; }
    // The widget that carries the window's placement: its MDI sub-window for a sheet.
    QWidget* placementWidget() const;

    // Events.
    Q_INVOKABLE void open() override;
    Q_INVOKABLE virtual void close();
    Q_INVOKABLE virtual void closequery();
    Q_INVOKABLE virtual void activate();
    Q_INVOKABLE virtual void deactivate();
    Q_INVOKABLE virtual void resize(qint32 sizetype, qint32 newwidth, qint32 newheight);
    Q_INVOKABLE virtual void timer();
    Q_INVOKABLE virtual void key(qint32 key, quint32 keyflags);
    Q_INVOKABLE virtual void rbuttondown(quint32 flags, qint32 xpos, qint32 ypos);
    using QWidget::resize;

    void accept() override;
    void reject() override;

    // A modal window opened where nobody can answer it (WindowOpen.h): says so on standard
    // error. A window that has a fitting answer for that case gives it here.
    virtual void answerForNobody();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class WindowOpener;
    void deliverResize();
    void setFlag(Qt::WindowType flag, bool on);
    void decorateSubWindow(); // a sheet's sub-window shows the window's title bar, menu and boxes
    void subWindowStateChanged(); // a sheet's sub-window has taken its new state

    WindowType m_type = WindowType::Main;
    bool m_resizable = true;
    bool m_visibleWanted = true;
    bool m_opened = false; // the open sequence has run
    bool m_closed = false; // the close event has run
    bool m_modal = false; // running in its own modal loop
    bool m_firstResizeDone = false;
    QSize m_lastResize;
    int m_lastSizeType = 0;
    QVariant m_pendingAnswer; // QString, double or QObject*: the answer CloseWithReturn hands back
    QList<QPointer<QWidget>> m_controls;
    QString m_menuName;
    QPointer<QObject> m_menu;
    DutyTimer m_timer;
};

} // namespace rt
