/*
 * Translates between ControlKind values and the kind names written in Q_CLASSINFO, and reads that
 * name back from an object's meta-object for TypeOf. Both directions search the one kNames table
 * in order.
 */
#include "platform/window/ControlKind.h"

#include <QMetaClassInfo>
#include <array>
#include <utility>

namespace rt {

namespace {
// The size 17 must equal the entry count. None has no entry, and OleControl is spelled "OLE" to
// match OleCommandButton's class information.
constexpr std::array<std::pair<ControlKind, const char*>, 17> kNames { {
    { ControlKind::DataWindow, "DataWindow" },
    { ControlKind::CommandButton, "CommandButton" },
    { ControlKind::PictureButton, "PictureButton" },
    { ControlKind::StaticText, "StaticText" },
    { ControlKind::RadioButton, "RadioButton" },
    { ControlKind::CheckBox, "CheckBox" },
    { ControlKind::GroupBox, "GroupBox" },
    { ControlKind::SingleLineEdit, "SingleLineEdit" },
    { ControlKind::MultiLineEdit, "MultiLineEdit" },
    { ControlKind::EditMask, "EditMask" },
    { ControlKind::DropDownListBox, "DropDownListBox" },
    { ControlKind::Tab, "Tab" },
    { ControlKind::Rectangle, "Rectangle" },
    { ControlKind::Picture, "Picture" },
    { ControlKind::OleControl, "OLE" },
    { ControlKind::UserObject, "UserObject" },
    { ControlKind::Graph, "Graph" },
} };
} // namespace

QString kindName(ControlKind kind)
{
    for (const auto& [k, name] : kNames)
        if (k == kind)
            return QString::fromLatin1(name);
    return {};
}

// Names compare with exact case, and an unknown name gives None.
ControlKind kindFromName(const QString& name)
{
    for (const auto& [k, text] : kNames)
        if (name == QLatin1String(text))
            return k;
    return ControlKind::None;
}

ControlKind TypeOf(const QObject* object)
{
    if (!object)
        return ControlKind::None;
    const QMetaObject* mo = object->metaObject();
    const int index = mo->indexOfClassInfo(kControlKindInfo);
    // A class information entry that names no kind in kNames also answers None.
    return index < 0 ? ControlKind::None : kindFromName(QString::fromLatin1(mo->classInfo(index).value()));
}

} // namespace rt
