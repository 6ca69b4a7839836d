/*
 * Frames and checks cabinet bus bytes with a one's-complement Fletcher check, little-endian field
 * helpers, encoders for bus frames and range pings, and a decoder that splits a received stream
 * into frames. Encode and EncodePing append the two check bytes from CheckBytes over everything
 * written before them, and At and ReadPing recompute them on receipt. Decoder::Feed appends input,
 * and Next walks the read index m_start over the buffer, returning one frame per call. Compact
 * drops the bytes before m_start at the start of each Feed.
 */
#include "platform/kivwin/KivWire.h"

#include <algorithm>

namespace kivwin::wire {

namespace {

// Adds with end-around carry: 200 + 100 = 300 wraps to 45, one more than the plain 8-bit result of
// 44.
std::uint8_t onesAdd(std::uint8_t a, std::uint8_t b)
{
    unsigned s = unsigned(a) + unsigned(b);
    if (s > 255)
        s -= 255;
    return static_cast<std::uint8_t>(s);
}

} // namespace

void Fletcher::add(std::uint8_t d)
{
    sum = onesAdd(sum, d);
    sumSum = onesAdd(sumSum, sum);
}

// The result replaces sumSum, so the second call folds the first check byte in. For the data {1}:
// sum 1 and sumSum 1 give a first byte of 255 - 2 = 253, then a second of 255 - (1 + 253) = 1.
// Both 0xFF tests turn one's-complement negative zero into 0.
std::uint8_t Fletcher::checkValue1()
{
    if (sum == 0xFF)
        sum = 0;
    std::uint8_t t = onesAdd(sum, sumSum);
    if (t == 0xFF)
        t = 0;
    sumSum = static_cast<std::uint8_t>(0xFF - t);
    return sumSum;
}

void CheckBytes(const std::uint8_t* data, std::size_t size, std::uint8_t out[2])
{
    Fletcher f;
    for (std::size_t i = 0; i < size; ++i)
        f.add(data[i]);
    out[0] = f.checkValue1();
    out[1] = f.checkValue1();
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint16_t GetU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t GetU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}

std::vector<std::uint8_t> Encode(const Frame& frame)
{
    // Clamping keeps the length byte equal to the payload bytes actually written; a longer payload
    // loses its tail.
    const std::size_t n = std::min(frame.payload.size(), kMaxPayload);
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderSize + n + kCheckSize);
    out.push_back(kBusStart);
    out.push_back(frame.seq);
    out.push_back(frame.code);
    out.push_back(static_cast<std::uint8_t>(n));
    PutU32(out, frame.address);
    out.insert(out.end(), frame.payload.begin(), frame.payload.begin() + static_cast<std::ptrdiff_t>(n));
    std::uint8_t check[2];
    // The check covers the start byte, the header and the payload, which is everything written so
    // far.
    CheckBytes(out.data(), out.size(), check);
    out.push_back(check[0]);
    out.push_back(check[1]);
    return out;
}

std::vector<std::uint8_t> EncodePing(std::uint32_t low, std::uint32_t high)
{
    std::vector<std::uint8_t> out { kPingStart, 0, 0, 0 };
    PutU32(out, low);
    out.push_back(0x00);
    out.push_back(kPingCode);
    out.push_back(0x00);
    PutU32(out, high);
    std::uint8_t check[2];
    CheckBytes(out.data(), out.size(), check);
    out.push_back(check[0]);
    out.push_back(check[1]);
    return out;
}

bool ReadPing(const std::uint8_t* p, Ping& out)
{
    std::uint8_t check[2];
    // The caller must supply kPingSize bytes; the check is recomputed over the first 15 and
    // compared with bytes 15 and 16.
    CheckBytes(p, kPingSize - kCheckSize, check);
    const bool shape = p[0] == kPingStart && p[1] == 0 && p[2] == 0 && p[3] == 0 && p[8] == 0
        && p[9] == kPingCode && p[10] == 0;
    if (!shape || check[0] != p[15] || check[1] != p[16])
        return false;
    out.low = GetU32(p + 4);
    out.high = GetU32(p + 11);
    return true;
}

PingAnswer ClassifyPingReply(const std::uint8_t* data, std::size_t size)
{
    // With fewer than 18 bytes, the answer byte that follows the 17-byte echo has not arrived yet.
    if (size < kPingReplySize || data == nullptr)
        return PingAnswer::Pending;
    return data[kPingSize] == kPingPositive ? PingAnswer::Positive : PingAnswer::Negative;
}

void Decoder::Feed(const std::uint8_t* data, std::size_t size)
{
    Compact();
    m_buffer.insert(m_buffer.end(), data, data + size);
}

void Decoder::Compact()
{
    // Erases the consumed prefix once it reaches 4096 bytes or half the buffer, for example
    // m_start 50 of 100 bytes, so the erase is not paid on every Feed.
    if (m_start > 0 && (m_start >= 4096 || m_start * 2 >= m_buffer.size())) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
}

Decoder::Look Decoder::At(std::size_t pos, Frame& frame, Ping& ping) const
{
    const std::size_t avail = m_buffer.size() - pos;
    const std::uint8_t* p = m_buffer.data() + pos;
    std::uint8_t check[2];
    if (p[0] == kBusStart) {
        if (avail < kHeaderSize)
            return Look::Incomplete;
        // The length byte is read only once the whole header is there; a payload of 6 gives 8 + 6
        // + 2 = 16 bytes.
        const std::size_t total = kHeaderSize + p[3] + kCheckSize;
        if (avail < total)
            return Look::Incomplete;
        CheckBytes(p, total - kCheckSize, check);
        if (check[0] != p[total - 2] || check[1] != p[total - 1])
            return Look::Invalid;
        frame.seq = p[1];
        frame.code = p[2];
        frame.address = GetU32(p + 4);
        frame.payload.assign(p + kHeaderSize, p + kHeaderSize + p[3]);
        return Look::Bus;
    }
    // Without m_acceptPings, a 0x01 byte is treated as noise.
    if (p[0] == kPingStart && m_acceptPings) {
        if (avail < kPingSize)
            return Look::Incomplete;
        return ReadPing(p, ping) ? Look::Ping : Look::Invalid;
    }
    return Look::Noise;
}

Decoder::Kind Decoder::Next(Frame& frame, Ping& ping)
{
    while (m_start < m_buffer.size()) {
        Look look = At(m_start, frame, ping);
        if (look == Look::Incomplete) {
            // A damaged byte can look like a start with a long length and hold back the good frame
            // behind it: take the first complete valid frame further on, if there is one.
            std::size_t k = m_start + 1;
            for (; k < m_buffer.size(); ++k) {
                look = At(k, frame, ping);
                if (look == Look::Bus || look == Look::Ping)
                    break;
            }
            // No later valid frame was found, so the bytes are kept and Next waits for more input.
            if (k == m_buffer.size())
                return Kind::None;
            // The skipped run counts as one bad frame, but each of its bytes counts as discarded.
            ++badFrames;
            discardedBytes += k - m_start;
            m_start = k;
        }
        switch (look) {
        case Look::Bus:
            // After the scan above, look is Bus or Ping. The payload size equals the length byte,
            // so this advances exactly past the frame.
            m_start += kHeaderSize + frame.payload.size() + kCheckSize;
            return Kind::Bus;
        case Look::Ping:
            m_start += kPingSize;
            return Kind::Ping;
        case Look::Invalid:
            ++badFrames;
            ++discardedBytes;
            // Only one byte is skipped, because a frame that fails its check may have a damaged
            // length byte, and a real start can lie inside it.
            ++m_start;
            break;
        case Look::Noise:
        case Look::Incomplete:
            ++discardedBytes;
            ++m_start; // line noise or an echo we do not expect
            break;
        }
    }
    return Kind::None;
}

} // namespace kivwin::wire
