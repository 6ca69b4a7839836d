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
// a time-out counts against both. A range that reaches kMaxTriesPerRange tries without that counts as
// negative, and the abort flag is tested before every try, so neither a flapping line nor Abort can
// keep the search going.

#include "platform/kivwin/KivWire.h"

#include <cstdint>
#include <functional>

enum class TryResult { Positive, Negative, TimedOut, Aborted };

class NodeSearch {
public:
    static constexpr int kRequiredInARow = 3;
    static constexpr int kMaxTriesPerRange = 15;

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

private:
    bool aborted() const { return abortFlag && *abortFlag; }
};

// The reply to a ping gathered so far: leading bytes that cannot begin the echo of this ping (the rest
// of a late reply to an earlier one, or line noise) are dropped from the buffer, then the reply is
// classified by its byte 17. size is the number of bytes in buffer and is updated.
kivwin::wire::PingAnswer TakePingReply(const std::uint8_t* ping, std::uint8_t* buffer, int& size);
