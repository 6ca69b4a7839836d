/*
 * Carries out the bisection: find recurses depth-first through ranges, ping decides each range by
 * repeated tryRange calls, and both stop once the abort flag is set or line leaves Alive. ping
 * keeps the counters and rangeLow, which searchedTo reads afterwards. TakePingReply works on its
 * own, trimming a receive buffer before classifying what is left.
 */
#include "diag/nodesearch.h"

#include <algorithm>
#include <cstring>

void NodeSearch::find(std::uint32_t left, std::uint32_t right)
{
    if (stopped())
        return;
    if (left == right) {
        if (addNode)
            addNode(left);
        return;
    }
    const std::uint32_t middle = left + (right - left) / 2;
    // Reached when right is left + 1: find(4, 5) has middle 4, so only 4 is pinged.
    if (middle == left || middle == right) {
        if (ping(left, left) && addNode)
            addNode(left);
        return;
    }
    if (ping(left, middle))
        find(left, middle);
    if (!stopped() && ping(middle, right))
        find(middle, right);
}

std::uint32_t NodeSearch::searchedTo(bool ranToEnd) const
{
    if (ranToEnd)
        return 0xFFFFFFFFu;
    // A rangeLow of 0 means nothing below it was decided; the guard keeps 0 - 1 from wrapping to
    // ffffffff.
    return rangeLow == 0 ? 0 : rangeLow - 1;
}

bool NodeSearch::ping(std::uint32_t low, std::uint32_t high)
{
    ++pings;
    rangeLow = low;
    if (showRange)
        showRange(low, high);
    int found = 0, missed = 0;
    for (int attempt = 0; attempt < kMaxTriesPerRange; ++attempt) {
        if (stopped())
            return false;
        ++tries;
        const TryResult result = tryRange(low, high);
        if (result == TryResult::Positive || result == TryResult::Negative) {
            answered = true;
            silentTries = 0;
        }
        switch (result) {
        case TryResult::Positive:
            ++found;
            missed = 0;
            break;
        case TryResult::Negative:
            found = 0;
            ++missed;
            break;
        case TryResult::TimedOut:
            // A time-out lowers the positive run instead of clearing it: after P, P, T found is 1
            // and missed is 1, so two more positives decide the range.
            --found;
            ++missed;
            // This counts only after some answer has come, so a bus that never replied stays empty
            // rather than dead.
            if (answered && ++silentTries >= kSilentTriesForDeadLine) {
                line = Line::Dead;
                return false;
            }
            break;
        case TryResult::Unreadable:
            ++unreadable;
            silentTries = 0; // the line is not silent
            break;
        case TryResult::Aborted:
            return false;
        case TryResult::PortFailed:
            line = Line::PortFailed;
            return false;
        }
        if (found >= kRequiredInARow)
            return true;
        if (missed >= kRequiredInARow)
            return false;
    }
    return false;
}

kivwin::wire::PingAnswer TakePingReply(const std::uint8_t* ping, std::uint8_t* buffer, int& size, int* noise)
{
    constexpr int kEcho = int(kivwin::wire::kPingSize);
    constexpr int kReply = int(kivwin::wire::kPingReplySize);
    int skip = 0;
    // A buffer that holds only the start of this echo ends the scan, so the rest of the echo can
    // arrive on a later call.
    while (skip < size && std::memcmp(buffer + skip, ping, std::size_t(std::min(kEcho, size - skip))) != 0) {
        kivwin::wire::Ping other;
        if (size - skip >= kReply && kivwin::wire::ReadPing(buffer + skip, other)) {
            skip += kReply; // a late reply to another ping: readable, only not ours
            continue;
        }
        ++skip;
        if (noise)
            ++*noise;
    }
    if (skip > 0) {
        std::memmove(buffer, buffer + skip, std::size_t(size - skip));
        size -= skip;
    }
    return kivwin::wire::ClassifyPingReply(buffer, std::size_t(size));
}
