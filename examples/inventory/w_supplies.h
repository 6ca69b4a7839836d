#pragma once
// w_supplies: the inventory application's one function window. Its grid (the sheet ancestor's
// dw_anc) shows every supply with each of its lots (a supply without a lot shows once, its lot
// fields empty), read from the database when the sheet opens. The grid's filter and sort helpers
// are on, so the sheet's Filter and Sort (and Find, once the find dialog is part of the build)
// open the framework's dialogs over it and replay the criteria saved for this window.
//
// A user changes a supply's description, size and schedule in the grid (the key and the lot's
// fields are shown only). The grid's definition checks what is typed: a schedule is empty or a
// whole number from 1 to 5, a description holds at most 60 characters (a longer one stays in its
// cell to be shortened), and a description must not be left empty or blank (the save says so). A
// supply with two lots shows on two rows, and is one record: u_dw_supply_lots keeps its rows
// alike. File > Save stores the supplies through the grid's save step (ancestor/GridSave.h), which
// says what became of the save; the sheet gives it only the name of a supply ("Supply 4" and its
// description) and the names of its commands. The refresh on coming back to the sheet never reads
// over unsaved changes; the menu's Refresh asks to save them first.

#include "ancestor/w_sheet_anc.h"

// The sheet's grid. An edit of a supply's field shows at once in every row of that supply. The row
// last edited carries all of the supply's changes (its items DataModified); the supply's other rows
// show them as copies whose status stays NotModified and whose original values stay as read, so a
// save writes each supply with one statement, exactly as its rows show it.
class u_dw_supply_lots : public u_dw_sheet {
    Q_OBJECT
public:
    explicit u_dw_supply_lots(w_sheet_anc* sheet);
    qint32 itemchanged(qint32 row, const QString& dwo, const QString& data) override;
};

class w_supplies : public w_sheet_anc {
    Q_OBJECT
public:
    explicit w_supplies(QWidget* parent = nullptr);

    void open() override;
    void ue_refresh() override;
    // 1 when the changes are stored (or there were none).
    qint32 ue_save() override;
    // Reads the rows again, asking first to save what was changed.
    void wf_refresh();

    // Rows read by the last retrieve (-1 when it failed).
    qint32 retrieved() const { return m_retrieved; }

private:
    bool hasChanges() const; // an entry being typed, modified or deleted rows
    void retrieve();

    qint32 m_retrieved = 0;
};
