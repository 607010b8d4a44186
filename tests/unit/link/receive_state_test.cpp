/*
 * Drives the answer decoder one byte at a time. decode_data_frame returns 1 on the byte that
 * completes an accepted frame and 0 on every other byte. A frame starts at '!', ends at CR, and
 * carries four hex digits before the CR. A frame whose CRC checks fills the USB_Frame fields. A
 * frame of only a header and four digits fills the USB_Ack fields instead, and only while no
 * earlier acknowledge waits. Bytes before a start or after a terminator are ignored, and rejected
 * frames set no flag and leave the buffer counter at 0.
 */
#include "link/receive_state.h"

#include "unit/link/scripted_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qcx::link {
namespace {

using testing::ackAnswer;
using testing::dataAnswer;

// Feeds every byte and returns the decoder's result for each.
std::vector<uint32_t> feed(ReceiveState& rx, const std::string& bytes) {
    std::vector<uint32_t> results;
    for (char c : bytes) {
        results.push_back(rx.decode_data_frame(static_cast<uint8_t>(c)));
    }
    return results;
}

// True when only the last byte completed a frame.
bool completesAtLastByte(const std::vector<uint32_t>& results) {
    // The last result is left out of the loop; an empty result list makes the check false.
    for (size_t i = 0; i + 1 < results.size(); ++i) {
        if (results[i] != 0) {
            return false;
        }
    }
    return !results.empty() && results.back() == 1;
}

TEST(Decoder, WorkedDataAnswer) {
    ReceiveState rx;
    // Header "!000002" (address 00, sequence 0002), payload "00700005", and CRC 1418 over those 15
    // characters.
    EXPECT_TRUE(completesAtLastByte(feed(rx, "!00000200700005"
                                             "1418\r")));
    EXPECT_TRUE(rx.USB_FrameReceived);
    EXPECT_FALSE(rx.USB_AckReceived);
    EXPECT_EQ(rx.USB_FrameSource, '!');
    EXPECT_EQ(rx.USB_FrameAdress, 0);
    EXPECT_EQ(rx.USB_FrameSequenceNr, 2u);
    EXPECT_STREQ(rx.USB_FrameData, "00700005");
    EXPECT_EQ(rx.USB_FrameLength, 8u);
    // The counter is back at 0 after a completed frame, ready for the next start.
    EXPECT_EQ(rx.SER_frame_Buffer_ctr, 0u);
}

TEST(Decoder, ErrorAnswerWithEitherCaseOfCrcDigits) {
    // The CRC digits are accepted in lower case as well.
    for (const char* frame : {"!000004+056D35\r", "!000004+056d35\r"}) {
        ReceiveState rx;
        EXPECT_TRUE(completesAtLastByte(feed(rx, frame))) << frame;
        EXPECT_STREQ(rx.USB_FrameData, "+05");
        EXPECT_EQ(rx.USB_FrameSequenceNr, 4u);
        EXPECT_EQ(rx.USB_FrameLength, 3u);
    }
}

TEST(Decoder, AcknowledgeIsTakenOnlyWhileNoneWaits) {
    ReceiveState rx;
    // 5E54 is the CRC of the request "%000003RS" built in the frame builder test; an acknowledge
    // carries it in place of a CRC of its own.
    EXPECT_TRUE(completesAtLastByte(feed(rx, "!0000035E54\r")));
    EXPECT_TRUE(rx.USB_AckReceived);
    EXPECT_EQ(rx.USB_AckChecksum, 0x5E54u);
    EXPECT_EQ(rx.USB_AckSequenceNr, 3u);
    EXPECT_EQ(rx.USB_AckAdress, 0);
    EXPECT_EQ(rx.USB_AckSource, '!');
    EXPECT_FALSE(rx.USB_FrameReceived);

    // A second acknowledge while the first waits is dropped and leaves the first as it was.
    EXPECT_EQ(feed(rx, "!0A00071234\r").back(), 0u);
    EXPECT_EQ(rx.USB_AckChecksum, 0x5E54u);
    EXPECT_EQ(rx.USB_AckSequenceNr, 3u);
}

TEST(Decoder, OneAcknowledgeFollowedByABareCrIsDecodedOnce) {
    ReceiveState rx;
    EXPECT_EQ(feed(rx, "!0000035E54\r").back(), 1u);
    // Clearing the flag stands for a transaction taking the acknowledge. The lone CR that follows
    // has nothing assembled, so the same acknowledge is not reported again.
    rx.USB_AckReceived = false; // consumed by a transaction
    EXPECT_EQ(feed(rx, "\r").back(), 0u);
    EXPECT_FALSE(rx.USB_AckReceived);
}

TEST(Decoder, DroppedFramesSetNothing) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A changed payload digit no longer matches CRC 1418. Ten characters is one short of an
    // acknowledge. Without a '!' nothing is assembled at all.
    const Case cases[] = {
        {"payload changed, CRC no longer matching", "!00000200700006"
                                                    "1418\r"},
        {"CRC digit not hexadecimal", "!000002007000051Z18\r"},
        {"ten characters", "!0000035E5\r"},
        {"bytes before the first start", "00000200700005"
                                         "1418\r"},
        {"carriage return with nothing assembled", "\r\r\r"},
    };
    for (const Case& c : cases) {
        ReceiveState rx;
        for (uint32_t r : feed(rx, c.bytes)) {
            ASSERT_EQ(r, 0u) << c.name;
        }
        EXPECT_FALSE(rx.USB_FrameReceived) << c.name;
        EXPECT_FALSE(rx.USB_AckReceived) << c.name;
        EXPECT_EQ(rx.SER_frame_Buffer_ctr, 0u) << c.name;
    }
}

TEST(Decoder, StartCharacterAbandonsAFrameInProgress) {
    ReceiveState rx;
    // The '!' of the second answer discards the partial "!000002007", and only the second frame is
    // decoded.
    const auto results = feed(rx, "!000002007" + dataAnswer(0x12, 7, "AB"));
    EXPECT_TRUE(completesAtLastByte(results));
    EXPECT_EQ(rx.USB_FrameAdress, 0x12);
    EXPECT_EQ(rx.USB_FrameSequenceNr, 7u);
    EXPECT_STREQ(rx.USB_FrameData, "AB");
}

TEST(Decoder, BytesAfterACompletedAnswerAreIgnoredUntilTheNextStart) {
    ReceiveState rx;
    // "garbage\r" arrives after a terminator with no start before it and is ignored; the
    // acknowledge after it is still taken.
    feed(rx, dataAnswer(1, 1, "X") + "garbage\r" + ackAnswer(1, 2, 0xBEEF));
    EXPECT_TRUE(rx.USB_FrameReceived);
    EXPECT_STREQ(rx.USB_FrameData, "X");
    EXPECT_TRUE(rx.USB_AckReceived);
    EXPECT_EQ(rx.USB_AckChecksum, 0xBEEFu);
}

TEST(Decoder, ShorterAnswerLeavesOlderBytesAfterItsTerminator) {
    ReceiveState rx;
    feed(rx, dataAnswer(0, 1, "0012ABCD0034EF560078AB9C"));
    feed(rx, dataAnswer(0, 2, "+05"));
    // USB_FrameData is terminated after each payload, so "+05" reads correctly while bytes of the
    // longer answer remain past the terminator.
    EXPECT_STREQ(rx.USB_FrameData, "+05");
    EXPECT_EQ(rx.USB_FrameLength, 3u);
}

TEST(Decoder, LongestFrameFillsTheBuffersAndLongerOnesAreCheckedOverWhatWasStored) {
    // 600 stored characters: 7 header, 589 payload, 4 CRC.
    const std::string longest = dataAnswer(0, 9, std::string(589, 'p'));
    // 601 bytes are the 600 stored characters plus the CR.
    ASSERT_EQ(longest.size(), 601u);
    ReceiveState rx;
    EXPECT_TRUE(completesAtLastByte(feed(rx, longest)));
    EXPECT_EQ(rx.USB_FrameLength, 589u);
    EXPECT_EQ(std::string(rx.USB_FrameData), std::string(589, 'p'));

    // One payload character more: the CRC digits land past the 600th character and are not
    // stored, so the check fails and the frame is dropped.
    ReceiveState over;
    const auto results = feed(over, dataAnswer(0, 9, std::string(590, 'p')));
    EXPECT_EQ(results.back(), 0u);
    EXPECT_FALSE(over.USB_FrameReceived);
    // Even the over-long frame leaves the counter at 0 for the next start.
    EXPECT_EQ(over.SER_frame_Buffer_ctr, 0u);
}

} // namespace
} // namespace qcx::link
