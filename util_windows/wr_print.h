#pragma once
// wr_print: the modal dialog in which the user says what to print. Answers "A" (all pages), "C"
// (the current page), "<first>-<last>" (a page range: the two texts trimmed, the smaller number
// first, numeric order) or "" (cancelled: Cancel, a close from elsewhere, the idle time-out, or
// OK with no option selected).
// A range is checked on OK, in this order, the first failure deciding: first page empty, last
// page empty ("Please supply the range."); first page, then last page not a page number ("Please
// supply a valid range.", that field emptied). A page number is a whole number from 1 up within
// the 32-bit range, blanks around allowed; zero, negatives and fractions are refused, so the
// opener can always read the range back. The message is captioned with the title; the failing
// field gets the focus and the dialog stays open. A page field that gets the focus selects the
// range option (no clicked event); clicking the range option puts the focus in the first field.

#include "ancestor/w_resp_anc.h"

namespace rt {
class CommandButton;
class GroupBox;
class RadioButton;
class SingleLineEdit;
class StaticText;
}

class wr_print : public w_resp_anc {
    Q_OBJECT
public:
    explicit wr_print(QWidget* parent = nullptr);

    rt::StaticText* st_1;
    rt::SingleLineEdit* sle_to;
    rt::SingleLineEdit* sle_from;
    rt::RadioButton* rb_range;
    rt::RadioButton* rb_current;
    rt::RadioButton* rb_all;
    rt::GroupBox* gb_1;
    rt::CommandButton* cb_ok;
    rt::CommandButton* cb_cancel;

    void open() override;
    void ue_cancel() override;

    void accept_clicked();
    void cancel_clicked();

    // A page number as the range takes it: a whole number from 1 up, or nothing.
    static std::optional<qint32> pageNumber(const QString& text);
};
