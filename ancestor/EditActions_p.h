#pragma once
// The edit actions of the window ancestors (ue_copy, ue_cut, ue_paste) on whichever control has the
// keyboard focus, by its kind, tested in the order single-line edit, multi-line edit, grid (their
// descendants, the framework's edit and grid ancestors, count as those kinds):
// - copy: an edit with nothing selected puts its whole text on the clipboard, else its selection;
//   a grid copies;
// - cut and paste: the control's own Cut and Paste, selection or not (a cut without a selection
//   cuts nothing);
// - a focused control of any other kind (edit mask, list box, button, ...) is left alone.
// When no control has the focus the action is skipped and logged at level "1" (category "", the
// window's class name, the event, error code ""), where the original ended the event with its
// null-object error. The controls' results are not looked at.

class QObject;

enum class EditAction { Copy, Cut, Paste };

void editFocusedControl(EditAction action, const QObject* window);
