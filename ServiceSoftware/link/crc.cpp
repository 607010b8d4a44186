/*
 * Computes CRC-16/XMODEM byte by byte through kCrc16Table, folding each byte into the high byte of
 * the running value.
 */
#include "link/crc.h"

#include "link/crc_table.h"

namespace qcx::link {

uint16_t CalcCRC(uint16_t n, uint8_t m) {
    return static_cast<uint16_t>(kCrc16Table[((n >> 8) ^ m) & 0xFF] ^ ((n << 8) & 0xFFFF));
}

uint16_t crc16(const uint8_t* data, size_t length, uint16_t crc) {
    for (size_t i = 0; i < length; ++i) {
        crc = CalcCRC(crc, data[i]);
    }
    return crc;
}

} // namespace qcx::link
