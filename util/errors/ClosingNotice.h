#pragma once
// An application that closes by itself after a database error.
//
// The notice it gives first (the frame ends the application when its start-up or the login step
// failed): a message box that names the step that could not be completed and the last error
// reported, so that a user who chose to go on working in the error window learns why the
// application is gone. It is shown only when an error was reported since `reportsBefore`
// (RoutedErrors::count() when the step began): a login that the user cancelled closes without
// it. Answers whether it was shown. Once the application is closing it is not shown: the user
// has chosen to close, or been told.
//
// ClosingAfterError keeps the choices the error window offers to those the application can
// honour:
//  - While a Step is under way (the frame's connect and workstation check, the login's own
//    statements), a failure ends the application whatever the user answers: the error window
//    offers no "go on working", only to close.
//  - From begin() on the application is closing (the user answered "shutdown", or the frame gave
//    its start-up up): errors met on the way out are logged, not shown, and no window opens.
// A frame that opens starts afresh (reset).

#include <QString>

bool tellWhyTheApplicationCloses(int reportsBefore, const QString& step);

class ClosingAfterError {
public:
    class Step {
    public:
        Step();
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;
    };
    static bool stepUnderWay();

    static void begin();
    static bool closing();
    static void reset();
};
