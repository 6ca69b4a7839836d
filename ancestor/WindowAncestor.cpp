/*
 * Carries out the opening, activation, help and edit steps the ancestors share, all on the one
 * window given at construction; activateTitle and help read the is_title that openTitleAndCentre
 * records.
 */
#include "ancestor/WindowAncestor.h"

#include "ancestor/EditActions_p.h"
#include "ancestor/WindowHelp.h"
#include "ancestor/globals.h"
#include "util/desktop/f_center_window.h"
#include "util/desktop/f_center_window_to_mdiframe.h"

#include "platform/window/Window.h"

void WindowAncestor::openTitleAndCentre(bool publishTitle)
{
    is_title = m_window->Title();
    if (publishTitle)
        g_window_title = is_title;
    if (!rt::isTrue(ibool_center))
        return;
    if (rt::isTrue(ibool_center_in_frame))
        f_center_window_to_mdiframe(m_window);
    else
        f_center_window(m_window);
}

void WindowAncestor::activateTitle(bool publishTitle) const
{
    if (g_window_title == is_title)
        return;
    if (publishTitle)
        g_window_title = is_title;
}

void WindowAncestor::help() const
{
    // An empty is_title, as before opening or for an untitled window, falls back to the window's
    // current Title for the caption.
    showWindowHelp(il_help_context, is_title.isEmpty() ? m_window->Title() : is_title);
}

void WindowAncestor::edit(EditAction action) const
{
    editFocusedControl(action, m_window);
}
