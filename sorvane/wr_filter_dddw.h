#pragma once
// wr_filter_dddw: the filter dialog of a drop-down grid (u_dddw). Everything is wr_filter's; the
// filter goes to the grid's child list (its columns are listed and typed there), the redraw to
// the grid itself, and the rows are saved under the grid's own registry value name.

#include "sorvane/wr_filter.h"

class wr_filter_dddw : public wr_filter {
    Q_OBJECT
public:
    explicit wr_filter_dddw(QWidget* parent = nullptr);

    void open() override;
};
