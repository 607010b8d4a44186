#pragma once

#include <cstdint>

// Request payloads of the control-channel tools.
namespace qcx::tools {

struct ControlPayload {
    uint8_t bytes[16] = {};
    uint32_t length = 0;
};

// "?VR", "?VL" or "?VM" with the id's low 16 bits (4 hex digits) and the instance's low 8 bits.
ControlPayload queryPayload(const char* command, uint32_t id, uint32_t instance);
// "VS" with id, instance and the 32 bits of the value (8 hex digits).
ControlPayload setPayload(uint32_t id, uint32_t instance, uint32_t valueBits);
ControlPayload resetPayload();

// Answer characters each query reads.
inline constexpr uint32_t kReadAnswerLength = 8;
inline constexpr uint32_t kLimitAnswerLength = 18;
inline constexpr uint32_t kMetaDataAnswerLength = 38;

} // namespace qcx::tools
