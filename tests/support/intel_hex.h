#pragma once

// Test firmware images: random binaries written as Intel HEX text.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace qcx::test {

struct IntelHexStyle {
    bool crlf = false;           // CR LF line ends, else LF
    bool emptyLineAtEnd = false; // one empty line after the end-of-file record
    uint32_t baseAddress = 0;    // address of the first byte
    size_t bytesPerRecord = 16;
};

inline std::vector<uint8_t> randomImage(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> image(size);
    for (uint8_t& byte : image) {
        byte = static_cast<uint8_t>(random());
    }
    return image;
}

// One record ":" count address type data checksum, with its line end.
inline std::string intelHexRecord(uint8_t type, uint16_t address, std::span<const uint8_t> data,
                                  const IntelHexStyle& style) {
    char digits[3];
    std::string line = ":";
    uint8_t sum = 0;
    auto put = [&](uint8_t byte) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        line += digits;
        sum = static_cast<uint8_t>(sum + byte);
    };
    put(static_cast<uint8_t>(data.size()));
    put(static_cast<uint8_t>(address >> 8));
    put(static_cast<uint8_t>(address));
    put(type);
    for (uint8_t byte : data) {
        put(byte);
    }
    put(static_cast<uint8_t>(-sum));
    line += style.crlf ? "\r\n" : "\n";
    return line;
}

// Data records that never cross a 64 KiB boundary, an extended linear address record before
// each 64 KiB segment past the first, and the end-of-file record.
inline std::string toIntelHex(std::span<const uint8_t> image, const IntelHexStyle& style = {}) {
    std::string text;
    uint32_t segment = 0;
    for (size_t offset = 0; offset < image.size();) {
        const uint32_t address = style.baseAddress + static_cast<uint32_t>(offset);
        if ((address >> 16) != segment) {
            segment = address >> 16;
            const uint8_t upper[2] = {static_cast<uint8_t>(segment >> 8),
                                      static_cast<uint8_t>(segment)};
            text += intelHexRecord(0x04, 0, upper, style);
        }
        const size_t toBoundary = 0x10000 - (address & 0xFFFF);
        const size_t count = std::min({style.bytesPerRecord, image.size() - offset, toBoundary});
        text += intelHexRecord(0x00, static_cast<uint16_t>(address), image.subspan(offset, count),
                               style);
        offset += count;
    }
    text += intelHexRecord(0x01, 0, {}, style);
    if (style.emptyLineAtEnd) {
        text += style.crlf ? "\r\n" : "\n";
    }
    return text;
}

} // namespace qcx::test
