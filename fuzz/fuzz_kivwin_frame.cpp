// The cabinet bus frame decoder on both sides of the line (master: bus frames; node: bus frames and
// range pings), and the simulated nodes acting on whatever frames come through. The first byte picks
// the chunk size, so frames split across reads are covered.
#include "platform/kivwin/KivWire.h"
#include "tools/cabsim/SimBus.h"

#include <cstdlib>

using namespace kivwin::wire;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t chunk = 1 + data[0] % 64;
    ++data;
    --size;
    Decoder master(false), node(true);
    cabsim::SimBus bus({ 0x16000101, 0x19000404, 0x2a000606, 0x3a000505 }, {}, 0, 1);
    Frame frame;
    Ping ping;
    for (std::size_t off = 0; off < size; off += chunk) {
        const std::size_t n = std::min(chunk, size - off);
        master.Feed(data + off, n);
        node.Feed(data + off, n);
        while (master.Next(frame, ping) == Decoder::Kind::Bus) {
            // A frame that was taken must be exactly what its encoder makes of it.
            const auto again = Encode(frame);
            if (again.size() != kHeaderSize + frame.payload.size() + kCheckSize)
                std::abort();
        }
        for (;;) {
            const auto kind = node.Next(frame, ping);
            if (kind == Decoder::Kind::None)
                break;
            if (kind == Decoder::Kind::Ping && EncodePing(ping.low, ping.high).size() != kPingSize)
                std::abort();
        }
        for (const auto& e : bus.Feed(data + off, n, 0))
            if (e.bytes.empty() || e.bytes.size() > kMaxFrame)
                std::abort();
        if (master.Buffered() > kMaxFrame + chunk || node.Buffered() > kMaxFrame + chunk)
            std::abort(); // the decoder must not hoard bytes it can never use
    }
    return 0;
}
