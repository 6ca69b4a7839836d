#pragma once
// KeyDown(key): is the key held down now (not the flags of the event being handled)? Qt can
// only tell this for the modifier keys, so an application-wide event filter tracks every key
// pressed and released; it is installed by the first window or the first question. Keys are
// virtual-key numbers (KeyCodes.h). What the filter cannot have seen (a key pressed before it
// was installed) counts as up; leaving the application clears the state. A press seen after the
// key's release (by its time: handed on to a parent, or seen by this filter only after another
// filter's handler ran a message box that took the release) leaves the key up.

#include <QtGlobal>

namespace rt {

bool KeyDown(qint32 virtualKey);
void installKeyStateTracker();

} // namespace rt
