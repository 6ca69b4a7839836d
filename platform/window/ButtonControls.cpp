/*
 * Builds the button controls whose kinds the header declares. Each constructor hands the new
 * widget and its name to attachControl, which gives it the shared key and focus filter, routes
 * Qt's clicked signal to the clicked event and lists it in a parent Window. The event methods are
 * empty here, so a button reacts only where a descendant overrides them. OleCommandButton also
 * keeps two named texts, and any other descriptor name throws RuntimeError.
 */
#include "platform/window/ButtonControls.h"

#include "platform/core/RuntimeError.h"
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

namespace {
const QString kCaptionDescriptor = QStringLiteral("textdescrcaption");
const QString kContentDescriptor = QStringLiteral("textdescrct");

// Marked noreturn so that DescriptorText may end on this call without returning a value.
[[noreturn]] void unknownDescriptor(const QString& button, const QString& descriptor)
{
    throw RuntimeError(
        QStringLiteral("Error accessing external object property %1 of %2").arg(descriptor, button));
}
} // namespace

OleCommandButton::OleCommandButton(QWidget* parent, const QString& name)
    : QPushButton(parent)
{
    attachControl(this, name);
}

// Reading the caption returns the shown text(), so it follows any setText; the content text lives
// only in m_contentText.
QString OleCommandButton::DescriptorText(const QString& descriptor) const
{
    if (descriptor.compare(kCaptionDescriptor, Qt::CaseInsensitive) == 0)
        return text();
    if (descriptor.compare(kContentDescriptor, Qt::CaseInsensitive) == 0)
        return m_contentText;
    unknownDescriptor(objectName(), descriptor);
}

// Writing the caption changes what the button shows, while writing the content text changes
// nothing on screen.
void OleCommandButton::SetDescriptorText(const QString& descriptor, const QString& text)
{
    if (descriptor.compare(kCaptionDescriptor, Qt::CaseInsensitive) == 0)
        setText(text);
    else if (descriptor.compare(kContentDescriptor, Qt::CaseInsensitive) == 0)
        m_contentText = text;
    else
        unknownDescriptor(objectName(), descriptor);
}

void OleCommandButton::clicked() { }
void OleCommandButton::getfocus() { }
void OleCommandButton::losefocus() { }
void OleCommandButton::ue_key(qint32, quint32) { }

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
