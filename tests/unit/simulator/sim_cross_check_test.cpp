// The simulator's codec and the program's link codec, each checked against the other.
#include "link/frame_builder.h"
#include "link/receive_state.h"
#include "simulator/sim_codec.h"
#include "simulator/sim_frame_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx::sim {
namespace {

// Includes an empty payload and a 587-character one.
const std::vector<std::string> kPayloads = {
    "?VI", "RS", "PS0001010701FFFFFFFF", "?PX01010100F001", std::string(587, '7'), ""};

TEST(SimCrossCheck, ProgramRequestsDecodeInTheDevice) {
    uint16_t sequence = 0xFFF0;
    for (char start : {link::kServiceChannel, link::kControlChannel}) {
        for (const std::string& payload : kPayloads) {
            link::RequestFrame frame;
            // The program's builder returns the CRC it wrote. Its bytes must equal the
            // simulator's, and the CRC digits the decoder keeps must parse back to the same value.
            const uint16_t crc = link::buildRequestFrame(
                static_cast<int8_t>(start), 0x5A, static_cast<uint32_t>(payload.size()),
                reinterpret_cast<const uint8_t*>(payload.data()), sequence, frame);
            const std::string bytes(reinterpret_cast<const char*>(frame.bytes), frame.length);
            EXPECT_EQ(bytes, buildRequest(start, 0x5A, sequence, payload));

            SimFrameDecoder decoder;
            SimRequest request;
            SimFrameDecoder::Result last = SimFrameDecoder::Result::None;
            for (char c : bytes) {
                last = decoder.feed(c, request);
            }
            ASSERT_EQ(last, SimFrameDecoder::Result::Frame) << payload;
            EXPECT_EQ(request.start, start);
            EXPECT_EQ(request.address, 0x5A);
            EXPECT_EQ(request.sequence, sequence);
            EXPECT_EQ(request.payload, payload);
            uint32_t echoed = 0;
            ASSERT_TRUE(parseHex(request.crcDigits, echoed));
            EXPECT_EQ(echoed, crc);
            ++sequence; // wraps past 0xFFFF
        }
    }
}

// Adds up what decode_data_frame returns for each byte; one well-formed frame must total 1.
uint32_t feedAll(link::ReceiveState& state, const std::string& bytes) {
    uint32_t completed = 0;
    for (char c : bytes) {
        completed += state.decode_data_frame(static_cast<uint8_t>(c));
    }
    return completed;
}

TEST(SimCrossCheck, DeviceAnswersDecodeInTheProgram) {
    for (const std::string payload : {"5917-QCX-720X G1    ", "+03", "00700005", "x"}) {
        std::string frame;
        appendDataAnswer(frame, 7, 0x1234, payload);
        link::ReceiveState state;
        ASSERT_EQ(feedAll(state, frame), 1u) << payload;
        EXPECT_TRUE(state.USB_FrameReceived);
        EXPECT_EQ(state.USB_FrameAdress, 7);
        EXPECT_EQ(state.USB_FrameSequenceNr, 0x1234u);
        EXPECT_EQ(std::string(state.USB_FrameData), payload);
    }

    link::RequestFrame request;
    const uint16_t crc =
        link::buildRequestFrame('%', 7, 2, reinterpret_cast<const uint8_t*>("RS"), 3, request);
    // Offset 9 skips the start character, 2 address digits, 4 sequence digits and the 2 payload
    // characters "RS", leaving the request's 4 CRC digits.
    const std::string digits(reinterpret_cast<const char*>(request.bytes) + 9, 4);
    std::string ack;
    // The acknowledge echoes those digits, and the program must report them as the same checksum
    // under sequence 3.
    appendAcknowledge(ack, 7, 3, digits);
    link::ReceiveState state;
    ASSERT_EQ(feedAll(state, ack), 1u);
    EXPECT_TRUE(state.USB_AckReceived);
    EXPECT_EQ(state.USB_AckChecksum, crc);
    EXPECT_EQ(state.USB_AckSequenceNr, 3u);
}

} // namespace
} // namespace qcx::sim
