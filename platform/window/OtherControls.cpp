/*
 * Builds each of the remaining control kinds on its Qt base class. The getfocus, losefocus and
 * ue_key events are left empty here, so a descendant class that overrides them supplies all the
 * behaviour.
 */
#include "platform/window/OtherControls.h"

#include "platform/window/ControlSupport.h"

namespace rt {

GroupBox::GroupBox(QWidget* parent, const QString& name)
    : QGroupBox(parent)
{
    // StrongFocus lets the group box take focus both by Tab and by click; a QGroupBox takes no
    // focus on its own.
    setFocusPolicy(Qt::StrongFocus);
    attachControl(this, name);
}
void GroupBox::getfocus() { }
void GroupBox::losefocus() { }
void GroupBox::ue_key(qint32, quint32) { }

Tab::Tab(QWidget* parent, const QString& name)
    : QTabWidget(parent)
{
    attachControl(this, name);
}
void Tab::getfocus() { }
void Tab::losefocus() { }
void Tab::ue_key(qint32, quint32) { }

RectangleControl::RectangleControl(QWidget* parent, const QString& name)
    : QFrame(parent)
{
    // A QFrame draws no border by default; the Box shape gives the rectangle a visible outline.
    setFrameShape(QFrame::Box);
    attachControl(this, name);
}
void RectangleControl::getfocus() { }
void RectangleControl::losefocus() { }
void RectangleControl::ue_key(qint32, quint32) { }

Picture::Picture(QWidget* parent, const QString& name)
    : QLabel(parent)
{
    attachControl(this, name);
}
void Picture::getfocus() { }
void Picture::losefocus() { }
void Picture::ue_key(qint32, quint32) { }

OleControl::OleControl(QWidget* parent, const QString& name)
    : QWidget(parent)
{
    attachControl(this, name);
}
void OleControl::getfocus() { }
void OleControl::losefocus() { }
void OleControl::ue_key(qint32, quint32) { }

UserObject::UserObject(QWidget* parent, const QString& name)
    : QWidget(parent)
{
    attachControl(this, name);
}
void UserObject::getfocus() { }
void UserObject::losefocus() { }
void UserObject::ue_key(qint32, quint32) { }

} // namespace rt
