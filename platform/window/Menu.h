#pragma once
// Menus. A menu is a tree of items; each item has its place in its parent's Item[] list
// (creation order), a Text whose "&" marks the access key, a MicroHelp text shown on the
// frame's status line while the item is highlighted (not when a menu that closed left the
// pointer resting on it: what the chosen item's work wrote stays), Visible and Enabled. Choosing an item
// raises its "clicked" event by name, once the gate of its frame let it (Frame::setCommandGate); a
// descendant item class overrides it. A menu attached to
// a frame shows its top-level items in the menu bar; PopMenu shows an item's sub-items as a
// popup at a point of the screen and returns when the popup has closed.
// A menu owns its items (they are its QObject children): they are created with it, in the
// order they are appended to Item[], and destroyed with it.
// A popup menu is created by class name for one right click (PopupMenuByClass): the new
// instance first prepares itself through its function mf_prepare_popup(section, kind, extra),
// then its first top-level item pops up at the frame's pointer position; the instance is
// destroyed when the popup has closed.

#include <QAction>
#include <QList>
#include <QPointer>
#include <QString>

class QMenu;
class QMenuBar;
class QWidget;

namespace rt {

class MenuItem : public QAction {
    Q_OBJECT
public:
    // Appends the new item to `parent`'s Item[] (when `parent` is a MenuItem).
    MenuItem(QObject* parent, const QString& name, const QString& text = {});
    ~MenuItem() override;

    QList<MenuItem*> Item() const;
    QString Text() const { return text(); }
    void SetText(const QString& text) { setText(text); }
    QString MicroHelp() const { return m_microHelp; }
    void SetMicroHelp(const QString& text) { m_microHelp = text; }
    bool Visible() const { return isVisible(); }
    void SetVisible(bool on) { setVisible(on); }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool on) { setEnabled(on); }

    // Shows the sub-items as a popup menu at (x, y) in screen pixels; 1 when shown, -1 when
    // the item has no sub-items.
    int PopMenu(qint32 x, qint32 y);
    // The same at (x, y) in `relativeTo`'s own pixels (a frame's PointerX / PointerY).
    int PopMenu(qint32 x, qint32 y, const QWidget* relativeTo);

    // The command as its menu shows it to the user: the texts from the top-level item down to this
    // one, "File > Log Out and Exit", without the access keys' "&", an ellipsis at the end ("Data >
    // Filter" for "&Filter...") or a shortcut's text after a tab.
    QString commandName() const;

    // The Qt menu that shows this item's sub-items (created when the first sub-item is added).
    QMenu* subMenu() const { return m_subMenu; }

    Q_INVOKABLE virtual void clicked();
    Q_INVOKABLE virtual void selected();

private:
    void addSubItem(MenuItem* item);

    QString m_microHelp;
    QList<QPointer<MenuItem>> m_items;
    QMenu* m_subMenu = nullptr;
};

// Shows `menu`'s top-level items in `bar` (replacing what was there).
void attachMenu(QMenuBar* bar, MenuItem* menu);

class Frame;

// The popup of one right click: creates a new menu of class `className` through the factory,
// calls its mf_prepare_popup(section, kind, extra) once and, when that answers 1 or nothing
// (a menu without the function, or a null answer, does not stop it), pops up the menu's first
// top-level item at `frame`'s pointer position. The menu is destroyed before returning.
// Answers 1 when the popup was shown, 0 when the preparation answered another value, -1 when
// there is no frame, no such class, or the menu has no item with sub-items to show.
int PopupMenuByClass(const QString& className, Frame* frame, const QString& section, const QString& kind,
    const QString& extra);

} // namespace rt
