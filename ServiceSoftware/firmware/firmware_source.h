#pragma once

#include "firmware/firmware_characters.h"
#include "platform/exclusive_file.h"

#include <array>
#include <cstdint>
#include <string>

namespace qcx::firmware {

// The firmware file while an update runs: opened exclusively, read character by character
// through a buffer, rewound for the second pass, closed when the update ends.
class FirmwareSource final : public FirmwareCharacters {
public:
    // Opens `path` for reading; false when it is missing, not a regular file, unreadable or
    // open already (by this program too).
    bool FirmwareSource_fopen(const std::string& path);
    bool FirmwareSource_IsEndOfFile() const override;
    uint8_t FirmwareSource_fgetc() override;
    void FirmwareSource_fseek(uint32_t position);
    void FirmwareSource_fclose();

    bool isOpen() const { return BootloaderBinaryReader.isOpen(); }
    // Why the file could not be read to its end (a failed read, or a file cut shorter since it
    // was opened); empty while it reads well. Its characters end where the reading failed.
    const std::string& readError() const { return readError_; }
    uint64_t length() const { return length_; }

private:
    // Makes the character at the read position available; false at the end of the data.
    bool fill() const;

    platform::ExclusiveReadFile BootloaderBinaryReader;
    uint64_t position_ = 0;
    // A read cache; the end test fills it, so that a file that cannot be read on ends where its
    // data ends, with the reason kept.
    mutable std::array<uint8_t, 64 * 1024> buffer_{};
    mutable uint64_t bufferStart_ = 0; // file offset of buffer_[0]
    mutable size_t bufferCount_ = 0;
    mutable uint64_t length_ = 0;
    mutable std::string readError_;
};

} // namespace qcx::firmware
