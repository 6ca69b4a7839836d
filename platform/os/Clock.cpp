/*
 * Gives milliseconds from the steady clock, whose epoch is arbitrary, and writes the bell only
 * when standard error is a terminal.
 */
#include "platform/os/Clock.h"

#include <chrono>
#include <cstdio>

#include <unistd.h>

namespace os {

qint64 MonotonicMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Beep()
{
    if (::isatty(STDERR_FILENO)) {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
}

} // namespace os
