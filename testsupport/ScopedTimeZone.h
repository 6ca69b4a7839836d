#pragma once
// Runs a piece of a test in another time zone of the workstation (TZ) and puts the old setting
// back when it goes. Qt's local times and the C library read TZ afresh, so every local time made
// meanwhile follows the zone. Date-time tests use a zone with daylight saving (Europe/Berlin:
// 2024-03-31 02:00-03:00 does not exist, 2024-10-27 02:00-03:00 happens twice).

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace testsupport {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace testsupport
