#pragma once

#include <cstddef>
#include <cstdint>

namespace qcx::link {

// One table-driven step of CRC-16/XMODEM (polynomial 0x1021, start 0, no reflection, no XOR).
uint16_t CalcCRC(uint16_t n, uint8_t m);

// CRC-16/XMODEM over a byte range, starting at `crc`.
uint16_t crc16(const uint8_t* data, size_t length, uint16_t crc = 0);

} // namespace qcx::link
