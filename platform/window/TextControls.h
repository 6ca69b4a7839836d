#pragma once
// The text controls: static text, single-line edit, multi-line edit, edit mask and drop-down
// list box. Each reports its kind to TypeOf, is listed in its window's Control[] and raises
// getfocus, losefocus and ue_key (before the control handles the key) by name.
// Positions in texts are 1-based as in the original: SelectText(start, length) selects
// `length` characters from `start`; SelectItem(label, after) finds the first item whose text
// is exactly `label` below item `after` (0: from the top) and selects it. A list box raises
// selectionchanged(index) when the user picks another item; a script's AddItem or SelectItem
// raises none. The edit mask shows
// and answers its text exactly as typed (a masked line edit, not a date editor).
// Text changes: every change of an edit's text (typed or set) POSTS ue_change(0) to the edit,
// so the event runs after the handler that changed the text has returned; the argument is
// the original's enumerated change kind, which no script reads.
// Copy / Cut answer the number of characters put on the clipboard (0 without a selection);
// Paste answers the number of characters inserted.
// Date masks: SetMask(MaskDataType::Date, "mm/dd/yyyy") turns each day, month and year letter
// into one digit place and keeps every other character as a fixed separator, so
// "mm/dd/yyyy" shows "  /  /    " when empty and Text answers what is shown, separators and
// blanks included ("03/07/2024", or "3 /7 /2024" for a date typed without leading zeros).
// The open sequence of the date dialogs switches "one boolean display setting" off before
// SetMask and on after it; that setting is the drop-down calendar of a date edit, which this
// edit mask does not have, so callers make just the SetMask calls (no bracket).

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

namespace rt {

class StaticText : public QLabel {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "StaticText")
public:
    StaticText(QWidget* parent, const QString& name);

    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
};

class SingleLineEdit : public QLineEdit {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "SingleLineEdit")
public:
    SingleLineEdit(QWidget* parent, const QString& name);
    qint32 SelectText(qint32 start, qint32 length);
    qint32 Copy();
    qint32 Cut();
    qint32 Paste();
    Q_INVOKABLE virtual void ue_change(qint32 kind);
    bool DisplayOnly() const { return isReadOnly(); }
    void SetDisplayOnly(bool on) { setReadOnly(on); }
    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
};

class MultiLineEdit : public QPlainTextEdit {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "MultiLineEdit")
public:
    MultiLineEdit(QWidget* parent, const QString& name);
    QString Text() const { return toPlainText(); }
    void SetText(const QString& text) { setPlainText(text); }
    QString SelectedText() const;
    bool DisplayOnly() const { return isReadOnly(); }
    void SetDisplayOnly(bool on) { setReadOnly(on); }
    qint32 SelectText(qint32 start, qint32 length);
    qint32 Copy();
    qint32 Cut();
    qint32 Paste();
    Q_INVOKABLE virtual void ue_change(qint32 kind);
    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
};

enum class MaskDataType { String, Date };

class EditMask : public QLineEdit {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "EditMask")
public:
    EditMask(QWidget* parent, const QString& name);
    // The mask in Qt's input-mask letters; an empty mask takes any text.
    void SetMask(const QString& inputMask) { setInputMask(inputMask); }
    // A mask in the run time's letters: Date ("mm/dd/yyyy", "dd.mm.yyyy", "yyyy-mm-dd", ...)
    // or String (any text; the mask text is ignored). Answers 1, or -1 for a Date mask that has
    // no day, month or year letter (the mask is then left as it was).
    qint32 SetMask(MaskDataType type, const QString& mask);
    // The text exactly as shown.
    QString Text() const { return displayText(); }
    void SetText(const QString& text) { setText(text); }
    qint32 SelectText(qint32 start, qint32 length);
    qint32 Copy();
    qint32 Cut();
    qint32 Paste();
    Q_INVOKABLE virtual void ue_change(qint32 kind);
    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
};

class DropDownListBox : public QComboBox {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "DropDownListBox")
public:
    DropDownListBox(QWidget* parent, const QString& name);
    // 1-based index of the new item.
    qint32 AddItem(const QString& label);
    // 1-based index of the selected item, 0 when no item has that label.
    qint32 SelectItem(const QString& label, qint32 after);
    QString Text() const { return currentText(); }
    Q_INVOKABLE virtual void selectionchanged(qint32 index);
    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);

private:
    bool m_scripted = false; // AddItem or SelectItem is changing the selection
};

} // namespace rt
