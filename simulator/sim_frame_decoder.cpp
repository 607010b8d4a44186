/*
 * Assembles request frames byte by byte: feed gathers everything from a start character into a
 * fixed buffer, and the carriage return hands it to finish. finish checks the length, the
 * hexadecimal header fields and the CRC, then fills the request with views into that buffer.
 */
#include "simulator/sim_frame_decoder.h"

#include "simulator/sim_codec.h"

namespace qcx::sim {
namespace {
constexpr size_t kHeaderLength = 7; // start, address, sequence
constexpr size_t kCrcLength = 4;
} // namespace

SimFrameDecoder::Result SimFrameDecoder::feed(char byte, SimRequest& request) {
    if (byte == kServiceStart || byte == kControlStart) {
        // A start character in the middle of a frame throws away the bytes gathered so far and
        // clears a pending overflow.
        buffer_[0] = byte;
        count_ = 1;
        overflow_ = false;
        return Result::None;
    }
    if (count_ == 0) {
        return Result::None; // noise between frames
    }
    if (byte == kFrameEnd) {
        return finish(request);
    }
    if (count_ < kBufferSize) {
        buffer_[count_++] = byte;
    } else {
        // Bytes beyond the buffer are dropped but remembered, so the frame is rejected at its
        // carriage return instead of being decoded cut short.
        overflow_ = true;
    }
    return Result::None;
}

SimFrameDecoder::Result SimFrameDecoder::finish(SimRequest& request) {
    const size_t length = count_;
    // Cleared before any check, so whatever the outcome, later bytes count as noise until the next
    // start character.
    count_ = 0;
    // The shortest frame is 11 characters: start, two address digits, four sequence digits and
    // four CRC digits, with an empty payload.
    if (overflow_ || length < kHeaderLength + kCrcLength) {
        return Result::Rejected;
    }
    const std::string_view frame(buffer_.data(), length);
    uint32_t address = 0;
    uint32_t sequence = 0;
    uint32_t crc = 0;
    const std::string_view crcDigits = frame.substr(length - kCrcLength);
    if (!parseHex(frame.substr(1, 2), address) || !parseHex(frame.substr(3, 4), sequence) ||
        !parseHex(crcDigits, crc)) {
        return Result::Rejected;
    }
    // The CRC covers the start character, the header and the payload, which is everything before
    // the four CRC digits.
    if (crc16(frame.substr(0, length - kCrcLength)) != crc) {
        return Result::Rejected;
    }
    request.start = frame[0];
    request.address = static_cast<uint8_t>(address);
    request.sequence = static_cast<uint16_t>(sequence);
    request.payload = frame.substr(kHeaderLength, length - kHeaderLength - kCrcLength);
    request.crcDigits = crcDigits;
    return Result::Frame;
}

} // namespace qcx::sim
