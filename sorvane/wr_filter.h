#pragma once
// wr_filter: the filter dialog of a grid (u_dw; wr_filter_dddw serves a u_dddw's drop-down list).
// Opened with the grid, it shows the grid's current filter rows (or, in "presaved" mode, replays
// the rows saved for the caller's window without showing itself), lets the user edit them, and on
// OK checks them, applies the filter (FilterExpression_p.h), records the rows in the grid's filter
// helper and, with "Save" ticked and a Yes, saves them in the window's registry section (value
// is_value_name; CriteriaText_p.h). Answers "1" from OK, "0" from Cancel and every other close.
// - Title: section + " - " + the grid's description with its first letter in upper case and a
//   blank + "Filter".
// - Saved rows are checked field by field before they are replayed; rows that fail, a failed
//   check or an engine refusal in "presaved" mode leave the caller's filter and its helper's rows
//   as they were, redraw the grid and answer "0". A successful replay answers "1" with the grid's redraw
//   still off: the caller turns it on when all its replays are done.
// - Add fills an empty and_or of the last row with "AND"; Insert fills the row above and, when a
//   row follows, the new row; Reset leaves one empty row.
// - Checks and their messages: FilterExpression_p.h; a failure keeps the dialog open with the cursor
//   on the failing item (row 1 after an engine refusal).

#include "sorvane/CriteriaDialog.h"

#include "ancestor/str_expression.h"

#include <optional>
#include <vector>

class u_dddw;
class u_filter;
namespace grid {
class DataGrid;
}
namespace gridview {
class GridView;
}

class wr_filter : public CriteriaDialog {
    Q_OBJECT
public:
    explicit wr_filter(QWidget* parent = nullptr);

    u_dw* idw_grid = nullptr;
    u_dddw* idddw_grid = nullptr;
    QString is_grid_class = QStringLiteral("u_dw");
    QString is_value_name;

    void open() override;
    void ue_after_open() override;

    QString wf_get_criteria_text() const;
    QString wf_date_literal(const QString& value) const;
    QString wf_datetime_literal(const QString& value) const;
    QString wf_value_literal(const QString& column_type, const QString& value) const;

protected:
    void addRow() override;
    void insertRow() override;
    void okClicked() override;
    void resetClicked() override;
    void restoreCallerCriteria() override;

private:
    bool gridPath() const { return is_grid_class == u"u_dw"; }
    grid::DataGrid* target() const;
    gridview::GridView* callerGrid() const;
    u_filter* filterHelper() const;
    std::vector<str_expression> criteriaRows() const;

    // The filter helper's rows before a presaved replay wrote them.
    std::optional<std::vector<str_expression>> m_previousCriteria;
};
