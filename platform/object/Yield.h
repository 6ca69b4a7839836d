#pragma once
// Yield: lets pending events run inside a handler (repaints, posted events, a Cancel press
// on a progress window). While a dialog is being torn down (a DialogTeardown scope is open)
// user input is held back, so a click cannot reach a half-destroyed window. Code after a
// Yield re-checks every object it holds (QPointer / IsValid): anything may have closed.

namespace rt {

void Yield();

class DialogTeardown {
public:
    DialogTeardown();
    ~DialogTeardown();
    DialogTeardown(const DialogTeardown&) = delete;
    DialogTeardown& operator=(const DialogTeardown&) = delete;
    static bool active();
};

} // namespace rt
