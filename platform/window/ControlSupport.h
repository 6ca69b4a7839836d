#pragma once
// What every control of a window shares, whatever its Qt widget:
//  - attachControl names the control, places it in its window's Control[] list (a control
//    whose parent is the window itself; controls on a tab page or inside a user object belong
//    to that page or object) and routes its input to its events by name: clicked (buttons),
//    getfocus / losefocus, and ue_key(key, keyflags) for every key BEFORE the control handles
//    it; ue_key's result is ignored and the key is never swallowed;
//  - Tag: a text on every window and control, null until set;
//  - geometry in pixels with absolute positions: sizes below 0 become 0, nothing wraps at
//    16 bits;
//  - GetParent (the nearest window, tab page or user object; a group box is no parent) and
//    GetFocus (the control that has the keyboard focus, or none).

#include "platform/window/ControlKind.h"

#include <QString>
#include <QWidget>
#include <optional>

namespace rt {

void attachControl(QWidget* control, const QString& name);

std::optional<QString> Tag(const QObject* object);
void SetTag(QObject* object, const std::optional<QString>& tag);

qint32 X(const QWidget* widget);
qint32 Y(const QWidget* widget);
qint32 Width(const QWidget* widget);
qint32 Height(const QWidget* widget);
void SetX(QWidget* widget, qint32 x);
void SetY(QWidget* widget, qint32 y);
void SetWidth(QWidget* widget, qint32 width);
void SetHeight(QWidget* widget, qint32 height);
void Move(QWidget* widget, qint32 x, qint32 y);
void Resize(QWidget* widget, qint32 width, qint32 height);
qint32 clampSize(qint64 size);

// Colours are the run time's RGB numbers: red + 256 * green + 65536 * blue.
qint32 BackColor(const QWidget* widget);
void SetBackColor(QWidget* widget, qint32 rgb);

// Redraw off holds back painting of the control (and its children) until it is switched on
// again, which repaints it once. 1, or -1 for a null control.
qint32 SetRedraw(QWidget* control, bool on);

// The nearest window, tab page or user object above `control`, or nullptr.
QWidget* GetParent(const QWidget* control);
// The control that has the keyboard focus (an inner part of a compound control answers the
// control), or nullptr.
QWidget* GetFocus();

} // namespace rt
