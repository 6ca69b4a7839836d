#pragma once
// Control kinds as TypeOf answers them. Each control class names its kind in its class
// information (Q_CLASSINFO("rtControlKind", "CommandButton")); a derived class inherits its
// base's entry, so a descendant reports its base kind. Objects that are no control answer None.

#include <QObject>
#include <QString>

namespace rt {

enum class ControlKind {
    None,
    DataWindow,
    CommandButton,
    PictureButton,
    StaticText,
    RadioButton,
    CheckBox,
    GroupBox,
    SingleLineEdit,
    MultiLineEdit,
    EditMask,
    DropDownListBox,
    Tab,
    Rectangle,
    Picture,
    OleControl,
    UserObject,
    Graph,
};

inline constexpr const char* kControlKindInfo = "rtControlKind";

ControlKind TypeOf(const QObject* object);
QString kindName(ControlKind kind);
ControlKind kindFromName(const QString& name);

} // namespace rt
