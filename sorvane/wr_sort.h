#pragma once
// wr_sort: the sort dialog of a grid (u_dw with its sort support on). Opened with the grid, it
// shows the grid's current sort (or, in "presaved" mode, replays the sort saved for the caller's
// window without showing itself), lets the user edit the rows (column, order "a"/"d"), and on OK
// checks them, sorts the grid (SortExpression_p.h), records the rows in the grid's sort helper and,
// with "Save" ticked and a Yes, saves them as the window's registry value "sort" (CriteriaText_p.h)
// or, when the rows are the grid's default sort again, offers to drop the saved sort. Answers "1"
// from OK, "0" from Cancel and every other close.
// - Title: section + " - Sort".
// - Saved rows are checked against the grid's listed columns and the two directions before they
//   are replayed; rows that fail, a failed check or an engine refusal in "presaved" mode redraw the
//   caller's grid, leave its sort helper as it was and answer "0". A successful replay answers "1" with the
//   grid's redraw still off.
// - Add and Insert give the new row order "a"; Delete leaves at least one row; Reset puts back the
//   grid's default sort.

#include "sorvane/CriteriaDialog.h"

#include <vector>

namespace criteria {
struct SortRow; // CriteriaText_p.h
}

class u_sort;

class wr_sort : public CriteriaDialog {
    Q_OBJECT
public:
    explicit wr_sort(QWidget* parent = nullptr);

    u_dw* idw_grid = nullptr;

    void open() override;
    void ue_after_open() override;

    QString wf_get_sort_text() const;
    bool wf_is_initial_sort() const;

protected:
    void addRow() override;
    void insertRow() override;
    void okClicked() override;
    void resetClicked() override;
    void blankRowAdded(int row) override;
    void restoreCallerCriteria() override;

private:
    u_sort* sortHelper() const;
    std::vector<criteria::SortRow> criteriaRows() const;
    void appendRow(const QString& column, const QString& order);

    // The sort helper's lists before a presaved replay wrote them.
    QStringList m_previousColumns;
    QStringList m_previousDirections;
};
