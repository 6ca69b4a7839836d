/*
 * Changes the current directory to the argument, skipping null or a case-insensitive match with
 * the trimmed current directory; 0 on success or skip, -1 on failure.
 */
#include "util/workstation/f_change_default_drive.h"

#include "platform/core/TextFunctions.h"
#include "platform/os/Directory.h"

qint16 f_change_default_drive(const rt::Nullable<QString>& drive)
{
    if (!drive)
        return 0;
    const QString current = rt::Upper(rt::Trim(os::CurrentDirectory()));
    if (current == rt::Upper(*drive))
        return 0;
    // Only a one-letter text gains ":\"; anything longer is taken as a path as it stands.
    const QString target = drive->size() == 1 ? *drive + QStringLiteral(":\\") : *drive;
    return os::ChangeDirectory(target) ? 0 : -1;
}
