/*
 * Checks the frame codec in memory, without a socket: a frame is a four-byte big-endian length
 * followed by that many payload bytes. The encoder tests look at the bytes it holds pending. The
 * decoder tests copy wire bytes into the room from prepare(), report them with commit() and call
 * next() for the result. Longer wire input is built with the encoder, so those decoder tests lean
 * on the encoder being right.
 */
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "extension/net/transport/frame_decoder.hpp"
#include "extension/net/transport/frame_encoder.hpp"
#include "extension/net/transport/frame_format.hpp"

namespace vx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Byte i is seed + 31 * i modulo 256, so seed 5 gives 5, 36, 67. As 31 is odd, values repeat only
// after 256 bytes, and a lost or shifted byte shows in a comparison.
Bytes pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 31);
    return bytes;
}

// Feeds `wire` to the decoder in pieces of at most `piece` bytes, collecting
// every frame.
std::vector<FrameBuffer> decode_in_pieces(const Bytes& wire, std::size_t piece, FrameDecoder& decoder) {
    std::vector<FrameBuffer> frames;
    std::size_t offset = 0;
    for (;;) {
        // Take every complete frame before reading on: one commit can finish several frames, and
        // those of the last commit must be out before the return below.
        for (;;) {
            DecodedFrame decoded = decoder.next();
            if (auto* frame = std::get_if<FrameBuffer>(&decoded)) {
                frames.push_back(std::move(*frame));
                continue;
            }
            EXPECT_FALSE(std::holds_alternative<FrameTooBig>(decoded));
            break;
        }
        if (offset == wire.size()) return frames;
        const auto room = decoder.prepare();
        EXPECT_FALSE(room.empty());
        // The decoder may offer less room than a piece, and the wire may have less left: with
        // piece 4096 and 10 bytes to go, 10 are copied.
        const std::size_t count = std::min({piece, room.size(), wire.size() - offset});
        std::memcpy(room.data(), wire.data() + offset, count);
        decoder.commit(count);
        offset += count;
    }
}

TEST(FrameEncoder, WritesABigEndianLengthBeforeThePayload) {
    struct Case {
        std::size_t size;
        Bytes header;
    };
    // 0x010203 puts a different value in each byte, so a wrong byte order cannot pass; the last
    // case is the cap itself, 0x800000.
    const Case cases[] = {
        {0, {0, 0, 0, 0}},
        {1, {0, 0, 0, 1}},
        {0x010203, {0, 1, 2, 3}},
        {kMaxFramePayload, {0, 0x80, 0, 0}},
    };
    for (const auto& c : cases) {
        FrameEncoder encoder;
        const Bytes payload = pattern(c.size, 5);
        ASSERT_TRUE(encoder.append(payload));
        const auto out = encoder.pending();
        ASSERT_EQ(out.size(), 4 + c.size);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 4), c.header) << c.size;
        EXPECT_TRUE(std::equal(out.begin() + 4, out.end(), payload.begin())) << c.size;
    }
}

TEST(FrameEncoder, RefusesAPayloadOverTheCapAndKeepsWhatIsBuffered) {
    FrameEncoder encoder;
    ASSERT_TRUE(encoder.append(Bytes{1, 2}));
    EXPECT_FALSE(encoder.append(Bytes(kMaxFramePayload + 1)));
    // Four header bytes and two payload bytes of the first frame; the refused one must not leave
    // even a header behind.
    EXPECT_EQ(encoder.size(), 6u);
}

TEST(FrameDecoder, DecodesTheSameFramesHoweverTheBytesArrive) {
    // Empty frames at both ends and in the middle must come out without waiting for a payload byte
    // that never follows.
    const std::vector<std::size_t> sizes{0, 1, 5, 0, 300, 8192, 8193, 20000, 3, 0};
    Bytes wire;
    std::vector<Bytes> payloads;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        payloads.push_back(pattern(sizes[i], static_cast<std::uint8_t>(i)));
        FrameEncoder encoder;
        ASSERT_TRUE(encoder.append(payloads.back()));
        wire.insert(wire.end(), encoder.pending().begin(), encoder.pending().end());
    }
    // One byte at a time splits every header; the whole wire at once puts many frames into one
    // read, as far as the decoder's room allows.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{4096},
                                     std::size_t{8192}, wire.size()}) {
        FrameDecoder decoder;
        const auto frames = decode_in_pieces(wire, piece, decoder);
        ASSERT_EQ(frames.size(), payloads.size()) << "piece " << piece;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i], FrameBuffer(payloads[i])) << "piece " << piece << ", frame " << i;
        }
        EXPECT_FALSE(decoder.mid_frame());
    }
}

TEST(FrameDecoder, FramesStayIntactAfterTheDecoderMovesOnOrIsGone) {
    Bytes wire;
    std::vector<Bytes> payloads;
    // Each frame takes 101 bytes on the wire, so a read of up to 1000 bytes spans several of them.
    for (int i = 0; i < 200; ++i) {
        payloads.push_back(pattern(97, static_cast<std::uint8_t>(i)));
        FrameEncoder encoder;
        ASSERT_TRUE(encoder.append(payloads.back()));
        wire.insert(wire.end(), encoder.pending().begin(), encoder.pending().end());
    }
    std::vector<FrameBuffer> frames;
    {
        FrameDecoder decoder;
        frames = decode_in_pieces(wire, 1000, decoder);
    }
    ASSERT_EQ(frames.size(), payloads.size());
    // The decoder is destroyed by now: a frame that still pointed into storage it had reused or
    // freed would differ here.
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], FrameBuffer(payloads[i])) << i;
}

TEST(FrameDecoder, RejectsAnOversizedLengthFromTheHeaderAlone) {
    FrameDecoder decoder;
    const auto header = encode_frame_header(kMaxFramePayload + 1);
    auto room = decoder.prepare();
    std::memcpy(room.data(), header.data(), 3);
    decoder.commit(3);
    EXPECT_TRUE(std::holds_alternative<NeedMoreBytes>(decoder.next()));
    // Ask for room again after a commit: the earlier span began at the bytes that are now filled.
    room = decoder.prepare();
    // Three header bytes do not make a length yet, so the buffer has no reason to have grown.
    EXPECT_LE(room.size(), kFrameBufferStartSize);
    room[0] = header[3];
    decoder.commit(1);
    EXPECT_EQ(decoder.next(), DecodedFrame(FrameTooBig{kMaxFramePayload + 1}));
}

TEST(FrameDecoder, AcceptsAFrameOfExactlyTheCapReadInPlace) {
    FrameDecoder decoder;
    const auto header = encode_frame_header(kMaxFramePayload);
    auto room = decoder.prepare();
    std::memcpy(room.data(), header.data(), header.size());
    decoder.commit(header.size());
    EXPECT_TRUE(std::holds_alternative<NeedMoreBytes>(decoder.next()));
    EXPECT_TRUE(decoder.mid_frame());
    room = decoder.prepare();
    ASSERT_GE(room.size(), kMaxFramePayload) << "room for the whole payload once the header is known";
    std::iota(room.begin(), room.begin() + kMaxFramePayload, std::uint8_t{0});
    decoder.commit(kMaxFramePayload);
    DecodedFrame decoded = decoder.next();
    ASSERT_TRUE(std::holds_alternative<FrameBuffer>(decoded));
    const auto& frame = std::get<FrameBuffer>(decoded);
    EXPECT_EQ(frame.size(), kMaxFramePayload);
    // The fill wraps every 256 bytes; the last index is 0x7FFFFF, so its byte is 0xFF.
    EXPECT_EQ(frame.data()[kMaxFramePayload - 1], static_cast<std::uint8_t>(kMaxFramePayload - 1));
}

}  // namespace
}  // namespace vx
