#pragma once
// The MDI frame: a main window whose client area holds the sheets, with a status line for
// micro help. Sheets open with OpenSheet / OpenSheetWithParm and the call returns at once.
// The sheet walk answers the top sheet first (GetFirstSheet) and then each one below it
// (GetNextSheet). Closing the frame asks its own closequery, then closes each sheet (whose
// closequery may refuse, which keeps the frame open), then runs the frame's close event.
// A maximized sheet follows the client area as the frame is resized; the client area scrolls to
// a sheet that reaches past it. A sheet minimized while active hands the activation on to the
// topmost sheet that is not minimized. While the active sheet is maximized the frame's title
// names it, also after another sheet closed or hid over it.

#include "platform/window/Window.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>

class QMdiArea;
class QToolBar;

namespace rt {

class MenuItem;

enum class ArrangeOpen { Original, Cascaded, Layered };
enum class ArrangeType { Cascade = 0, Layer = 1, Tile = 2, TileHorizontal = 3, Icons = 4 };

class Frame : public QMainWindow {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent = nullptr);
    ~Frame() override;

    QMdiArea* clientArea() const { return m_area; }
    void SetMicroHelp(const QString& text);
    QString microHelp() const { return m_microHelp; }

    QList<Window*> sheets() const; // top first
    Window* GetFirstSheet() const;
    Window* GetNextSheet(const Window* sheet) const;
    void ArrangeSheets(ArrangeType arrange);

    // The frame's own menu; the frame takes ownership (a former menu is destroyed).
    void SetMenu(MenuItem* menu);
    MenuItem* MenuID() const;
    // The menu shown now: the active sheet's, else the frame's own.
    MenuItem* currentMenu() const;

    bool ToolbarVisible() const { return m_toolbarVisible; }
    void SetToolbarVisible(bool on);
    qint32 ToolbarAlignment() const { return m_toolbarAlignment; }
    void SetToolbarAlignment(qint32 alignment);
    qint32 ToolbarX() const { return m_toolbarX; }
    qint32 ToolbarY() const { return m_toolbarY; }
    void SetToolbarX(qint32 x);
    void SetToolbarY(qint32 y);
    QToolBar* toolbar() const { return m_toolbar; }

    qint32 PointerX() const;
    qint32 PointerY() const;

    // Shows the menu of the active sheet (or the frame's own) in the menu bar and toolbar.
    void refreshMenu();

    // The one gate of the frame's commands: an item of its menus without sub-items (the frame's
    // own, a sheet's, or a popup's while the frame is the active window), chosen in the menu bar or
    // a popup, from the toolbar or by its shortcut, is asked about here before its "clicked" is
    // raised, and runs only when the gate answers true. A menu's title is no command. The frame's window
    // class sets it for the frame's lifetime; it goes with the frame. Unset: every command runs.
    using CommandGate = std::function<bool(MenuItem& command)>;
    void setCommandGate(CommandGate gate) { m_commandGate = std::move(gate); }
    bool commandMayRun(MenuItem& command) const { return !m_commandGate || m_commandGate(command); }

    Q_INVOKABLE virtual void open();
    Q_INVOKABLE virtual void close();
    Q_INVOKABLE virtual void closequery();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeToolbar();
    void nameActiveSheetInTitle();

    QMdiArea* m_area;
    QToolBar* m_toolbar;
    QPointer<QObject> m_menu; // a MenuItem
    bool m_toolbarVisible = true;
    qint32 m_toolbarAlignment = 1;
    qint32 m_toolbarX = 0;
    qint32 m_toolbarY = 0;
    QString m_microHelp;
    bool m_closed = false;
    CommandGate m_commandGate;
};

// Runs the frame's open event and shows it.
int Open(Frame* frame);

int OpenSheet(Window* sheet, Frame* frame, ArrangeOpen arrange = ArrangeOpen::Original);
int OpenSheetWithParm(
    Window* sheet, const QString& parm, Frame* frame, ArrangeOpen arrange = ArrangeOpen::Original);
int OpenSheetWithParm(
    Window* sheet, QObject* parm, Frame* frame, ArrangeOpen arrange = ArrangeOpen::Original);

} // namespace rt
