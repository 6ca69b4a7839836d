/*
 * Tests for the wire layer: ping and bus frames are built with EncodePing and Encode, and a
 * Decoder takes raw bytes through Feed and hands back one item per Next call, reporting its Kind
 * and filling either the Frame or the Ping. The tests check exact bytes, the decoder's recovery
 * from noise and damaged frames, the classification of ping replies, the payloads that the command
 * classes put into a Frame, and the byte layout of each payload record.
 */
#include "platform/kivwin/KivCommands.h"
#include "platform/kivwin/KivPayloads.h"
#include "platform/kivwin/KivWire.h"

#include <gtest/gtest.h>

using namespace kivwin;
using namespace kivwin::wire;

namespace {

TEST(KivWire, PingFrameAndItsCheckBytes)
{
    const std::vector<std::uint8_t> expected { 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0xFF, 0xFF, 0xFF, 0x7F,
        0xAB, 0x13 };
    const auto ping = EncodePing(0, 0x7FFFFFFF);
    EXPECT_EQ(ping, expected);
    // The sums over the whole frame are one's-complement zero.
    Fletcher f;
    for (auto b : ping)
        f.add(b);
    EXPECT_EQ(f.sum, 0xFF);
    EXPECT_EQ(f.sumSum, 0xFF);

    // Built with true, this decoder returns pings; the default-built decoder in the next test
    // returns None for a ping.
    Decoder node(true);
    node.Feed(ping.data(), ping.size());
    Frame frame;
    Ping decoded;
    ASSERT_EQ(node.Next(frame, decoded), Decoder::Kind::Ping);
    EXPECT_EQ(decoded.low, 0u);
    EXPECT_EQ(decoded.high, 0x7FFFFFFFu);
}

TEST(KivWire, PingReplyClassification)
{
    // Each case gives a reply length and the byte placed at index 17. Replies shorter than 18
    // bytes stay Pending, and from 18 bytes on only byte 17 decides between Positive and Negative.
    struct Case {
        std::size_t size;
        std::uint8_t answer;
        PingAnswer expected;
    } cases[] = {
        { 0, 0, PingAnswer::Pending },
        { 17, 0, PingAnswer::Pending },
        { 18, 0x00, PingAnswer::Positive },
        { 18, 0xFF, PingAnswer::Negative },
        { 18, 0x01, PingAnswer::Negative },
        { 40, 0x00, PingAnswer::Positive },
    };
    for (const auto& c : cases) {
        // Every other byte is filled with 0x55, so the answer byte at index 17 is the only thing
        // that can change the result.
        std::vector<std::uint8_t> reply(c.size, 0x55);
        if (c.size > 17)
            reply[17] = c.answer;
        EXPECT_EQ(ClassifyPingReply(reply.data(), reply.size()), c.expected) << c.size;
    }
}

TEST(KivWire, BusFrameRoundTripBadCheckBytesAndNoise)
{
    Frame f;
    f.seq = 7;
    f.code = RegValue;
    f.address = 0xA1B2C3D4;
    // This is the RegisterPayload layout checked in PayloadLayouts: register 4, its flags, then
    // the value 0x1234 with its least significant byte first.
    f.payload = { 4, RegGeneral | RegStatic, 0x34, 0x12, 0, 0 };
    const auto good = Encode(f);
    // 6 is the length of the payload on the line above.
    ASSERT_EQ(good.size(), kHeaderSize + 6 + kCheckSize);
    EXPECT_EQ(good[4], 0xD4); // address least significant byte first

    auto bad = good;
    // Flipping one bit of the last check byte makes the frame fail its check, so the decoder must
    // drop it and count it in badFrames.
    bad.back() ^= 0x01;
    std::vector<std::uint8_t> stream { 0x00, 0x02, 0x99 }; // noise, including a stray start byte
    stream.insert(stream.end(), bad.begin(), bad.end());
    stream.insert(stream.end(), good.begin(), good.end());

    Decoder d;
    // Fed one byte at a time: frames are found however the bytes arrive.
    Frame out;
    Ping ping;
    std::vector<Frame> frames;
    for (auto b : stream) {
        d.Feed(&b, 1);
        while (d.Next(out, ping) == Decoder::Kind::Bus)
            frames.push_back(out);
    }
    // Only the intact frame comes out. The noise and the frame with the damaged check byte are
    // both skipped.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].seq, 7);
    EXPECT_EQ(frames[0].address, 0xA1B2C3D4u);
    EXPECT_EQ(frames[0].payload, f.payload);
    // This is at least one and not exactly one, because the noise ahead of the bad frame may be
    // counted as well.
    EXPECT_GE(d.badFrames, 1u);
    // The master never takes a ping for a frame.
    const auto ping2 = EncodePing(1, 2);
    d.Feed(ping2.data(), ping2.size());
    EXPECT_EQ(d.Next(out, ping), Decoder::Kind::None);
}

// A damaged check byte that reads as a start byte with a long length must not hold back the good
// frame behind it.
TEST(KivWire, DamagedStartDoesNotStallTheNextFrame)
{
    auto bad = Encode(Frame { 3, Ack, 0x16000001, {} });
    // The original byte is checked first so that overwriting it with kBusStart really changes the
    // frame.
    ASSERT_EQ(bad.back(), 0x42);
    bad.back() = kBusStart;
    const auto good = Encode(Frame { 3, Ack, 0x16000001, {} });
    Decoder d;
    d.Feed(bad.data(), bad.size());
    // Both frames are buffered before Next is called, so the decoder has to get past the false
    // start inside the buffer instead of waiting for the length it seems to announce.
    d.Feed(good.data(), good.size());
    Frame out;
    Ping ping;
    ASSERT_EQ(d.Next(out, ping), Decoder::Kind::Bus);
    EXPECT_EQ(out.seq, 3);
    // Nothing else is left in the buffer after the good frame: the damaged frame yields no second
    // result.
    EXPECT_EQ(d.Next(out, ping), Decoder::Kind::None);
}

TEST(KivWire, CommandEncodings)
{
    KivOpenSiaCommand oldSia(0x2a000001, -1, 10000);
    oldSia.position = 3;
    oldSia.siaCompartment = 2;
    KivDispenseSIACommand newSia(0x2a000001, -1, 10000);
    newSia.position = 3;
    newSia.enableJamDetection = true;
    Frame a, b;
    oldSia.Encode(a);
    newSia.Encode(b);
    // The older command encodes position 3 as 4 and ends with a zero flags byte. The newer command
    // encodes position 3 as it stands and ends with SiaJam.
    EXPECT_EQ(a.payload,
        (std::vector<std::uint8_t> { std::uint8_t(SiaKind::Open), 4, 2, 0 })); // older set counts from 1
    EXPECT_EQ(b.payload, (std::vector<std::uint8_t> { std::uint8_t(SiaKind::Dispense), 3, 1, SiaJam }));

    KivOutputIncrTransCountCommand trans(0x16000001, 0, 10000);
    trans.Clear();
    trans.SetTransCount(1, 5);
    // Only positions 1 through 18 are taken. As the expected payload shows, 19 and 0 add no entry.
    trans.SetTransCount(19, 7); // ignored
    trans.SetTransCount(0, 7); // ignored
    trans.SetTransCount(18, 2);
    Frame c;
    trans.Encode(c);
    // The payload holds two 3-byte entries, each a position followed by a count with its least
    // significant byte first.
    EXPECT_EQ(c.payload, (std::vector<std::uint8_t> { 1, 5, 0, 18, 2, 0 }));

    KivPulseOutputCommand pulse(0x16000001, -4, 10000);
    pulse.position = 2;
    Frame p;
    pulse.Encode(p);
    EXPECT_EQ(p.code, Pulse);
    // In the PulsePayload layout, the third field holds 4 where the constructor was given -4. The
    // last two fields are 0x0258 = 600 and 0x01F4 = 500.
    EXPECT_EQ(p.payload, (std::vector<std::uint8_t> { 2, 0, 4, 0, 0x58, 0x02, 0xF4, 0x01 }));

    std::uint8_t raw[300];
    for (int i = 0; i < 300; ++i)
        raw[i] = std::uint8_t(i);
    KivOutputRawCommand rawCmd(1, 0, 10000);
    rawCmd.SetData(raw, 300);
    // Of 300 bytes, only 255 are kept.
    EXPECT_EQ(rawCmd.sizeOfData, 255);
    Frame r;
    rawCmd.Encode(r);
    // A 255-byte payload together with the header and the check bytes makes exactly the largest
    // frame.
    EXPECT_EQ(Encode(r).size(), kMaxFrame);
}

// Each payload record's bytes, written out: their count is the record's length on the wire (which the
// receiving side checks), Put appends exactly them after what is there, and Read gives back the
// record. The stack and the simulated cabinet both go through these.
template <class P, class... WithValue>
void expectLayout(
    std::size_t size, const P& record, const std::vector<std::uint8_t>& bytes, WithValue... withValue)
{
    // The record type is named in any failure message, because all the layouts share this one
    // helper.
    SCOPED_TRACE(typeid(P).name());
    EXPECT_EQ(bytes.size(), size);
    // The leading 0xEE byte stands for data already in the buffer. It must still be first after
    // Put.
    std::vector<std::uint8_t> out { 0xEE };
    record.Put(out, withValue...);
    EXPECT_EQ(out, [&] {
        std::vector<std::uint8_t> expected { 0xEE };
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        return expected;
    }());
    // Read is given the same extra arguments as Put, so the two directions are checked with the
    // same variant of the record.
    EXPECT_EQ(P::Read(bytes.data(), withValue...), record);
}

TEST(KivWire, PayloadLayouts)
{
    expectLayout(PulsePayload::kSize, PulsePayload { 3, 0x85, 0x1234, 600, 0xFFFF },
        { 3, 0x85, 0x34, 0x12, 0x58, 0x02, 0xFF, 0xFF });
    expectLayout(IndicatorPayload::kSize, IndicatorPayload { 9, IndicatorOn | IndicatorFlash }, { 9, 5 });
    expectLayout(EndTransPayload::kSize, EndTransPayload { 18 }, { 18 });
    expectLayout(TransCountEntry::kSize, TransCountEntry { 17, 0xABCD }, { 17, 0xCD, 0xAB });
    expectLayout(TransModePayload::kSize, TransModePayload { 0x0A0B0C0D }, { 0x0D, 0x0C, 0x0B, 0x0A });
    expectLayout(
        SiaPayload::kSize, SiaPayload { SiaKind::NewIndex, 4, 2, SiaTamper | SiaJam }, { 9, 4, 2, 3 });
    // With true, the register record carries its 4-byte value. With false, as on the next line, it
    // is the short read form with only the register and its flags.
    expectLayout(RegisterPayload::kSize, RegisterPayload { 79, RegStatic, 0x80000001 },
        { 79, 2, 0x01, 0, 0, 0x80 }, true);
    expectLayout(RegisterPayload::kReadSize, RegisterPayload { 5, RegGeneral, 0 }, { 5, 1 }, false);
    expectLayout(NakPayload::kSize, NakPayload { NakReason::Jammed }, { 4 });
    // -3 is stored as a 32-bit two's-complement number, least significant byte first.
    expectLayout(InventoryPayload::kSize, InventoryPayload { 2, -3 }, { 2, 0xFD, 0xFF, 0xFF, 0xFF });
    // The register record is the largest reply payload.
    EXPECT_EQ(kMaxReplyPayload, RegisterPayload::kSize);
}

} // namespace
