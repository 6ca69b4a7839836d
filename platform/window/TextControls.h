#pragma once
// The text controls: static text, single-line edit, multi-line edit, edit mask and drop-down
// list box. Each reports its kind to TypeOf, is listed in its window's Control[] and raises
// getfocus, losefocus and ue_key (before the control handles the key) by name.
// Positions in texts are 1-based as in the original: SelectText(start, length) selects
// `length` characters from `start`; SelectItem(label, after) finds the first item whose text
// is exactly `label` below item `after` (0: from the top) and selects it. The edit mask shows
// and answers its text exactly as typed (a masked line edit, not a date editor).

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
    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
};

class EditMask : public QLineEdit {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "EditMask")
public:
    EditMask(QWidget* parent, const QString& name);
    // The mask in Qt's input-mask letters; an empty mask takes any text.
    void SetMask(const QString& inputMask) { setInputMask(inputMask); }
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
};

} // namespace rt
