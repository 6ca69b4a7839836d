#pragma once
// A process held stopped (SIGSTOP) for as long as the object lives, for the tests of a database
// server whose process stops answering: the kernel still accepts and acknowledges what is sent to
// it, and nothing comes back. The process goes on (SIGCONT) however the test ends, so a failure
// never leaves it stopped. Header only.

#include <csignal>
#include <sys/types.h>

namespace testsupport {

class StoppedProcess {
public:
    explicit StoppedProcess(pid_t pid)
        : m_pid(pid)
        , m_stopped(pid > 0 && ::kill(pid, SIGSTOP) == 0)
    {
    }
    ~StoppedProcess()
    {
        if (m_stopped)
            ::kill(m_pid, SIGCONT);
    }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;

    bool stopped() const { return m_stopped; }

private:
    pid_t m_pid;
    bool m_stopped;
};

} // namespace testsupport
