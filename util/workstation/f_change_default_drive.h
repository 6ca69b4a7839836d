#pragma once
// f_change_default_drive: makes a drive or folder the process's current directory. Nothing
// happens (0) when the argument is null or equals the whole current directory without regard
// to letter case. Otherwise a one-letter argument becomes the root of that drive ("E" ->
// "E:\") and the directory is changed: 0 done, -1 failed. The comparison takes the whole
// directory, so a drive letter always moves to the drive's root. Linux has no drive letters:
// there a drive root is no folder and the change fails (-1); full folder paths work.

#include "platform/core/Nullable.h"

#include <QString>

qint16 f_change_default_drive(const rt::Nullable<QString>& drive);
