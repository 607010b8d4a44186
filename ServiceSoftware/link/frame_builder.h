#pragma once

#include <cstdint>

namespace qcx::link {

inline constexpr char kServiceChannel = '%';
inline constexpr char kControlChannel = '#';
inline constexpr uint32_t kFrameBufferSize = 600;
inline constexpr uint32_t kMaxRequestPayload = 587;

// A request frame as sent: start character, address, sequence number, payload, CRC, CR.
struct RequestFrame {
    uint8_t bytes[kFrameBufferSize] = {}; // the frame and one zero byte after the CR
    uint32_t length = 0;                  // n + 12
    uint16_t crc = 0;
};

// Builds a request frame into `out` and returns its CRC. A payload longer than
// kMaxRequestPayload is cut to it so that the buffer can never overflow.
uint16_t buildRequestFrame(int8_t typ, uint8_t adress, uint32_t length, const uint8_t* data,
                           uint16_t sequenceNumber, RequestFrame& out);

} // namespace qcx::link
