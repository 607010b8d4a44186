/*
 * Checks the request frame builder byte by byte. A frame is the type character, two hex digits of
 * address, four of sequence number, the payload copied raw, four upper-case hex CRC digits over
 * everything before them, and a carriage return. A zero byte follows, and length does not count
 * it. Each case goes through build, which passes a string's bytes to the builder and reads back
 * exactly frame.length bytes.
 */
#include "link/crc.h"
#include "link/frame_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace qcx::link {
namespace {

std::string build(char typ, uint8_t adress, uint16_t sequence, const std::string& payload,
                  RequestFrame& frame) {
    buildRequestFrame(static_cast<int8_t>(typ), adress, static_cast<uint32_t>(payload.size()),
                      reinterpret_cast<const uint8_t*>(payload.data()), sequence, frame);
    // Building the string from frame.length stops it at the CR, so embedded zero bytes survive and
    // the trailing zero is left out.
    return std::string(reinterpret_cast<const char*>(frame.bytes), frame.length);
}

TEST(FrameBuilder, WorkedRequestFrames) {
    struct Case {
        char typ;
        uint8_t adress;
        uint16_t sequence;
        const char* payload;
        const char* wire;
        uint16_t crc;
    };
    const Case cases[] = {
        {'%', 0, 2, "?VI", "%000002?VI66AD\r", 0x66AD},
        {'%', 0, 3, "RS", "%000003RS5E54\r", 0x5E54},
    };
    for (const Case& c : cases) {
        RequestFrame frame;
        EXPECT_EQ(build(c.typ, c.adress, c.sequence, c.payload, frame), c.wire);
        EXPECT_EQ(frame.crc, c.crc);
        EXPECT_EQ(frame.bytes[frame.length], 0) << "zero byte after the CR";
    }
}

TEST(FrameBuilder, HeaderFieldsAndEmptyPayload) {
    RequestFrame frame;
    const std::string wire = build('#', 0xAB, 0xC0DE, "", frame);
    // An empty payload gives 12 bytes: 1 type, 2 address, 4 sequence, 4 CRC digits and the CR.
    ASSERT_EQ(wire.size(), 12u);
    EXPECT_EQ(wire.substr(0, 7), "#ABC0DE");
    // With no payload the CRC covers only the seven header bytes.
    const uint16_t crc = crc16(frame.bytes, 7);
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", crc);
    EXPECT_EQ(wire.substr(7, 4), digits);
    EXPECT_EQ(frame.crc, crc);
}

TEST(FrameBuilder, PayloadBytesAreCopiedUnchanged) {
    std::string payload;
    for (int b = 0; b < 256; ++b) {
        payload.push_back(static_cast<char>(b));
    }
    RequestFrame frame;
    const std::string wire = build('%', 1, 1, payload, frame);
    // All 256 byte values, including zero and CR, appear unchanged from offset 7.
    EXPECT_EQ(wire.substr(7, 256), payload);
    // The CRC spans header and payload, 7 + 256 bytes.
    EXPECT_EQ(frame.crc, crc16(frame.bytes, 7 + 256));
}

TEST(FrameBuilder, LongestPayloadFillsTheBufferAndLongerOnesAreCut) {
    const std::string longest(kMaxRequestPayload, 'x');
    RequestFrame frame;
    // The longest frame is kMaxRequestPayload + 12 bytes, one short of the buffer, so the last
    // buffer byte holds the zero.
    EXPECT_EQ(build('%', 0, 0, longest, frame).size(), kFrameBufferSize - 1);
    EXPECT_EQ(frame.bytes[kFrameBufferSize - 1], 0);

    RequestFrame cut;
    const std::string wire = build('%', 0, 0, std::string(5000, 'x'), cut);
    // A 5000-byte payload is cut to kMaxRequestPayload, so its frame, CRC included, matches the
    // longest one byte for byte.
    EXPECT_EQ(cut.length, kMaxRequestPayload + 12);
    EXPECT_EQ(wire, build('%', 0, 0, longest, frame));
}

} // namespace
} // namespace qcx::link
