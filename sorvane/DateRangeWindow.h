#pragma once
// What the two date-range dialogs share (wr_date_range and wr_new_date_range): the two date
// edits, their labels and the display option, the opening, the focus after it, and the actions
// behind their buttons (Help, Defaults, Cancel, OK). Each dialog creates its own buttons, in its
// own order, and decides which button an event presses. The rules are DateRangeLogic_p.h.
// - Opening: the parameter is read by g_app_type; both edits get the date mask g_date_format and
//   the texts as passed (not checked); the title and the display option as the parameter says;
//   ue_init is triggered (registration) and ue_after_open posted, which puts the focus in the
//   begin date.
// - OK refuses with a message box captioned with the title, g_messagebox_open TRUE exactly while
//   it is up, and the dialog stays as it was; an accepted range closes with its answer. Cancel,
//   and every other close (through ue_cancel), answers "".
// - Defaults: g_default_begin_date and the server's date (one reading), in g_date_format.

#include "ancestor/w_resp_anc.h"

namespace rt {
class CheckBox;
class EditMask;
class StaticText;
}

enum class DateRangeVariant; // DateRangeLogic_p.h

class DateRangeWindow : public w_resp_anc {
    Q_OBJECT
public:
    rt::CheckBox* cbx_display = nullptr;
    rt::StaticText* st_end = nullptr;
    rt::StaticText* st_begin = nullptr;
    rt::EditMask* em_begin = nullptr;
    rt::EditMask* em_end = nullptr;

    void open() override;
    void ue_after_open() override;

protected:
    DateRangeWindow(QWidget* parent, DateRangeVariant variant);

    // Created by the dialog at their place in its control order.
    void createDisplayOption();
    void createDateFields();

    void helpPressed();
    void defaultsPressed();
    void cancelPressed();
    void okPressed();

private:
    DateRangeVariant m_variant;
};
