#include "platform/window/ButtonControls.h"

#include "platform/window/ControlSupport.h"

namespace rt {

CommandButton::CommandButton(QWidget* parent, const QString& name)
    : QPushButton(parent)
{
    attachControl(this, name);
}
void CommandButton::clicked() { }
void CommandButton::getfocus() { }
void CommandButton::losefocus() { }
void CommandButton::ue_key(qint32, quint32) { }

PictureButton::PictureButton(QWidget* parent, const QString& name)
    : QPushButton(parent)
{
    attachControl(this, name);
}
void PictureButton::clicked() { }
void PictureButton::getfocus() { }
void PictureButton::losefocus() { }
void PictureButton::ue_key(qint32, quint32) { }

CheckBox::CheckBox(QWidget* parent, const QString& name)
    : QCheckBox(parent)
{
    attachControl(this, name);
}
void CheckBox::clicked() { }
void CheckBox::getfocus() { }
void CheckBox::losefocus() { }
void CheckBox::ue_key(qint32, quint32) { }

RadioButton::RadioButton(QWidget* parent, const QString& name)
    : QRadioButton(parent)
{
    attachControl(this, name);
}
void RadioButton::clicked() { }
void RadioButton::getfocus() { }
void RadioButton::losefocus() { }
void RadioButton::ue_key(qint32, quint32) { }

} // namespace rt
