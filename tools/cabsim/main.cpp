// cabsim: a simulated cabinet bus on a pseudo-terminal. It prints the terminal's path on its first
// line ("cabsim: /dev/pts/N"), then serves the bus protocol and range pings until it is stopped.
//
//   cabsim [--nodes 16000001,2a000002,...] [--count N] [--link PATH] [--baud 4800|0]
//          [--silent ADDR] [--drop PCT] [--corrupt PCT] [--slow PCT] [--slow-ms MS] [--negative PCT]
//          [--seed N]
//
// --count N adds N nodes of the kinds the built-in test scripts know (8, 4 and 6 outputs, door,
// sense, SIA and ten nodes). --link makes PATH a symbolic link to the terminal, so a port mapping can
// name a fixed path. --baud 0 answers at once instead of keeping the line's timing.
#include "tools/cabsim/SimBus.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_stop = 0;

std::int64_t nowUs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

bool parseHex(const char* text, std::uint32_t& out)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(text, &end, 16);
    if (errno || end == text || *end || v > 0xFFFFFFFFul)
        return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

bool parsePct(const char* text, int& out, int max = 100)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end || v < 0 || v > max)
        return false;
    out = int(v);
    return true;
}

int usage()
{
    std::fprintf(stderr,
        "usage: cabsim [--nodes HEX,...] [--count N] [--link PATH] [--baud B] [--silent HEX]\n"
        "              [--drop PCT] [--corrupt PCT] [--slow PCT] [--slow-ms MS] [--negative PCT] [--seed "
        "N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::uint32_t> addresses;
    std::vector<std::uint32_t> silent;
    cabsim::Faults faults;
    int baud = kivwin::wire::kBaud;
    int count = 0;
    unsigned seed = 1;
    std::string link;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* val = i + 1 < argc ? argv[i + 1] : nullptr;
        auto need = [&]() {
            if (!val)
                std::exit(usage());
            ++i;
            return val;
        };
        if (arg == "--nodes") {
            std::string list = need();
            std::size_t pos = 0;
            while (pos <= list.size()) {
                const std::size_t comma = list.find(',', pos);
                const std::string item
                    = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
                std::uint32_t a;
                if (!item.empty()) {
                    if (!parseHex(item.c_str(), a))
                        return usage();
                    addresses.push_back(a);
                }
                if (comma == std::string::npos)
                    break;
                pos = comma + 1;
            }
        } else if (arg == "--count") {
            if (!parsePct(need(), count, 1000))
                return usage();
        } else if (arg == "--link") {
            link = need();
        } else if (arg == "--baud") {
            if (!parsePct(need(), baud, 1000000))
                return usage();
        } else if (arg == "--silent") {
            std::uint32_t a;
            if (!parseHex(need(), a))
                return usage();
            silent.push_back(a);
        } else if (arg == "--drop") {
            if (!parsePct(need(), faults.dropPct))
                return usage();
        } else if (arg == "--corrupt") {
            if (!parsePct(need(), faults.corruptPct))
                return usage();
        } else if (arg == "--slow") {
            if (!parsePct(need(), faults.slowPct))
                return usage();
        } else if (arg == "--slow-ms") {
            if (!parsePct(need(), faults.slowMs, 60000))
                return usage();
        } else if (arg == "--negative") {
            if (!parsePct(need(), faults.negativePct))
                return usage();
        } else if (arg == "--seed") {
            int s = 0;
            if (!parsePct(need(), s, 1 << 30))
                return usage();
            seed = unsigned(s);
        } else {
            return usage();
        }
    }
    // The kinds the built-in test scripts cover, spread over the address space.
    static const std::uint32_t kinds[] = { 0x16, 0x17, 0x18, 0x19, 0x3a, 0x2a, 0x1a };
    for (int i = 0; i < count; ++i)
        addresses.push_back((kinds[i % 7] << 24) | (0x000101u * std::uint32_t(i + 1)));
    for (std::uint32_t a : silent)
        addresses.push_back(a);

    cabsim::SimBus bus(addresses, faults, baud, seed);
    for (std::uint32_t a : silent)
        bus.Find(a)->silent = true;

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("cabsim: pseudo-terminal");
        return 1;
    }
    const char* name = ptsname(master);
    const std::string path = name ? name : "";
    // Hold the terminal's other end open in raw mode: the line never echoes, and the master side
    // keeps working while programs open and close the port.
    const int slave = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0) {
        std::perror("cabsim: open terminal");
        return 1;
    }
    termios tio {};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    if (!link.empty()) {
        unlink(link.c_str());
        if (symlink(path.c_str(), link.c_str()) != 0) {
            std::perror("cabsim: link");
            return 1;
        }
    }
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });

    std::printf("cabsim: %s\n", path.c_str());
    for (auto& [a, node] : bus.Nodes())
        std::printf("node %08x%s\n", a, node.silent ? " (silent)" : "");
    std::fflush(stdout);

    std::deque<cabsim::Emission> pending;
    std::uint8_t buf[512];
    while (!g_stop) {
        int timeoutMs = 200;
        if (!pending.empty()) {
            const std::int64_t wait = pending.front().dueUs - nowUs();
            timeoutMs = wait <= 0 ? 0 : int((wait + 999) / 1000);
            if (timeoutMs > 1 && wait < 1500)
                timeoutMs = 0; // close to due: spin briefly rather than oversleep
        }
        pollfd pfd { master, POLLIN, 0 };
        const int r = poll(&pfd, 1, timeoutMs);
        if (r > 0 && (pfd.revents & POLLIN)) {
            const ssize_t n = read(master, buf, sizeof buf);
            if (n > 0)
                for (auto& e : bus.Feed(buf, std::size_t(n), nowUs()))
                    pending.push_back(std::move(e));
        }
        while (!pending.empty() && pending.front().dueUs <= nowUs()) {
            const auto& e = pending.front();
            std::size_t off = 0;
            while (off < e.bytes.size()) {
                const ssize_t w = write(master, e.bytes.data() + off, e.bytes.size() - off);
                if (w <= 0)
                    break;
                off += std::size_t(w);
            }
            pending.pop_front();
        }
    }
    std::fprintf(stderr, "cabsim: %d pings, %d frames, %d dropped, %d corrupted, %d slowed\n", bus.pings,
        bus.frames, bus.dropped, bus.corrupted, bus.slowed);
    if (!link.empty())
        unlink(link.c_str());
    close(slave);
    close(master);
    return 0;
}
