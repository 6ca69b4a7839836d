#pragma once
// wr_scanner_shutdown: the small modal window an application opens to release the serial scanner
// before it ends. It asks the scanner interface window (g_scanner_window) to close while
// g_scanner_in_use is TRUE, then waits on a 2-second timer until that window has gone or the
// third tick has come, and closes itself; the application's call that opened it then returns.
// Normally that takes one tick (the scanner window closes a second after the request).
//
// Rules kept: it has no title bar, so its own close goes through; it has no ue_cancel of its own,
// so the idle time-out that cancels response windows leaves it open. Every step logs one line in
// the category "Scanner Shutdown".

#include "ancestor/w_resp_anc.h"

namespace rt {
class SingleLineEdit;
}

class wr_scanner_shutdown : public w_resp_anc {
    Q_OBJECT
public:
    static constexpr double kTickSeconds = 2.0;
    static constexpr int kLastTick = 3;

    explicit wr_scanner_shutdown(QWidget* parent = nullptr);

    rt::SingleLineEdit* sle_message;
    qint16 ii_timer_ticks = 0;

    void open() override;
    void ue_after_open() override;
    void timer() override;
    Q_INVOKABLE virtual void ue_close_window();
};
