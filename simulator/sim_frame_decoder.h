#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qcx::sim {

// One request as the device received it. The views point into the decoder's buffer and stay
// valid until the next byte is fed.
struct SimRequest {
    char start = 0; // '%' service channel, '#' control channel
    uint8_t address = 0;
    uint16_t sequence = 0;
    std::string_view payload;
    std::string_view crcDigits; // the four CRC characters as received, echoed by acknowledges
};

// Byte-wise request decoder. A start character always begins a new frame (a frame in progress
// is abandoned); the carriage return ends it. Frames that are too short, too long, carry
// header fields that are not hexadecimal or fail the CRC are rejected.
class SimFrameDecoder {
public:
    enum class Result { None, Frame, Rejected };

    static constexpr size_t kBufferSize = 600;

    Result feed(char byte, SimRequest& request);
    void clear() { count_ = 0; }

private:
    Result finish(SimRequest& request);

    std::array<char, kBufferSize> buffer_{};
    size_t count_ = 0; // 0: no frame being assembled
    bool overflow_ = false;
};

} // namespace qcx::sim
