#pragma once
// Halt: ends the application from inside a call (the error router's "shutdown" answer). Library
// code never calls exit(): Halt asks the installed handler, which by default tells the
// application's event loop to quit with code 0 (QCoreApplication::exit). Halt returns to its
// caller; the caller's script runs to its end and the event loop then returns. Tests install
// their own handler to see that Halt was asked for.

#include <functional>

namespace rt {

using HaltHandler = std::function<void()>;
// An empty function restores the default.
void setHaltHandler(HaltHandler handler);
void Halt();

} // namespace rt
