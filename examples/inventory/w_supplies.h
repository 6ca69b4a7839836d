#pragma once
// w_supplies: the inventory application's one function window. Its grid (the sheet ancestor's
// dw_anc) shows every supply with each of its lots (a supply without a lot shows once, its lot
// fields empty), read from the database when the sheet opens. The grid's filter and sort helpers
// are on, so the sheet's Filter and Sort (and Find, once the find dialog is part of the build)
// open the framework's dialogs over it and replay the criteria saved for this window.

#include "ancestor/w_sheet_anc.h"

class w_supplies : public w_sheet_anc {
    Q_OBJECT
public:
    explicit w_supplies(QWidget* parent = nullptr);

    void open() override;
    void ue_refresh() override;

    // Rows read by the last retrieve (-1 when it failed).
    qint32 retrieved() const { return m_retrieved; }

private:
    qint32 m_retrieved = 0;
};
