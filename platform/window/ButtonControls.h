#pragma once
// The button controls: command button, picture button, check box and radio button. Each reports
// its kind to TypeOf, is listed in its window's Control[] and raises clicked, getfocus,
// losefocus and ue_key (before the button handles the key) by name. A descendant overrides
// the event it scripts. Checked is Qt's checked state; Default is the button Enter presses.

#include <QCheckBox>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

namespace rt {

class CommandButton : public QPushButton {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "CommandButton")
public:
    CommandButton(QWidget* parent, const QString& name);
    bool Default() const { return isDefault(); }
    void SetDefault(bool on) { setDefault(on); }
    Q_INVOKABLE virtual void clicked();
    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
};

class PictureButton : public QPushButton {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "PictureButton")
public:
    PictureButton(QWidget* parent, const QString& name);
    bool Default() const { return isDefault(); }
    void SetDefault(bool on) { setDefault(on); }
    Q_INVOKABLE virtual void clicked();
    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
};

// The automation command button: a push button whose automation object offers named text
// descriptors, each with a "text" read and written by name. "textdescrcaption" is the caption
// the button shows; "textdescrct" is a second text the button only keeps. Names match without
// regard to letter case, as automation names do. Any other name is a run-time error
// (rt::RuntimeError), which ends the event that used it. It counts as an OLE control for TypeOf.
class OleCommandButton : public QPushButton {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "OLE")
public:
    OleCommandButton(QWidget* parent, const QString& name);
    QString DescriptorText(const QString& descriptor) const;
    void SetDescriptorText(const QString& descriptor, const QString& text);
    Q_INVOKABLE virtual void clicked();
    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);

private:
    QString m_contentText; // "textdescrct"
};

class CheckBox : public QCheckBox {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "CheckBox")
public:
    CheckBox(QWidget* parent, const QString& name);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool on) { setChecked(on); }
    Q_INVOKABLE virtual void clicked();
    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
};

class RadioButton : public QRadioButton {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "RadioButton")
public:
    RadioButton(QWidget* parent, const QString& name);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool on) { setChecked(on); }
    Q_INVOKABLE virtual void clicked();
    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
};

} // namespace rt
