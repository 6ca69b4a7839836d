#pragma once
// w_inventory_frame: the inventory application's main window. Everything of the start-up, the
// login, the log-out and the guarded exit is the frame ancestor's; this frame only opens the
// supplies sheet once a user has logged in, and closes it when the user logs out.

#include "ancestor/w_frame_anc.h"

#include <QPointer>

class w_supplies;

class w_inventory_frame : public w_frame_anc {
    Q_OBJECT
public:
    explicit w_inventory_frame(QWidget* parent = nullptr);

    void ue_after_login() override;
    void ue_before_log_out() override;

    w_supplies* supplies() const;

private:
    QPointer<w_supplies> m_supplies;
};
