#pragma once
// KivWire: the cabinet bus wire format, in one place. The bus stack, the simulated cabinet, the node
// search and the fuzz targets all frame and check bytes through this header; the payload of each
// command and answer is laid out in KivPayloads.h.
//
// Serial line: 4800 baud, 8 data bits, no parity, one stop bit.
//
// Bus frame (master to node and node to master):
//   0      0x02 start
//   1      sequence number: 1-255 for a command and its reply, 0 for what a node reports on its own
//   2      command code (below); replies and reports have bit 7 set
//   3      payload length n, 0-255
//   4..7   node address, least significant byte first (0 = every node; no node answers it)
//   8..    n payload bytes
//   8+n    two Fletcher check bytes over bytes 0..7+n
//
// Range ping (the node search; fixed 17 bytes, start 0x01):
//   0 0x01 | 1..3 0x00 | 4..7 low end LSB first | 8 0x00 | 9 0xC0 | 10 0x00 | 11..14 high end LSB first
//   | 15, 16 Fletcher check bytes over bytes 0..14.
// The line echoes the ping, then one answer byte follows: 0x00 when a node's address lies in the range
// (both ends included), anything else for none. A reply therefore counts once 18 bytes are there.
//
// A node answers each command once: Ack, Nak (one reason byte) or RegValue. When the master repeats a
// command with the same sequence number (its reply was lost) the node sends the same answer again
// without acting twice.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivwin::wire {

constexpr std::uint8_t kBusStart = 0x02;
constexpr std::uint8_t kPingStart = 0x01;
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kCheckSize = 2;
constexpr std::size_t kMaxPayload = 255;
constexpr std::size_t kMaxFrame = kHeaderSize + kMaxPayload + kCheckSize;
constexpr std::size_t kPingSize = 17;
constexpr std::size_t kPingReplySize = 18; // the echo plus the answer byte
constexpr std::uint8_t kPingCode = 0xC0;
constexpr std::uint8_t kPingPositive = 0x00;
constexpr std::uint8_t kPingNegative = 0xFF;
constexpr int kBaud = 4800;
constexpr int kBitsPerByte = 10; // start, 8 data, stop

// Command codes, master to node, each with its payload (KivPayloads.h).
enum Code : std::uint8_t {
    Open = 0x10, // no payload
    Close = 0x11, // no payload
    Pulse = 0x20, // PulsePayload
    Indicator = 0x21, // IndicatorPayload
    Raw = 0x22, // the raw bytes
    EndTrans = 0x23, // EndTransPayload
    IncrTransCount = 0x24, // TransCountEntry, any number of them
    SetTransMode = 0x25, // TransModePayload
    Sia = 0x30, // SiaPayload
    RegRead = 0x40, // RegisterPayload without its value
    RegWrite = 0x41, // RegisterPayload
    // Node to master.
    Ack = 0x80, // no payload
    Nak = 0x81, // NakPayload
    RegValue = 0x82, // RegisterPayload
    RegReport = 0x90, // unsolicited: RegisterPayload
    Announce = 0x91, // unsolicited: a node has joined the bus
    InvReport = 0x92, // unsolicited: InventoryPayload
};

enum : std::uint8_t { IndicatorOn = 1, IndicatorSingle = 2, IndicatorFlash = 4 };
enum : std::uint8_t { SiaTamper = 1, SiaJam = 2 };
enum : std::uint8_t { RegGeneral = 1, RegStatic = 2 };

enum class SiaKind : std::uint8_t {
    Config = 1,
    Index,
    IndexOpenHome,
    IndexOpen,
    OpenHome,
    Open,
    Home,
    Dispense,
    NewIndex
};

enum class NakReason : std::uint8_t { UnknownCommand = 1, BadPosition = 2, BadPayload = 3, Jammed = 4 };

// One's-complement Fletcher sums of the ping and bus frames (8-bit additions with end-around carry).
struct Fletcher {
    std::uint8_t sum = 0;
    std::uint8_t sumSum = 0;

    void reset() { sum = sumSum = 0; }
    void add(std::uint8_t d);
    // Called twice after the data: the first result is the first check byte, the second the second.
    std::uint8_t checkValue1();
};

// The two check bytes for a run of bytes.
void CheckBytes(const std::uint8_t* data, std::size_t size, std::uint8_t out[2]);

struct Frame {
    std::uint8_t seq = 0;
    std::uint8_t code = 0;
    std::uint32_t address = 0;
    std::vector<std::uint8_t> payload;
};

// A whole bus frame with its check bytes; the payload is cut to kMaxPayload.
std::vector<std::uint8_t> Encode(const Frame& frame);

struct Ping {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
};

std::vector<std::uint8_t> EncodePing(std::uint32_t low, std::uint32_t high);
// True when the kPingSize bytes at p are a well-formed range ping (its shape and check bytes); the
// range goes to out.
bool ReadPing(const std::uint8_t* p, Ping& out);

// What the node search makes of the bytes gathered after a ping.
enum class PingAnswer { Pending, Positive, Negative };
PingAnswer ClassifyPingReply(const std::uint8_t* data, std::size_t size);

// Little-endian helpers for payload fields.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v);
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v);
std::uint16_t GetU16(const std::uint8_t* p);
std::uint32_t GetU32(const std::uint8_t* p);

// Splits a byte stream into frames. Bytes that start no valid frame, and frames whose check bytes do
// not match, are skipped (counted in badFrames) and the search for the next start goes on from the
// following byte. The buffer holds at most what one frame needs beyond a candidate start, so the look
// ahead past an incomplete candidate is bounded. Pings are reported only when acceptPings is set (the node
// side).
class Decoder {
public:
    enum class Kind { None, Bus, Ping };

    explicit Decoder(bool acceptPings = false)
        : m_acceptPings(acceptPings)
    {
    }
    void Feed(const std::uint8_t* data, std::size_t size);
    // The next complete frame, if any.
    Kind Next(Frame& frame, Ping& ping);
    std::size_t Buffered() const { return m_buffer.size() - m_start; }
    std::size_t badFrames = 0;
    std::size_t discardedBytes = 0; // bytes skipped as part of no valid frame

private:
    enum class Look { Incomplete, Invalid, Noise, Bus, Ping };
    Look At(std::size_t pos, Frame& frame, Ping& ping) const;
    void Compact();
    bool m_acceptPings;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_start = 0;
};

// Time on the line for a number of bytes, in microseconds.
constexpr std::int64_t WireMicros(std::size_t bytes)
{
    return static_cast<std::int64_t>(bytes) * kBitsPerByte * 1000000 / kBaud;
}

} // namespace kivwin::wire
