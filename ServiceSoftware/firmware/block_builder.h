#pragma once

#include "firmware/firmware_characters.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qcx::firmware {

// One data block of the download: "?BS", the number of data characters as 8 hex digits, then
// the data: up to ten lines of the file without their line ends.
class BlockBuilder {
public:
    static constexpr size_t kHeaderLength = 11;
    static constexpr uint32_t kLinesPerBlock = 10;
    // The most data one request frame carries besides the header.
    static constexpr uint32_t kMaxData = 576;
    // Shorter blocks hold no record and are not sent.
    static constexpr uint32_t kMinData = 4;

    enum class Outcome {
        Send,        // payload() is the block to send
        Drop,        // the final block, or only empty lines: fewer than kMinData characters
        ShortBlock,  // 1 to kMinData - 1 characters before the end of the file: they cannot
                     // be sent, and dropping them would leave a gap in the image
        LineTooLong, // a single line holds more than kMaxData characters
    };

    struct Result {
        Outcome outcome = Outcome::Drop;
        uint32_t linesCounted = 0; // lines that advance the progress value
    };

    // Builds the next block. A line that would take the block past kMaxData characters is
    // kept for the next block.
    Result build(FirmwareCharacters& file);
    // Every character of the file has gone into a block.
    bool finished(const FirmwareCharacters& file) const {
        return file.FirmwareSource_IsEndOfFile() && pendingLength_ == 0;
    }
    // Forgets a line kept back, for a new pass over a file.
    void reset() { pendingLength_ = 0; }

    // Header and data of the last block built.
    std::span<const uint8_t> payload() const { return {TxBuffer.data(), kHeaderLength + Length}; }

    uint32_t Length = 0; // data characters of the block being built
    std::array<uint8_t, 1000> TxBuffer{};

private:
    // Room for the longest line that can still fit: kMaxData characters and CR LF.
    static constexpr size_t kLineCapacity = kMaxData + 2;

    bool readLine(FirmwareCharacters& file);
    void stripLineEnd();

    std::array<uint8_t, kLineCapacity> line_{};
    size_t lineLength_ = 0;
    size_t pendingLength_ = 0; // a line read for a block that had no room left for it
};

} // namespace qcx::firmware
