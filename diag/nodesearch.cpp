#include "diag/nodesearch.h"

#include <algorithm>
#include <cstring>

void NodeSearch::find(std::uint32_t left, std::uint32_t right)
{
    if (aborted())
        return;
    if (left == right) {
        if (addNode)
            addNode(left);
        return;
    }
    const std::uint32_t middle = left + (right - left) / 2;
    if (middle == left || middle == right) {
        if (ping(left, left) && addNode)
            addNode(left);
        return;
    }
    if (ping(left, middle))
        find(left, middle);
    if (!aborted() && ping(middle, right))
        find(middle, right);
}

bool NodeSearch::ping(std::uint32_t low, std::uint32_t high)
{
    ++pings;
    if (showRange)
        showRange(low, high);
    int found = 0, missed = 0;
    for (int attempt = 0; attempt < kMaxTriesPerRange; ++attempt) {
        if (aborted())
            return false;
        ++tries;
        switch (tryRange(low, high)) {
        case TryResult::Positive:
            ++found;
            missed = 0;
            break;
        case TryResult::Negative:
            found = 0;
            ++missed;
            break;
        case TryResult::TimedOut:
            --found;
            ++missed;
            break;
        case TryResult::Aborted:
            return false;
        }
        if (found >= kRequiredInARow)
            return true;
        if (missed >= kRequiredInARow)
            return false;
    }
    return false;
}

kivwin::wire::PingAnswer TakePingReply(const std::uint8_t* ping, std::uint8_t* buffer, int& size)
{
    constexpr int kEcho = int(kivwin::wire::kPingSize);
    int skip = 0;
    while (skip < size && std::memcmp(buffer + skip, ping, std::size_t(std::min(kEcho, size - skip))) != 0)
        ++skip;
    if (skip > 0) {
        std::memmove(buffer, buffer + skip, std::size_t(size - skip));
        size -= skip;
    }
    return kivwin::wire::ClassifyPingReply(buffer, std::size_t(size));
}
