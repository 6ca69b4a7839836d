#pragma once
// wr_fax_setup: the modal dialog in which the user sets up faxing (section "fax"): the fax
// driver (a printer's device text), whether printing always faxes ("fax") or goes to the default
// printer ("default"), and, through wr_recipients, who receives the faxes.
// - Open: "driver" fills sle_fax, "recipients" sle_recipients; "whenprinting" selects
//   rb_always_fax only for "fax" (any letter case) and rb_default_printer for anything else,
//   a missing value included, since faxing a grid reads a missing value as "default".
// - OK (and every other way out: close box, idle time-out) checks, in this order: an empty
//   driver asks "No fax driver has been specified. ..." (No keeps the dialog, nothing written);
//   else a recipient count below 1 asks "No fax recipients are defined. ...". Then "driver" is
//   written (trimmed) when the field differs from what was read, "whenprinting" when the
//   selected word differs from what was read (exact), and the dialog closes.
// - pb_set_fax_driver takes the workstation's default printer into the field after a question;
//   it says so when there is none, or when it already is the stored driver.
// - cb_recipients opens wr_recipients; the count field follows when the stored count changed.
// Message boxes are captioned with the title. The dialog answers nothing.

#include "ancestor/w_resp_anc.h"

namespace rt {
class CommandButton;
class GroupBox;
class PictureButton;
class RadioButton;
class SingleLineEdit;
class StaticText;
}

class wr_fax_setup : public w_resp_anc {
    Q_OBJECT
public:
    explicit wr_fax_setup(QWidget* parent = nullptr);

    rt::StaticText* st_fax;
    rt::SingleLineEdit* sle_fax;
    rt::CommandButton* cb_print_setup;
    rt::CommandButton* cb_recipients;
    rt::PictureButton* pb_set_fax_driver;
    rt::SingleLineEdit* sle_recipients;
    rt::StaticText* st_recipients;
    rt::CommandButton* cb_ok;
    rt::RadioButton* rb_always_fax;
    rt::RadioButton* rb_default_printer;
    rt::GroupBox* gb_printing;

    QString is_driver;
    QString is_whenprinting;

    void open() override;
    void ue_cancel() override;

    void set_fax_driver_clicked();
    void recipients_clicked();
    void ok_clicked();
};
