#pragma once
// Writes all of a buffer to a file descriptor, going on after short writes and interruptions;
// false on any other failure (errno tells which).

#include <QtGlobal>

#include <cerrno>
#include <unistd.h>

namespace os {

[[nodiscard]] inline bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace os
