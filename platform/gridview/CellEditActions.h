#pragma once
// Copy, Cut and Paste of a grid control: they work on the edit of the current cell.
//
// Rules kept:
// - Copy puts the edit's selected text on the clipboard; with nothing selected, or with the
//   cell's editor closed, the cell's whole edit text goes there. Answers the number of
//   characters copied, -1 when there is no current cell.
// - Cut moves the selected text to the clipboard; with nothing selected (or the editor closed)
//   it changes nothing and answers 0.
// - Paste puts the clipboard's text in place of the edit's selection; with the editor closed it
//   opens the current cell's editor first (its whole text selected). The pasted text is an edit
//   like a typed one: it is applied when the cell is left or AcceptText runs. A protected cell
//   or an empty clipboard pastes nothing (0); no current cell answers -1.
// - A paste comes in as the one line a cell holds, whether it is made here or in the open editor
//   itself, a line edit or an editable drop-down's text field (its paste keys, Ctrl+V or
//   Shift+Insert, and the Paste of its context menu, which the grid hands to pasteEvent): its
//   tabs and line breaks are blanks, its blanks and line breaks go where they would begin or end
//   the entry, and its control characters and bidirectional controls go
//   (grid::bridge::pastedLine). The editor then shows what the cell will take, and a text copied
//   with the line break a copied cell ends with fits the length it shows. Nothing of the pasted
//   text is cut to the column's length: a text too long stays in the editor for the entry's check
//   to refuse, and for the user to shorten.

#include <QtGlobal>

class QEvent;
class QObject;

namespace gridview {

class GridView;

class CellEditActions {
public:
    static qint32 copy(GridView& view);
    static qint32 cut(GridView& view);
    static qint32 paste(GridView& view);
    // An event of the view's open editor that pastes (see above): made here, and true; any other
    // event: false, and left to the editor.
    static bool pasteEvent(GridView& view, QObject* watched, QEvent* event);
};

} // namespace gridview
