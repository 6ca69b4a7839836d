#pragma once
// Who shows a grid's Primary rows and must hear of every change to them: the grid control's
// model turns these calls into the row and cell announcements of its view, so the current cell,
// an open editor and the selection stay on their rows where Qt views would lose them to a reset.
//
// Each call comes once the change is made, with 1-based row numbers of Primary as it is then,
// except rowsRearranging, which comes before. A row move within Primary is told as the rows
// removed and then inserted. What is told, and by whom:
//   rowsChanged       items of rows first..last changed: SetItem, SelectRow (row 0: every row),
//                     SetValue (a code table changes what every row shows)
//   rowsInserted      InsertRow; RowsCopy and RowsMove into Primary
//   rowsRemoved       DeleteRow; RowsDiscard and RowsMove out of Primary
//   rowsRearranging,  Filter and Sort: the rows of Primary change order, go to the Filter buffer
//   rowsRearranged    or come back from it (storageRow still answers the old rows in between)
//   rowsReset         the rows were replaced as a whole: a new definition, Reset, the start and
//                     the end of a load (Retrieve; a load re-applies the filter and the sort
//                     without telling them apart)
// Statuses (SetItemStatus, an Update) change nothing shown and are not told; properties (Modify)
// are not rows, the host re-reads them itself. A change to the Filter or Delete buffer alone is
// not told. The calls must not change the grid's rows.

namespace grid {

class ChangeObserver {
public:
    virtual ~ChangeObserver() = default;
    virtual void rowsChanged(int first, int last) = 0;
    virtual void rowsInserted(int first, int count) = 0;
    virtual void rowsRemoved(int first, int count) = 0;
    virtual void rowsRearranging() = 0;
    virtual void rowsRearranged() = 0;
    virtual void rowsReset() = 0;
};

// Tells an observer (if any) before and after the rows of Primary are reordered in its scope.
class RearrangingNotice {
public:
    explicit RearrangingNotice(ChangeObserver* observer)
        : m_observer(observer)
    {
        if (m_observer)
            m_observer->rowsRearranging();
    }
    ~RearrangingNotice()
    {
        if (m_observer)
            m_observer->rowsRearranged();
    }
    RearrangingNotice(const RearrangingNotice&) = delete;
    RearrangingNotice& operator=(const RearrangingNotice&) = delete;

private:
    ChangeObserver* m_observer;
};

} // namespace grid
