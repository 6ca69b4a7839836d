/*
 * Maps the sheet's auto-refresh state to the next step, both at activation and at each wait tick;
 * only the tick step changes the count.
 */
#include "ancestor/sheet/SheetRefresh_p.h"

ActivateStep activateRefreshStep(bool titleUnchanged, bool autoRefresh, qint16 refreshCount, bool busy)
{
    if (titleUnchanged || !autoRefresh || refreshCount == -1)
        return ActivateStep::Stop;
    return busy ? ActivateStep::Wait : ActivateStep::Refresh;
}

TickStep refreshTickStep(qint16& refreshCount, bool busy)
{
    if (refreshCount < 0)
        return TickStep::Ignore;
    if (!busy) {
        refreshCount = 0;
        return TickStep::Refresh;
    }
    if (refreshCount <= 5) {
        ++refreshCount;
        return TickStep::KeepWaiting;
    }
    refreshCount = 0;
    return TickStep::GiveUp;
}
