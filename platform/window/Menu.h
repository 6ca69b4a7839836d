#pragma once
// Menus. A menu is a tree of items; each item has its place in its parent's Item[] list
// (creation order), a Text whose "&" marks the access key, a MicroHelp text shown on the
// frame's status line while the item is highlighted, Visible and Enabled. Choosing an item
// raises its "clicked" event by name; a descendant item class overrides it. A menu attached to
// a frame shows its top-level items in the menu bar; PopMenu shows an item's sub-items as a
// popup at a point of the screen and returns when the popup has closed.

#include <QAction>
#include <QList>
#include <QPointer>
#include <QString>

class QMenu;
class QMenuBar;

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

} // namespace rt
