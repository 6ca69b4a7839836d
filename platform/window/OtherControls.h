#pragma once
// The remaining control kinds: group box (also a focus target), tab, rectangle, picture, OLE
// control, user object and graph. Each reports its kind to TypeOf, is listed in its window's
// Control[] and raises getfocus, losefocus and ue_key by name. A tab's pages are user objects:
// controls on a page belong to the page, not to the window.

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QTabWidget>
#include <QWidget>

namespace rt {

class GroupBox : public QGroupBox {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "GroupBox")
public:
    GroupBox(QWidget* parent, const QString& name);

    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
};

class Tab : public QTabWidget {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "Tab")
public:
    Tab(QWidget* parent, const QString& name);

    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
};

class RectangleControl : public QFrame {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "Rectangle")
public:
    RectangleControl(QWidget* parent, const QString& name);

    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
};

class Picture : public QLabel {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "Picture")
public:
    Picture(QWidget* parent, const QString& name);

    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
};

class OleControl : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "OLE")
public:
    OleControl(QWidget* parent, const QString& name);

    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
};

class UserObject : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("rtControlKind", "UserObject")
public:
    UserObject(QWidget* parent, const QString& name);

    Q_INVOKABLE virtual void getfocus();
    Q_INVOKABLE virtual void losefocus();
    Q_INVOKABLE virtual void ue_key(qint32 key, quint32 keyflags);
};

} // namespace rt
