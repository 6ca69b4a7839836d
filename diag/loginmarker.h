#pragma once
// LoginMarker: the marker file "p.bin" that the password program leaves in the current directory
// after a successful login; its presence, not its content, logs the technician in.
//
// A time stamp can be set by anyone (touch), so the marker counts only when it was made while the
// password program ran: Arm removes any marker just before the program starts and notes the time, and
// afterwards only a regular file whose inode change time is not before that time counts. The change
// time is the kernel's own: creating, linking or renaming a file sets it to now, and no call sets it
// back. A marker planted before the start, with whatever time stamp, logs nobody in.

#include <QString>

#include <ctime>

class LoginMarker {
public:
    explicit LoginMarker(QString path);

    // Just before the password program starts: removes any marker and notes the start.
    void Arm();
    // After the program has ended: true when a marker made since Arm stands there.
    bool MadeSinceArm() const;
    // Removes the marker (a marker is read once).
    void Remove() const;

    // True when path is a regular file whose inode change time is not before since. On a file system
    // that keeps whole seconds only (no fraction in the stamp), the second of since counts.
    static bool ChangedSince(const QString& path, const timespec& since);
    // The clock the kernel stamps files with (a coarse wall clock: a file made later is never stamped
    // earlier than this answer).
    static timespec FileClockNow();

private:
    QString m_path;
    timespec m_armed {};
};
