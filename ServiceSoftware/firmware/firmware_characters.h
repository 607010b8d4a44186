#pragma once

#include <cstdint>

namespace qcx::firmware {

// Character access to the firmware file, as the block builder reads it.
class FirmwareCharacters {
public:
    virtual ~FirmwareCharacters() = default;
    // True when the read position is at or past the end of the file.
    virtual bool FirmwareSource_IsEndOfFile() const = 0;
    // The next character; called only while the file has not ended.
    virtual uint8_t FirmwareSource_fgetc() = 0;
};

} // namespace qcx::firmware
