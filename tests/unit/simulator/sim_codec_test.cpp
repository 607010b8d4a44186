/*
 * Checks the simulator's frame codec. It covers crc16, request and answer framing, strict hex
 * parsing and formatting, and SimFrameDecoder. The decoder takes one character at a time and
 * reports None, Frame or Rejected, filling a SimRequest when a frame completes. A request frame is
 * a start character, 2 hex digits of address, 4 of sequence, the payload, 4 CRC digits over
 * everything before them, and CR.
 */
#include "simulator/sim_codec.h"
#include "simulator/sim_frame_decoder.h"
#include "unit/simulator/sim_test_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx::sim {
namespace {

TEST(SimCodec, CrcMatchesTheXmodemCheckValue) {
    // 0x31C3 is the published CRC-16/XMODEM check value, and the empty input keeps the initial
    // value 0.
    EXPECT_EQ(crc16("123456789"), 0x31C3);
    EXPECT_EQ(crc16(""), 0);
}

// The worked frames of the protocol, byte for byte.
TEST(SimCodec, BuildsTheWorkedFrames) {
    EXPECT_EQ(buildRequest('%', 0, 2, "?VI"), "%000002?VI66AD\r");
    EXPECT_EQ(buildRequest('%', 0, 3, "RS"), "%000003RS5E54\r");

    std::string out;
    // An answer starts with '!' and has the same layout as a request. An acknowledge carries the
    // request's CRC digits, here the "5E54" of the RS request above, and no CRC of its own.
    appendDataAnswer(out, 0, 2, "00700005");
    EXPECT_EQ(out, "!00000200700005"
                   "1418\r");
    out.clear();
    appendAcknowledge(out, 0, 3, "5E54");
    EXPECT_EQ(out, "!0000035E54\r");
    out.clear();
    appendDataAnswer(out, 0, 4, "+05");
    EXPECT_EQ(out, "!000004+056D35\r");
}

// The simulator's table CRC against the tests' bitwise one, over payloads of every shape.
TEST(SimCodec, RequestsAgreeWithAnIndependentBuilder) {
    // The three-byte string is built with an explicit length so the NUL is kept. Sequences and
    // addresses sit at the ends of their ranges.
    const std::vector<std::string> payloads = {
        "", "?IF", "PS0001010701FFFFFFFF", std::string(587, 'Z'), std::string("\x00\xff\x7f", 3)};
    for (uint16_t sequence : {0, 1, 0x7FFF, 0xFFFF}) {
        for (const std::string& payload : payloads) {
            for (uint8_t address : {0, 17, 255}) {
                EXPECT_EQ(buildRequest('#', address, sequence, payload),
                          test::request('#', address, sequence, payload));
            }
        }
    }
}

TEST(SimCodec, HexFieldsAreStrict) {
    uint32_t value = 0;
    EXPECT_TRUE(parseHex("00ff", value));
    EXPECT_EQ(value, 255u);
    EXPECT_TRUE(parseHex("FFFFFFFF", value));
    EXPECT_EQ(value, 0xFFFFFFFFu);
    // Each must fail: empty, a non-hex digit, a space, nine digits (more than 32 bits) and a sign.
    for (const char* bad : {"", "G1", "12 4", "123456789", "-1"}) {
        EXPECT_FALSE(parseHex(bad, value)) << bad;
    }
    std::string out;
    // Only the low digits are kept at the requested width: 0x12345 in 4 gives "2345", and 10 in 2
    // gives "0A".
    appendHex(out, 0x12345, 4);
    appendHex(out, 10, 2);
    EXPECT_EQ(out, "23450A");
}

struct Decoded {
    std::vector<SimFrameDecoder::Result> results;
    SimRequest last;
    std::string payload;
};

// Records every result other than None. The payload is copied as a string when a Frame is
// reported, before later bytes reach the decoder.
Decoded decode(SimFrameDecoder& decoder, const std::string& bytes) {
    Decoded d;
    for (char c : bytes) {
        const auto result = decoder.feed(c, d.last);
        if (result != SimFrameDecoder::Result::None) {
            d.results.push_back(result);
            if (result == SimFrameDecoder::Result::Frame) {
                d.payload = std::string(d.last.payload);
            }
        }
    }
    return d;
}

TEST(SimFrameDecoder, TakesAValidRequestWithItsFields) {
    SimFrameDecoder decoder;
    // The leading "noise\r" must produce no result at all, only the one Frame.
    const Decoded d =
        decode(decoder, "noise\r#7F1234?IF" + test::hex(test::bitwiseCrc("#7F1234?IF"), 4) + "\r");
    ASSERT_EQ(d.results, std::vector{SimFrameDecoder::Result::Frame});
    EXPECT_EQ(d.last.start, '#');
    EXPECT_EQ(d.last.address, 0x7F);
    EXPECT_EQ(d.last.sequence, 0x1234);
    EXPECT_EQ(d.payload, "?IF");
}

TEST(SimFrameDecoder, AcceptsLowerCaseCrcAndEchoesItAsReceived) {
    SimFrameDecoder decoder;
    const Decoded d = decode(decoder, "%000003RS5e54\r");
    ASSERT_EQ(d.results, std::vector{SimFrameDecoder::Result::Frame});
    EXPECT_EQ(std::string(d.last.crcDigits), "5e54");
}

TEST(SimFrameDecoder, RejectsDamagedFrames) {
    // Index 8 is a payload character ('V'), and index 1 is the first address digit.
    const std::string good = test::service(2, "?VI");
    std::string flipped = good;
    flipped[8] = 'X';
    std::string badHeader = good;
    badHeader[1] = 'Z';
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"payload changed", flipped},
        {"header not hexadecimal", badHeader},
        {"too short", "%0000\r"},
        {"too long", "%000001" + std::string(700, 'A') + "0000\r"},
    };
    for (const auto& c : cases) {
        SimFrameDecoder decoder;
        const Decoded d = decode(decoder, c.bytes);
        EXPECT_EQ(d.results, std::vector{SimFrameDecoder::Result::Rejected}) << c.name;
        // The decoder is ready for the next frame afterwards.
        EXPECT_EQ(decode(decoder, good).results, std::vector{SimFrameDecoder::Result::Frame})
            << c.name;
    }
}

TEST(SimFrameDecoder, StartCharacterAbandonsAFrameInProgress) {
    SimFrameDecoder decoder;
    // The '%' that starts the second frame drops the unfinished first one, so only sequence 5 is
    // reported.
    const Decoded d = decode(decoder, "%00000?P" + test::service(5, "?IF"));
    ASSERT_EQ(d.results, std::vector{SimFrameDecoder::Result::Frame});
    EXPECT_EQ(d.last.sequence, 5);
}

} // namespace
} // namespace qcx::sim
