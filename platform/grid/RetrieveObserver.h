#pragma once
// Who watches a grid's retrieval while it runs: the grid control shows the rows as they arrive
// and offers to cancel, so that a retrieval of many rows never freezes the window.
//
// A grid with a watcher reads its rows in steps (DataGrid::setRetrieveStep) and calls
// rowsRetrieved between them. The watcher may let the event loop run there (repaints, timers, a
// Cancel press), so anything may happen to the grid during that call: DBCancel stops the
// retrieval once the call returns, a Reset or a new data object ends it (Retrieve answers -1),
// and the grid, or the watcher, may even be destroyed (Retrieve answers -1 and touches neither).
// Without a watcher a retrieval reads every row in one go.

namespace grid {

class RetrieveObserver {
public:
    virtual ~RetrieveObserver() = default;
    // A retrieval is about to replace the rows (they are still there).
    virtual void retrieveBegins() { }
    // More rows have joined the end of the Primary buffer; `rowsRead` rows read in all so far.
    // The filter and the sort are applied only when the retrieval ends.
    virtual void rowsRetrieved(long rowsRead) = 0;
    // The retrieval is over; `result` is what Retrieve answers. `rearranged` when the rows
    // announced so far are no longer what the Primary buffer holds (filter, sort, a failure that
    // emptied the grid) and must be read again.
    virtual void retrieveEnds(long result, bool rearranged)
    {
        (void)result;
        (void)rearranged;
    }
};

} // namespace grid
