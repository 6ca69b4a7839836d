/*
 * Gives each control its shared plumbing and the free accessors that work on any widget.
 * attachControl names the widget, installs the one input filter that turns key and focus events
 * into ue_key, getfocus and losefocus, routes a button's clicked signal and registers the control
 * with a parent Window. The accessors keep a tag in a dynamic property, move and resize with sizes
 * clamped, pack the background colour as one integer, switch redrawing and find the nearest
 * container or focused control. A null widget makes getters answer 0, -1 or null and setters do
 * nothing.
 */
#include "platform/window/ControlSupport.h"

#include "platform/object/Events.h"
#include "platform/object/KeyCodes.h"
#include "platform/object/KeyState.h"
#include "platform/object/ObjectIdentity.h"
#include "platform/window/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>

namespace rt {

namespace {

constexpr const char* kTagProperty = "rtTag";
constexpr const char* kOwnerProperty = "rtControlOwner"; // inner widget -> its control
constexpr qint64 kMaxSize = QWIDGETSIZE_MAX;

// The line edit of an editable combo box carries kOwnerProperty pointing at the combo, so its
// events are reported as the combo's; any other watched object counts as its own control.
QWidget* owningControl(QObject* watched)
{
    const QVariant owner = watched->property(kOwnerProperty);
    if (owner.isValid())
        return qobject_cast<QWidget*>(owner.value<QObject*>());
    return qobject_cast<QWidget*>(watched);
}

// One filter for every control: keys first go to ue_key, focus changes to getfocus/losefocus.
class ControlInputFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const KeyCode code = keyCodeOf(*static_cast<QKeyEvent*>(event));
            if (QWidget* control = owningControl(watched))
                deliver_event(control, "ue_key", code.key, code.flags);
            break; // never swallowed: the control handles the key next
        }
        case QEvent::FocusIn:
            if (QWidget* control = owningControl(watched))
                deliver_event(control, "getfocus");
            break;
        case QEvent::FocusOut:
            if (QWidget* control = owningControl(watched))
                deliver_event(control, "losefocus");
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Every control shares one filter, parented to the application so it goes with it; the QPointer
// lets a new filter be made if the old one was destroyed.
ControlInputFilter* inputFilter()
{
    static QPointer<ControlInputFilter> filter;
    if (!filter) {
        filter = new ControlInputFilter;
        filter->setParent(QCoreApplication::instance());
    }
    return filter;
}

} // namespace

void attachControl(QWidget* control, const QString& name)
{
    if (!control)
        return;
    installKeyStateTracker();
    control->setObjectName(name);
    control->setProperty(kNamedControlProperty, true);
    control->installEventFilter(inputFilter());
    // The inner line edit takes keys and focus itself, so it needs the filter and an owner link
    // back to the combo.
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) {
        combo->lineEdit()->setProperty(kOwnerProperty, QVariant::fromValue<QObject*>(control));
        combo->lineEdit()->installEventFilter(inputFilter());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        QObject::connect(
            button, &QAbstractButton::clicked, button, [button] { deliver_event(button, "clicked"); });
    }
    // Only a direct parent that is a Window records the control; one placed inside another widget
    // is not added here.
    if (auto* window = qobject_cast<Window*>(control->parentWidget()))
        window->addControl(control);
}

std::optional<QString> Tag(const QObject* object)
{
    if (!object)
        return std::nullopt;
    const QVariant tag = object->property(kTagProperty);
    if (!tag.isValid())
        return std::nullopt;
    return tag.toString();
}

// nullopt stores an invalid QVariant, which removes the property, so Tag then answers nullopt.
void SetTag(QObject* object, const std::optional<QString>& tag)
{
    if (object)
        object->setProperty(kTagProperty, tag ? QVariant(*tag) : QVariant());
}

// Negative sizes become 0 and sizes beyond QWIDGETSIZE_MAX become that limit: SetWidth(w, -5)
// gives width 0. Positions are never clamped.
qint32 clampSize(qint64 size)
{
    return static_cast<qint32>(std::clamp<qint64>(size, 0, kMaxSize));
}

qint32 X(const QWidget* widget)
{
    return widget ? widget->x() : 0;
}
qint32 Y(const QWidget* widget)
{
    return widget ? widget->y() : 0;
}
qint32 Width(const QWidget* widget)
{
    return widget ? widget->width() : 0;
}
qint32 Height(const QWidget* widget)
{
    return widget ? widget->height() : 0;
}

void SetX(QWidget* widget, qint32 x)
{
    if (widget)
        widget->move(x, widget->y());
}
void SetY(QWidget* widget, qint32 y)
{
    if (widget)
        widget->move(widget->x(), y);
}
void SetWidth(QWidget* widget, qint32 width)
{
    if (widget)
        widget->resize(clampSize(width), widget->height());
}
void SetHeight(QWidget* widget, qint32 height)
{
    if (widget)
        widget->resize(widget->width(), clampSize(height));
}
void Move(QWidget* widget, qint32 x, qint32 y)
{
    if (widget)
        widget->move(x, y);
}
void Resize(QWidget* widget, qint32 width, qint32 height)
{
    if (widget)
        widget->resize(clampSize(width), clampSize(height));
}

// Packs red + 256·green + 65536·blue, so pure blue (0, 0, 255) reads as 16711680. The colour is
// the palette's for the background role, set here or inherited.
qint32 BackColor(const QWidget* widget)
{
    if (!widget)
        return 0;
    const QColor c = widget->palette().color(widget->backgroundRole());
    return c.red() + 256 * c.green() + 65536 * c.blue();
}

void SetBackColor(QWidget* widget, qint32 rgb)
{
    if (!widget || rgb < 0)
        return; // -1: no colour of its own
    QPalette palette = widget->palette();
    // The inverse of BackColor: 16711680 gives (0, 0, 255). Autofill is switched on so that the
    // widget paints the palette colour.
    palette.setColor(widget->backgroundRole(), QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Answers 1 for a widget and -1 for null; turning redrawing on schedules a repaint so that changes
// made while it was off appear.
qint32 SetRedraw(QWidget* control, bool on)
{
    if (!control)
        return -1;
    control->setUpdatesEnabled(on);
    if (on)
        control->update();
    return 1;
}

// The walk starts at the parent, not the control itself, and stops at the first Window, user
// object or tab page, a page being a widget in a QStackedWidget inside a QTabWidget.
QWidget* GetParent(const QWidget* control)
{
    if (!control)
        return nullptr;
    for (QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<Window*>(up) || TypeOf(up) == ControlKind::UserObject)
            return up;
        // A tab page: the page widget inside a tab control's stack.
        if (qobject_cast<QStackedWidget*>(up->parentWidget())
            && qobject_cast<QTabWidget*>(up->parentWidget()->parentWidget()))
            return up;
    }
    return nullptr;
}

// Starts at the focus widget itself, maps an inner line edit to its combo, and gives up at the
// enclosing Window, so focus outside any control answers null.
QWidget* GetFocus()
{
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (QWidget* owner = owningControl(w); owner && TypeOf(owner) != ControlKind::None)
            return owner;
        if (qobject_cast<Window*>(w))
            break;
    }
    return nullptr;
}

} // namespace rt
