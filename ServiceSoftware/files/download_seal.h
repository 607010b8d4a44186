#pragma once

#include <cstdint>
#include <string_view>

namespace qcx::files {

// The seal of a settings-dump record: a CRC-32 (polynomial 0x04C11DB7, start 0xFFFFFFFF, no
// reflection, no final exclusive-or) over 32-bit words fed most significant bit first. It binds
// a record to the firmware it was made for, so a device running other firmware refuses it.

// Feeds one 32-bit word into the CRC.
uint32_t CRC32Calc(uint32_t CRC, uint32_t Data);

// The same CRC over bytes, each entering most significant bit first.
uint32_t crc32Bytes(std::string_view bytes, uint32_t crc = 0xFFFFFFFFu);

// What a seal binds a record to: the device's identification text, its firmware version in
// hundredths and its build number.
struct FirmwareIdentity {
    std::string_view identification;
    uint32_t version = 0;
    uint32_t build = 0;
};

// The record's id, instance and value, then one word per identification character, then version
// and build.
uint32_t downloadSeal(const FirmwareIdentity& firmware, uint32_t ParID, uint8_t Inst,
                      uint32_t Value);

} // namespace qcx::files
