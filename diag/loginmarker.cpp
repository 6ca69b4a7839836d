#include "diag/loginmarker.h"

#include <QFile>

#include <sys/stat.h>

#include <utility>

LoginMarker::LoginMarker(QString path)
    : m_path(std::move(path))
{
}

void LoginMarker::Arm()
{
    Remove();
    m_armed = FileClockNow();
}

bool LoginMarker::MadeSinceArm() const
{
    return ChangedSince(m_path, m_armed);
}

void LoginMarker::Remove() const
{
    QFile::remove(m_path);
}

bool LoginMarker::ChangedSince(const QString& path, const timespec& since)
{
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const timespec& changed = st.st_ctim;
    if (changed.tv_sec != since.tv_sec)
        return changed.tv_sec > since.tv_sec;
    return changed.tv_nsec == 0 || changed.tv_nsec >= since.tv_nsec;
}

timespec LoginMarker::FileClockNow()
{
    timespec now {};
    // File stamps come from the coarse clock; the fine clock may run ahead of it by a tick, which would
    // refuse a marker made right after the start.
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}
