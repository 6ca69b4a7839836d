#pragma once
// The auto refresh of a sheet as two decisions, free of widgets (w_sheet_anc applies them).
//
// Activation: nothing when the title global already holds the sheet's title (the user came back
// without using another window) or when auto refresh is off (the application switch FALSE, or
// the sheet's count at -1; any other negative count does not switch it off). Otherwise the sheet
// refreshes at once, or, while another refresh is busy, starts its wait: count 0 and its own
// 0.7-second timer (restarted when it runs).
//
// A tick of the wait: a negative count ignores it; no refresh busy stops the timer, sets the
// count to 0 and refreshes; a busy refresh adds 1 to a count of 5 or less and keeps waiting, and
// a larger count stops the timer and sets the count to 0 without refreshing: six busy ticks
// wait, the seventh gives up (about 4.9 seconds after the activation).

#include <QtGlobal>

enum class ActivateStep { Stop, Refresh, Wait };
enum class TickStep { Ignore, Refresh, KeepWaiting, GiveUp };

inline constexpr int kRefreshWaitMs = 700;

ActivateStep activateRefreshStep(bool titleUnchanged, bool autoRefresh, qint16 refreshCount, bool busy);

// Updates the count as the tick demands.
TickStep refreshTickStep(qint16& refreshCount, bool busy);
