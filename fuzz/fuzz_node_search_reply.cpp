// The node search's reply handling: bytes from the line after a ping (late replies, noise, echoes of
// other pings) gathered into the 256-byte reply buffer the way the search does it; the bytes counted
// as unreadable never outnumber those fed.
#include "diag/nodesearch.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 9)
        return 0;
    std::uint32_t low, high;
    std::memcpy(&low, data, 4);
    std::memcpy(&high, data + 4, 4);
    const std::size_t chunk = 1 + data[8] % 32;
    data += 9;
    size -= 9;
    const auto ping = kivwin::wire::EncodePing(low, high);
    std::uint8_t buffer[256];
    int received = 0;
    int fed = 0; // bytes put into the buffer so far
    int noise = 0; // of them, dropped as unreadable
    for (std::size_t off = 0; off < size; off += chunk) {
        const int n = int(std::min<std::size_t>({ chunk, size - off, std::size_t(256 - received) }));
        std::memcpy(buffer + received, data + off, std::size_t(n));
        received += n;
        fed += n;
        const auto answer = TakePingReply(ping.data(), buffer, received, &noise);
        if (received < 0 || received > 256 || noise < 0 || noise > fed)
            std::abort();
        if (answer != kivwin::wire::PingAnswer::Pending) {
            // A decided reply starts with the echo of this very ping.
            if (received < 18 || std::memcmp(buffer, ping.data(), 17) != 0)
                std::abort();
            received = 0;
        }
    }
    return 0;
}
