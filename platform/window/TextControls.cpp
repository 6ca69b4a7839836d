#include "platform/window/TextControls.h"

#include "platform/object/Events.h"
#include "platform/window/ControlSupport.h"

namespace rt {

StaticText::StaticText(QWidget* parent, const QString& name)
    : QLabel(parent)
{
    attachControl(this, name);
}
void StaticText::getfocus() { }
void StaticText::losefocus() { }
void StaticText::ue_key(qint32, quint32) { }

SingleLineEdit::SingleLineEdit(QWidget* parent, const QString& name)
    : QLineEdit(parent)
{
    attachControl(this, name);
}
qint32 SingleLineEdit::SelectText(qint32 start, qint32 length)
{
    const qint32 from = std::clamp<qint32>(start - 1, 0, static_cast<qint32>(text().size()));
    const qint32 count = std::clamp<qint32>(length, 0, static_cast<qint32>(text().size()) - from);
    setSelection(from, count);
    return count;
}

void SingleLineEdit::getfocus() { }
void SingleLineEdit::losefocus() { }
void SingleLineEdit::ue_key(qint32, quint32) { }

MultiLineEdit::MultiLineEdit(QWidget* parent, const QString& name)
    : QPlainTextEdit(parent)
{
    attachControl(this, name);
}
QString MultiLineEdit::SelectedText() const
{
    // Qt separates selected paragraphs with U+2029; scripts expect CR LF.
    return textCursor().selectedText().replace(QChar(0x2029), QStringLiteral("\r\n"));
}

void MultiLineEdit::getfocus() { }
void MultiLineEdit::losefocus() { }
void MultiLineEdit::ue_key(qint32, quint32) { }

EditMask::EditMask(QWidget* parent, const QString& name)
    : QLineEdit(parent)
{
    attachControl(this, name);
}
void EditMask::getfocus() { }
void EditMask::losefocus() { }
void EditMask::ue_key(qint32, quint32) { }

DropDownListBox::DropDownListBox(QWidget* parent, const QString& name)
    : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            deliver_event(this, "selectionchanged", static_cast<qint32>(index + 1));
    });
    attachControl(this, name);
}
void DropDownListBox::selectionchanged(qint32) { }

qint32 DropDownListBox::AddItem(const QString& label)
{
    addItem(label);
    return static_cast<qint32>(count());
}

qint32 DropDownListBox::SelectItem(const QString& label, qint32 after)
{
    for (int i = std::max(0, after); i < count(); ++i) {
        if (itemText(i) == label) {
            setCurrentIndex(i);
            return i + 1;
        }
    }
    return 0;
}

void DropDownListBox::getfocus() { }
void DropDownListBox::losefocus() { }
void DropDownListBox::ue_key(qint32, quint32) { }

} // namespace rt
