#pragma once
// The mouse pointer shape during work. The original reset the pointer when the script chain
// ended; here a PointerScope sets an application-wide override cursor and restores the
// previous one on every path out of the scope (return or run-time error). Scopes nest.
//
// Work that the program does not start by a scope of its own, because it waits inside a layer
// below (the database), is told through noteBusyWork(), called at each step of that work. Once
// it has gone on for kBusyAfterMs since control last left the event loop, the busy pointer shows
// and every visible window is repainted at once: a menu or message box that closed as the work
// began is gone from the screen, and the window shows what the user did rather than staying
// frozen as it was. The pointer goes back when control returns to an event loop (a window that
// opens meanwhile, an error window, gets the ordinary pointer again). Without a display, and on
// another thread than the windows', noteBusyWork() does nothing.

namespace rt {

enum class Pointer { Arrow, HourGlass };

class PointerScope {
public:
    explicit PointerScope(Pointer pointer);
    ~PointerScope();
    PointerScope(const PointerScope&) = delete;
    PointerScope& operator=(const PointerScope&) = delete;

private:
    bool m_set = false;
};

void noteBusyWork();
constexpr int kBusyAfterMs = 100;

} // namespace rt
