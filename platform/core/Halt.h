#pragma once
// Halt: ends the application from inside a call (the error router's "shutdown" answer). Library
// code never calls exit(): Halt asks the installed handler, which by default tells the
// application's event loops to quit with the status kHaltStatus, the run having ended on an
// error (QCoreApplication::exit), and queues the same for an event loop that has not started yet
// (a halt during the start-up that runs before the application's loop). Halt returns to its
// caller; the caller's script runs to its end (windows it opens no longer wait) and the event
// loop then returns. Tests install their own handler to see that Halt was asked for.

#include <functional>

namespace rt {

inline constexpr int kHaltStatus = 1;

using HaltHandler = std::function<void()>;
// An empty function restores the default.
void setHaltHandler(HaltHandler handler);
void Halt();

} // namespace rt
