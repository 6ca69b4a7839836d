/*
 * Switches the grid class to u_dddw before wr_filter's open, so every later step takes the
 * drop-down path.
 */
#include "sorvane/wr_filter_dddw.h"

#include "platform/object/Factory.h"

RT_REGISTER_CLASS(wr_filter_dddw);

wr_filter_dddw::wr_filter_dddw(QWidget* parent)
    : wr_filter(parent)
{
}

void wr_filter_dddw::open()
{
    is_grid_class = QStringLiteral("u_dddw");
    wr_filter::open();
}
