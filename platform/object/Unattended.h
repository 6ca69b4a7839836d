#pragma once
// Runs that nobody watches. On the offscreen or minimal platform (or without a GUI application)
// no user can answer a window, so a message box, an input box or a modal response window that
// would wait there answers at once instead of waiting for ever (MessageBox.h, InputBox.h,
// WindowOpen.h): it says on standard error what it asked and how it was answered. A test
// stand-in (ScriptedMessageBoxes, ScriptedInputBoxes, ScriptedResponseWindows) answers first; a
// test that plays the user itself with real events (a timer pressing a button of the box) says
// so with TestPlaysUser, and the windows then wait for it as for a user.

#include "platform/core/StandardError.h" // tellStandardError: what such a window says

#include <QString>

namespace rt {

// True on the offscreen or minimal platform, or when there is no GUI application.
bool isUnattended();
// True when a window that waits for an answer would wait for nobody: an unattended run without a
// TestPlaysUser.
bool nobodyToAnswer();

class TestPlaysUser {
public:
    TestPlaysUser();
    ~TestPlaysUser();
    TestPlaysUser(const TestPlaysUser&) = delete;
    TestPlaysUser& operator=(const TestPlaysUser&) = delete;
};

} // namespace rt
