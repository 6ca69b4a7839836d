#pragma once
// The mouse pointer shape during work. The original reset the pointer when the script chain
// ended; here a PointerScope sets an application-wide override cursor and restores the
// previous one on every path out of the scope (return or run-time error). Scopes nest.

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

} // namespace rt
