/*
 * Turns a Qt key and its modifiers into the script key code. virtualKey picks the number, keyFlags
 * packs Shift and Control into bits, and keyCodeOf applies both to one key event. virtualKey tries
 * the keypad table only when Qt marks the key as coming from the keypad, then the letter, digit
 * and function-key ranges, then a switch over the remaining keys.
 */
#include "platform/object/KeyCodes.h"

#include <QKeyEvent>

namespace rt {

namespace {

// A -1 answer lets virtualKey fall through, so with Num Lock off a keypad Home reaches the Home
// case like the main key.
qint32 keypadKey(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return 96 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return 106;
    case Qt::Key_Plus:
        return 107;
    case Qt::Key_Minus:
        return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma: // keypad decimal key on layouts with a decimal comma
        return 110;
    case Qt::Key_Slash:
        return 111;
    default:
        return -1; // not a keypad character: the navigation keys map as usual
    }
}

} // namespace

qint32 virtualKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Without the keypad modifier the same Qt key takes the main-row code: Key_Plus gives 187
    // there and 107 from the keypad.
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        const qint32 code = keypadKey(qtKey);
        if (code >= 0)
            return code;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 65 + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return 48 + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return 112 + (qtKey - Qt::Key_F1);

    switch (qtKey) {
    case Qt::Key_Backspace:
        return KeyBack;
    case Qt::Key_Tab:
    // Backtab is how Qt reports Shift+Tab, so it maps to the Tab key; keyFlags still carries the
    // Shift.
    case Qt::Key_Backtab:
        return KeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyEnter;
    case Qt::Key_Shift:
        return KeyShift;
    case Qt::Key_Control:
        return KeyControl;
    case Qt::Key_Alt:
        return KeyAlt;
    case Qt::Key_Pause:
        return KeyPause;
    case Qt::Key_CapsLock:
        return KeyCapsLock;
    case Qt::Key_Escape:
        return KeyEscape;
    case Qt::Key_Space:
        return KeySpaceBar;
    case Qt::Key_PageUp:
        return KeyPageUp;
    case Qt::Key_PageDown:
        return KeyPageDown;
    case Qt::Key_End:
        return KeyEnd;
    case Qt::Key_Home:
        return KeyHome;
    case Qt::Key_Left:
        return KeyLeftArrow;
    case Qt::Key_Up:
        return KeyUpArrow;
    case Qt::Key_Right:
        return KeyRightArrow;
    case Qt::Key_Down:
        return KeyDownArrow;
    case Qt::Key_Print:
        return KeyPrintScreen;
    case Qt::Key_Insert:
        return KeyInsert;
    case Qt::Key_Delete:
        return KeyDelete;
    // Shifted digits: the digit row's key.
    case Qt::Key_ParenRight:
        return 48;
    case Qt::Key_Exclam:
        return 49;
    case Qt::Key_At:
        return 50;
    case Qt::Key_NumberSign:
        return 51;
    case Qt::Key_Dollar:
        return 52;
    case Qt::Key_Percent:
        return 53;
    case Qt::Key_AsciiCircum:
        return 54;
    case Qt::Key_Ampersand:
        return 55;
    // Outside the keypad "*" is the shifted 8, so it takes the 8 key's code 56.
    case Qt::Key_Asterisk:
        return 56;
    case Qt::Key_ParenLeft:
        return 57;
    // Punctuation keys, plain and shifted.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return 186;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return 188;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return 189;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return 190;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return 222;
    default:
        return 0;
    }
}

quint32 keyFlags(Qt::KeyboardModifiers modifiers)
{
    // Alt and Meta add nothing: Shift+Ctrl gives 1 | 2 = 3, and Alt alone gives 0.
    quint32 flags = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        flags |= KeyFlagShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        flags |= KeyFlagControl;
    return flags;
}

KeyCode keyCodeOf(const QKeyEvent& event)
{
    return { virtualKey(event.key(), event.modifiers()), keyFlags(event.modifiers()) };
}

} // namespace rt
