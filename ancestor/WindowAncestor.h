#pragma once
// What the child, popup and response window ancestors share, as a mix-in beside their platform
// window class: the fields of help, centring and the resize layout, and the steps their events
// have in common.
// - Opening: is_title := the window's Title; g_window_title := is_title when the window publishes
//   its title; then, with ibool_center TRUE, the window is centred over the frame
//   (ibool_center_in_frame TRUE, falling back to the screen where it would not fit) or on the
//   screen. A descendant's open runs after this, so it sees the window centred and is_title set.
// - Activation: when g_window_title already equals is_title nothing is written; otherwise
//   g_window_title := is_title when the window publishes its title.
// - ue_help: WindowHelp.h with il_help_context; ue_copy, ue_cut, ue_paste: EditActions_p.h.
// Null switches count as FALSE. The initial values are each ancestor's (see its header).

#include "platform/core/Nullable.h"

#include <QString>

namespace rt {
class Window;
}

enum class EditAction; // EditActions_p.h: the ancestors' own

class WindowAncestor {
public:
    virtual ~WindowAncestor() = default;

    QString is_title;
    rt::Nullable<qint32> il_help_context; // null or below 1: the help file's index
    qint32 il_bottom_margin = 0; // resize layout: gap kept below a main grid
    qint32 il_right_margin = 0; // resize layout: gap kept right of a main or bottom grid
    bool ibool_resize_hidden = false; // resize layout: also lay out controls that are not visible
    rt::Nullable<bool> ibool_center;
    rt::Nullable<bool> ibool_center_in_frame;

protected:
    explicit WindowAncestor(rt::Window* window)
        : m_window(window)
    {
    }

    void openTitleAndCentre(bool publishTitle);
    void activateTitle(bool publishTitle) const;
    void help() const;
    void edit(EditAction action) const;

private:
    rt::Window* m_window;
};
