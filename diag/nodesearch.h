#pragma once
// NodeSearch: the node search's bisection of the 32-bit address space, apart from the dialog and the
// port so that it can be tested and measured on its own.
//
// find(left, right): a range of one address is a node; a range whose middle equals one of its ends
// tests only its lower address; otherwise the two halves, which share their middle, are pinged and
// searched while positive. The right end of the whole space (ffffffff) is therefore never reported:
// every other right end is the left end of a range that is tested.
//
// A ping of one range repeats its try until three positive or three negative answers come in a row;
// a time-out counts against both. An answer that came but could not be read (noise on the line, a
// wrong speed) counts for neither: the try is made again, as the bus manager sends a command again,
// and the search counts such answers (unreadable) for the technician, rather than take a noisy line
// for an empty bus. A range that reaches kMaxTriesPerRange tries without a decision counts as
// negative, and the abort flag is tested before every try, so neither a flapping line nor Abort can
// keep the search going.
//
// A dead line stops the search rather than passing off what was found so far as the whole bus: after
// answers have come, kSilentTriesForDeadLine tries in a row without a decided answer end it (line
// Dead), and so does a try that finds the port itself failed (line PortFailed). A line that never
// answered at all is an empty bus: its ranges are negative, as they always were. The search is
// depth-first in ascending order, so every address below the range being pinged has been decided:
// searchedTo says how far it got.

#include "platform/kivwin/KivWire.h"

#include <cstdint>
#include <functional>

// Unreadable: bytes came within the try, but no reply to this ping could be read from them.
enum class TryResult { Positive, Negative, TimedOut, Unreadable, Aborted, PortFailed };

class NodeSearch {
public:
    static constexpr int kRequiredInARow = 3;
    static constexpr int kMaxTriesPerRange = 15;
    // About two and a half seconds of silence at 4800 baud; on a line that drops one answer in ten,
    // ten in a row happen once in ten thousand million tries.
    static constexpr int kSilentTriesForDeadLine = 10;

    enum class Line { Alive, Dead, PortFailed };

    // One try of a range ping.
    std::function<TryResult(std::uint32_t low, std::uint32_t high)> tryRange;
    // A node was found.
    std::function<void(std::uint32_t address)> addNode;
    // Before every ping (the dialog shows the range).
    std::function<void(std::uint32_t low, std::uint32_t high)> showRange;
    const volatile bool* abortFlag = nullptr;

    void find(std::uint32_t left, std::uint32_t right);
    bool ping(std::uint32_t low, std::uint32_t high);

    int pings = 0;
    int tries = 0;
    Line line = Line::Alive;
    bool answered = false; // some try got a decided answer
    int silentTries = 0; // tries in a row without one
    int unreadable = 0; // tries whose answer came but could not be read
    std::uint32_t rangeLow = 0; // the low end of the range pinged last

    // The last address the search has decided: everything below the range it stopped in, or the
    // whole space when it ran to its end.
    std::uint32_t searchedTo(bool ranToEnd) const;

private:
    bool aborted() const { return abortFlag && *abortFlag; }
    bool stopped() const { return aborted() || line != Line::Alive; }
};

// The reply to a ping gathered so far: leading bytes that cannot begin the echo of this ping (a late
// reply to another ping, or line noise) are dropped from the buffer, then the reply is classified by
// its byte 17. size is the number of bytes in buffer and is updated; noise (when given) is increased
// by the bytes dropped that were not a whole reply to another ping.
kivwin::wire::PingAnswer TakePingReply(
    const std::uint8_t* ping, std::uint8_t* buffer, int& size, int* noise = nullptr);
