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

#include <QtGlobal>

namespace gridview {

class GridView;

class CellEditActions {
public:
    static qint32 copy(GridView& view);
    static qint32 cut(GridView& view);
    static qint32 paste(GridView& view);
};

} // namespace gridview
