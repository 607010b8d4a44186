#pragma once

#include <cstdint>

namespace qcx::link {

// The shared receive state and the byte-wise frame decoder that both links feed.
// Allocates nothing; one instance per application.
class ReceiveState {
public:
    // Consumes one received byte; returns 1 when it completed a valid data answer or an
    // acknowledge (the state below has then been updated), else 0.
    uint32_t decode_data_frame(uint8_t in);

    bool USB_FrameReceived = false;
    uint8_t USB_FrameSource = 0;
    uint8_t USB_FrameAdress = 0;
    uint32_t USB_FrameSequenceNr = 0;
    char USB_FrameData[600] = {};
    // Number of payload characters of the last data answer (before its zero byte).
    uint32_t USB_FrameLength = 0;

    bool USB_AckReceived = false;
    uint8_t USB_AckSource = 0;
    uint8_t USB_AckAdress = 0;
    uint32_t USB_AckSequenceNr = 0;
    uint32_t USB_AckChecksum = 0;

    uint8_t SER_frame_Buffer[600] = {};
    uint32_t SER_frame_Buffer_ctr = 0;
};

} // namespace qcx::link
