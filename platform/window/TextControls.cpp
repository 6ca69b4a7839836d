/*
 * Implements the text controls over Qt's label, line edit, plain-text edit and combo box. Shared
 * helpers give the single-line edit and the edit mask the same 1-based selection, clipboard
 * counting and posted ue_change behaviour, and the multi-line edit repeats them over a text
 * cursor. Run-time date masks are turned into Qt input masks. The drop-down list box turns Qt's
 * index changes into a 1-based selectionchanged event and suppresses that event while a script's
 * AddItem or SelectItem runs.
 */
#include "platform/window/TextControls.h"

#include "platform/object/Events.h"
#include "platform/window/ControlSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QScopedValueRollback>
#include <QTextCursor>

namespace rt {

namespace {

// The edit is also the connection's context, so the connection ends with the edit. textChanged
// fires for typed and programmatic changes alike, and posting makes ue_change run after the
// changing code has returned.
void postChanges(QLineEdit* edit)
{
    QObject::connect(
        edit, &QLineEdit::textChanged, edit, [edit] { post_event(edit, "ue_change", qint32 { 0 }); });
}

// Converts the 1-based start and clamps both values into the text. For example, with "abcdef",
// start 5 and length 10 give from 4 and count 2: "ef" is selected and 2 is answered. A start of 0
// or less starts at the first character. displayText counts an edit mask's blanks and separators.
qint32 selectLineText(QLineEdit* edit, qint32 start, qint32 length)
{
    const qint32 size = static_cast<qint32>(edit->displayText().size());
    const qint32 from = std::clamp<qint32>(start - 1, 0, size);
    const qint32 count = std::clamp<qint32>(length, 0, size - from);
    edit->setSelection(from, count);
    return count;
}

// With no selection nothing is copied and 0 is answered. A cut on a read-only edit still copies
// and answers the count but deletes nothing.
qint32 copyLine(QLineEdit* edit, bool cut)
{
    if (!edit->hasSelectedText())
        return 0;
    const qint32 count = static_cast<qint32>(edit->selectedText().size());
    QApplication::clipboard()->setText(edit->selectedText());
    if (cut && !edit->isReadOnly())
        edit->del();
    return count;
}

qint32 pasteLine(QLineEdit* edit)
{
    if (edit->isReadOnly())
        return 0;
    // Paste replaces the selection, so the inserted count is the new length minus the unselected
    // part. For example, 10 characters with 3 selected and 5 pasted give 12 - 7 = 5; max keeps the
    // answer from going below 0.
    const qint32 before = static_cast<qint32>(edit->text().size() - edit->selectedText().size());
    edit->paste();
    return std::max<qint32>(0, static_cast<qint32>(edit->text().size()) - before);
}

// A date mask in the run time's letters as a Qt input mask: each day, month, year, hour,
// minute and second letter becomes one digit place; every other character is a fixed
// separator (escaped where Qt would read it as mask syntax). The blank is a space. Empty
// when the mask has no day, month or year letter.
QString dateMaskToInputMask(const QString& mask)
{
    // Characters that Qt's input-mask syntax gives a meaning; a literal one is escaped with a
    // backslash.
    static const QString kQtMeta = QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\");
    QString result;
    bool anyField = false;
    for (const QChar c : mask) {
        const QChar lower = c.toLower();
        // Only d, m and y count as date fields, while h, s and f also become digit places. A mask
        // made only of h, s and f letters therefore answers empty. For example, "mm/dd/yyyy"
        // becomes "99/99/9999; ".
        if (lower == u'd' || lower == u'm' || lower == u'y') {
            result += u'9';
            anyField = true;
        } else if (lower == u'h' || lower == u's' || lower == u'f') {
            result += u'9';
        } else {
            if (kQtMeta.contains(c))
                result += u'\\';
            result += c;
        }
    }
    // The "; " suffix sets the blank character of the Qt mask to a space.
    return anyField ? result + QStringLiteral("; ") : QString();
}

} // namespace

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
    postChanges(this);
}
qint32 SingleLineEdit::Copy()
{
    return copyLine(this, false);
}
qint32 SingleLineEdit::Cut()
{
    return copyLine(this, true);
}
qint32 SingleLineEdit::Paste()
{
    return pasteLine(this);
}
void SingleLineEdit::ue_change(qint32) { }
qint32 SingleLineEdit::SelectText(qint32 start, qint32 length)
{
    return selectLineText(this, start, length);
}

void SingleLineEdit::getfocus() { }
void SingleLineEdit::losefocus() { }
void SingleLineEdit::ue_key(qint32, quint32) { }

MultiLineEdit::MultiLineEdit(QWidget* parent, const QString& name)
    : QPlainTextEdit(parent)
{
    attachControl(this, name);
    // Same posted ue_change(0) as postChanges, for the plain-text edit's signal.
    connect(
        this, &QPlainTextEdit::textChanged, this, [this] { post_event(this, "ue_change", qint32 { 0 }); });
}
qint32 MultiLineEdit::SelectText(qint32 start, qint32 length)
{
    // Same clamping as selectLineText over the plain text. The cursor is moved to `from` and then
    // extended by `count` with the anchor kept.
    const qint32 size = static_cast<qint32>(toPlainText().size());
    const qint32 from = std::clamp<qint32>(start - 1, 0, size);
    const qint32 count = std::clamp<qint32>(length, 0, size - from);
    QTextCursor cursor = textCursor();
    cursor.setPosition(from);
    cursor.setPosition(from + count, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    return count;
}
qint32 MultiLineEdit::Copy()
{
    const QString selected = SelectedText();
    if (selected.isEmpty())
        return 0;
    QApplication::clipboard()->setText(selected);
    return static_cast<qint32>(selected.size());
}
qint32 MultiLineEdit::Cut()
{
    const qint32 count = Copy();
    if (count > 0 && !isReadOnly())
        textCursor().removeSelectedText();
    return count;
}
qint32 MultiLineEdit::Paste()
{
    if (isReadOnly())
        return 0;
    // A paragraph break counts as one character both in toPlainText and in selectedText, so the
    // subtraction stays consistent.
    const qint32 before = static_cast<qint32>(toPlainText().size() - textCursor().selectedText().size());
    paste();
    return std::max<qint32>(0, static_cast<qint32>(toPlainText().size()) - before);
}
void MultiLineEdit::ue_change(qint32) { }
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
    postChanges(this);
}
qint32 EditMask::SetMask(MaskDataType type, const QString& mask)
{
    // A String mask clears the input mask so any text is accepted, and the mask text is ignored.
    if (type == MaskDataType::String) {
        setInputMask(QString());
        return 1;
    }
    const QString inputMask = dateMaskToInputMask(mask);
    // An invalid Date mask leaves the current input mask in place.
    if (inputMask.isEmpty())
        return -1;
    setInputMask(inputMask);
    return 1;
}
qint32 EditMask::SelectText(qint32 start, qint32 length)
{
    return selectLineText(this, start, length);
}
qint32 EditMask::Copy()
{
    return copyLine(this, false);
}
qint32 EditMask::Cut()
{
    return copyLine(this, true);
}
qint32 EditMask::Paste()
{
    return pasteLine(this);
}
void EditMask::ue_change(qint32) { }
void EditMask::getfocus() { }
void EditMask::losefocus() { }
void EditMask::ue_key(qint32, quint32) { }

DropDownListBox::DropDownListBox(QWidget* parent, const QString& name)
    : QComboBox(parent)
{
    // Index -1, when the box becomes empty, raises nothing. The Qt 0-based index is delivered as
    // 1-based.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && !m_scripted)
            deliver_event(this, "selectionchanged", static_cast<qint32>(index + 1));
    });
    attachControl(this, name);
}
void DropDownListBox::selectionchanged(qint32) { }

qint32 DropDownListBox::AddItem(const QString& label)
{
    // The rollback restores the earlier value on every return. Adding the first item makes it
    // current, and that change raises no selectionchanged.
    const QScopedValueRollback scripted(m_scripted, true);
    addItem(label);
    return static_cast<qint32>(count());
}

qint32 DropDownListBox::SelectItem(const QString& label, qint32 after)
{
    const QScopedValueRollback scripted(m_scripted, true);
    // `after` is 1-based but is used as a 0-based start, so the search begins at item after + 1;
    // for example, after 2 starts at the third item. A negative `after` searches from the top.
    // When no item matches, the selection is left unchanged and 0 is answered.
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
