#pragma once

#include <array>
#include <cstdint>

namespace qcx::link {

// The 256-entry table of the CRC-16 polynomial 0x1021 (most significant bit first), built at
// compile time so that it cannot drift from the polynomial.
inline constexpr std::array<uint16_t, 256> kCrc16Table = [] {
    std::array<uint16_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t crc = i << 8;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) != 0 ? (crc << 1) ^ 0x1021 : crc << 1;
        }
        table[i] = static_cast<uint16_t>(crc & 0xFFFF);
    }
    return table;
}();

static_assert(kCrc16Table[1] == 0x1021);
static_assert(kCrc16Table[255] == 0x1EF0);

} // namespace qcx::link
