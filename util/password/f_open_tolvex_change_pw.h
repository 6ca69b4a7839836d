#pragma once
// f_open_tolvex_change_pw: starts the bus diagnostic program's password changer ("TolvexPW.exe")
// from the given folder, or from the install folder g_app_path when the folder is empty. When the
// folder holds the changer's data file ("Halbrin.bin") too, that file is copied into the install
// folder first, where the changer reads and changes it, and copied back to the folder once the
// changer has ended (not before: it may still be writing), and only when the first copy
// succeeded, so an older install-folder copy never replaces the folder's file.
//
// The changer is started by its path with no arguments, never through a shell, in the install
// folder, without waiting for it. Answers 1 when it started, -1 when the program file is missing
// (one message box) or could not be started. Log entries (level "2", category "Change Tolvex
// Password") carry the component and script given.
//
// The running changer and its copy back are owned by the parent given (the application object
// unless a caller gives another); the process object is named kTolvexChangerObject and deleted
// once the copy back is done.

#include "platform/core/Nullable.h"

#include <QString>

class QObject;

inline constexpr const char* kTolvexChangerObject = "tolvexChanger";

int f_open_tolvex_change_pw(const rt::Nullable<QString>& folder, const QString& component,
    const QString& script, QObject* parent = nullptr);
