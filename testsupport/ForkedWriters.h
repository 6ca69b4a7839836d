#pragma once
// Several processes of one test writing a store at once: each forked child runs its part and tells
// the parent its progress in short lines on one pipe (lines this short arrive whole, whatever the
// number of writers); the parent hears every line as it comes (and may kill a child there, say one
// stopped in the middle of a write), then collects every child's exit status.

#include <QByteArray>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class ForkedWriters {
public:
    // In a child: one line to the parent. A child that cannot write ends with status 5.
    static void tell(const QByteArray& line)
    {
        const QByteArray l = line + '\n';
        if (::write(fd(), l.constData(), size_t(l.size())) < 0)
            ::_exit(5);
    }

    // Forks `count` children that run child(index) and must end with _exit; `heard` gets each line
    // with the children's ids. Answers each child's wait status, in order; empty when a fork failed.
    static std::vector<int> run(int count, const std::function<void(int index)>& child,
        const std::function<void(const QByteArray& line, const std::vector<pid_t>& pids)>& heard)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return {};
        std::vector<pid_t> pids;
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid < 0)
                return {};
            if (pid == 0) {
                ::close(fds[0]);
                fd() = fds[1];
                child(i);
                ::_exit(0);
            }
            pids.push_back(pid);
        }
        ::close(fds[1]);
        if (FILE* in = ::fdopen(fds[0], "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, in))
                heard(QByteArray(line).trimmed(), pids);
            std::fclose(in);
        }
        std::vector<int> statuses;
        for (const pid_t pid : pids) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            statuses.push_back(status);
        }
        return statuses;
    }

    // A run in which child `killed` was killed and every other child ended with status 0.
    static void expectOneKilled(const std::vector<int>& statuses, int count, int killed)
    {
        ASSERT_EQ(int(statuses.size()), count);
        for (int i = 0; i < count; ++i) {
            const int status = statuses[std::size_t(i)];
            if (i == killed)
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "process " << i;
            else
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    << "process " << i << " status " << status;
        }
    }

private:
    static int& fd()
    {
        static int f = -1;
        return f;
    }
};

} // namespace testsupport
