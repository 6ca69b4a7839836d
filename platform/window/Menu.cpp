#include "platform/window/Menu.h"

#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/window/Frame.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <memory>
#include <optional>

namespace rt {

namespace {
// Where the pointer was when a menu last closed. A menu that closes leaves the pointer over
// whatever lay under it (often a toolbar button of the frame), which then reports a hover
// without the pointer having moved: its micro help would replace what the chosen item's work
// just wrote on the status line ("Your changes were not saved"). The first hover after the close
// tells whether the pointer was moved onto the item since.
std::optional<QPoint> g_pointerAtMenuClose;

bool hoverLeftByAClosingMenu()
{
    const bool left = g_pointerAtMenuClose && *g_pointerAtMenuClose == QCursor::pos()
        && !QApplication::activePopupWidget();
    g_pointerAtMenuClose.reset();
    return left;
}

// The frame whose status line shows micro help: the active window's, if it is a frame.
Frame* activeFrame()
{
    for (QWidget* w = QApplication::activeWindow(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<Frame*>(w))
            return frame;
    return nullptr;
}

// The frame whose command an item is: the frame its menu is attached to, the frame of the sheet
// whose menu it is, or, for a popup menu of nobody's, the active one.
Frame* frameOf(const MenuItem* item)
{
    for (QObject* o = item->parent(); o; o = o->parent())
        if (auto* frame = qobject_cast<Frame*>(o))
            return frame;
    return activeFrame();
}

// An item's text as the user reads it: "&Filter...\tCtrl+F" is "Filter", "Fax && &Mail" is
// "Fax & Mail".
QString shownText(QStringView text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size() && text[i] != u'\t'; ++i) {
        // "&" marks the next character as the access key; "&&" is one "&".
        if (text[i] == u'&' && (++i == text.size() || text[i] == u'\t'))
            break;
        shown += text[i];
    }
    shown = shown.trimmed();
    for (const QString& ellipsis : { QStringLiteral("..."), QStringLiteral("\u2026") })
        if (shown.endsWith(ellipsis))
            shown.chop(ellipsis.size());
    return shown.trimmed();
}
} // namespace

MenuItem::MenuItem(QObject* parent, const QString& name, const QString& text)
    : QAction(text, parent)
{
    setObjectName(name);
    connect(this, &QAction::triggered, this, [this] {
        // An item with sub-items is a menu's title (a toolbar button shows its menu): no command.
        if (const Frame* frame = frameOf(this); frame && Item().isEmpty() && !frame->commandMayRun(*this))
            return;
        deliver_event(this, "clicked");
    });
    connect(this, &QAction::hovered, this, [this] {
        if (hoverLeftByAClosingMenu())
            return;
        if (Frame* frame = activeFrame())
            frame->SetMicroHelp(m_microHelp);
        deliver_event(this, "selected");
    });
    if (auto* owner = qobject_cast<MenuItem*>(parent))
        owner->addSubItem(this);
}

MenuItem::~MenuItem()
{
    delete m_subMenu;
}

void MenuItem::addSubItem(MenuItem* item)
{
    if (!m_subMenu) {
        m_subMenu = new QMenu;
        m_subMenu->setTitle(text());
        connect(m_subMenu, &QMenu::aboutToHide, [] { g_pointerAtMenuClose = QCursor::pos(); });
        setMenu(m_subMenu);
    }
    m_items.append(item);
    m_subMenu->addAction(item);
}

QList<MenuItem*> MenuItem::Item() const
{
    QList<MenuItem*> items;
    for (const QPointer<MenuItem>& item : m_items)
        if (item)
            items.append(item);
    return items;
}

int MenuItem::PopMenu(qint32 x, qint32 y)
{
    if (!m_subMenu || m_items.isEmpty())
        return -1;
    m_subMenu->exec(QPoint(x, y));
    return 1;
}

int MenuItem::PopMenu(qint32 x, qint32 y, const QWidget* relativeTo)
{
    const QPoint at = relativeTo ? relativeTo->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    return PopMenu(at.x(), at.y());
}

QString MenuItem::commandName() const
{
    // The menu itself (the root, whose parent is no item) names nothing.
    QStringList texts;
    for (const MenuItem* item = this; item && qobject_cast<const MenuItem*>(item->parent());
         item = qobject_cast<const MenuItem*>(item->parent()))
        if (const QString text = shownText(item->text()); !text.isEmpty())
            texts.prepend(text);
    return texts.join(QStringLiteral(" > "));
}

void MenuItem::clicked() { }
void MenuItem::selected() { }

void attachMenu(QMenuBar* bar, MenuItem* menu)
{
    if (!bar)
        return;
    bar->clear();
    if (!menu)
        return;
    for (MenuItem* item : menu->Item())
        bar->addAction(item);
}

int PopupMenuByClass(
    const QString& className, Frame* frame, const QString& section, const QString& kind, const QString& extra)
{
    if (!frame)
        return -1;
    std::unique_ptr<MenuItem> menu(Factory::createAs<MenuItem>(className));
    if (!menu)
        return -1;
    QPointer<Frame> frameGuard(frame);
    QPointer<MenuItem> menuGuard(menu.get());
    const std::optional<qint32> answer = trigger_event(menu.get(), "mf_prepare_popup", section, kind, extra);
    if (!menuGuard) {
        (void)menu.release(); // the preparation destroyed its own menu
        return -1;
    }
    if (answer && *answer != 1)
        return 0;
    if (!frameGuard)
        return -1;
    const QList<MenuItem*> items = menu->Item();
    if (items.isEmpty())
        return -1;
    return items.first()->PopMenu(frame->PointerX(), frame->PointerY(), frame) == 1 ? 1 : -1;
}

} // namespace rt
