#pragma once
// The notice an application gives before it closes by itself after a database error (the frame
// ends the application when its start-up or the login step failed): a message box that names the
// step that could not be completed and the last error reported, so that a user who chose to go
// on working in the error window learns why the application is gone. It is shown only when an
// error was reported since `reportsBefore` (RoutedErrors::count() when the step began): a login
// that the user cancelled closes without it. Answers whether it was shown.

#include <QString>

bool tellWhyTheApplicationCloses(int reportsBefore, const QString& step);
