/*
 * Decodes the device's frames byte by byte. A '!' starts a frame, the bytes that follow collect in
 * SER_frame_Buffer, and a CR closes the frame. The closed frame is taken either as an 11-byte
 * acknowledge or as a CRC-checked data answer, whose fields fill the USB_Ack* or USB_Frame*
 * members and set the matching received flag. The return value is 1 only when a byte completes one
 * of these.
 */
#include "link/receive_state.h"

#include "link/crc.h"
#include "link/hex.h"

#include <cstring>

namespace qcx::link {

namespace {
constexpr uint8_t kStart = '!';
constexpr uint8_t kEnd = '\r';
constexpr uint32_t kAckLength = 11;
constexpr uint32_t kMinDataLength = 12;
constexpr uint32_t kBufferSize = sizeof(ReceiveState{}.SER_frame_Buffer);
} // namespace

uint32_t ReceiveState::decode_data_frame(uint8_t in) {
    if (in == kStart) {
        // A '!' anywhere restarts the frame and drops any partial bytes.
        std::memset(SER_frame_Buffer, 0, sizeof SER_frame_Buffer);
        SER_frame_Buffer[0] = kStart;
        SER_frame_Buffer_ctr = 1;
        return 0;
    }
    if (in == kEnd && SER_frame_Buffer_ctr != 0) {
        const uint32_t count = SER_frame_Buffer_ctr;
        const uint8_t* b = SER_frame_Buffer;
        // An acknowledge is consumed like a data answer, so that a second CR cannot decode
        // the same acknowledge twice.
        SER_frame_Buffer_ctr = 0;
        // While an earlier acknowledge is still flagged, an 11-byte frame fails the data length
        // test and is dropped. Its CRC field is stored without checking.
        if (!USB_AckReceived && count == kAckLength) {
            USB_AckSource = b[0];
            USB_AckAdress = HexToUc(b + 1);
            USB_AckSequenceNr = HexToUi(b + 3);
            USB_AckChecksum = HexToUi(b + 7);
            USB_AckReceived = true;
            return 1;
        }
        if (count >= kMinDataLength && crc16(b, count - 4) == HexToUi(b + count - 4)) {
            // The payload is count minus 7 header and 4 CRC characters, so a 15-byte frame carries
            // 4 payload bytes.
            const uint32_t payload = count - 11;
            USB_FrameSource = b[0];
            USB_FrameAdress = HexToUc(b + 1);
            USB_FrameSequenceNr = HexToUi(b + 3);
            std::memcpy(USB_FrameData, b + 7, payload);
            USB_FrameData[payload] = '\0';
            USB_FrameLength = payload;
            USB_FrameReceived = true;
            return 1;
        }
        return 0;
    }
    // Bytes before any '!' and bytes beyond the buffer's capacity are dropped.
    if (SER_frame_Buffer_ctr >= 1 && SER_frame_Buffer_ctr < kBufferSize) {
        SER_frame_Buffer[SER_frame_Buffer_ctr++] = in;
    }
    return 0;
}

} // namespace qcx::link
