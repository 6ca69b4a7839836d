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
//
// SIGUSR1 makes the whole line fall silent, as a cut cable would: what the master sends is heard and
// dropped, and answers on their way are lost. SIGUSR2 brings it back. Each change is announced on
// standard output ("cabsim: silent", "cabsim: speaking") once it holds.
#include "tools/cabsim/SimBus.h"

#include "platform/core/FatalError.h"
#include "platform/os/ProgramOptions.h"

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
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;
volatile std::sig_atomic_t g_silent = 0;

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

// What the command line asks for.
struct Options {
    std::vector<std::uint32_t> nodes; // --nodes
    int count = 0; // --count: nodes of the kinds the built-in test scripts know
    std::vector<std::uint32_t> silent; // --silent
    cabsim::Faults faults;
    int baud = kivwin::wire::kBaud;
    unsigned seed = 1;
    std::string link;
};

// Reads the command line into `out`. Answers -1 when the program goes on, otherwise its exit status
// (after --help, or a bad option or value).
int readOptions(int argc, char** argv, Options& out)
{
    os::ProgramOptions options(QStringLiteral("cabsim"), QStringLiteral("[options]"),
        QStringLiteral(
            "A simulated cabinet bus on a pseudo-terminal. Prints the terminal's path on its first\n"
            "line (\"cabsim: /dev/pts/N\"), then serves the bus protocol until it is stopped.\n"
            "SIGUSR1 makes the line fall silent, SIGUSR2 brings it back."));
    const QCommandLineOption nodesOption(
        QStringLiteral("nodes"), QStringLiteral("Node addresses (hex)."), QStringLiteral("HEX,..."));
    const QCommandLineOption countOption(QStringLiteral("count"),
        QStringLiteral("Add N nodes of the kinds the built-in test scripts know."), QStringLiteral("N"));
    const QCommandLineOption linkOption(QStringLiteral("link"),
        QStringLiteral("Make PATH a symbolic link to the terminal."), QStringLiteral("PATH"));
    const QCommandLineOption baudOption(QStringLiteral("baud"),
        QStringLiteral("Keep the line's timing at this rate; 0 answers at once."), QStringLiteral("B"));
    const QCommandLineOption silentOption(QStringLiteral("silent"),
        QStringLiteral("A node that never answers (may be repeated)."), QStringLiteral("HEX"));
    const QCommandLineOption dropOption(
        QStringLiteral("drop"), QStringLiteral("Share of answers dropped."), QStringLiteral("PCT"));
    const QCommandLineOption corruptOption(
        QStringLiteral("corrupt"), QStringLiteral("Share of answers corrupted."), QStringLiteral("PCT"));
    const QCommandLineOption slowOption(
        QStringLiteral("slow"), QStringLiteral("Share of answers delayed."), QStringLiteral("PCT"));
    const QCommandLineOption slowMsOption(
        QStringLiteral("slow-ms"), QStringLiteral("The delay of a delayed answer."), QStringLiteral("MS"));
    const QCommandLineOption negativeOption(
        QStringLiteral("negative"), QStringLiteral("Share of negative answers."), QStringLiteral("PCT"));
    const QCommandLineOption seedOption(
        QStringLiteral("seed"), QStringLiteral("Seed of the fault choices."), QStringLiteral("N"));
    for (const QCommandLineOption* o : { &nodesOption, &countOption, &linkOption, &baudOption, &silentOption,
             &dropOption, &corruptOption, &slowOption, &slowMsOption, &negativeOption, &seedOption })
        options.addOption(*o);
    if (const int status = options.parse(argc, argv); status >= 0)
        return status;

    auto bad = [&](const QCommandLineOption& o) {
        return options.refuse(QStringLiteral("Bad value for --%1.").arg(o.names().constFirst()));
    };
    auto number = [&](const QCommandLineOption& o, int& value, int max) {
        return !options.isSet(o) || parsePct(qPrintable(options.value(o)), value, max);
    };
    if (options.isSet(nodesOption)) {
        for (const QString& item : options.value(nodesOption).split(u',', Qt::SkipEmptyParts)) {
            std::uint32_t a;
            if (!parseHex(qPrintable(item), a))
                return bad(nodesOption);
            out.nodes.push_back(a);
        }
    }
    if (!number(countOption, out.count, 1000))
        return bad(countOption);
    if (options.isSet(linkOption))
        out.link = options.value(linkOption).toStdString();
    if (!number(baudOption, out.baud, 1000000))
        return bad(baudOption);
    for (const QString& text : options.values(silentOption)) {
        std::uint32_t a;
        if (!parseHex(qPrintable(text), a))
            return bad(silentOption);
        out.silent.push_back(a);
    }
    if (!number(dropOption, out.faults.dropPct, 100))
        return bad(dropOption);
    if (!number(corruptOption, out.faults.corruptPct, 100))
        return bad(corruptOption);
    if (!number(slowOption, out.faults.slowPct, 100))
        return bad(slowOption);
    if (!number(slowMsOption, out.faults.slowMs, 60000))
        return bad(slowMsOption);
    if (!number(negativeOption, out.faults.negativePct, 100))
        return bad(negativeOption);
    int seed = int(out.seed);
    if (!number(seedOption, seed, 1 << 30))
        return bad(seedOption);
    out.seed = unsigned(seed);
    return -1;
}

// Every node of the bus: those named, then the counted ones, then the silent ones.
std::vector<std::uint32_t> nodeAddresses(const Options& o)
{
    std::vector<std::uint32_t> addresses = o.nodes;
    // The kinds the built-in test scripts cover, spread over the address space.
    static const std::uint32_t kinds[] = { 0x16, 0x17, 0x18, 0x19, 0x3a, 0x2a, 0x1a };
    for (int i = 0; i < o.count; ++i)
        addresses.push_back((kinds[i % 7] << 24) | (0x000101u * std::uint32_t(i + 1)));
    for (std::uint32_t a : o.silent)
        addresses.push_back(a);
    return addresses;
}

// The pseudo-terminal: the side the simulator serves and the other end it holds open.
struct Terminal {
    int master = -1;
    int slave = -1;
    std::string path;
};

// Opens the terminal and makes `link` (when given) point to it; false after saying why on
// standard error.
bool openTerminal(Terminal& t, const std::string& link)
{
    t.master = posix_openpt(O_RDWR | O_NOCTTY);
    if (t.master < 0 || grantpt(t.master) != 0 || unlockpt(t.master) != 0) {
        std::perror("cabsim: pseudo-terminal");
        return false;
    }
    const char* name = ptsname(t.master);
    t.path = name ? name : "";
    // Hold the terminal's other end open in raw mode: the line never echoes, and the master side
    // keeps working while programs open and close the port.
    t.slave = open(t.path.c_str(), O_RDWR | O_NOCTTY);
    if (t.slave < 0) {
        std::perror("cabsim: open terminal");
        return false;
    }
    termios tio {};
    tcgetattr(t.slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(t.slave, TCSANOW, &tio);
    if (!link.empty()) {
        unlink(link.c_str());
        if (symlink(t.path.c_str(), link.c_str()) != 0) {
            std::perror("cabsim: link");
            return false;
        }
    }
    return true;
}

// Serves the bus on the terminal until SIGINT or SIGTERM: reads what the master sends, writes each
// answer when it is due, and falls silent while SIGUSR1 holds.
void serve(int master, cabsim::SimBus& bus)
{
    std::deque<cabsim::Emission> pending;
    std::uint8_t buf[512];
    bool lineSilent = false;
    while (!g_stop) {
        if (lineSilent != bool(g_silent)) {
            lineSilent = g_silent;
            pending.clear();
            std::printf("cabsim: %s\n", lineSilent ? "silent" : "speaking");
            std::fflush(stdout);
        }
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
            if (n > 0 && !lineSilent)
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
}

int run(const Options& o)
{
    cabsim::SimBus bus(nodeAddresses(o), o.faults, o.baud, o.seed);
    for (std::uint32_t a : o.silent)
        bus.Find(a)->silent = true;

    Terminal terminal;
    if (!openTerminal(terminal, o.link))
        return 1;
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    std::signal(SIGUSR1, [](int) { g_silent = 1; });
    std::signal(SIGUSR2, [](int) { g_silent = 0; });

    std::printf("cabsim: %s\n", terminal.path.c_str());
    for (auto& [a, node] : bus.Nodes())
        std::printf("node %08x%s\n", a, node.silent ? " (silent)" : "");
    std::fflush(stdout);

    serve(terminal.master, bus);

    std::fprintf(stderr, "cabsim: %d pings, %d frames, %d dropped, %d corrupted, %d slowed\n", bus.pings,
        bus.frames, bus.dropped, bus.corrupted, bus.slowed);
    if (!o.link.empty())
        unlink(o.link.c_str());
    close(terminal.slave);
    close(terminal.master);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (const int status = readOptions(argc, argv, options); status >= 0)
        return status;
    return rt::runProgram(QStringLiteral("cabsim"), [&] { return run(options); });
}
