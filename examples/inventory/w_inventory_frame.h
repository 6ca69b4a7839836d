#pragma once
// w_inventory_frame: the inventory application's main window. Everything of the start-up, the
// login, the log-out and the guarded exit is the frame ancestor's; this frame only opens the
// supplies sheet once a user has logged in, and closes it when the user logs out.
//
// Log entries that could not be stored while the database was away wait in the offline file
// (g_offline_log_file). Besides the start-up's replay, the frame replays it (f_offline) whenever
// the connection check has re-established the connection (ue_database_reconnected) and before
// the log-out, after a check of its own: the outage and the log-out reach the error log at the
// latest with the next successful check, not with the next start.

#include "ancestor/w_frame_anc.h"

#include <QPointer>

class PostgresScratchDatabase;
class w_supplies;

class w_inventory_frame : public w_frame_anc {
    Q_OBJECT
public:
    explicit w_inventory_frame(QWidget* parent = nullptr);

    // The workstation's part in its database, which outlives the frame (the program leaves the
    // database after the frame has gone). None: nothing is recorded.
    void setWorkstation(PostgresScratchDatabase* workstation) { m_workstation = workstation; }

    qint32 ue_connect() override;
    void ue_after_login() override;
    void ue_before_log_out() override;
    Q_INVOKABLE void ue_database_reconnected();

    w_supplies* supplies() const;

private:
    QPointer<w_supplies> m_supplies;
    PostgresScratchDatabase* m_workstation = nullptr;
};
