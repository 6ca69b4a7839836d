/*
 * Tests keyCodeOf, which turns a Qt key and its modifiers into a KeyCode made of a key number and
 * flags. It also tests the key state tracker, which records from key events which numbers are held
 * down. The case table pins the mapping key by key.
 */
#include "platform/object/KeyCodes.h"
#include "platform/object/KeyState.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One mapping: a Qt key with modifiers, and the key number and flags expected for it.
struct KeyCase {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    qint32 key;
    quint32 flags;
};

TEST(KeyCodes, MapsQtKeysToVirtualKeyNumbersAndFlags)
{
    // Default-constructed: no modifier.
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    // In these cases Shift sets flag 1, Control 2, and both 3, while the keypad adds none, and
    // pressing Shift or Control alone reports its own flag. A shifted symbol takes the number of
    // the key it shares, as Colon takes 186 like Semicolon and Plus takes 187 like Equal. Keypad
    // digits run from 96 to 105, keypad Home keeps 36, and Eacute has no number.
    const KeyCase cases[] = {
        { Qt::Key_Backspace, none, 8, 0 },
        { Qt::Key_Tab, none, 9, 0 },
        { Qt::Key_Backtab, shift, 9, 1 },
        { Qt::Key_Return, none, 13, 0 },
        { Qt::Key_Enter, keypad, 13, 0 },
        { Qt::Key_Shift, none, 16, 1 }, // a press of Shift reports Shift held
        { Qt::Key_Control, none, 17, 2 },
        { Qt::Key_Alt, none, 18, 0 },
        { Qt::Key_Pause, none, 19, 0 },
        { Qt::Key_CapsLock, none, 20, 0 },
        { Qt::Key_Escape, none, 27, 0 },
        { Qt::Key_Space, none, 32, 0 },
        { Qt::Key_PageUp, none, 33, 0 },
        { Qt::Key_PageDown, none, 34, 0 },
        { Qt::Key_End, none, 35, 0 },
        { Qt::Key_Home, none, 36, 0 },
        { Qt::Key_Left, none, 37, 0 },
        { Qt::Key_Up, none, 38, 0 },
        { Qt::Key_Right, none, 39, 0 },
        { Qt::Key_Down, none, 40, 0 },
        { Qt::Key_Print, none, 44, 0 },
        { Qt::Key_Insert, none, 45, 0 },
        { Qt::Key_Delete, none, 46, 0 },
        { Qt::Key_0, none, 48, 0 },
        { Qt::Key_9, none, 57, 0 },
        { Qt::Key_Exclam, shift, 49, 1 },
        { Qt::Key_At, shift, 50, 1 },
        { Qt::Key_ParenRight, shift, 48, 1 },
        { Qt::Key_A, none, 65, 0 },
        { Qt::Key_Z, shift, 90, 1 },
        { Qt::Key_C, ctrl, 67, 2 },
        { Qt::Key_V, both, 86, 3 },
        { Qt::Key_0, keypad, 96, 0 },
        { Qt::Key_5, keypad, 101, 0 },
        { Qt::Key_9, keypad, 105, 0 },
        { Qt::Key_Asterisk, keypad, 106, 0 },
        { Qt::Key_Period, keypad, 110, 0 },
        { Qt::Key_Home, keypad, 36, 0 },
        { Qt::Key_F1, none, 112, 0 },
        { Qt::Key_F12, none, 123, 0 },
        { Qt::Key_Semicolon, none, 186, 0 },
        { Qt::Key_Colon, shift, 186, 1 },
        { Qt::Key_Equal, none, 187, 0 },
        { Qt::Key_Plus, shift, 187, 1 },
        { Qt::Key_Comma, none, 188, 0 },
        { Qt::Key_Less, shift, 188, 1 },
        { Qt::Key_Minus, none, 189, 0 },
        { Qt::Key_Underscore, shift, 189, 1 },
        { Qt::Key_Period, none, 190, 0 },
        { Qt::Key_Greater, shift, 190, 1 },
        { Qt::Key_Slash, none, 191, 0 },
        { Qt::Key_Question, shift, 191, 1 },
        { Qt::Key_QuoteLeft, none, 192, 0 },
        { Qt::Key_AsciiTilde, shift, 192, 1 },
        { Qt::Key_BracketLeft, none, 219, 0 },
        { Qt::Key_BraceLeft, shift, 219, 1 },
        { Qt::Key_Backslash, none, 220, 0 },
        { Qt::Key_Bar, shift, 220, 1 },
        { Qt::Key_BracketRight, none, 221, 0 },
        { Qt::Key_Apostrophe, none, 222, 0 },
        { Qt::Key_QuoteDbl, shift, 222, 1 },
        { Qt::Key_Eacute, none, 0, 0 },
    };
    for (const KeyCase& c : cases) {
        // Built from the case's key and modifiers alone.
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers);
        // The Qt key is printed in hex to name a failing case.
        EXPECT_EQ(rt::keyCodeOf(event), (rt::KeyCode { c.key, c.flags }))
            << "Qt key 0x" << std::hex << c.qtKey;
    }
}

TEST(KeyState, TracksKeysHeldNow)
{
    // Installs the filter that sees the key events sent below.
    rt::installKeyStateTracker();
    QWidget target;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
    EXPECT_TRUE(rt::KeyDown(rt::KeyF1));
    // Only the pressed key reads as down.
    EXPECT_FALSE(rt::KeyDown(rt::KeyEscape));

    // Released with Shift now held: still the same physical key.
    QKeyEvent pressAt(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier);
    QApplication::sendEvent(&target, &pressAt);
    QKeyEvent releaseAt(QEvent::KeyRelease, Qt::Key_At, Qt::ShiftModifier);
    QApplication::sendEvent(&target, &releaseAt);
    // Key_2 and Shift+Key_At both map to 50, so this release clears the key that was pressed as
    // Key_2.
    EXPECT_FALSE(rt::KeyDown(50));

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&target, &release);
    EXPECT_FALSE(rt::KeyDown(rt::KeyF1));

    // F1 opens a message box whose loop takes the key's release before the press reaches this
    // filter (or the press is handed on to a parent after it): F1 stays up. Held for good, it
    // would make every later key ask for help.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    f1.setTimestamp(1000);
    QKeyEvent f1Up(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    f1Up.setTimestamp(1080);
    // The release, stamped 1080, arrives before the press stamped 1000.
    QApplication::sendEvent(&target, &f1Up);
    QApplication::sendEvent(&target, &f1);
    // A press older than the release already seen leaves F1 up.
    EXPECT_FALSE(rt::KeyDown(rt::KeyF1));
    QKeyEvent again(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    again.setTimestamp(1500);
    QApplication::sendEvent(&target, &again); // pressed again, and held
    // Stamped 1500, after the release, this press marks F1 as held.
    EXPECT_TRUE(rt::KeyDown(rt::KeyF1));
}

} // namespace
