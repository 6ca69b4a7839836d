#pragma once
// The one walk behind f_change_ds_date_formats and f_change_dw_date_formats, over the two grid
// operations it uses: the describe query and the modify command (whose answer is not read).
// See f_change_ds_date_formats.h for the rules.

#include <QString>

#include <functional>

void rewriteGridDateFormats(const std::function<QString(const QString&)>& describe,
    const std::function<void(const QString&)>& modify);
