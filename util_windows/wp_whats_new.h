#pragma once
// wp_whats_new: the what's-new notice. Its message names the application ("What's New In " +
// g_app_name, "The Application" without a name); its check box starts on when the "whatsnew"
// setting (section "system") is "Y" in any letter case. Every way of closing stores the box as
// "Y" or "N", only when that differs from the stored text (exact comparison). pb_showme opens the
// help file at its contents (or says why it cannot: ancestor/WindowHelp.h), then closes;
// pb_dontshowme closes.

#include "ancestor/w_popup_anc.h"

namespace rt {
class CheckBox;
class Picture;
class PictureButton;
class StaticText;
}

class wp_whats_new : public w_popup_anc {
    Q_OBJECT
public:
    explicit wp_whats_new(QWidget* parent = nullptr);

    rt::CheckBox* cbx_display;
    rt::StaticText* st_msg;
    rt::PictureButton* pb_showme;
    rt::PictureButton* pb_dontshowme;
    rt::Picture* p_new;

    QString is_saved_whatsnew;

    void open() override;
    void close() override;
};
