#pragma once
// Key codes handed to scripts: the Windows virtual-key number of the physical key and a flags
// value (1 Shift, 2 Ctrl, 3 both). A shifted character maps back to its key: "!" is the 1 key
// (49), "_" the minus key (189), ":" the semicolon key (186). Keypad digits (Qt's keypad
// modifier) are 96-105; with Num Lock off the keypad's navigation keys answer the navigation
// codes. Keys without a virtual-key number answer 0.

#include <Qt>
#include <QtGlobal>

class QKeyEvent;

namespace rt {

enum VirtualKey : qint32 {
    KeyBack = 8,
    KeyTab = 9,
    KeyEnter = 13,
    KeyShift = 16,
    KeyControl = 17,
    KeyAlt = 18,
    KeyPause = 19,
    KeyCapsLock = 20,
    KeyEscape = 27,
    KeySpaceBar = 32,
    KeyPageUp = 33,
    KeyPageDown = 34,
    KeyEnd = 35,
    KeyHome = 36,
    KeyLeftArrow = 37,
    KeyUpArrow = 38,
    KeyRightArrow = 39,
    KeyDownArrow = 40,
    KeyPrintScreen = 44,
    KeyInsert = 45,
    KeyDelete = 46,
    KeyF1 = 112,
};

enum KeyFlag : quint32 { KeyFlagShift = 1, KeyFlagControl = 2 };

struct KeyCode {
    qint32 key = 0;
    quint32 flags = 0;
    bool operator==(const KeyCode&) const = default;
};

qint32 virtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
quint32 keyFlags(Qt::KeyboardModifiers modifiers);
KeyCode keyCodeOf(const QKeyEvent& event);

} // namespace rt
