/*
 * Computes the CRC-32 that seals a settings-dump record, in the form the header describes.
 * CRC32Calc feeds one 32-bit word, and crc32Bytes feeds bytes with the same polynomial and bit
 * order. downloadSeal chains CRC32Calc from the start value over the record's fields and then the
 * firmware identity. The result depends on the order in which the words are fed.
 */
#include "files/download_seal.h"

namespace qcx::files {

namespace {
constexpr uint32_t kPolynomial = 0x04C11DB7u;
}

uint32_t CRC32Calc(uint32_t CRC, uint32_t Data) {
    CRC ^= Data;
    for (int bit = 0; bit < 32; ++bit) {
        CRC = (CRC & 0x80000000u) != 0 ? (CRC << 1) ^ kPolynomial : CRC << 1;
    }
    return CRC;
}

uint32_t crc32Bytes(std::string_view bytes, uint32_t crc) {
    for (const char c : bytes) {
        // The byte is moved into the top eight bits, so that its eight shifts feed it most
        // significant bit first, as CRC32Calc does for a whole word.
        crc ^= static_cast<uint32_t>(static_cast<unsigned char>(c)) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ kPolynomial : crc << 1;
        }
    }
    return crc;
}

uint32_t downloadSeal(const FirmwareIdentity& firmware, uint32_t ParID, uint8_t Inst,
                      uint32_t Value) {
    uint32_t crc = 0xFFFFFFFFu;
    crc = CRC32Calc(crc, ParID);
    // Inst is widened to a full 32-bit word, so it enters as 24 zero bits followed by its eight
    // bits.
    crc = CRC32Calc(crc, Inst);
    crc = CRC32Calc(crc, Value);
    for (const char c : firmware.identification) {
        // Each character is its own 32-bit word, read through unsigned char so that bytes above
        // 0x7F are not sign-extended.
        crc = CRC32Calc(crc, static_cast<unsigned char>(c));
    }
    crc = CRC32Calc(crc, firmware.version);
    return CRC32Calc(crc, firmware.build);
}

} // namespace qcx::files
